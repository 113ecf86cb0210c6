/*
 * Parses and prints numbers by fixed rules. The two readers trim blanks, take the sign themselves
 * and read the longest numeric start, ignoring what follows. The real-number writers use to_chars
 * for the shortest text that reads back equal, and the clamps test the range before casting.
 * Nothing here keeps state between calls.
 */
#include "base/TextNumber.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <limits>

namespace eng::textnum {

std::string_view trim(std::string_view s) {
    const char* blanks = " \t\r\n\f\v";
    size_t b = s.find_first_not_of(blanks);
    if (b == std::string_view::npos) return {};
    size_t e = s.find_last_not_of(blanks);
    return s.substr(b, e - b + 1);
}

bool leadingInteger(std::string_view s, long long& out) {
    out = 0;
    s = trim(s);
    size_t i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    // Negative numbers reach one further than positive ones, so the magnitude is gathered unsigned
    // against a limit that depends on the sign.
    const unsigned long long limit = negative ? static_cast<unsigned long long>(LLONG_MAX) + 1
                                              : static_cast<unsigned long long>(LLONG_MAX);
    unsigned long long acc = 0;
    bool any = false, overflow = false;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
        any = true;
        unsigned d = static_cast<unsigned>(s[i] - '0');
        // Tests acc * 10 + d > limit without overflowing. For a positive number with acc
        // 922337203685477580, digit 7 gives a bound equal to acc and fits, while digit 8 gives a
        // bound one lower and clamps.
        if (!overflow && acc > (limit - d) / 10) overflow = true;
        if (!overflow) acc = acc * 10 + d;
    }
    if (!any) return false;
    if (overflow) out = negative ? LLONG_MIN : LLONG_MAX;
    else if (negative) out = acc == limit ? LLONG_MIN : -static_cast<long long>(acc);
    else out = static_cast<long long>(acc);
    return true;
}

bool leadingReal(std::string_view s, double& out) {
    out = 0;
    s = trim(s);
    bool negative = false;
    if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
        negative = s[0] == '-';
        s.remove_prefix(1);
        // from_chars accepts a minus of its own, so without this check "+-5" would read as -5.
        if (!s.empty() && (s[0] == '+' || s[0] == '-')) return false;
    }
    double v = 0;
    auto res = std::from_chars(s.data(), s.data() + s.size(), v);
    if (res.ec == std::errc::result_out_of_range) {
        // from_chars leaves v alone here: a negative exponent underflowed, anything else overflowed.
        std::string_view matched(s.data(), static_cast<size_t>(res.ptr - s.data()));
        size_t e = matched.find_first_of("eE");
        bool underflow = e != std::string_view::npos && e + 1 < matched.size() && matched[e + 1] == '-';
        v = underflow ? 0.0 : std::numeric_limits<double>::infinity();
    } else if (res.ec != std::errc()) {
        return false;
    }
    // The sign goes on last so that it also reaches the out-of-range results: "-1e400" gives minus
    // infinity.
    out = negative ? -v : v;
    return true;
}

std::string realToText(double d) {
    if (std::isnan(d)) return "nan";
    if (std::isinf(d)) return d > 0 ? "inf" : "-inf";
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, d);
    return std::string(buf, res.ptr);
}

std::string floatToText(float f) {
    if (std::isnan(f)) return "nan";
    if (std::isinf(f)) return f > 0 ? "inf" : "-inf";
    char buf[64];
    // Uses the float overload: widening 0.6f to double first would print 0.6000000238418579.
    auto res = std::to_chars(buf, buf + sizeof buf, f);
    return std::string(buf, res.ptr);
}

namespace {
template <class Int>
Int saturate(double d) {
    if (std::isnan(d)) return 0;
    // min is a power of two, so -min is exactly max + 1.
    constexpr double lo = static_cast<double>(std::numeric_limits<Int>::min());
    // Casting a double outside the target's range is undefined, so both ends are settled first.
    // For int, 2147483647.5 passes both tests and truncates to 2147483647.
    if (d <= lo) return std::numeric_limits<Int>::min();
    if (d >= -lo) return std::numeric_limits<Int>::max();
    return static_cast<Int>(d);
}
}  // namespace

int clampToInt(double d) { return saturate<int>(d); }
long long clampToInt64(double d) { return saturate<long long>(d); }

std::string numbered(const char* pattern, int n) {
    char buf[128];
    const int len = std::snprintf(buf, sizeof buf, pattern, n);
    if (len < 0) return {};
    if (size_t(len) < sizeof buf) return std::string(buf, size_t(len));
    std::string out(size_t(len), '\0');
    // The size counts the terminator, which lands on the string's own closing zero.
    std::snprintf(out.data(), out.size() + 1, pattern, n);
    return out;
}

}  // namespace eng::textnum
