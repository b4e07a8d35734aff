// Type descriptions: the one field table behind set-up checks, scene reading and copies.
#include "platform/Type.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/JsonText.h"
#include "platform/GameObject.h"
#include "platform/Gui.h"
#include "platform/Resources.h"
#include "platform/TypeFields.h"

namespace platform {
namespace {
// Turns JSON into C++ fields and back, and copies records, by walking type descriptions.
// ReadRecord looks up each key along the class chain and passes the value to that field's ops,
// while WriteRecord and CopyRecord go through the instance fields, base first. The value readers
// and the reference resolver here report trouble as text in err, which ReadRecord prefixes with
// the key. A registry by name lets data files find component classes.
std::map<std::string, const TypeInfo*, std::less<>>& registry() {
    // Built on first use, because registrations run from static initialisers in other files, whose
    // order C++ does not fix.
    static std::map<std::string, const TypeInfo*, std::less<>> r;
    return r;
}
}  // namespace

// Only the pointer is kept, so the description must outlive the registry's use. A second type of
// the same name replaces the first.
void TypeRegistry::Register(const TypeInfo& t) { registry()[t.name] = &t; }

const TypeInfo* TypeRegistry::Find(std::string_view name) {
    auto it = registry().find(name);
    return it == registry().end() ? nullptr : it->second;
}

std::vector<const TypeInfo*> TypeRegistry::All() {
    std::vector<const TypeInfo*> v;
    for (auto& [k, t] : registry()) v.push_back(t);
    return v;
}

std::vector<const FieldInfo*> TypeInfo::VisibleInstanceFields() const {
    std::vector<const FieldInfo*> out;
    for (auto& f : fields)
        if (!f.isStatic) out.push_back(&f);
    // Bases follow nearest first, unlike AllInstanceFields, which starts at the root class.
    for (auto* b = base; b; b = b->base)
        for (auto& f : b->fields)
            if (!f.isStatic && f.access != Access::Private) out.push_back(&f);
    return out;
}

std::vector<const FieldInfo*> TypeInfo::AllInstanceFields() const {
    std::vector<const TypeInfo*> chain;
    for (auto* t = this; t; t = t->base) chain.push_back(t);
    std::vector<const FieldInfo*> out;
    // The chain was gathered from this class upwards, so walking it backwards gives A, B, C for a
    // C derived from B derived from A.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        for (auto& f : (*it)->fields)
            if (!f.isStatic) out.push_back(&f);
    return out;
}

// The nearest class wins where names repeat. Static fields are found too, so callers that want
// instance fields must check.
const FieldInfo* TypeInfo::FindField(std::string_view n) const {
    for (auto* t = this; t; t = t->base)
        for (auto& f : t->fields)
            if (f.name == n) return &f;
    return nullptr;
}

std::string JsonTypeName(const Json& j) {
    switch (j.type()) {
        case Json::value_t::null: return "null";
        case Json::value_t::boolean: return "a boolean";
        case Json::value_t::string: return "a text";
        case Json::value_t::array: return "an array";
        case Json::value_t::object: return "an object";
        default: return "a number";
    }
}

// out needs room for n floats and may be partly written on failure.
bool ReadFloats(const Json& j, float* out, int n, const char* what, std::string& err) {
    if (!j.is_array() || int(j.size()) != n) {
        err = std::string("expected ") + what + ", found " + JsonForMessage(j);
        return false;
    }
    for (int i = 0; i < n; ++i) {
        if (!j[size_t(i)].is_number()) {
            err = std::string("expected ") + what + ", found " + JsonForMessage(j);
            return false;
        }
        // Tested as a double before narrowing: 1e39, for instance, is above the largest float,
        // about 3.4e38.
        if (IsBeyondFloat(j[size_t(i)].get<double>())) {
            err = "the number " + JsonForMessage(j[size_t(i)]) + " is out of range";
            return false;
        }
        out[i] = j[size_t(i)].get<float>();
    }
    return true;
}

bool ValueTraits<Color>::Read(Color& v, const Json& j, ReadContext&, std::string& err) {
    if (j.is_string()) {
        // "#RRGGBB" or "#RRGGBBAA"
        std::string s = j.get<std::string>();
        // Checking for hex digits first keeps std::stoi below from throwing.
        if ((s.size() == 7 || s.size() == 9) && s[0] == '#' &&
            std::all_of(s.begin() + 1, s.end(), [](char c) { return std::isxdigit((unsigned char)c); })) {
            // "#FF8000" gives 255/255 = 1, 128/255 = about 0.502 and 0, with alpha 1 as there are
            // no digits at 7.
            auto byte = [&](size_t i) { return float(std::stoi(s.substr(i, 2), nullptr, 16)) / 255.f; };
            v = {byte(1), byte(3), byte(5), s.size() == 9 ? byte(7) : 1.f};
            return true;
        }
        err = "expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", found " + JsonForMessage(j);
        return false;
    }
    // Alpha stays 1 when the array has only three numbers. Reading into f first leaves v untouched
    // on failure.
    float f[4] = {1, 1, 1, 1};
    if (j.is_array() && j.size() == 3) {
        if (!ReadFloats(j, f, 3, "a colour [r, g, b, a]", err)) return false;
    } else if (!ReadFloats(j, f, 4, "a colour [r, g, b, a]", err)) {
        return false;
    }
    v = {f[0], f[1], f[2], f[3]};
    return true;
}

// t must not be null. The inner pair begins with a string, so the library builds an object with
// one key rather than an array.
Json WriteAssetPath(const Texture* t) { return Json{{"asset", t->path}}; }
Json WriteAssetPath(const AudioClip* t) { return Json{{"asset", t->path}}; }
Json WriteAssetPath(const GUISkin* t) { return Json{{"asset", t->path}}; }

// A null result has two meanings: isNull is true for a JSON null, otherwise the reference failed
// and err says why. An object with further keys beside "ref" or "template" is refused.
Object* ResolveObjectRef(const Json& j, ReadContext& ctx, std::string& err, bool& isNull) {
    isNull = false;
    if (j.is_null()) {
        isNull = true;
        return nullptr;
    }
    if (j.is_object() && j.size() == 1 && j.contains("ref") && j["ref"].is_string()) {
        std::string id = j["ref"].get<std::string>();
        if (Object* o = ctx.FindLocal(id)) return o;
        err = "no object or component with id '" + id + "' in this file";
        return nullptr;
    }
    if (j.is_object() && j.size() == 1 && j.contains("template") && j["template"].is_string()) {
        std::string name = j["template"].get<std::string>();
        if (GameObject* o = ctx.FindTemplate(name)) return o;
        err = "template '" + name + "' could not be loaded";
        return nullptr;
    }
    err = "expected a reference {\"ref\": \"id\"} or {\"template\": \"Name\"} or null, found " + JsonForMessage(j);
    return nullptr;
}

// A component leads to the object it sits on; null gives null.
GameObject* OwnerObject(Object* o) {
    if (auto* go = dynamic_cast<GameObject*>(o)) return go;
    if (auto* c = dynamic_cast<Component*>(o)) return &c->gameObject();
    return nullptr;
}

Component* FindComponentOfType(GameObject* go, const TypeInfo& t) { return go ? go->GetComponent(t) : nullptr; }

// Fields without a key keep their values. Reading stops at the first bad key, and fields set
// before it stay changed.
bool ReadRecord(void* rec, const TypeInfo& t, const Json& j, ReadContext& ctx, std::string& err) {
    if (!j.is_object()) {
        err = "expected an object for " + t.name + ", found " + JsonTypeName(j);
        return false;
    }
    for (auto& [key, value] : j.items()) {
        const FieldInfo* f = t.FindField(key);
        if (!f || f->isStatic) {
            err = t.name + " has no field '" + key + "'";
            return false;
        }
        if (!f->ops->Read(rec, value, ctx, err)) {
            err = key + ": " + err;
            return false;
        }
    }
    return true;
}

Json WriteRecord(const void* rec, const TypeInfo& t) {
    Json o = Json::object();
    for (auto* f : t.AllInstanceFields())
        if (!f->Has(NonSerialized)) o[f->name] = f->ops->Write(rec);
    return o;
}

// Copies NonSerialized fields too, unlike WriteRecord. Both pointers must be to records of type t,
// and remap is handed to each field so references can be redirected to the copies.
void CopyRecord(void* dst, const void* src, const TypeInfo& t, const RemapFn& remap) {
    for (auto* f : t.AllInstanceFields()) f->ops->Copy(dst, src, remap);
}

}  // namespace platform
