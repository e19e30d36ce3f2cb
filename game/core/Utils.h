// Small helpers: clamping, random picks and the singleton registration check.
#pragma once

#include <stdexcept>
#include <string>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace Brimvale::Utilities {

class Utils {
public:
    static double Clamp01(double value);
    static bool RandomBool();
    /// Uniform in [v.x, v.y], both ends included (configured min/max pairs).
    static float RandomRange(Engine::Vector2 v);
    /// The class name without namespaces ("CameraController").
    static std::string ShortTypeName(const Engine::Component& c);

    /// Returns self when self is present and no instance is registered; fails otherwise.
    template <typename T>
    static T* SingletonPattern(T* self, T* instance) {
        if (!self) throw std::logic_error("Singleton pattern violation: @this is NULL!");
        if (instance)
            throw std::logic_error("Singleton pattern violation: instance of class " + ShortTypeName(*self) +
                                   " already exists!");
        return self;
    }
};

}  // namespace Brimvale::Utilities
