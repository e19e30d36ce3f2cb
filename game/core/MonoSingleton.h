// Class-wide access to the one instance of a scene component class, kept in the run's registry of
// singletons (Singletons). Derived classes that override Awake or OnDestroy call the base's version
// (unless they keep their registration on purpose).
#pragma once

#include "engine/scene/Component.h"
#include "game/core/Singletons.h"
#include "game/core/Utils.h"

namespace Brimvale::Utilities {

/// Refuses a second instance: the first stays registered, the second is reported and left alive.
template <typename T>
class MonoSingleton : public Engine::Component {
public:
    static T* Instance() { return Singletons::Registered<T>(); }

protected:
    void Awake() override { RegisterSingleton(); }
    void OnDestroy() override { Singletons::Register<T>(nullptr); }
    virtual void RegisterSingleton() {
        Singletons::Register(Utils::SingletonPattern(static_cast<T*>(this), Instance()));
    }
};

/// The newest instance wins.
template <typename T>
class MonoSingletonNoCheck : public Engine::Component {
public:
    static T* Instance() { return Singletons::Registered<T>(); }

protected:
    void Awake() override { RegisterSingleton(); }
    void OnDestroy() override { Singletons::Register<T>(nullptr); }
    virtual void RegisterSingleton() { Singletons::Register(static_cast<T*>(this)); }
};

}  // namespace Brimvale::Utilities
