// A malformed or inconsistent scene, template or settings file. The message names file, object,
// component and field where they are known.
#pragma once

#include <stdexcept>
#include <string>

namespace Engine {

class SceneDataError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// "file 'scenes/Main.json', object 'Camera', component 'Engine::Camera', field 'fov': <what>".
std::string DescribeDataLocation(const std::string& file, const std::string& object,
                                 const std::string& component, const std::string& field);

}  // namespace Engine
