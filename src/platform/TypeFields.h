/*
 * Binds each described C++ type to the run-time field table. ValueTraits picks the reading,
 * writing and copying rules at compile time, and FieldOpsImpl wraps them behind the virtual
 * FieldOps together with an accessor that finds the value inside its owner. TypeBuilder's adders
 * create that accessor, and Add stores the result in the class's TypeInfo. Arrays and records
 * apply the traits of their elements or fields in turn, so nested values follow the same rules. A
 * failed Read returns false with the reason in err, to which arrays add the index and records the
 * key.
 */
#pragma once
// How each C++ type is read from and written to data files, and the field adders of
// TypeBuilder. Only files that describe fields or read values include this (and with it the
// JSON library); everything else sees the type table through platform/Type.h.
#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>
#include <type_traits>

#include "platform/JsonText.h"
#include "platform/Type.h"

namespace platform {

// ---- value traits: how each C++ type reads, writes, copies and classifies -------------

template <class T, class = void>
struct ValueTraits;  // no traits: the type cannot be a described field


// The result carries its article where it needs one ("a text", "an array") so that it fits
// straight after "found " in a message.
std::string JsonTypeName(const Json& j);

// A finite number no float can hold (infinities and NaN, which save files may hold, are not).
inline bool IsBeyondFloat(double d) { return std::isfinite(d) && std::fabs(d) > double(std::numeric_limits<float>::max()); }

// Shared by the integer and floating types below. All checks come before the assignment, so a
// refused value leaves v as it was.
template <class T>
struct NumberTraits {
    static bool Read(T& v, const Json& j, ReadContext&, std::string& err) {
        if (!j.is_number()) {
            err = "expected a number, found " + JsonTypeName(j);
            return false;
        }
        // 1e39 is a valid double but lies above the largest float, about 3.4e38, so it is refused
        // here. A double field needs no such test.
        if constexpr (std::is_same_v<T, float>) {
            if (IsBeyondFloat(j.get<double>())) {
                err = "the number " + JsonForMessage(j) + " is out of range";
                return false;
            }
        }
        if constexpr (std::is_integral_v<T>) {
            // Out of range would wrap silently (and a huge float is undefined to convert).
            using L = std::numeric_limits<T>;
            bool inRange;
            // The unsigned test must come first, because is_number_integer is also true for
            // unsigned values, and one above the int64_t maximum would turn negative when read as
            // int64_t. For an int32_t field, 3000000000 arrives as unsigned and fails against
            // 2147483647.
            if (j.is_number_unsigned()) inRange = j.get<uint64_t>() <= uint64_t(L::max());
            else if (j.is_number_integer()) inRange = j.get<int64_t>() >= int64_t(L::min()) && j.get<int64_t>() <= int64_t(L::max());
            else inRange = j.get<double>() >= double(L::min()) && j.get<double>() < double(L::max()) + 1.0;
            if (!inRange) {
                err = "the number " + JsonForMessage(j) + " is out of range";
                return false;
            }
            // A number written with a fraction or exponent is accepted if it is whole: 3.0 is read
            // as 3, while 3.5 is refused. The cast to int64_t is defined only because the range
            // test has already passed.
            if (!j.is_number_integer()) {
                double d = j.get<double>();
                if (d != double(int64_t(d))) {
                    err = "expected a whole number, found " + JsonForMessage(j);
                    return false;
                }
            }
        }
        v = j.get<T>();
        return true;
    }
    static Json Write(const T& v) { return v; }
    static void Copy(T& d, const T& s, const RemapFn&) { d = s; }
};

template <>
struct ValueTraits<int32_t> : NumberTraits<int32_t> {
    static constexpr FieldKind kind = FieldKind::Int32;
};
template <>
struct ValueTraits<float> : NumberTraits<float> {
    static constexpr FieldKind kind = FieldKind::Float;
};
template <>
struct ValueTraits<double> : NumberTraits<double> {
    static constexpr FieldKind kind = FieldKind::Double;
};
template <>
struct ValueTraits<int64_t> : NumberTraits<int64_t> {
    // FieldKind has no 64-bit entry, so this reports Value. GetNumber still returns the number,
    // rounded to a double when it is beyond 2^53.
    static constexpr FieldKind kind = FieldKind::Value;
};
template <class E>
struct ValueTraits<E, std::enable_if_t<std::is_enum_v<E>>> {
    // An enum class without a stated underlying type uses int and so counts as Int32 on platforms
    // where int32_t is int; one based on another type, such as uint8_t, becomes Value.
    static constexpr FieldKind kind =
        std::is_same_v<std::underlying_type_t<E>, int32_t> ? FieldKind::Int32 : FieldKind::Value;
    static bool Read(E& v, const Json& j, ReadContext&, std::string& err) {
        // Stricter than the integer fields: 2.0 is refused here although an int32_t field would
        // take it.
        if (!j.is_number_integer()) {
            err = "expected a whole number (enumeration), found " + JsonTypeName(j);
            return false;
        }
        v = E(j.get<std::underlying_type_t<E>>());
        return true;
    }
    // Stores the number and not the enumerator's name, so renumbering an enumeration changes what
    // existing data means.
    static Json Write(const E& v) { return std::underlying_type_t<E>(v); }
    static void Copy(E& d, const E& s, const RemapFn&) { d = s; }
};
template <>
struct ValueTraits<bool> {
    static constexpr FieldKind kind = FieldKind::Value;
    static bool Read(bool& v, const Json& j, ReadContext&, std::string& err) {
        if (!j.is_boolean()) {
            err = "expected true or false, found " + JsonTypeName(j);
            return false;
        }
        v = j.get<bool>();
        return true;
    }
    static Json Write(const bool& v) { return v; }
    static void Copy(bool& d, const bool& s, const RemapFn&) { d = s; }
};
template <>
struct ValueTraits<std::string> {
    static constexpr FieldKind kind = FieldKind::String;
    static bool Read(std::string& v, const Json& j, ReadContext&, std::string& err) {
        // JSON null reads as an empty text. Write gives "" for that, so null does not survive a
        // round trip.
        if (j.is_null()) {
            v.clear();
            return true;
        }
        if (!j.is_string()) {
            err = "expected a text, found " + JsonTypeName(j);
            return false;
        }
        v = j.get<std::string>();
        return true;
    }
    static Json Write(const std::string& v) { return v; }
    static void Copy(std::string& d, const std::string& s, const RemapFn&) { d = s; }
};

bool ReadFloats(const Json& j, float* out, int n, const char* what, std::string& err);

template <>
struct ValueTraits<Vector2> {
    static constexpr FieldKind kind = FieldKind::Value;
    static bool Read(Vector2& v, const Json& j, ReadContext&, std::string& err) {
        // Reading into a local array keeps v unchanged when the second number turns out to be
        // wrong; the vector and rectangle readers below do the same.
        float f[2];
        if (!ReadFloats(j, f, 2, "a vector [x, y]", err)) return false;
        v = {f[0], f[1]};
        return true;
    }
    static Json Write(const Vector2& v) { return Json::array({v.x, v.y}); }
    static void Copy(Vector2& d, const Vector2& s, const RemapFn&) { d = s; }
};
template <>
struct ValueTraits<Vector3> {
    static constexpr FieldKind kind = FieldKind::Value;
    static bool Read(Vector3& v, const Json& j, ReadContext&, std::string& err) {
        float f[3];
        if (!ReadFloats(j, f, 3, "a vector [x, y, z]", err)) return false;
        v = {f[0], f[1], f[2]};
        return true;
    }
    static Json Write(const Vector3& v) { return Json::array({v.x, v.y, v.z}); }
    static void Copy(Vector3& d, const Vector3& s, const RemapFn&) { d = s; }
};
template <>
struct ValueTraits<Rect> {
    static constexpr FieldKind kind = FieldKind::Value;
    static bool Read(Rect& v, const Json& j, ReadContext&, std::string& err) {
        float f[4];
        if (!ReadFloats(j, f, 4, "a rectangle [x, y, width, height]", err)) return false;
        v = {f[0], f[1], f[2], f[3]};
        return true;
    }
    static Json Write(const Rect& v) { return Json::array({v.x, v.y, v.width, v.height}); }
    static void Copy(Rect& d, const Rect& s, const RemapFn&) { d = s; }
};
template <>
struct ValueTraits<Color> {
    static constexpr FieldKind kind = FieldKind::Value;
    static bool Read(Color& v, const Json& j, ReadContext&, std::string& err);
    // Written as four numbers even if the colour was read from text or from three numbers; Read
    // accepts this form as well.
    static Json Write(const Color& v) { return Json::array({v.r, v.g, v.b, v.a}); }
    static void Copy(Color& d, const Color& s, const RemapFn&) { d = s; }
};

// Assets: {"asset": "path"} or null.
template <class A>
struct AssetTraits {
    // OtherRef, not ComponentRef, so a check that goes by kind treats assets like references to
    // game objects.
    static constexpr FieldKind kind = FieldKind::OtherRef;
    static bool Read(std::shared_ptr<A>& v, const Json& j, ReadContext& ctx, std::string& err) {
        if (j.is_null()) {
            v.reset();
            return true;
        }
        // contains must come before the lookup, since operator[] on a const Json requires the key
        // to exist. Further keys beside "asset" are allowed, unlike in object references.
        if (!j.is_object() || !j.contains("asset") || !j["asset"].is_string()) {
            err = "expected an asset reference {\"asset\": \"path\"}, found " + JsonForMessage(j);
            return false;
        }
        std::string path = j["asset"].get<std::string>();
        // Any A other than Texture and AudioClip takes the skin branch, so a new asset type needs
        // its own branch here as well as a WriteAssetPath overload.
        if constexpr (std::is_same_v<A, Texture>) v = ctx.LoadTexture(path);
        else if constexpr (std::is_same_v<A, AudioClip>) v = ctx.LoadAudio(path);
        else v = ctx.LoadSkin(path);
        // By now v has lost its previous asset: a failed load leaves the field null, not
        // unchanged.
        if (!v) {
            err = "asset '" + path + "' could not be loaded";
            return false;
        }
        return true;
    }
    static Json Write(const std::shared_ptr<A>& v);
    static void Copy(std::shared_ptr<A>& d, const std::shared_ptr<A>& s, const RemapFn&) { d = s; }
};
template <>
struct ValueTraits<std::shared_ptr<Texture>> : AssetTraits<Texture> {};
template <>
struct ValueTraits<std::shared_ptr<AudioClip>> : AssetTraits<AudioClip> {};
template <>
struct ValueTraits<std::shared_ptr<GUISkin>> : AssetTraits<GUISkin> {};
Json WriteAssetPath(const Texture* t);
Json WriteAssetPath(const AudioClip* t);
Json WriteAssetPath(const GUISkin* t);
template <class A>
Json AssetTraits<A>::Write(const std::shared_ptr<A>& v) {
    // The overloads dereference their pointer, so null is handled here and written as JSON null,
    // which Read turns back into an empty pointer.
    return v ? WriteAssetPath(v.get()) : Json();
}

// Object and component references: {"ref": "id"} (same file), {"template": "Name"}, or null.
Object* ResolveObjectRef(const Json& j, ReadContext& ctx, std::string& err, bool& isNull);
GameObject* OwnerObject(Object* o);
Component* FindComponentOfType(GameObject* go, const TypeInfo& t);

template <class T>
struct ValueTraits<Ref<T>> {
    // Every target except GameObject is treated as a component class.
    static constexpr bool isComponent = !std::is_same_v<T, GameObject>;
    static constexpr FieldKind kind = isComponent ? FieldKind::ComponentRef : FieldKind::OtherRef;
    static bool Read(Ref<T>& v, const Json& j, ReadContext& ctx, std::string& err) {
        bool isNull = false;
        Object* o = ResolveObjectRef(j, ctx, err, isNull);
        // isNull has to be tested before o, because a JSON null and a failed lookup both return
        // nullptr and only the second is an error.
        if (isNull) {
            v.Reset();
            return true;
        }
        if (!o) return false;
        if constexpr (std::is_same_v<T, GameObject>) {
            // An id that names a component is accepted for a GameObject field and yields the
            // object that owns it.
            v.Reset(OwnerObject(o));
        } else {
            // The named object itself is tried first, so an id picks out one exact component even
            // if its owner has several of that type. Only if it is not a T, for instance when the
            // id names a GameObject, is the owner searched for one.
            T* c = dynamic_cast<T*>(o);
            if (!c) c = dynamic_cast<T*>(FindComponentOfType(OwnerObject(o), TypeOf<T>()));
            if (!c) {
                err = "the referenced object has no " + std::string(TypeOf<T>().name) + " component";
                return false;
            }
            v.Reset(c);
        }
        return true;
    }
    // Because this is always null, an array of three references is written as [null, null, null],
    // and reading it back gives empty references.
    static Json Write(const Ref<T>&) { return Json(); }  // references are not part of save files
    static void Copy(Ref<T>& d, const Ref<T>& s, const RemapFn& remap) {
        T* p = s.Get();
        // The static_cast has no check of its own: remap must return an object of the same class
        // as the one it is given, or null. A null reference never reaches remap.
        d.Reset(p ? static_cast<T*>(remap(p)) : nullptr);
    }
};

template <class E>
struct ValueTraits<Array<E>> {
    static constexpr FieldKind kind = FieldKind::Array;
    static bool Read(Array<E>& v, const Json& j, ReadContext& ctx, std::string& err) {
        if (j.is_null()) {
            // An array without a value differs from an empty one. Null and [] are kept apart in
            // reading, writing and copying.
            v.SetNothing();
            return true;
        }
        if (!j.is_array()) {
            err = "expected an array, found " + JsonTypeName(j);
            return false;
        }
        // Elements are read into a separate vector, so if element 2 of 5 is wrong, v keeps its old
        // contents and the error starts with "[2]: ".
        std::vector<E> items(j.size());
        for (size_t i = 0; i < j.size(); ++i) {
            if (!ValueTraits<E>::Read(items[i], j[i], ctx, err)) {
                err = "[" + std::to_string(i) + "]: " + err;
                return false;
            }
        }
        v.Assign(std::move(items));
        return true;
    }
    static Json Write(const Array<E>& v) {
        if (!v.HasValue()) return Json();
        Json a = Json::array();
        for (auto& e : v) a.push_back(ValueTraits<E>::Write(e));
        return a;
    }
    static void Copy(Array<E>& d, const Array<E>& s, const RemapFn& remap) {
        if (!s.HasValue()) {
            d.SetNothing();
            return;
        }
        // Copies element by element so that references inside the array pass through remap;
        // assigning the whole array would leave them pointing at the template's objects.
        std::vector<E> items(s.size());
        for (size_t i = 0; i < s.size(); ++i) ValueTraits<E>::Copy(items[i], s[i], remap);
        d.Assign(std::move(items));
    }
};

// Described records (plain structures with their own field table), read from JSON objects.
bool ReadRecord(void* rec, const TypeInfo& t, const Json& j, ReadContext& ctx, std::string& err);
Json WriteRecord(const void* rec, const TypeInfo& t);
void CopyRecord(void* dst, const void* src, const TypeInfo& t, const RemapFn& remap);

template <class R>
struct ValueTraits<R, std::enable_if_t<Described<R> && !std::is_base_of_v<Object, R>>> {
    static constexpr FieldKind kind = FieldKind::Value;
    static bool Read(R& v, const Json& j, ReadContext& ctx, std::string& err) {
        // Unlike an array, a record is filled in place, so a failure can leave v with some fields
        // new and others old.
        return ReadRecord(&v, TypeOf<R>(), j, ctx, err);
    }
    static Json Write(const R& v) { return WriteRecord(&v, TypeOf<R>()); }
    static void Copy(R& d, const R& s, const RemapFn& remap) { CopyRecord(&d, &s, TypeOf<R>(), remap); }
};

// The false case has no Target member, so code may name Target only inside an if constexpr branch
// that has tested value.
template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {
    using Target = T;
};
template <class T>
struct IsArray : std::false_type {};
template <class T>
struct IsArray<Array<T>> : std::true_type {
    using Element = T;
};

template <class T>
struct IsSharedPtr : std::false_type {};
template <class T>
struct IsSharedPtr<std::shared_ptr<T>> : std::true_type {};

// Field operations for a value reached through an accessor.
template <class V, class Access>
struct FieldOpsImpl final : FieldOps {
    // Access is the template parameter here and hides the enumeration of the same name from
    // Type.h.
    Access at;  // V& at(void* owner)
    explicit FieldOpsImpl(Access a) : at(std::move(a)) {}
    // One accessor serves both const and mutable owners, hence the const_cast. Methods that take a
    // const owner must only read through the result.
    V& ref(const void* owner) const { return at(const_cast<void*>(owner)); }

