#pragma once
// Objects and the handles that point at them.
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace platform {

class GameObject;
class Component;
struct TypeInfo;

// Base of everything a Ref can point at. Each live object holds a slot in a global
// table; the slot's generation changes when the object is freed, so stale handles read null.
class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    uint32_t Slot() const { return slot_; }
    uint32_t Generation() const { return generation_; }
    // Destroy has been asked for; the object still works until the end of the frame.
    bool IsDestroyPending() const { return destroyPending_; }

    static bool IsAlive(uint32_t slot, uint32_t generation);
    static size_t LiveCount();

private:
    friend class Engine;
    friend class Scenes;
    uint32_t slot_ = 0;
    uint32_t generation_ = 0;

protected:
    bool destroyPending_ = false;
    friend void MarkDestroyPending(Object&);
};

// Weak reference to an engine object: reads as null once the target has been freed.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) { Reset(p); }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& o) {
        Reset(o.Get());
    }

    T* Get() const { return (ptr_ && Object::IsAlive(slot_, gen_)) ? ptr_ : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool IsSet() const { return ptr_ != nullptr; }  // was given a target, dead or alive
    void Reset(T* p = nullptr) {
        ptr_ = p;
        if (p) {
            slot_ = static_cast<const Object*>(p)->Slot();
            gen_ = static_cast<const Object*>(p)->Generation();
        } else {
            slot_ = gen_ = 0;
        }
    }
    bool operator==(const Ref& o) const { return Get() == o.Get(); }
    bool operator==(const T* p) const { return Get() == p; }

    using element_type = T;

private:
    T* ptr_ = nullptr;
    uint32_t slot_ = 0, gen_ = 0;
};

}  // namespace platform
