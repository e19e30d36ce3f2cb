/*
 * Creates, injects and runs the bound objects, one group per instance, with groups kept in binding
 * order. Materialize creates a single at its first resolution or during Build, whichever comes
 * first. Bindings must be complete before Build, which walks the group list while objects are
 * being injected.
 */
#include "engine/di/Container.h"

#include <algorithm>

namespace Engine::Di {

Container::Container(Container* parent, std::string name) : _name(std::move(name)), _parent(parent) {}

Container::~Container() = default;

std::shared_ptr<Container::Group> Container::NewGroup(std::string typeName) {
    auto g = std::make_shared<Group>();
    g->typeName = std::move(typeName);
    _groups.push_back(g);
    return g;
}

void Container::Materialize(Group& g) {
    if (g.created) return;
    if (g.creating)
        throw std::logic_error("circular dependency while creating " + g.typeName + " in " + _name);
    g.creating = true;
    g.create();
    g.creating = false;
    // Marked before injection, so two singles may resolve each other from Inject; the second then
    // gets the first while that one is still being injected.
    g.created = true;
    if (g.injectable) g.injectable->Inject(*this);
}

void Container::QueueForInject(IInjectable& object) {
    if (_built) {
        object.Inject(*this);
        return;
    }
    _queued.push_back(&object);
}

void Container::Inject(IInjectable& object) {
    object.Inject(*this);
}

void Container::Build() {
    if (_built) return;
    // Instances given to the container are injected too (the same object may have been queued).
    for (auto& g : _groups) {
        if (!g->created) {
            Materialize(*g);
        } else if (g->injectable && g->create == nullptr && g->owner) {
            // Reached only by owned instances handed in: singles have a create function, and
            // instances bound by reference have no owner.
            g->injectable->Inject(*this);
        }
    }
    // Set before the queue is walked, so an object queued during these injections is injected at
    // once.
    _built = true;
    auto queued = std::move(_queued);
    _queued.clear();
    for (IInjectable* q : queued) q->Inject(*this);
    for (auto& g : _groups) {
        // An object bound through several groups still ticks once per frame.
        if (g->tickable && std::find(_tickables.begin(), _tickables.end(), g->tickable) == _tickables.end())
            _tickables.push_back(g->tickable);
    }
    for (auto& g : _groups)
        if (g->initializable) g->initializable->Initialize();
}

void Container::Tick() {
    if (!_built || _disposed) return;
    for (size_t i = 0; i < _tickables.size(); ++i) _tickables[i]->Tick();
}

void Container::Dispose() {
    if (_disposed) return;
    // Set first, so a re-entrant call returns at once.
    _disposed = true;
    for (auto it = _groups.rbegin(); it != _groups.rend(); ++it)
        if ((*it)->created && (*it)->disposable) (*it)->disposable->Dispose();
}

}  // namespace Engine::Di
