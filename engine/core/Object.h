// Base of everything that lives in a scene (game objects and components): an id and a life token
// that weak references share, so a reference reads empty once its object is destroyed.
#pragma once

#include <cstdint>
#include <memory>

namespace Engine {

class Object;

/// Outlives its object; `object` is null once the object has been destroyed.
struct ObjectLife {
    Object* object = nullptr;
};

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    uint64_t InstanceId() const { return _id; }
    const std::shared_ptr<ObjectLife>& Life() const { return _life; }

private:
    uint64_t _id;
    std::shared_ptr<ObjectLife> _life;
};

/// A reference that does not keep its target alive and reads empty once the target is destroyed.
template <typename T>
class WeakRef {
public:
    WeakRef() = default;
    WeakRef(T* target) : _target(target), _life(target ? target->Life() : nullptr) {}  // NOLINT implicit
    T* Get() const { return _life && _life->object ? _target : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const WeakRef& o) const { return Get() == o.Get(); }
    void Reset() {
        _target = nullptr;
        _life.reset();
    }

private:
    T* _target = nullptr;
    std::shared_ptr<ObjectLife> _life;
};

}  // namespace Engine
