#pragma once
// Once-per-run components on a named template.
#include <map>
#include <string>

#include "framework/CheckedBehaviour.h"
#include "platform/Engine.h"
#include "platform/Log.h"

namespace pairs {

// A component that exists once per run on a named template. The template is never placed
// in a scene: its component is used directly and shared by every scene.
class SingletonPrefab : public CheckedBehaviour {
public:
    static constexpr std::string_view kTypeName = "SingletonPrefab";
    static void Describe(platform::TypeBuilder<SingletonPrefab>& t) { t.Base<CheckedBehaviour>(); }

protected:
    template <class T>
    static T* GetSingletonPrefabComponent(const std::string& prefabName) {
        return static_cast<T*>(GetSingletonPrefabComponent(platform::TypeOf<T>(), prefabName));
    }
    static SingletonPrefab* GetSingletonPrefabComponent(const platform::TypeInfo& type, const std::string& prefabName);

private:
    // Keyed by class. Weak, so that a new engine (a test's) loads its own template.
    static std::map<const platform::TypeInfo*, platform::Ref<SingletonPrefab>>& prefabs();
};

}  // namespace pairs
