// Index-placeholder formatting: Format("LEVEL {0}", 3) == "LEVEL 3". "{{" and "}}" are literal braces.
#pragma once

#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

std::string FormatIndexed(std::string_view pattern, const std::vector<std::string>& args);

template <typename T>
std::string ToText(const T& v) {
    if constexpr (std::is_convertible_v<T, std::string_view>) {
        return std::string(std::string_view(v));
    } else {
        std::ostringstream s;
        s << v;
        return s.str();
    }
}

template <typename... Args>
std::string Format(std::string_view pattern, const Args&... args) {
    return FormatIndexed(pattern, std::vector<std::string>{ToText(args)...});
}

/// Fixed-point text with `digits` decimals ("F2" style): FixedPoint(3.14159, 2) == "3.14".
std::string FixedPoint(double v, int digits);

}  // namespace Engine
