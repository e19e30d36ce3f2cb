// A callable that keeps what it wraps inside itself when it fits in `Room` bytes (and moves
// without throwing), so storing a lambda that captures a few pointers or handles needs no heap.
// Larger callables go to the heap, as with std::function. Move-only: a copy of the callable is
// never made behind the caller's back.
//
//   InlineFunction<void()> done = [this, handle] { Finish(handle); };
#pragma once

#include <cstddef>
#include <functional>
#include <new>
#include <type_traits>
#include <utility>

namespace Engine {

template <typename Signature, std::size_t Room = 48>
class InlineFunction;

template <typename R, typename... Args, std::size_t Room>
class InlineFunction<R(Args...), Room> {
public:
    InlineFunction() = default;
    InlineFunction(std::nullptr_t) {}  // NOLINT: implicit, as std::function's
    template <typename F, typename D = std::decay_t<F>,
              typename = std::enable_if_t<!std::is_same_v<D, InlineFunction> &&
                                          std::is_invocable_r_v<R, D&, Args...>>>
    InlineFunction(F&& f) {  // NOLINT: implicit, as std::function's
        if constexpr (std::is_pointer_v<D> || std::is_member_pointer_v<D> || IsStdFunction<D>::value) {
            if (!f) return;  // an empty function or a null pointer makes an empty callable
        }
        if constexpr (kInline<D>) {
            ::new (static_cast<void*>(_room)) D(std::forward<F>(f));
            _ops = &kInlineOps<D>;
        } else {
            *reinterpret_cast<D**>(_room) = new D(std::forward<F>(f));
            _ops = &kHeapOps<D>;
        }
    }
    InlineFunction(InlineFunction&& other) noexcept { MoveFrom(other); }
    InlineFunction& operator=(InlineFunction&& other) noexcept {
        if (this != &other) {
            Reset();
            MoveFrom(other);
        }
        return *this;
    }
    InlineFunction& operator=(std::nullptr_t) noexcept {
        Reset();
        return *this;
    }
    InlineFunction(const InlineFunction&) = delete;
    InlineFunction& operator=(const InlineFunction&) = delete;
    ~InlineFunction() { Reset(); }

    explicit operator bool() const { return _ops != nullptr; }
    /// Calls the wrapped callable; throws std::bad_function_call when empty.
    R operator()(Args... args) const {
        if (!_ops) throw std::bad_function_call();
        return _ops->call(const_cast<unsigned char*>(_room), std::forward<Args>(args)...);
    }

private:
    struct Ops {
        R (*call)(void* room, Args&&... args);
        void (*move)(void* from, void* to);  // constructs at `to` and destroys at `from`
        void (*destroy)(void* room);
    };
    template <typename T>
    struct IsStdFunction : std::false_type {};
    template <typename S>
    struct IsStdFunction<std::function<S>> : std::true_type {};
    template <typename D>
    static constexpr bool kInline =
        sizeof(D) <= Room &&
        alignof(D) <= alignof(std::max_align_t) && std::is_nothrow_move_constructible_v<D>;
    template <typename D>
    static constexpr Ops kInlineOps{
        [](void* room, Args&&... args) -> R {
            return std::invoke(*static_cast<D*>(room), std::forward<Args>(args)...);
        },
        [](void* from, void* to) {
            ::new (to) D(std::move(*static_cast<D*>(from)));
            static_cast<D*>(from)->~D();
        },
        [](void* room) { static_cast<D*>(room)->~D(); },
    };
    template <typename D>
    static constexpr Ops kHeapOps{
        [](void* room, Args&&... args) -> R {
            return std::invoke(**static_cast<D**>(room), std::forward<Args>(args)...);
        },
        [](void* from, void* to) { *static_cast<D**>(to) = *static_cast<D**>(from); },
        [](void* room) { delete *static_cast<D**>(room); },
    };

    void MoveFrom(InlineFunction& other) noexcept {
        if (!other._ops) return;
        other._ops->move(other._room, _room);
        _ops = other._ops;
        other._ops = nullptr;
    }
    void Reset() noexcept {
        if (!_ops) return;
        const Ops* ops = _ops;
        _ops = nullptr;
        ops->destroy(_room);
    }

    alignas(std::max_align_t) unsigned char _room[Room < sizeof(void*) ? sizeof(void*) : Room];
    const Ops* _ops = nullptr;
};

}  // namespace Engine
