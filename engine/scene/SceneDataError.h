// A malformed or inconsistent scene, template or settings file. The message names file, object,
// component and field where they are known.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/core/Json.h"

namespace Engine {

class SceneDataError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// "file 'scenes/Main.json', object 'Camera', component 'Engine::Camera', field 'fov': <what>".
std::string DescribeDataLocation(const std::string& file, const std::string& object,
                                 const std::string& component, const std::string& field);

/// Throws a SceneDataError "<location of file and field>: <what>".
[[noreturn]] void ThrowDataError(const std::string& file, const std::string& field, const std::string& what);

/// Reads and parses a JSON data file of the game's assets and checks its nesting. Throws a
/// SceneDataError naming the file when it cannot be read, is not valid JSON or nests too deep.
nlohmann::json ReadDataFile(const std::string& file);
/// Parses the text of data file `file` (Json::TryParse). Throws a SceneDataError naming the file,
/// the line and the column of a syntax error.
nlohmann::json ParseDataText(std::string_view text, const std::string& file);

/// How deep lists and objects may nest in data (the one limit of every JSON reader).
constexpr int kMaxDataNesting = Json::kMaxNesting;
/// Throws a SceneDataError naming `file` when `data` nests deeper than `maxDepth`; walks iteratively.
void CheckDataNesting(const nlohmann::json& data, const std::string& file, int maxDepth = kMaxDataNesting);

}  // namespace Engine
