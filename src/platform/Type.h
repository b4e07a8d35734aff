#pragma once
// Type descriptions: each class describes its fields once, and the same table drives the
// set-up checks, required-component linking, scene/template reading, template copies and
// save files. Field kinds come from the C++ types through ValueTraits below.
#include <nlohmann/json_fwd.hpp>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/Array.h"
#include "platform/Math.h"
#include "platform/Object.h"

namespace platform {

using Json = nlohmann::json;

class Texture;
class AudioClip;
class GUISkin;

enum class FieldKind { Int32, Float, Double, String, Array, ComponentRef, OtherRef, Value };
enum class Access { Public, Protected, Private };

// Field markers. The first five relax the set-up checks; the editor markers say a field is
// not a scene setting.
enum FieldFlag : uint32_t {
    CanBeNull = 1u << 0,
    CanBeEmpty = 1u << 1,
    CanBeZero = 1u << 2,
    CanBeNegative = 1u << 3,
    CanHaveNullElements = 1u << 4,
    HideInInspector = 1u << 5,
    NonSerialized = 1u << 6,
    SerializeField = 1u << 7,  // a private field that scene files may set and copies keep
};
// Class markers.
enum ClassFlag : uint32_t { CanBeAddedInRuntime = 1u << 0 };

// What reading a value from a data file may need: references to objects of the same file,
// templates and assets.
struct ReadContext {
    virtual ~ReadContext() = default;
    virtual Object* FindLocal(const std::string& id) = 0;
    virtual GameObject* FindTemplate(const std::string& name) = 0;
    virtual std::shared_ptr<Texture> LoadTexture(const std::string& path) = 0;
    virtual std::shared_ptr<AudioClip> LoadAudio(const std::string& path) = 0;
    virtual std::shared_ptr<GUISkin> LoadSkin(const std::string& path) = 0;
};

// Maps an object inside a template to its copy; objects outside map to themselves.
using RemapFn = std::function<Object*(Object*)>;

struct FieldOps {
    virtual ~FieldOps() = default;
    virtual double GetNumber(const void* owner) const { (void)owner; return 0; }
    virtual bool IsNullOrEmptyString(const void* owner) const { (void)owner; return false; }
    virtual bool HoldsArray(const void* owner) const { (void)owner; return false; }
    virtual size_t ArrayLength(const void* owner) const { (void)owner; return 0; }
    virtual bool ArrayHasNull(const void* owner) const { (void)owner; return false; }
    virtual bool IsNullRef(const void* owner) const { (void)owner; return false; }
    virtual void ForEachComponent(const void* owner, const std::function<void(Component*)>& fn) const {
        (void)owner; (void)fn;
    }
    virtual void SetComponent(void* owner, Component* c) const { (void)owner; (void)c; }
    virtual void SetComponents(void* owner, const std::vector<Component*>& cs) const { (void)owner; (void)cs; }
    // Reads the value; on failure returns false and describes the problem in err.
    virtual bool Read(void* owner, const Json& j, ReadContext& ctx, std::string& err) const = 0;
    virtual Json Write(const void* owner) const = 0;
    virtual void Copy(void* dst, const void* src, const RemapFn& remap) const = 0;
};

struct FieldInfo {
    std::string name;
    const TypeInfo* declaring = nullptr;
    Access access = Access::Public;
    bool isStatic = false;
    uint32_t flags = 0;
    FieldKind kind = FieldKind::Value;
    FieldKind elementKind = FieldKind::Value;  // for arrays
    const TypeInfo* refType = nullptr;          // component type of a reference (or of array elements)
    std::unique_ptr<FieldOps> ops;

    bool Has(uint32_t f) const { return (flags & f) != 0; }
    bool IsPublic() const { return access == Access::Public; }
    // Scene settings: what files set and template copies keep.
    bool IsSetting() const {
        return !isStatic && !Has(NonSerialized) && (access == Access::Public || Has(SerializeField));
    }
};

struct TypeInfo {
    std::string name;
    const TypeInfo* base = nullptr;
    std::vector<FieldInfo> fields;  // declared by this class, in order
    std::vector<std::vector<const TypeInfo*>> requires_;  // own declarations, 1 to 3 types each
    uint32_t classFlags = 0;
    std::map<std::string, std::function<void(Component*)>, std::less<>> methods;
    std::function<std::unique_ptr<Component>()> create;  // empty for abstract classes and records
    std::function<Component*(Object*)> cast;             // dynamic cast to this class

