#include "engine/scene/SceneDataError.h"

namespace Engine {

std::string DescribeDataLocation(const std::string& file, const std::string& object, const std::string& component,
                                 const std::string& field) {
    std::string s = "file '" + file + "'";
    if (!object.empty()) s += ", object '" + object + "'";
    if (!component.empty()) s += ", component '" + component + "'";
    if (!field.empty()) s += ", field '" + field + "'";
    return s;
}

}  // namespace Engine
