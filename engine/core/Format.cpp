/*
 * Expands numbered placeholders in one left-to-right pass. Inserted arguments are not scanned
 * again, so braces inside them come out unchanged, and a placeholder that cannot be filled is
 * copied as written instead of raising an error.
 */
#include "engine/core/Format.h"

#include <cstdio>

namespace Engine {

std::string FormatIndexed(std::string_view p, const std::vector<std::string>& args) {
    std::string out;
    out.reserve(p.size() + 16);
    for (size_t i = 0; i < p.size(); ++i) {
        char c = p[i];
        // Doubled braces are tested before placeholders, so "{{0}}" yields the text "{0}" and not
        // an argument.
        if (c == '{' && i + 1 < p.size() && p[i + 1] == '{') {
            out += '{';
            ++i;
        } else if (c == '}' && i + 1 < p.size() && p[i + 1] == '}') {
            out += '}';
            ++i;
        } else if (c == '{') {
            size_t end = p.find('}', i);
            if (end == std::string_view::npos) {
                out.append(p.substr(i));
                break;
            }
            size_t index = 0;
            // At least one digit is required, which leaves "{}" as literal text; "{12}" builds 1 *
            // 10 + 2 = 12.
            bool ok = end > i + 1;
            for (size_t k = i + 1; k < end; ++k) {
                if (p[k] < '0' || p[k] > '9') {
                    ok = false;
                    break;
                }
                index = index * 10 + static_cast<size_t>(p[k] - '0');
            }
            if (ok && index < args.size()) {
                out += args[index];
            } else {
                out.append(p.substr(i, end - i + 1));
            }
            i = end;
        } else {
            out += c;
        }
    }
    return out;
}

std::string FixedPoint(double v, int digits) {
    if (digits < 0) digits = 0;
    if (digits > 15) digits = 15;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", digits, v);
    return buf;
}

}  // namespace Engine