    bool IsA(const TypeInfo& other) const {
        for (auto* t = this; t; t = t->base)
            if (t == &other) return true;
        return false;
    }
    bool IsA(std::string_view otherName) const {
        for (auto* t = this; t; t = t->base)
            if (t->name == otherName) return true;
        return false;
    }
    bool HasClassFlag(uint32_t f) const {
        for (auto* t = this; t; t = t->base)
            if (t->classFlags & f) return true;
        return false;
    }
    // Own declarations plus the bases'.
    std::vector<std::vector<const TypeInfo*>> EffectiveRequires() const {
        std::vector<std::vector<const TypeInfo*>> all;
        for (auto* t = this; t; t = t->base) all.insert(all.end(), t->requires_.begin(), t->requires_.end());
        return all;
    }
    // Instance fields visible at this class: its own, then the non-private inherited ones.
    std::vector<const FieldInfo*> VisibleInstanceFields() const;
    // Every instance field of the class and its bases, base first (for reading and copying).
    std::vector<const FieldInfo*> AllInstanceFields() const;
    const FieldInfo* FindField(std::string_view n) const;
    const std::function<void(Component*)>* FindMethod(std::string_view n) const {
        for (auto* t = this; t; t = t->base) {
            auto it = t->methods.find(n);
            if (it != t->methods.end()) return &it->second;
        }
        return nullptr;
    }
};

// Registry of component classes by name, for data files.
class TypeRegistry {
public:
    static void Register(const TypeInfo& t);
    static const TypeInfo* Find(std::string_view name);
    static std::vector<const TypeInfo*> All();
};

template <class T>
const TypeInfo& TypeOf();

template <class T>
concept Described = requires { T::kTypeName; };

template <class C>
class TypeBuilder;

// Collects a class's description. Base, Requires, Marker and Method need nothing more; the
// field adders are defined in platform/TypeFields.h, which the files that describe fields include.
template <class C>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    template <class B>
    void Base() {
        static_assert(std::is_base_of_v<B, C>);
        info_.base = &TypeOf<B>();
    }
    template <class V>
    void Field(std::string name, V C::*member, uint32_t flags = 0);
    template <class V>
    void ProtectedField(std::string name, V C::*member, uint32_t flags = 0);
    template <class V>
    void PrivateField(std::string name, V C::*member, uint32_t flags = 0);
    template <class V>
    void StaticField(std::string name, V* var, uint32_t flags = 0, Access access = Access::Public);
    template <class... R>
    void Requires() {
        static_assert(sizeof...(R) >= 1 && sizeof...(R) <= 3, "a declaration names one to three types");
        info_.requires_.push_back({&TypeOf<R>()...});
    }
    void Marker(uint32_t classFlags) { info_.classFlags |= classFlags; }
    void Method(std::string name, void (C::*m)()) {
        info_.methods[std::move(name)] = [m](Component* c) { (dynamic_cast<C*>(c)->*m)(); };
    }

private:
    template <class V, class A>
    void Add(std::string name, Access access, bool isStatic, uint32_t flags, A at);
    TypeInfo& info_;
};

template <class T>
concept HasDescribe = requires(TypeBuilder<T>& b) { T::Describe(b); };

template <class T>
TypeInfo* BuildTypeInfo() {
    auto* info = new TypeInfo;  // lives for the whole program
    if constexpr (Described<T>) info->name = std::string(T::kTypeName);
    if constexpr (std::is_base_of_v<Object, T>) {
        info->cast = [](Object* o) -> Component* {
            if constexpr (std::is_base_of_v<Component, T>) return dynamic_cast<T*>(o);
            else return nullptr;
        };
    }
    return info;
}

class Component;

template <class T>
void FinishTypeInfo(TypeInfo& info) {
    if constexpr (HasDescribe<T>) {
        TypeBuilder<T> b(info);
        T::Describe(b);
    }
    if constexpr (std::is_base_of_v<Component, T> && !std::is_same_v<Component, T>) {
        if (!info.base) info.base = &TypeOf<Component>();  // a class that names no base is a plain component
    }
    if constexpr (std::is_base_of_v<Component, T> && !std::is_abstract_v<T> && std::is_default_constructible_v<T>) {
        info.create = []() -> std::unique_ptr<Component> { return std::make_unique<T>(); };
    }
}

template <class T>
const TypeInfo& TypeOf() {
    // Built in two steps so that a class whose fields refer to itself finds its own entry.
    static TypeInfo* info = nullptr;
    if (!info) {
        info = BuildTypeInfo<T>();
        FinishTypeInfo<T>(*info);
    }
    return *info;
}

// Registers a component class for data files. Use once per class, in its .cpp file.
#define PLATFORM_REGISTER_COMPONENT(T) \
    [[maybe_unused]] static const bool platform_registered_##T = (::platform::TypeRegistry::Register(::platform::TypeOf<T>()), true)

}  // namespace platform
