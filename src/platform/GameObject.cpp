// Scene objects: transforms, components, activation and the hierarchy.
#include "platform/GameObject.h"

#include <algorithm>
#include <cmath>

#include "platform/Engine.h"

namespace platform {
namespace {
// Keeps the scene tree: an object owns its children and components through unique pointers, and
// parent_ is a plain pointer back up. World position, turn and scale are not stored but worked out
// on each call by climbing the parents, so a change to a parent shows at once in its descendants.
// SetActive and SetParent compare activeInHierarchy before and after their change, and tell the
// engine only when that effective state flips and the object is not a template.
constexpr float kDegToRad = 3.14159265358979f / 180.f;
Vector3 Rotate(Vector3 v, float deg) {
    if (deg == 0) return v;
    float c = std::cos(deg * kDegToRad), s = std::sin(deg * kDegToRad);
    // Counterclockwise with y up: (1, 0) turned by 90 degrees becomes (0, 1). z passes through.
    return {v.x * c - v.y * s, v.x * s + v.y * c, v.z};
}
// Turns by Euler angles in degrees. A turn in the screen's plane takes the quick path above;
// one about x or y goes through the quaternion, so that the camera, looking along z, shows it
// foreshortened (a card turning about y narrows to an edge and comes back mirrored).
Vector3 Turn(Vector3 v, const Vector3& euler) {
    if (euler.x == 0 && euler.y == 0) return Rotate(v, euler.z);
    return Quaternion::Euler(euler) * v;
}
// The object passed in counts too, and null gives false.
bool TurnsOutOfPlane(const GameObject* o) {
    for (; o; o = o->transform.parent())
        if (o->transform.localRotation.x != 0 || o->transform.localRotation.y != 0) return true;
    return false;
}
}  // namespace

// ---- Transform -----------------------------------------------------------------------

GameObject* Transform::parent() const { return owner_.parent_; }

Vector3 Transform::lossyScale() const {
    Vector3 s = localScale;
    // A product per axis that leaves out the turns between the levels: scale (2, 1, 1) under a
    // parent of (3, 3, 1) gives (6, 3, 1).
    for (auto* p = owner_.parent_; p; p = p->parent_) s = s.Scaled(p->transform.localScale);
    return s;
}

float Transform::worldRotationZ() const {
    float r = localRotation.z;
    // A plain sum that is not wrapped, so 350 under 20 gives 370. It describes the whole turn only
    // while nothing in the chain turns about x or y.
    for (auto* p = owner_.parent_; p; p = p->parent_) r += p->transform.localRotation.z;
    return r;
}

Vector3 Transform::position() const {
    Vector3 p = localPosition;
    for (auto* a = owner_.parent_; a; a = a->parent_) {
        auto& t = a->transform;
        // Scale, then turn, then move, one parent at a time. A child at (1, 0, 0) under a parent
        // at (10, 0, 0) with scale 2 and a z turn of 90 goes to (2, 0, 0), (0, 2, 0) and ends at
        // (10, 2, 0).
        p = Turn(p.Scaled(t.localScale), t.localRotation) + t.localPosition;
    }
    return p;
}

Vector3 Transform::TransformPoint(Vector3 local) const {
    Vector3 p = local;
    // Starts at the object itself where position() starts at its parent, so its own scale and turn
    // apply as well.
    for (const GameObject* a = &owner_; a; a = a->parent_) {
        auto& t = a->transform;
        p = Turn(p.Scaled(t.localScale), t.localRotation) + t.localPosition;
    }
    return p;
}

bool Transform::TurnedOutOfPlane() const { return TurnsOutOfPlane(&owner_); }

Quaternion Transform::rotation() const {
    Quaternion q = Quaternion::Euler(localRotation);
    // The parent goes on the left, so the object's own turn acts first and the root's last.
    for (auto* p = owner_.parent_; p; p = p->parent_) q = Quaternion::Euler(p->transform.localRotation) * q;
    return q;
}

void Transform::SetRotation(Quaternion world) {
    Quaternion parentWorld;
    if (owner_.parent_) parentWorld = owner_.parent_->transform.rotation();
    // The world turn is the parent's turn times the local one, so the parent's inverse on the left
    // leaves the local part.
    localRotation = (parentWorld.Inverse() * world).ToEuler();
}

void Transform::SetPosition(Vector3 world) {
    GameObject* p = owner_.parent_;
    if (!p) {
        localPosition = world;
        return;
    }
    // Undoes the steps of position() in reverse: move, turn, scale. With a parent at (10, 0, 0),
    // scale 2 and turned by 90, world (10, 2, 0) becomes (0, 2, 0), then (2, 0, 0), then (1, 0,
    // 0).
    Vector3 d = world - p->transform.position();
    d = TurnsOutOfPlane(p) ? p->transform.rotation().Inverse() * d : Rotate(d, -p->transform.worldRotationZ());
    Vector3 s = p->transform.lossyScale();
    // An axis the parents scale to zero cannot be divided back, so it gets 0 instead of an
    // infinity.
    localPosition = {s.x ? d.x / s.x : 0, s.y ? d.y / s.y : 0, s.z ? d.z / s.z : 0};
}

int Transform::childCount() const { return int(owner_.children_.size()); }
// The index is not checked and must lie from 0 to childCount() - 1. SetParent appends, and taking
// a child out moves the later ones down by one.
GameObject* Transform::GetChild(int i) const { return owner_.children_[size_t(i)].get(); }

void Transform::SetParent(GameObject* newParent, bool worldPositionStays) {
    if (newParent == owner_.parent_) return;
    for (auto* a = newParent; a; a = a->parent_)
        if (a == &owner_) return;  // would make a loop
    // Position, scale and activity are all read through the parents, so they must be taken before
    // parent_ changes.
    Vector3 world = position();
    Vector3 worldScale = lossyScale();
    bool wasActive = owner_.activeInHierarchy();

    std::unique_ptr<GameObject> self;
    if (owner_.parent_) {
        auto& siblings = owner_.parent_->children_;
        auto it = std::find_if(siblings.begin(), siblings.end(), [&](auto& c) { return c.get() == &owner_; });
        // Ownership moves out first; erase then drops an empty pointer and not the object itself.
        self = std::move(*it);
        siblings.erase(it);
    } else if (owner_.scene_) {
        self = owner_.scene_->TakeRoot(&owner_);
    } else {
        return;
    }
    // Must also come before parent_ changes, because a child finds its scene by climbing to its
    // old root.
    Scene* scene = owner_.scene();
    owner_.parent_ = newParent;
    if (newParent) {
        owner_.scene_ = nullptr;
        newParent->children_.push_back(std::move(self));
    } else {
        // Only a former child gets here, since a root asked to become a root returned at the top.
        // If its old root had no scene, the active scene takes it.
        auto* s = scene ? scene : &Engine::Get().activeScene();
        s->AddRoot(std::move(self));
    }
    if (worldPositionStays) {
        SetPosition(world);
        Vector3 ps = newParent ? newParent->transform.lossyScale() : Vector3::One();
        // A world scale of 6 under a parent scale of 3 gives a local scale of 2. SetPosition does
        // not read localScale, so the two steps do not disturb each other.
        localScale = {ps.x ? worldScale.x / ps.x : 0, ps.y ? worldScale.y / ps.y : 0, ps.z ? worldScale.z / ps.z : 0};
    }
    bool nowActive = owner_.activeInHierarchy();
    if (auto* e = Engine::Current(); e && !owner_.isTemplate()) {
        if (nowActive && !wasActive) e->OnObjectActivated(&owner_);
        if (!nowActive && wasActive) e->OnObjectDeactivated(&owner_);
    }
}

// ---- Component -----------------------------------------------------------------------

Component::~Component() = default;

// gameObject_ is null until AttachComponent sets it, so this cannot be used in a component's
// constructor.
Transform& Component::transform() const { return gameObject_->transform; }
const std::string& Component::name() const { return gameObject_->name; }

bool Component::isActiveAndEnabled() const {
    return enabled_ && !destroyPending_ && gameObject_->activeInHierarchy() && !gameObject_->isTemplate();
}

void Component::SetEnabled(bool on) {
    if (on == enabled_) return;
    enabled_ = on;
    // The new flag is kept even when no hook may run yet.
    if (!gameObject_->activeInHierarchy() || gameObject_->isTemplate() || !awoken_) return;
    if (on && !enabledCalled_) {
        // Set before the hook, so that an OnEnable which disables its own component still gets the
        // matching OnDisable.
        enabledCalled_ = true;
        OnEnable();
    } else if (!on && enabledCalled_) {
        enabledCalled_ = false;
        OnDisable();
    }
}

void Component::StartSequence(Sequence seq) { Engine::Get().sequences().Start(this, std::move(seq)); }
void Component::StopAllSequences() { Engine::Get().sequences().StopAll(this); }

// ---- GameObject ----------------------------------------------------------------------

GameObject::GameObject(std::string n) : name(std::move(n)) {}

GameObject::~GameObject() {
    // Children first, then components in reverse order of creation.
    children_.clear();
    while (!components_.empty()) components_.pop_back();
}

Scene* GameObject::scene() const {
    const GameObject* g = this;
    while (g->parent_) g = g->parent_;
    // Null when the topmost object is in no scene; isTemplate then answers false.
    return g->scene_;
}

bool GameObject::isTemplate() const {
    Scene* s = scene();
    return s && s->isTemplates;
}

bool GameObject::activeInHierarchy() const {
    for (const GameObject* g = this; g; g = g->parent_)
        if (!g->active_) return false;
    return true;
}

void GameObject::SetActive(bool on) {
    if (on == active_) return;
    bool was = activeInHierarchy();
    active_ = on;
    bool now = activeInHierarchy();
    auto* e = Engine::Current();
    // Under an inactive parent the flag changes but the effective state does not, so the engine
    // hears nothing.
    if (!e || isTemplate() || was == now) return;
    if (now) e->OnObjectActivated(this);
    else e->OnObjectDeactivated(this);
}

void GameObject::AttachComponent(std::unique_ptr<Component> c, const TypeInfo& type) {
    Component* raw = c.get();
    raw->gameObject_ = this;
    raw->type_ = &type;
    components_.push_back(std::move(c));
    // Comes last, so that the engine receives a component that already knows its object and type
    // and is in the list.
    if (auto* e = Engine::Current()) e->OnComponentAttached(raw);
}

Component* GameObject::AddComponent(const TypeInfo& type) {
    if (!type.create) return nullptr;
    auto c = type.create();
    Component* raw = c.get();
    AttachComponent(std::move(c), type);
    return raw;
}

Component* GameObject::GetComponent(const TypeInfo& type) const {
    // Components are in the order they were attached, and one waiting to be destroyed is passed
    // over although it is still in the list.
    for (auto& c : components_)
        if (!c->IsDestroyPending() && c->type_->IsA(type)) return c.get();
    return nullptr;
}

std::vector<Component*> GameObject::GetComponents(const TypeInfo& type) const {
    std::vector<Component*> out;
    for (auto& c : components_)
        if (!c->IsDestroyPending() && c->type_->IsA(type)) out.push_back(c.get());
    return out;
}

void GameObject::CollectComponents(std::vector<Component*>& out, bool includeInactive) const {
    // Looks only at this object's own flag and prunes the whole branch below it.
    // GetComponentsInChildren checks the parents beforehand.
    if (!includeInactive && !active_) return;
    for (auto& c : components_) out.push_back(c.get());
    for (auto& ch : children_) ch->CollectComponents(out, includeInactive);
}

Component* GameObject::GetComponentInChildren(const TypeInfo& type, bool includeInactive) const {
    auto v = GetComponentsInChildren(type, includeInactive);
    return v.empty() ? nullptr : v[0];
}

std::vector<Component*> GameObject::GetComponentsInChildren(const TypeInfo& type, bool includeInactive) const {
    std::vector<Component*> all, out;
    if (!includeInactive && !activeInHierarchy()) return out;
    CollectComponents(all, includeInactive);
    for (auto* c : all)
        if (!c->IsDestroyPending() && c->type_->IsA(type)) out.push_back(c);
    return out;
}

void GameObject::BroadcastMessage(std::string_view method) {
    std::vector<Component*> all;
    CollectComponents(all, true);
    // References are taken before the first call, because a called method may destroy components
    // further down the list; those come back null and are skipped.
    std::vector<Ref<Component>> refs(all.begin(), all.end());
    for (auto& r : refs)
        if (Component* c = r.Get())
            if (auto* m = c->type_->FindMethod(method)) (*m)(c);
}

}  // namespace platform
