#pragma once
#include <string>
#include <string_view>

namespace eng {

/// Numbers read from and written as text the same way everywhere (data files, the preference
/// store, server answers), independent of the process locale.
namespace textnum {

std::string_view trim(std::string_view s);
/// As C's atoll: leading blanks, an optional sign, decimal digits up to the first other
/// character. False when there are no digits (out stays 0). Out-of-range values clamp.
bool leadingInteger(std::string_view s, long long& out);
/// As strtod for decimal text ("2.5", "-1e3", "inf", "nan", ".5"): the longest leading part that
/// reads as a real. False when nothing does (out stays 0).
bool leadingReal(std::string_view s, double& out);
/// Shortest text that reads back as the same value ("0.6", "1e+20", "nan", "-inf").
std::string realToText(double d);
std::string floatToText(float f);
/// `pattern` (a printf pattern with one integer conversion, "View_%d_Bg.png") with `n` in it:
/// image names, store keys and score lines.
std::string numbered(const char* pattern, int n);
/// Saturating conversions; NaN gives 0.
int clampToInt(double d);
long long clampToInt64(double d);

}  // namespace textnum
}  // namespace eng
