// Components that exist once per run on a named template.
#include "framework/SingletonPrefab.h"

namespace pairs {

// Looks up the one shared component of a class: from a map on later calls, by loading the named
// template on the first. A failed lookup logs an error, returns null and stores nothing, so the
// next call tries again.
PLATFORM_REGISTER_COMPONENT(SingletonPrefab);

std::map<const platform::TypeInfo*, platform::Ref<SingletonPrefab>>& SingletonPrefab::prefabs() {
    static std::map<const platform::TypeInfo*, platform::Ref<SingletonPrefab>> m;
    return m;
}

SingletonPrefab* SingletonPrefab::GetSingletonPrefabComponent(const platform::TypeInfo& type, const std::string& prefabName) {
    auto& map = prefabs();
    // An entry whose component is gone counts as missing, and the template is loaded anew.
    if (auto it = map.find(&type); it != map.end() && it->second) return it->second.Get();
    platform::GameObject* tmpl = platform::engine().LoadTemplate(prefabName);
    if (!tmpl) {
        platform::Log::Error("Prefab '" + prefabName + "' has not been found in Resources folder!");
        return nullptr;
    }
    auto* c = dynamic_cast<SingletonPrefab*>(tmpl->GetComponent(type));
    if (!c) {
        platform::Log::Error("No '" + type.name + "' component is attached to prefab '" + prefabName + "'!");
        return nullptr;
    }
    // Stored before the initialisation, so a lookup of the same class made during it finds this
    // component.
    map[&type] = platform::Ref<SingletonPrefab>(c);
    c->InitCheckedBehaviour();
    return c;
}

}  // namespace pairs
