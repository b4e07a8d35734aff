// The checked component base: required components linked, settings checked, checked components
// initialised in order.
#include "framework/CheckedBehaviour.h"

#include <cmath>
#include <sstream>

#include "platform/Log.h"
#include "platform/TypeFields.h"

namespace pairs {

using platform::FieldInfo;
using platform::FieldKind;
using platform::Log;
using platform::TypeInfo;

// Drives a component's creation from its type description. Awake calls InitCheckedBehaviour, which
// links required components, checks the settings, then initialises the other components on the
// object and those its fields refer to, and last comes the class's OnAwake. The order matters:
// links are filled in before the check, so a linked public field isn't reported as null.
// isInitialized limits the checks and the spreading to one pass per component, while linking is
// repeated on every call. Faults are logged and never stop the initialisation.
void CheckedBehaviour::Describe(platform::TypeBuilder<CheckedBehaviour>& t) {
    t.Base<platform::Component>();
    t.PrivateField("isInitialized", &CheckedBehaviour::isInitialized, NonSerialized);
    // Registered by name because InitializeOtherScriptsOnThisObject reaches it through a broadcast
    // message.
    t.Method("InitCheckedBehaviour", &CheckedBehaviour::InitCheckedBehaviour);
}
PLATFORM_REGISTER_COMPONENT(CheckedBehaviour);

bool IsCheckedType(const TypeInfo* t) {
    const TypeInfo& base = platform::TypeOf<CheckedBehaviour>();
    // Leaving out the base itself is what ends the walk up the class chain in
    // LinkComponentsInBaseClassOf.
    return t && t != &base && t->IsA(base);
}

void CheckedBehaviour::Awake() {
    // For such a class OnAwake still runs, but with nothing linked or checked yet unless
    // InitCheckedBehaviour has already been called from elsewhere, for instance by a component
    // that refers to this one.
    if (type().HasClassFlag(CanBeAddedInRuntime)) {
        Log::Info("Component " + type().name +
                  " can be added at run time, so its initialisation at creation is skipped");
    } else {
        InitCheckedBehaviour();
    }
    OnAwake();
}

void CheckedBehaviour::InitCheckedBehaviour() {
    // Relinking happens on every call; a missing component is reported by the first only,
    // so that each fault gives one line however often the hierarchy is initialised.
    quietLinking_ = isInitialized;
    LinkRequiredComponentsOnHierarchyLevel(type());
    quietLinking_ = false;
    if (isInitialized) return;
    isInitialized = true;  // before anything that can call back here
    CheckSetup();
    InitializeOtherScriptsOnThisObject();
    InitializeLinkedObjects();
}

std::string CheckedBehaviour::PrintScriptLocation() const { return type().name + " on object " + gameObject().name; }

platform::Component* CheckedBehaviour::GetRequiredComponent(const TypeInfo& t) {
    platform::Component* c = gameObject().GetComponent(t);
    if (!c && !quietLinking_) Log::Error("Component " + t.name + " is required by " + PrintScriptLocation() + " but the component is missing");
    return c;
}

std::vector<platform::Component*> CheckedBehaviour::GetRequiredComponents(const TypeInfo& t) {
    auto v = gameObject().GetComponents(t);
    if (v.empty() && !quietLinking_)
        Log::Error("Component " + t.name + " is required by " + PrintScriptLocation() + " but the component is missing");
    return v;
}

void CheckedBehaviour::LinkRequiredComponents() { LinkRequiredComponentsOnHierarchyLevel(type()); }

bool CheckedBehaviour::IsComponentAmongRequired(const TypeInfo& t, const std::vector<std::vector<const TypeInfo*>>& decls) {
    for (auto& d : decls)
        for (auto* r : d)
            if (r == &t) return true;
    return false;
}

// Fills every visible field whose type is among the level's required types, then does the same for
// the base class. A level without requirements is skipped, but its bases are still visited.
void CheckedBehaviour::LinkRequiredComponentsOnHierarchyLevel(const TypeInfo& level) {
    auto decls = level.EffectiveRequires();
    if (!decls.empty()) {
        for (const FieldInfo* f : level.VisibleInstanceFields()) {
            if (!f->refType) continue;
            if (f->kind == FieldKind::Array) {
                // An array field receives all components of its type on the object, a single field
                // just the one the lookup returns.
                if (IsComponentAmongRequired(*f->refType, decls)) f->ops->SetComponents(this, GetRequiredComponents(*f->refType));
            } else if (IsComponentAmongRequired(*f->refType, decls)) {
                // The lookup's result is handed on even when it is null, after the missing
                // component has been logged.
                f->ops->SetComponent(this, GetRequiredComponent(*f->refType));
            }
        }
    }
    LinkComponentsInBaseClassOf(level);
}

void CheckedBehaviour::LinkComponentsInBaseClassOf(const TypeInfo& level) {
    if (IsCheckedType(level.base)) LinkRequiredComponentsOnHierarchyLevel(*level.base);
}

// Private fields and those declared by CheckedBehaviour or the engine's component class are left
// out, since the scene author doesn't set them.
bool CheckedBehaviour::ShouldCheckField(const FieldInfo& f) {
    return f.IsPublic() && IsCheckedType(f.declaring) && !f.Has(HideInInspector) && !f.Has(NonSerialized);
}

void CheckedBehaviour::CheckSetup() {
    std::vector<const FieldInfo*> fields;
    // Public instance fields of the class and its bases, then the class's own statics.
    std::vector<const TypeInfo*> chain;
    for (auto* t = &type(); t; t = t->base) chain.push_back(t);
    // The chain was collected from the class upwards; walking it backwards reports faults in base
    // class settings first.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        for (auto& f : (*it)->fields)
            if (!f.isStatic) fields.push_back(&f);
    for (auto& f : type().fields)
        if (f.isStatic) fields.push_back(&f);

    for (const FieldInfo* f : fields) {
        if (!ShouldCheckField(*f)) continue;
        switch (f->kind) {
            case FieldKind::Int32:
            case FieldKind::Float:
            case FieldKind::Double: CheckNumericValue(*f, this); break;
            case FieldKind::String: CheckString(*f, this); break;
            case FieldKind::Array: CheckArray(*f, this); break;
            case FieldKind::ComponentRef:
            case FieldKind::OtherRef: CheckReference(*f, this); break;
            case FieldKind::Value: break;
        }
    }
}

namespace {
std::string FormatNumber(double v) {
    // Nine significant digits tell any two floats apart, at the price of showing rounding: -0.1f
    // is printed as -0.100000001.
    std::ostringstream os;
    os.precision(9);
    os << v;
    return os.str();
}
}  // namespace

void CheckedBehaviour::CheckNumericValue(const FieldInfo& f, const void* owner) {
    double v = f.ops->GetNumber(owner);
    if (std::isnan(v)) return;
    // The two flags are independent. With CanBeNegative alone, -50 passes but 0 is reported; with
    // CanBeZero alone, 0 passes but -0.5 is reported.
    if (v == 0 && !f.Has(CanBeZero)) {
        Log::Error(f.name + " is " + FormatNumber(v) + " in " + PrintScriptLocation() +
                   ". It can't be 0. You should set it to something != 0 in the Inspector");
    } else if (v < 0 && !f.Has(CanBeNegative)) {
        Log::Error(f.name + " is " + FormatNumber(v) + " in " + PrintScriptLocation() +
                   ". It can't be < 0. You should set it to something >= 0 in the Inspector");
    }
}

void CheckedBehaviour::CheckString(const FieldInfo& f, const void* owner) {
    if (f.ops->IsNullOrEmptyString(owner) && !f.Has(CanBeEmpty))
        Log::Error(f.name + " is empty in " + PrintScriptLocation() + ". You should set some text for it in the Inspector");
}

void CheckedBehaviour::CheckReference(const FieldInfo& f, const void* owner) {
    if (f.ops->IsNullRef(owner) && !f.Has(CanBeNull))
        Log::Error(f.name + " is null in " + PrintScriptLocation() + ". You should set it in the Inspector");
}

void CheckedBehaviour::CheckArray(const FieldInfo& f, const void* owner) {
    // A field that holds no array at all is passed over without a report; only an array that
    // exists is checked for being empty or having gaps.
    if (!f.ops->HoldsArray(owner)) return;
    if (f.ops->ArrayLength(owner) == 0 && !f.Has(CanBeEmpty))
        Log::Error(f.name + " array empty in " + PrintScriptLocation() + ". Make sure you have filled the array in Inspector");
    // One line per array, however many of its elements are null.
    if (f.ops->ArrayHasNull(owner) && !f.Has(CanHaveNullElements))
        Log::Error("A null element found in array " + f.name + " in " + PrintScriptLocation() +
                   ". Make sure you set up the links to all array elemens in Inspector");
}

void CheckedBehaviour::InitializeOtherScriptsOnThisObject() { gameObject().BroadcastMessage("InitCheckedBehaviour"); }

void CheckedBehaviour::InitializeLinkedObjects() {
    // Components may refer to each other in a circle. If A refers to B and B to A, B's call back
    // into A only relinks A and returns, because A is already marked as initialised.
    for (const FieldInfo* f : type().VisibleInstanceFields()) {
        if (!IsCheckedType(f->refType)) continue;
        std::vector<platform::Ref<platform::Component>> targets;
        // The targets are gathered before any is initialised, as that can run code that changes
        // the field being visited. Holding them as Refs lets one that has vanished meanwhile be
        // skipped.
        f->ops->ForEachComponent(this, [&](platform::Component* c) { targets.emplace_back(c); });
        for (auto& r : targets)
            if (auto* c = dynamic_cast<CheckedBehaviour*>(r.Get())) c->InitCheckedBehaviour();
    }
}

}  // namespace pairs
