// The component callbacks and the rules that order them. Every callback runs through Invoke, which
// logs an escaping exception with the object and component names instead of letting it unwind.
#pragma once

#include <exception>
#include <string>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"

namespace Engine {

class Lifecycle {
public:
    template <typename F>
    static void Invoke(Component& c, const char* callback, F&& f) {
        try {
            f();
        } catch (const std::exception& e) {
            Report(c, callback, e.what());
        } catch (...) {
            Report(c, callback, "unknown exception");
        }
    }

    /// Awake once, then OnEnable when the component is enabled (object active in the hierarchy).
    static void AwakeAndEnable(Component& c);
    static void Enable(Component& c);
    static void Disable(Component& c);
    /// The object became active in the hierarchy: Awake/OnEnable for it and its active descendants.
    static void ActivateTree(GameObject& go);
    /// The object stopped being active in the hierarchy: OnDisable for it and its descendants.
    static void DeactivateTree(GameObject& go);
    /// OnDisable and OnDestroy for the whole tree (object destruction or scene unload).
    static void TearDownTree(GameObject& go);
    static void TearDown(Component& c);

private:
    static void Report(Component& c, const char* callback, const char* what);
    // Calls walk(child) for each child `go` has now, also when a call reparents or destroys some.
    template <typename Walk>
    static void ForEachChild(GameObject& go, Walk&& walk);
};

}  // namespace Engine
