#pragma once
// Scene objects, their transforms and components.
#include <memory>
#include <string>
#include <vector>

#include "platform/Math.h"
#include "platform/Object.h"
#include "platform/Type.h"

namespace platform {

class GameObject;
class Scene;
class Sequence;

class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(owner) {}

    Vector3 position() const;  // world
    void SetPosition(Vector3 world);
    Vector3 localPosition = {0, 0, 0};
    Vector3 localRotation = {0, 0, 0};  // Euler angles in degrees: z, then x, then y
    Vector3 localScale = {1, 1, 1};
    Vector3 lossyScale() const;
    float worldRotationZ() const;
    // A point of this object's own space in world space (scale, turn, move, up the parents).
    Vector3 TransformPoint(Vector3 local) const;
    // This object or a parent is turned about x or y, out of the screen's plane.
    bool TurnedOutOfPlane() const;
    Quaternion rotation() const;  // world
    void SetRotation(Quaternion world);

    GameObject* parent() const;
    // Moves the object under a new parent (or to its scene's roots with nullptr).
    void SetParent(GameObject* newParent, bool worldPositionStays = true);
    int childCount() const;
    GameObject* GetChild(int i) const;
    GameObject& gameObject() const { return owner_; }

private:
    GameObject& owner_;
};

// Base of every component. Components are not copyable or movable: sequences keep `this`.
class Component : public Object {
public:
    static constexpr std::string_view kTypeName = "Component";
    Component() = default;
    ~Component() override;

    GameObject& gameObject() const { return *gameObject_; }
    Transform& transform() const;
    const TypeInfo& type() const { return *type_; }
    const std::string& name() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool on);
    // Enabled and on an object that is active in the hierarchy.
    bool isActiveAndEnabled() const;

    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;

    // Starts a timed sequence owned by this component; it ends with the component.
    void StartSequence(Sequence seq);
    void StopAllSequences();

    // Engine hooks.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnGUI() {}
    // The GUI pass instead of OnGUI while a modal dialog is up and this component is not one:
    // the dialog takes every press and key anyway. By default the same drawing; a screen
    // whose controls must not show under a dialog draws only what stays (or nothing).
    virtual void OnGUIBehindModal() { OnGUI(); }
    virtual void OnDestroy() {}
    // The screen changed size or orientation (a resized window, a turned phone). Runs at
    // the start of the frame for every component that has had its creation call, before
    // any GUI pass of that frame; layouts computed from the screen are computed again here.
    virtual void OnScreenSizeChanged() {}

    // GUI depth this component last drew at (lower is in front).
    int guiDepth() const { return guiDepth_; }

private:
    friend class GameObject;
    friend class Engine;
    friend class Scenes;
    friend class GUI;
    GameObject* gameObject_ = nullptr;
    const TypeInfo* type_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledCalled_ = false;  // OnEnable has run without a matching OnDisable
    int guiDepth_ = 0;
    uint64_t creationIndex_ = 0;
};

class GameObject final : public Object {
public:
    explicit GameObject(std::string name = "GameObject");
    ~GameObject() override;

    std::string name;
    Transform transform{*this};

    bool activeSelf() const { return active_; }
    bool activeInHierarchy() const;
    void SetActive(bool on);

    template <class T>
    T* AddComponent() {
        auto c = std::make_unique<T>();
        T* raw = c.get();
        AttachComponent(std::move(c), TypeOf<T>());
        return raw;
    }
    Component* AddComponent(const TypeInfo& type);

    // First component of that class or a class derived from it.
    Component* GetComponent(const TypeInfo& type) const;
    std::vector<Component*> GetComponents(const TypeInfo& type) const;
    template <class T>
    T* GetComponent() const {
        return static_cast<T*>(GetComponent(TypeOf<T>()));
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto* c : GetComponents(TypeOf<T>())) out.push_back(static_cast<T*>(c));
        return out;
    }
    Component* GetComponentInChildren(const TypeInfo& type, bool includeInactive = false) const;
    std::vector<Component*> GetComponentsInChildren(const TypeInfo& type, bool includeInactive = false) const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        return static_cast<T*>(GetComponentInChildren(TypeOf<T>(), includeInactive));
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        for (auto* c : GetComponentsInChildren(TypeOf<T>(), includeInactive)) out.push_back(static_cast<T*>(c));
        return out;
    }

    // Calls the named method on every component of this object and its descendants that
    // has one; the others are skipped.
    void BroadcastMessage(std::string_view method);

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    const std::vector<std::unique_ptr<GameObject>>& children() const { return children_; }
    GameObject* parent() const { return parent_; }
    Scene* scene() const;
    bool isTemplate() const;

private:
    friend class Transform;
    friend class Scene;
    friend class Scenes;
    friend class Engine;
    void AttachComponent(std::unique_ptr<Component> c, const TypeInfo& type);
    void CollectComponents(std::vector<Component*>& out, bool includeInactive) const;

    bool active_ = true;
    GameObject* parent_ = nullptr;
    Scene* scene_ = nullptr;  // set on roots; children find theirs through the parent
    std::vector<std::unique_ptr<Component>> components_;
    std::vector<std::unique_ptr<GameObject>> children_;
};

template <class T>
T* Component::GetComponent() const {
    return gameObject_->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return gameObject_->GetComponentInChildren<T>(includeInactive);
}

}  // namespace platform