    double GetNumber(const void* o) const override {
        // Covers bool too, as 0 or 1. The branches are chosen at compile time, so V only has to
        // support the operations of its own branch.
        if constexpr (std::is_arithmetic_v<V>) return double(ref(o));
        else if constexpr (std::is_enum_v<V>) return double(std::underlying_type_t<V>(ref(o)));
        else return 0;
    }
    bool IsNullOrEmptyString(const void* o) const override {
        if constexpr (std::is_same_v<V, std::string>) return ref(o).empty();
        else return false;
    }
    bool HoldsArray(const void* o) const override {
        if constexpr (IsArray<V>::value) return ref(o).HasValue();
        else return false;
    }
    // Gives 0 for a field that is not an array as well, so HoldsArray is needed to tell the cases
    // apart.
    size_t ArrayLength(const void* o) const override {
        if constexpr (IsArray<V>::value) return ref(o).size();
        else return 0;
    }
    bool ArrayHasNull(const void* o) const override {
        if constexpr (IsArray<V>::value) {
            using E = typename IsArray<V>::Element;
            // Looks at game object and asset elements as well as components. Elements of other
            // types, such as numbers, cannot be null and give false.
            if constexpr (IsRef<E>::value || IsSharedPtr<E>::value) {
                for (auto& e : ref(o))
                    if (!e) return true;
            }
        }
        return false;
    }
    bool IsNullRef(const void* o) const override {
        if constexpr (IsRef<V>::value || IsSharedPtr<V>::value) return !ref(o);
        else return false;
    }
    void ForEachComponent(const void* o, const std::function<void(Component*)>& fn) const override {
        if constexpr (IsRef<V>::value) {
            // References to game objects are left out at compile time because fn takes a
            // Component. Null references, alone or in an array, are skipped, so fn is never called
            // with null.
            if constexpr (!std::is_same_v<typename IsRef<V>::Target, GameObject>)
                if (auto* c = ref(o).Get()) fn(c);
        } else if constexpr (IsArray<V>::value) {
            using E = typename IsArray<V>::Element;
            if constexpr (IsRef<E>::value) {
                if constexpr (!std::is_same_v<typename IsRef<E>::Target, GameObject>)
                    for (auto& e : ref(o))
                        if (auto* c = e.Get()) fn(c);
            }
        }
    }
    void SetComponent(void* o, Component* c) const override {
        if constexpr (IsRef<V>::value) {
            using T = typename IsRef<V>::Target;
            // A component of the wrong class clears the reference instead of leaving the old one
            // in place.
            if constexpr (!std::is_same_v<T, GameObject>) ref(o).Reset(c ? dynamic_cast<T*>(c) : nullptr);
        }
    }
    void SetComponents(void* o, const std::vector<Component*>& cs) const override {
        if constexpr (IsArray<V>::value) {
            using E = typename IsArray<V>::Element;
            if constexpr (IsRef<E>::value) {
                using T = typename IsRef<E>::Target;
                if constexpr (!std::is_same_v<T, GameObject>) {
                    std::vector<E> items;
                    // A component that is not a T becomes a null element, so the array keeps the
                    // length and order of cs.
                    for (auto* c : cs) items.emplace_back(dynamic_cast<T*>(c));
                    ref(o).Assign(std::move(items));
                }
            }
        }
    }
    bool Read(void* o, const Json& j, ReadContext& ctx, std::string& err) const override {
        return ValueTraits<V>::Read(ref(o), j, ctx, err);
    }
    Json Write(const void* o) const override { return ValueTraits<V>::Write(ref(o)); }
    void Copy(void* d, const void* s, const RemapFn& remap) const override {
        ValueTraits<V>::Copy(ref(d), ref(s), remap);
    }
};

template <class V>
const TypeInfo* RefTargetType() {
    // An array of references gives the type its elements point to, by calling itself on the
    // element type. Numbers, assets and game objects give nullptr.
    if constexpr (IsRef<V>::value) {
        using T = typename IsRef<V>::Target;
        // Describing a field may build the target's description first. A class that refers to
        // itself gets its own unfinished entry, so only the address may be used here, not its
        // fields.
        if constexpr (!std::is_same_v<T, GameObject>) return &TypeOf<T>();
    } else if constexpr (IsArray<V>::value) {
        return RefTargetType<typename IsArray<V>::Element>();
    }
    return nullptr;
}


template <class C>
template <class V>
void TypeBuilder<C>::Field(std::string name, V C::*member, uint32_t flags) {
    // static_cast from void* adjusts nothing, so the owner must be passed as the address of its C
    // part. For an inherited field this means that the base has to start at the same address as
    // the whole object.
    Add<V>(std::move(name), Access::Public, false, flags, [member](void* o) -> V& { return static_cast<C*>(o)->*member; });
}

template <class C>
template <class V>
void TypeBuilder<C>::ProtectedField(std::string name, V C::*member, uint32_t flags) {
    Add<V>(std::move(name), Access::Protected, false, flags, [member](void* o) -> V& { return static_cast<C*>(o)->*member; });
}

template <class C>
template <class V>
void TypeBuilder<C>::PrivateField(std::string name, V C::*member, uint32_t flags) {
    // The pointer to a private member has to be formed where C grants access, such as in its own
    // Describe function.
    Add<V>(std::move(name), Access::Private, false, flags, [member](void* o) -> V& { return static_cast<C*>(o)->*member; });
}

template <class C>
template <class V>
void TypeBuilder<C>::StaticField(std::string name, V* var, uint32_t flags, Access access) {
    // The owner is ignored, since all objects share var. The isStatic mark keeps such a field out
    // of the instance lists and makes ReadRecord refuse its key.
    Add<V>(std::move(name), access, true, flags, [var](void*) -> V& { return *var; });
}

template <class C>
template <class V, class A>
void TypeBuilder<C>::Add(std::string name, Access access, bool isStatic, uint32_t flags, A at) {
    FieldInfo f;
    f.name = std::move(name);
    f.declaring = &info_;
    f.access = access;
    f.isStatic = isStatic;
    f.flags = flags;
    // A type without ValueTraits stops compilation here, so every field in the table is known to
    // have its operations.
    f.kind = ValueTraits<V>::kind;
    // Non-array fields keep the default, Value, so elementKind means something only when kind is
    // Array.
    if constexpr (IsArray<V>::value) f.elementKind = ValueTraits<typename IsArray<V>::Element>::kind;
    f.refType = RefTargetType<V>();
    f.ops = std::make_unique<FieldOpsImpl<V, A>>(std::move(at));
    // Growing the vector may move the earlier entries, so pointers to fields may be taken only
    // after the whole class has been described. Order of addition is the order in which fields are
    // later listed and copied.
    info_.fields.push_back(std::move(f));
}

}  // namespace platform
