#pragma once
// Emscripten 3.1's C++ library (libc++ 13) has std::from_chars and std::to_chars for integers
// only. The browser build includes this header in every file (-include) to add the
// floating-point overloads the engine uses, done with the C library, which reads and writes the
// "C" locale's decimal point there. Same results: from_chars takes decimal digits with an
// optional point and exponent, "inf", "infinity" and "nan", after an optional minus (no plus,
// blanks or hexadecimal), and leaves the value alone when it is out of range; to_chars writes
// the shortest text that reads back to exactly the same value. The helpers build anywhere, so
// native tests check them against the real std::from_chars and std::to_chars.
#ifdef __cplusplus
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>

namespace eng::charconv {

inline const char* decimalEnd(const char* first, const char* last) {
    auto lower = [](char c) { return char(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); };
    auto word = [&](const char* w) {
        const char* p = first;
        for (; *w; ++p, ++w)
            if (p == last || lower(*p) != *w) return false;
        return true;
    };
    if (word("infinity")) return first + 8;
    if (word("inf")) return first + 3;
    if (word("nan")) {
        // nan(chars): letters, digits and underscores in brackets.
        const char* p = first + 3;
        if (p == last || *p != '(') return p;
        const char* q = p + 1;
        while (q != last && ((*q >= '0' && *q <= '9') || (lower(*q) >= 'a' && lower(*q) <= 'z') || *q == '_')) ++q;
        return q != last && *q == ')' ? q + 1 : p;
    }
    const char* p = first;
    while (p != last && *p >= '0' && *p <= '9') ++p;
    bool any = p != first;
    if (p != last && *p == '.') {
        const char* frac = ++p;
        while (p != last && *p >= '0' && *p <= '9') ++p;
        any = any || p != frac;
    }
    if (!any) return first;
    if (p != last && (*p == 'e' || *p == 'E')) {
        const char* e = p + 1;
        if (e != last && (*e == '+' || *e == '-')) ++e;
        const char* digits = e;
        while (e != last && *e >= '0' && *e <= '9') ++e;
        if (e != digits) p = e;
    }
    return p;
}

template <class Real>
std::from_chars_result parse(const char* first, const char* last, Real& value) {
    // A minus sign may lead; a plus sign may not.
    const bool minus = first != last && *first == '-';
    const char* end = decimalEnd(first + (minus ? 1 : 0), last);
    if (end == first + (minus ? 1 : 0)) return {first, std::errc::invalid_argument};
    const std::string text(first, end);
    errno = 0;
    Real v = sizeof(Real) == sizeof(float) ? Real(std::strtof(text.c_str(), nullptr)) : Real(std::strtod(text.c_str(), nullptr));
    if (errno == ERANGE) return {end, std::errc::result_out_of_range};
    value = v;
    return {end, std::errc()};
}

template <class Real>
std::to_chars_result format(char* first, char* last, Real value) {
    char buf[64];
    int n = 0;
    for (int digits = 1; digits <= std::numeric_limits<Real>::max_digits10; ++digits) {
        n = std::snprintf(buf, sizeof buf, "%.*g", digits, double(value));
        Real back = sizeof(Real) == sizeof(float) ? Real(std::strtof(buf, nullptr)) : Real(std::strtod(buf, nullptr));
        if (back == value || value != value) break;
    }
    if (n < 0 || n > last - first) return {last, std::errc::value_too_large};
    for (int i = 0; i < n; ++i) first[i] = buf[i];
    return {first + n, std::errc()};
}

}  // namespace eng::charconv

#if defined(__EMSCRIPTEN__) && defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 14000
namespace std {
inline from_chars_result from_chars(const char* first, const char* last, double& value) {
    return eng::charconv::parse(first, last, value);
}
inline from_chars_result from_chars(const char* first, const char* last, float& value) {
    return eng::charconv::parse(first, last, value);
}
inline to_chars_result to_chars(char* first, char* last, double value) { return eng::charconv::format(first, last, value); }
inline to_chars_result to_chars(char* first, char* last, float value) { return eng::charconv::format(first, last, value); }
}  // namespace std
#endif
#endif
