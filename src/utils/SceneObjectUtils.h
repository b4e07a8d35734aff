#pragma once
// Scene object helpers.
#include <vector>

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Math.h"

namespace pairs {

// An axis-aligned box in world space.
struct Bounds {
    platform::Vector3 center;
    platform::Vector3 size;

    platform::Vector3 min() const { return center - size * 0.5f; }
    platform::Vector3 max() const { return center + size * 0.5f; }
    void SetMinMax(platform::Vector3 lo, platform::Vector3 hi) {
        center = (lo + hi) * 0.5f;
        size = hi - lo;
    }
    // Grows to hold the other box as well.
    void Encapsulate(const Bounds& o);
};

// Lookups over scene objects and their components.
class SceneObjectUtils {
public:
    // The first component (in the object's order) that is a T, derived classes included.
    template <class T>
    static T* FindFirstComponentOfBaseTypeInObject(const platform::GameObject& obj) {
        for (auto& c : obj.components())
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->IsDestroyPending()) return t;
        return nullptr;
    }
    template <class T>
    static std::vector<T*> FindComponentsOfBaseTypeInObject(const platform::GameObject& obj) {
        std::vector<T*> out;
        for (auto& c : obj.components())
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->IsDestroyPending()) out.push_back(t);
        return out;
    }
    // The first component of the object that implements the interface I.
    template <class I>
    static I* GetInterfaceComponent(const platform::GameObject& obj) {
        return FindFirstComponentOfBaseTypeInObject<I>(obj);
    }
    template <class I>
    static I* GetInterfaceComponent(const platform::Component& c) {
        return GetInterfaceComponent<I>(c.gameObject());
    }
    // Every active and enabled component of the loaded scenes that implements I, each once, in
    // the engine's order (an object with several components lists each of its I components,
    // and none twice).
    template <class I>
    static std::vector<I*> FindObjectsOfInterface() {
        std::vector<I*> out;
        for (auto* c : platform::engine().FindObjectsOfType(platform::TypeOf<platform::Component>()))
            if (auto* i = dynamic_cast<I*>(c)) out.push_back(i);
        return out;
    }

    // The world box of the object's sprite (or a point at its position when it has none) grown
    // by the sprites of all its descendants, inactive ones too.
    static Bounds GetBoundsOfObjectWithItsChildren(const platform::GameObject& obj);
    static void AddChildrenToBounds(Bounds& bounds, const platform::GameObject& obj);
};

}  // namespace pairs
