/*
 * Turns failures in reading JSON data into SceneDataError exceptions whose message starts with the
 * place in the data. Reading goes from file text to parser, and both steps report through the same
 * location text, so a caller has one type to catch.
 */
#include "engine/scene/SceneDataError.h"

#include "engine/core/Assets.h"

#include <nlohmann/json.hpp>

#include <utility>
#include <vector>

namespace Engine {

// Empty names are left out: a file and a field alone give "file 'a.json', field 'fov'".
std::string DescribeDataLocation(const std::string& file, const std::string& object,
                                 const std::string& component, const std::string& field) {
    std::string s = "file '" + file + "'";
    if (!object.empty()) s += ", object '" + object + "'";
    if (!component.empty()) s += ", component '" + component + "'";
    if (!field.empty()) s += ", field '" + field + "'";
    return s;
}

void ThrowDataError(const std::string& file, const std::string& field, const std::string& what) {
    throw SceneDataError(DescribeDataLocation(file, "", "", field) + ": " + what);
}

nlohmann::json ReadDataFile(const std::string& file) {
    std::string text;
    // Only the read is guarded: ParseDataText throws errors that already name the file, and
    // catching them here would name it twice.
    try {
        text = Assets::ReadText(file);
    } catch (const std::exception& e) {
        throw SceneDataError(DescribeDataLocation(file, "", "", "") + ": " + e.what());
    }
    return ParseDataText(text, file);
}

nlohmann::json ParseDataText(std::string_view text, const std::string& file) {
    nlohmann::json data;
    std::string error;
    if (!Json::TryParse(text, data, error))
        throw SceneDataError(DescribeDataLocation(file, "", "", "") + ", " + error);
    return data;
}

void CheckDataNesting(const nlohmann::json& data, const std::string& file, int maxDepth) {
    // The root is level 1 and plain values are not counted: with a limit of 2, [[1]] passes and
    // [[[]]] throws at its third list.
    std::vector<std::pair<const nlohmann::json*, int>> stack{{&data, 1}};
    while (!stack.empty()) {
        auto [value, depth] = stack.back();
        stack.pop_back();
        if (!value->is_structured()) continue;
        if (depth > maxDepth)
            throw SceneDataError(DescribeDataLocation(file, "", "", "") +
                                 ": lists and objects nest deeper than " + std::to_string(maxDepth) +
                                 " levels");
        for (const nlohmann::json& child : *value) stack.emplace_back(&child, depth + 1);
    }
}

}  // namespace Engine
