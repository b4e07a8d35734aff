#pragma once
// The base of nearly every game component. At creation it links the components the class
// requires on its object, checks the scene author's settings (one log error per fault),
// initialises the checked components below it and those it refers to, and only then runs
// the class's own OnAwake.
#include <string>
#include <vector>

#include "platform/GameObject.h"

namespace pairs {

using platform::CanBeAddedInRuntime;
using platform::CanBeEmpty;
using platform::CanBeNegative;
using platform::CanBeNull;
using platform::CanBeZero;
using platform::CanHaveNullElements;
using platform::HideInInspector;
using platform::NonSerialized;

class CheckedBehaviour : public platform::Component {
public:
    static constexpr std::string_view kTypeName = "CheckedBehaviour";
    static void Describe(platform::TypeBuilder<CheckedBehaviour>& t);

    // Safe to call any number of times: the full initialisation runs once; later calls
    // only link the required components again.
    void InitCheckedBehaviour();

    platform::Component* GetRequiredComponent(const platform::TypeInfo& type);
    std::vector<platform::Component*> GetRequiredComponents(const platform::TypeInfo& type);
    template <class T>
    T* GetRequiredComponent() {
        return static_cast<T*>(GetRequiredComponent(platform::TypeOf<T>()));
    }

    bool isInitializedForTests() const { return isInitialized; }

    // Classes put their creation step in OnAwake; only a screen with a creation step of its own
    // (the start screen) replaces this.
    void Awake() override;

protected:
    virtual void OnAwake() {}

private:
    std::string PrintScriptLocation() const;
    void LinkRequiredComponents();
    void LinkRequiredComponentsOnHierarchyLevel(const platform::TypeInfo& level);
    void LinkComponentsInBaseClassOf(const platform::TypeInfo& level);
    static bool IsComponentAmongRequired(const platform::TypeInfo& type,
                                         const std::vector<std::vector<const platform::TypeInfo*>>& decls);
    void CheckSetup();
    static bool ShouldCheckField(const platform::FieldInfo& f);
    void CheckNumericValue(const platform::FieldInfo& f, const void* owner);
    void CheckString(const platform::FieldInfo& f, const void* owner);
    void CheckReference(const platform::FieldInfo& f, const void* owner);
    void CheckArray(const platform::FieldInfo& f, const void* owner);
    void InitializeOtherScriptsOnThisObject();
    void InitializeLinkedObjects();

    bool isInitialized = false;
    bool quietLinking_ = false;
};

// True for classes derived from CheckedBehaviour, the base itself not included.
bool IsCheckedType(const platform::TypeInfo* t);

}  // namespace pairs
