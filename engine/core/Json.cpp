/*
 * Reads JSON in two passes: CheckText scans the raw text for nesting depth and number range, then
 * the library parses it. A failure in either pass is placed by Position where the offset is known.
 * TryParse hands the error back as text; Parse and ParseOrdered go through ParseAs, which throws
 * it as a ParseError with the file's name.
 */
#include "engine/core/Json.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace Engine::Json {

namespace {

bool NumberChar(char c) {
    return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E';
}

// The library's message without its own prefix: "syntax error while parsing ...".
std::string Why(const char* what) {
    std::string s = what;
    if (size_t at = s.find("column "); at != std::string::npos)
        if (size_t colon = s.find(": ", at); colon != std::string::npos) return s.substr(colon + 2);
    if (size_t bracket = s.find("] "); bracket != std::string::npos) return s.substr(bracket + 2);
    return s;
}

}  // namespace

std::string Position(std::string_view text, size_t offset) {
    offset = std::min(offset, text.size());
    size_t line = 1, lineStart = 0;
    for (size_t i = 0; i < offset; ++i)
        if (text[i] == '\n') {
            ++line;
            lineStart = i + 1;
        }
    return "line " + std::to_string(line) + ", column " + std::to_string(offset - lineStart + 1);
}

bool CheckText(std::string_view text, std::string& error) {
    int depth = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            // Skips the escaped character, so an escaped quote does not end the string.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > kMaxNesting) {
                error = Position(text, i) + ": lists and objects nest deeper than " +
                        std::to_string(kMaxNesting) + " levels";
                return false;
            }
        } else if (c == ']' || c == '}') {
            // Unbalanced brackets are not judged here; the parser rejects them.
            --depth;
        } else if ((c >= '0' && c <= '9') || c == '-') {
            size_t end = i;
            while (end < text.size() && NumberChar(text[end])) ++end;
            const std::string number(text.substr(i, end - i));
            errno = 0;
            const double value = std::strtod(number.c_str(), nullptr);
            // ERANGE alone is not enough, as underflow can set it too: 1e-999 passes, 1e999
            // becomes infinity and is refused.
            if (errno == ERANGE && std::isinf(value)) {
                error = Position(text, i) + ": the number " + number + " is out of range";
                return false;
            }
            // The loop's own ++i then lands on the first character after the number.
            i = end - 1;
        }
    }
    return true;
}

bool FloatOf(const nlohmann::json& v, float& out) {
    if (!v.is_number()) return false;
    const double d = v.get<double>();
    // Compared as a double, before narrowing: 1e39 is a finite double but above the float maximum
    // of about 3.4e38.
    if (!std::isfinite(d) || std::abs(d) > static_cast<double>(std::numeric_limits<float>::max()))
        return false;
    out = static_cast<float>(d);
    return true;
}

template <typename J>
bool TryParse(std::string_view text, J& out, std::string& error) {
    if (!CheckText(text, error)) return false;
    try {
        // Assigned only once the parse has succeeded, so a failure keeps the old value.
        out = J::parse(text.begin(), text.end());
        return true;
    } catch (const typename J::parse_error& e) {
        // The library counts the byte it stopped at from 1.
        error = Position(text, e.byte > 0 ? e.byte - 1 : 0) + ": not valid JSON: " + Why(e.what());
    } catch (const typename J::exception& e) {
        error = "not valid JSON: " + Why(e.what());
    }
    return false;
}

// The template's body is in this source file, so other sources can link only against these two
// instantiations.
template bool TryParse<nlohmann::json>(std::string_view, nlohmann::json&, std::string&);
template bool TryParse<nlohmann::ordered_json>(std::string_view, nlohmann::ordered_json&, std::string&);

namespace {
template <typename J>
J ParseAs(std::string_view text, const std::string& file) {
    J out;
    std::string error;
    if (!TryParse(text, out, error)) throw ParseError("file '" + file + "', " + error);
    return out;
}
}  // namespace

nlohmann::json Parse(std::string_view text, const std::string& file) {
    return ParseAs<nlohmann::json>(text, file);
}

nlohmann::ordered_json ParseOrdered(std::string_view text, const std::string& file) {
    return ParseAs<nlohmann::ordered_json>(text, file);
}

}  // namespace Engine::Json
