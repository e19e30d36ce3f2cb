// Reading JSON text, the one way every reader of the engine and the game does it: one nesting limit
// (readers walk data recursively: object trees, settings, a library's own conversion, so deeper
// text would exhaust the stack instead of failing), and every error placed by line and column.
#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

namespace Engine::Json {

/// How deep lists and objects may nest.
constexpr int kMaxNesting = 256;

/// A text that is not JSON as the engine reads it. what(): "<file>, line L, column C: <why>".
class ParseError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// "line L, column C" of the byte at `offset` (both count from 1; columns count bytes).
std::string Position(std::string_view text, size_t offset);

/// Checks what a parser of the JSON library would let through: nesting deeper than kMaxNesting, a
/// number beyond the range of a double. On failure returns false with `error` "line L, column C:
/// why". Other syntax is left to the parser. For text another library parses (glTF).
bool CheckText(std::string_view text, std::string& error);

/// Parses `text` (nlohmann::json or nlohmann::ordered_json). On failure returns false with `error`
/// "line L, column C: why" and leaves `out` alone. Never throws.
template <typename J>
bool TryParse(std::string_view text, J& out, std::string& error);

/// `v` as a float, when it is a number a float holds: finite and within the float range (a larger
/// one would become an infinity). False otherwise, and `out` is left alone.
bool FloatOf(const nlohmann::json& v, float& out);

/// Parses `text`; throws ParseError naming `file` ("file '<file>', line L, column C: ...").
nlohmann::json Parse(std::string_view text, const std::string& file);
nlohmann::ordered_json ParseOrdered(std::string_view text, const std::string& file);

extern template bool TryParse<nlohmann::json>(std::string_view, nlohmann::json&, std::string&);
extern template bool TryParse<nlohmann::ordered_json>(std::string_view, nlohmann::ordered_json&,
                                                      std::string&);

}  // namespace Engine::Json
