// A dependency container with a parent chain. Bindings map a type to one shared instance (given,
// created on first use, or found in a scene) or to a factory. Resolution looks in this container,
// then in its parents. Build() creates the singles, injects them and the queued objects, then calls
// Initialize on everything initialisable, in binding order; Tick() and Dispose() follow the scene.
#pragma once

#include <any>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/core/TypeName.h"
#include "engine/di/Interfaces.h"

namespace Engine::Di {

/// Creates a new product for each call (bind with Container::BindFactory).
template <typename Product, typename... Params>
class Factory {
public:
    using Fn = std::function<Product*(Params...)>;
    explicit Factory(Fn fn) : _fn(std::move(fn)) {}
    Product* Create(Params... params) const { return _fn(params...); }

private:
    Fn _fn;
};

class Container {
public:
    explicit Container(Container* parent = nullptr, std::string name = "container");
    ~Container();
    Container(const Container&) = delete;
    Container& operator=(const Container&) = delete;

    const std::string& Name() const { return _name; }
    Container* Parent() const { return _parent; }

    /// An existing object, not owned; also reachable as each type in As...
    template <typename T, typename... As>
    void BindInstance(T& instance) {
        auto group = NewGroup(TypeName<T>());
        group->created = true;
        Register<T, As...>(group, &instance);
    }
    /// An owned object; also reachable as each type in As...
    template <typename T, typename... As>
    void BindInstance(std::shared_ptr<T> instance) {
        auto group = NewGroup(TypeName<T>());
        group->owner = instance;
        group->created = true;
        Register<T, As...>(group, instance.get());
    }
    /// One shared T, created (default-constructed, then injected) at Build or at first resolution;
    /// reachable as T and as each type in As...
    template <typename T, typename... As>
    void BindSingle() {
        auto group = NewGroup(TypeName<T>());
        Register<T, As...>(group, nullptr);
        Group* g = group.get();  // owned by _groups; capturing the shared pointer would keep it forever
        g->create = [this, g] {
            auto obj = std::make_shared<T>();
            g->owner = obj;
            Fill<T, As...>(*g, obj.get());
            Adopt(*g, obj.get());
        };
    }
    /// A factory: `Resolve<Factory<P, Params...>>().Create(params...)`.
    template <typename P, typename... Params>
    void BindFactory(typename Factory<P, Params...>::Fn fn) {
        BindInstance(std::make_shared<Factory<P, Params...>>(std::move(fn)));
    }

    /// The bound T (here or in a parent); throws std::logic_error naming T when there is none.
    template <typename T>
    T& Resolve() {
        T* t = TryResolve<T>();
        if (!t) throw std::logic_error("no binding for " + TypeName<T>() + " in " + _name);
        return *t;
    }
    /// The bound T or null (optional injection).
    template <typename T>
    T* TryResolve() {
        for (Container* c = this; c; c = c->_parent) {
            auto it = c->_bindings.find(typeid(T));
            if (it == c->_bindings.end()) continue;
            Group& g = *it->second.group;
            if (!g.created) c->Materialize(g);
            return std::any_cast<T*>(it->second.pointer);
        }
        return nullptr;
    }

    /// Injects `object` when the container is built (at once when it already is).
    void QueueForInject(IInjectable& object);
    /// Injects an object now (a component of an object created at run time).
    void Inject(IInjectable& object);
    void Build();
    void Tick();
    /// Disposes the disposable singles in reverse binding order; once.
    void Dispose();

private:
    struct Group {
        std::string typeName;
        bool created = false;
        bool creating = false;
        std::shared_ptr<void> owner;
        std::function<void()> create;
        IInitializable* initializable = nullptr;
        ITickable* tickable = nullptr;
        IDisposable* disposable = nullptr;
        IInjectable* injectable = nullptr;
        std::vector<std::pair<std::type_index, std::any*>> slots;
    };
    struct Binding {
        std::shared_ptr<Group> group;
        std::any pointer;  // T* for the bound type
    };

    std::shared_ptr<Group> NewGroup(std::string typeName);
    template <typename T, typename... As>
    void Register(const std::shared_ptr<Group>& group, T* instance) {
        Add<T>(group, instance);
        (Add<As>(group, instance ? static_cast<As*>(instance) : nullptr), ...);
        if (instance) {
            Fill<T, As...>(*group, instance);
            Adopt(*group, instance);
        }
    }
    template <typename B>
    void Add(const std::shared_ptr<Group>& group, B* pointer) {
        auto [it, inserted] = _bindings.try_emplace(typeid(B), Binding{group, std::any(pointer)});
        if (!inserted) throw std::logic_error("duplicate binding for " + TypeName<B>() + " in " + _name);
        group->slots.emplace_back(typeid(B), &it->second.pointer);
    }
    template <typename T, typename... As>
    void Fill(Group& g, T* obj) {
        for (auto& [type, slot] : g.slots) {
            if (type == std::type_index(typeid(T))) *slot = obj;
            ((type == std::type_index(typeid(As)) ? (void)(*slot = static_cast<As*>(obj)) : (void)0), ...);
        }
    }
    template <typename T>
    void Adopt(Group& g, T* obj) {
        if constexpr (std::is_polymorphic_v<T>) {
            g.initializable = dynamic_cast<IInitializable*>(obj);
            g.tickable = dynamic_cast<ITickable*>(obj);
            g.disposable = dynamic_cast<IDisposable*>(obj);
            g.injectable = dynamic_cast<IInjectable*>(obj);
        }
    }
    void Materialize(Group& g);

    std::string _name;
    Container* _parent;
    std::map<std::type_index, Binding> _bindings;
    std::vector<std::shared_ptr<Group>> _groups;  // binding order
    std::vector<IInjectable*> _queued;
    std::vector<ITickable*> _tickables;
    bool _built = false;
    bool _disposed = false;
};

}  // namespace Engine::Di
