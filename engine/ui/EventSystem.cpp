/*
 * Feeds pointer events to interface handlers and remembers, per run, which component holds each
 * pointer. Process refreshes the canvases and passes each event to Dispatch: a down finds a
 * graphic, then a handler, and records the pair; a move goes to the recorded handler; an up
 * removes the record and then reports the lift. Handlers are user code that may change the held
 * list, so no iterator into it is used after a handler has run.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>
#include <vector>

#include "engine/core/Object.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Lifecycle.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"

namespace Engine::Ui {

namespace {

using HeldPointer = EventSystemState::HeldPointer;

using HeldList = std::vector<std::pair<int, HeldPointer>>;

HeldList& Held() {
    return CurrentRun<EventSystemState>::Get().held;
}
HeldList::iterator FindHeld(int id) {
    HeldList& held = Held();
    return std::find_if(held.begin(), held.end(), [id](const auto& h) { return h.first == id; });
}
bool IsHeld(int id) {
    return FindHeld(id) != Held().end();
}

struct Hit {
    Graphic* graphic = nullptr;
    Canvas* canvas = nullptr;
};

Hit RaycastAll(Vector2 p) {
    Hit hit;
    Canvas::WalkTopFirst([&](Canvas& c) {
        hit = {c.Raycast(p), &c};
        return hit.graphic != nullptr;
    });
    // When nothing is hit, `hit` still names the last canvas visited, so an empty result is
    // returned instead.
    return hit.graphic ? hit : Hit{};
}

// The nearest pointer handler on the hit object or its ancestors, up to the canvas.
std::pair<Component*, IPointerHandler*> FindHandler(GameObject& go) {
    for (Transform* t = &go.transform(); t; t = t->Parent()) {
        GameObject& g = t->gameObject();
        std::pair<Component*, IPointerHandler*> found{nullptr, nullptr};
        g.ForEachComponent<IPointerHandler>([&](IPointerHandler* h) {
            // The component is needed beside the interface: it tells whether the handler is
            // enabled, and it is what the held record refers to weakly. The first enabled handler
            // on an object wins.
            auto* c = dynamic_cast<Component*>(h);
            if (!found.first && c && c->IsActiveAndEnabled()) found = {c, h};
        });
        if (found.first) return found;
        // Checked after the canvas object's own handlers, so those can still take the pointer,
        // while an outer canvas around a nested one cannot.
        if (g.GetComponent<Canvas>()) break;
    }
    return {nullptr, nullptr};
}

PointerEventData MakeData(const PointerEvent& e, const HeldPointer& held) {
    PointerEventData d;
    d.pointerId = e.id;
    d.position = e.position;
    d.pressPosition = held.press;
    d.delta = e.position - held.last;
    // Looks over every canvas, not just the one pressed, so a graphic that now covers the holder
    // becomes the hovered one.
    Hit hover = RaycastAll(e.position);
    d.hovered = hover.graphic ? &hover.graphic->gameObject() : nullptr;
    d.canvas = held.canvas.Get();
    return d;
}

// The live handler of a held pointer; a holder switched off or destroyed since is dropped.
IPointerHandler* LiveHandler(HeldPointer& held, Component*& component) {
    // The raw handler pointer is usable only while the weakly held component lives, so that is
    // tested first. Dropping the holder leaves the record in the list: the pointer still counts as
    // held until it lifts.
    component = held.holder.Get();
    if (!held.handler || !component || !component->IsActiveAndEnabled() ||
        component->gameObject().IsDestroying()) {
        held.handler = nullptr;
        held.holder.Reset();
        return nullptr;
    }
    return held.handler;
}

void Release(int id, const PointerEvent& e) {
    auto it = FindHeld(id);
    if (it == Held().end()) return;
    // Copied and erased before the handler runs, so the handler may change the list, and
    // IsPointerOverUi is already false for this pointer.
    HeldPointer held = it->second;
    Held().erase(it);
    Component* c = nullptr;
    if (IPointerHandler* h = LiveHandler(held, c)) {
        const PointerEventData d = MakeData(e, held);
        Lifecycle::Invoke(*c, "HandlePointerUp", [&] { h->HandlePointerUp(d); });
    }
}

}  // namespace

void EventSystem::Process() {
    Canvas::WalkBottomFirst([](Canvas& c) {
        c.Refresh();
        return false;
    });
    // The events that were there when the walk began, each copied before it is handled: a handler
    // may feed input, which may move the list.
    const size_t count = Input::PointerEvents().size();
    for (size_t i = 0; i < count && i < Input::PointerEvents().size(); ++i) {
        const PointerEvent e = Input::PointerEvents()[i];
        Dispatch(e);
    }
}

void EventSystem::Dispatch(const PointerEvent& e) {
    switch (e.phase) {
        case PointerPhase::Down: {
            // The earlier holder gets its HandlePointerUp, at the new position, before the pointer
            // is offered afresh.
            if (IsHeld(e.id)) Release(e.id, e);  // its lift was never seen
            const Hit hit = RaycastAll(e.position);
            // Nothing is recorded for a pointer that missed the interface, so its later moves and
            // its lift are ignored here.
            if (!hit.graphic) return;
            HeldPointer held;
            held.canvas = hit.canvas;
            held.press = held.last = e.position;
            const auto found = FindHandler(hit.graphic->gameObject());
            Component* component = found.first;
            IPointerHandler* handler = found.second;  // not a structured binding: clang 14 cannot capture one
            held.holder = component;
            held.handler = handler;
            // Recorded before the handler is called, so IsPointerOverUi is true inside it, and
            // recorded even when there is no handler.
            Held().emplace_back(e.id, held);
            if (!handler) return;
            PointerEventData d = MakeData(e, held);
            d.hovered = &hit.graphic->gameObject();
            Lifecycle::Invoke(*component, "HandlePointerDown", [&] { handler->HandlePointerDown(d); });
            return;
        }
        case PointerPhase::Move: {
            auto it = FindHeld(e.id);
            if (it == Held().end()) return;  // hovering, or a pointer that is not the interface's
            Component* c = nullptr;
            IPointerHandler* h = LiveHandler(it->second, c);
            if (h) {
                const PointerEventData d = MakeData(e, it->second);
                Lifecycle::Invoke(*c, "HandleDrag", [&] { h->HandleDrag(d); });
            }
            // Looked up again because the handler may have changed the list and made `it` invalid.
            // Updating `last` only now lets the delta above span the distance from the previous
            // event.
            if (auto again = FindHeld(e.id); again != Held().end()) again->second.last = e.position;
            return;
        }
        case PointerPhase::Up:
            Release(e.id, e);
            return;
    }
}

Graphic* EventSystem::Raycast(Vector2 screenPoint) {
    return RaycastAll(screenPoint).graphic;
}

bool EventSystem::IsPointerOverUi(int pointerId) {
    return IsHeld(pointerId);
}

}  // namespace Engine::Ui
