// Class-wide access to the one instance of a scene component class. Derived classes that override
// Awake or OnDestroy call the base's version (unless they keep their registration on purpose).
#pragma once

#include "engine/scene/Component.h"
#include "game/core/Utils.h"

namespace Brimvale::Utilities {

/// Refuses a second instance: the first stays registered, the second is reported and left alive.
template <typename T>
class MonoSingleton : public Engine::Component {
public:
    static T* Instance() { return s_instance; }

protected:
    void Awake() override { RegisterSingleton(); }
    void OnDestroy() override { s_instance = nullptr; }
    virtual void RegisterSingleton() {
        s_instance = Utils::SingletonPattern(static_cast<T*>(this), s_instance);
    }

private:
    static inline T* s_instance = nullptr;
};

/// The newest instance wins.
template <typename T>
class MonoSingletonNoCheck : public Engine::Component {
public:
    static T* Instance() { return s_instance; }

protected:
    void Awake() override { RegisterSingleton(); }
    void OnDestroy() override { s_instance = nullptr; }
    virtual void RegisterSingleton() { s_instance = static_cast<T*>(this); }

private:
    static inline T* s_instance = nullptr;
};

}  // namespace Brimvale::Utilities
