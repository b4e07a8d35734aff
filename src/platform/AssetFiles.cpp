// Reading the asset folders: scene and template files (built into objects through the type
// descriptions), skins, textures and sounds, each cached by path for the run.
#include <fstream>
#include <set>
#include <sstream>

#include "platform/Audio.h"
#include "platform/Engine.h"
#include "platform/Gui.h"
#include "platform/JsonText.h"
#include "platform/Log.h"
#include "platform/TypeFields.h"

namespace platform {

// Builds objects from a scene or template file. Nothing it builds reaches the engine
// until the whole file has been read without a fault.
class Scenes : public ReadContext {
public:
    // Turns asset paths into live objects, textures, sounds and skins. BuildFile parses a scene or
    // template and runs a Scenes builder over it: MakeObject creates the whole tree, noting ids
    // and field blocks, and only afterwards are the fields read, so a field can name an object
    // that comes later in the file. Reading fields may ask for other assets, which leads back into
    // the engine's cached loaders. A builder serves a single document, since its ids and pending
    // fields are not reset.
    explicit Scenes(Engine& e) : engine_(e) {}

    // On failure roots may already hold some finished trees, so the caller must discard them;
    // BuildFile does. comps is filled only on success.
    bool Build(const Json& doc, std::vector<std::unique_ptr<GameObject>>& roots, std::vector<Component*>& comps) {
        if (!doc.is_object()) return Fail("", "the file must hold a JSON object");
        for (auto& [k, v] : doc.items())
            if (k != "objects" && k != "comment") return Fail("/" + k, "unknown key '" + k + "'");
        if (!doc.contains("objects") || !doc["objects"].is_array()) return Fail("/objects", "expected an array of objects");
        auto& objs = doc["objects"];
        for (size_t i = 0; i < objs.size(); ++i) {
            // Paths grow with the nesting, such as "/objects/2/components/0", so an error can name
            // the exact spot in the file.
            auto go = MakeObject(objs[i], "/objects/" + std::to_string(i), nullptr);
            if (!go) return false;
            roots.push_back(std::move(go));
        }
        // Runs once every id in the file is known. The entries point into doc, which must
        // therefore stay alive and unchanged during the build.
        for (auto& p : pendingFields_) {
            for (auto& [key, value] : p.fields->items()) {
                const FieldInfo* f = p.component->type().FindField(key);
                std::string where = p.path + "/fields/" + key;
                // A static field gets the same answer as a name that does not exist; an ordinary
                // field that is no setting gets its own message below.
                if (!f || f->isStatic) return Fail(where, p.component->type().name + " has no setting '" + key + "'");
                if (!f->IsSetting()) return Fail(where, "'" + key + "' of " + p.component->type().name + " is not a setting");
                std::string err;
                // The builder passes itself as the context, so references in the value are looked
                // up through the overrides below.
                if (!f->ops->Read(p.component, value, *this, err)) return Fail(where, err);
            }
        }
        // The order is that of the file, depth first: an object's components come before those of
        // its children.
        comps = std::move(created_);
        return true;
    }

    // Objects and components share one set of ids. An unknown id gives null.
    Object* FindLocal(const std::string& id) override {
        auto it = ids_.find(id);
        return it == ids_.end() ? nullptr : it->second;
    }
    // May start a nested BuildFile with a builder of its own, so the ids of the two files do not
    // mix.
    GameObject* FindTemplate(const std::string& name) override { return engine_.LoadTemplate(name); }
    std::shared_ptr<Texture> LoadTexture(const std::string& path) override { return engine_.LoadTexture(path); }
    std::shared_ptr<AudioClip> LoadAudio(const std::string& path) override { return engine_.LoadAudio(path); }
    std::shared_ptr<GUISkin> LoadSkin(const std::string& path) override { return engine_.LoadSkin(path); }

    std::string error;
    std::vector<Component*> created_;

    // Returns false so that a check can fail in one statement; functions that return a pointer
    // write "Fail(...), nullptr" for the same purpose.
    bool Fail(const std::string& where, const std::string& what) {
        error = "at " + (where.empty() ? std::string("/") : where) + ": " + what;
        return false;
    }

private:
    struct PendingFields {
        Component* component;
        // Points into the parsed document and does not own it.
        const Json* fields;
        std::string path;
    };

    // An id is optional, so a missing one counts as success. For a repeated id emplace keeps the
    // first owner and reports the clash.
    bool AddId(const Json& o, const std::string& path, Object* target) {
        if (!o.contains("id")) return true;
        if (!o["id"].is_string()) return Fail(path + "/id", "expected a text");
        std::string id = o["id"].get<std::string>();
        if (!ids_.emplace(id, target).second) return Fail(path + "/id", "the id '" + id + "' is used twice");
        return true;
    }

    // Builds one object and, by recursion, its children. A null result means Fail has set the
    // error, and the half-built object is destroyed on return. The builder's lists may then still
    // point to destroyed objects, so after a failure only its error may be used.
    std::unique_ptr<GameObject> MakeObject(const Json& o, const std::string& path, GameObject* parent) {
        static const std::set<std::string> known = {"name", "id", "active", "position", "rotation", "scale", "components", "children", "comment"};
        if (!o.is_object()) return Fail(path, "expected an object"), nullptr;
        for (auto& [k, v] : o.items())
            if (!known.count(k)) return Fail(path + "/" + k, "unknown key '" + k + "'"), nullptr;
        auto go = std::make_unique<GameObject>();
        if (o.contains("name")) {
            if (!o["name"].is_string()) return Fail(path + "/name", "expected a text"), nullptr;
            go->name = o["name"].get<std::string>();
        }
        if (!AddId(o, path, go.get())) return nullptr;
        if (o.contains("active")) {
            if (!o["active"].is_boolean()) return Fail(path + "/active", "expected true or false"), nullptr;
            go->active_ = o["active"].get<bool>();
        }
        std::string err;
        // A key that is left out keeps the default of the new object.
        if (o.contains("position") && !ValueTraits<Vector3>::Read(go->transform.localPosition, o["position"], *this, err))
            return Fail(path + "/position", err), nullptr;
        if (o.contains("rotation")) {
            auto& r = o["rotation"];
            float z = 0;
            // A single number is a turn about z: 90 gives {0, 0, 90}. Anything else must read as a
            // full vector.
            if (r.is_number()) {
                if (!ValueTraits<float>::Read(z, r, *this, err)) return Fail(path + "/rotation", err), nullptr;
                go->transform.localRotation = {0, 0, z};
            } else if (!ValueTraits<Vector3>::Read(go->transform.localRotation, r, *this, err))
                return Fail(path + "/rotation", err), nullptr;
        }
        if (o.contains("scale")) {
            auto& s = o["scale"];
            float k = 1;
            // A single number scales all axes alike: 0.5 gives {0.5, 0.5, 0.5}.
            if (s.is_number()) {
                if (!ValueTraits<float>::Read(k, s, *this, err)) return Fail(path + "/scale", err), nullptr;
                go->transform.localScale = Vector3::One() * k;
            } else if (!ValueTraits<Vector3>::Read(go->transform.localScale, s, *this, err))
                return Fail(path + "/scale", err), nullptr;
        }
        // A plain back pointer; ownership runs from parent to child through children_. It stays
        // valid when the parent's unique_ptr is moved, because the object itself does not move.
        go->parent_ = parent;
        if (o.contains("components")) {
            auto& cs = o["components"];
            if (!cs.is_array()) return Fail(path + "/components", "expected an array"), nullptr;
            for (size_t i = 0; i < cs.size(); ++i) {
                std::string cp = path + "/components/" + std::to_string(i);
                auto& c = cs[i];
                if (!c.is_object()) return Fail(cp, "expected an object"), nullptr;
                for (auto& [k, v] : c.items())
                    if (k != "type" && k != "id" && k != "fields" && k != "enabled" && k != "comment")
                        return Fail(cp + "/" + k, "unknown key '" + k + "'"), nullptr;
                if (!c.contains("type") || !c["type"].is_string()) return Fail(cp + "/type", "expected a component type name"), nullptr;
                std::string tn = c["type"].get<std::string>();
                const TypeInfo* t = TypeRegistry::Find(tn);
                if (!t) return Fail(cp + "/type", "unknown component type '" + tn + "'"), nullptr;
                // A registered type without a create function can serve as a base but cannot be
                // named in a file.
                if (!t->create) return Fail(cp + "/type", "'" + tn + "' cannot be created (it is abstract)"), nullptr;
                Component* comp = go->AddComponent(*t);
                created_.push_back(comp);
                if (!AddId(c, cp, comp)) return nullptr;
                if (c.contains("enabled")) {
                    if (!c["enabled"].is_boolean()) return Fail(cp + "/enabled", "expected true or false"), nullptr;
                    comp->enabled_ = c["enabled"].get<bool>();
                }
                if (c.contains("fields")) {
                    if (!c["fields"].is_object()) return Fail(cp + "/fields", "expected an object"), nullptr;
                    // Only noted here: a value may refer to an id further down the file.
                    pendingFields_.push_back({comp, &c["fields"], cp});
                }
            }
        }
        if (o.contains("children")) {
            auto& ch = o["children"];
            if (!ch.is_array()) return Fail(path + "/children", "expected an array"), nullptr;
            for (size_t i = 0; i < ch.size(); ++i) {
                // The child joins the parent only when its whole subtree has been built.
                auto child = MakeObject(ch[i], path + "/children/" + std::to_string(i), go.get());
                if (!child) return nullptr;
                go->children_.push_back(std::move(child));
            }
        }
        return go;
    }

    Engine& engine_;
    std::map<std::string, Object*> ids_;
    std::vector<PendingFields> pendingFields_;
};

namespace {
// Reads and parses a JSON file; on failure describes where and why.
bool ReadJsonFile(const std::filesystem::path& path, Json& out, std::string& err) {
    // Binary mode hands the bytes to the parser as they are, with no line-end translation.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        err = "the file cannot be opened";
        return false;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    return ParseJsonText(ss.str(), out, err);
}
}  // namespace

// The ".." test is on the plain text, so a name such as "a..b.png" is refused too. has_root_path
// also catches roots in the platform's own form, such as a drive letter on Windows.
bool Engine::IsAssetPath(const std::string& path) {
    // Only a relative path that stays inside an asset folder: no "..", no leading "/" (which
    // would replace the folder it is joined to), no NUL.
    return !path.empty() && path.find("..") == std::string::npos && path[0] != '/' &&
           path.find('\0') == std::string::npos && !std::filesystem::path(path).has_root_path();
}

// The folders are tried in order and the first match wins, so an earlier folder overrides a later
// one. A refused path and a missing file both give an empty path; callers that report them apart
// ask IsAssetPath themselves.
std::filesystem::path Engine::ResolveAsset(const std::string& path) const {
    if (!IsAssetPath(path)) return {};
    for (auto& d : options_.assetDirs) {
        auto p = d / path;
        // With an error code, a folder that cannot be examined counts as not holding the file
        // instead of throwing.
        std::error_code ec;
        if (std::filesystem::is_regular_file(p, ec)) return p;
    }
    return {};
}

bool Engine::SceneExists(const std::string& name) const { return !ResolveAsset("scenes/" + name + ".json").empty(); }

namespace {
// Textures and sounds load the same way: cached by path, found in the asset folders, read
// by the backend; a fault is one error line and no asset.
template <class Asset, class Resolve, class Read, class Fill>
std::shared_ptr<Asset> LoadCached(std::map<std::string, std::shared_ptr<Asset>>& cache, const std::string& path,
                                  const char* kind, Resolve resolve, Read read, Fill fill) {
    // The key is the path text as given. Failures are not cached, so a later request tries again
    // and logs again.
    if (auto it = cache.find(path); it != cache.end()) return it->second;
    if (!Engine::IsAssetPath(path)) {
        Log::Error(std::string(kind) + " '" + path + "' is refused: only relative paths inside the asset folders");
        return nullptr;
    }
    const std::filesystem::path file = resolve(path);  // only for what is not cached yet
    if (file.empty()) {
        Log::Error(std::string(kind) + " '" + path + "' was not found in the asset folders");
        return nullptr;
    }
    auto info = read(file.string());
    // A negative id is the backend's sign of failure.
    if (info.id < 0) {
        Log::Error(std::string(kind) + " '" + path + "' could not be read");
        return nullptr;
    }
    auto a = std::make_shared<Asset>();
    a->path = path;
    a->backendId = info.id;
    fill(*a, info);
    // Stored only once it is filled in. The cache shares ownership, so the asset outlives its
    // users for as long as the entry stays.
    cache[path] = a;
    return a;
}
}  // namespace

std::shared_ptr<Texture> Engine::LoadTexture(const std::string& path) {
    auto resolve = [this](const std::string& p) { return ResolveAsset(p); };
    return LoadCached(
        textures_, path, "Texture", resolve, [&](const std::string& f) { return backend_.LoadTexture(f); },
        [](Texture& t, const TextureInfo& info) {
            t.width = info.width;
            t.height = info.height;
        });
}

std::shared_ptr<AudioClip> Engine::LoadAudio(const std::string& path) {
    // A voice is only looked for when it is first played: a missing one is silence and one
    // line in the log then, never a scene that does not load.
    // In the browser the music tracks come after the first frame (the page fetches them
    // apart, so that the first screen waits for less): they are looked for as voices are.
#ifdef __EMSCRIPTEN__
    const bool late = path.rfind("voices/", 0) == 0 || path.rfind("music/", 0) == 0;
#else
    const bool late = path.rfind("voices/", 0) == 0;
#endif
    if (late) {
        // Callers share one clip object, so a sound read at its first play is there for all of
        // them.
        if (auto it = clips_.find(path); it != clips_.end()) return it->second;
        if (!IsAssetPath(path)) {
            Log::Error("Sound '" + path + "' is refused: only relative paths inside the asset folders");
            return nullptr;
        }
        auto c = std::make_shared<AudioClip>();
        c->path = path;
        // The name is the file name without folder or extension: "voices/hello.wav" gives "hello".
        c->name = std::filesystem::path(path).stem().string();
        // Tells ReadClipNow that a file is still to be looked for. Until then the clip gets no
        // backend sound and its length is not filled in.
        c->readOnFirstPlay = true;
        clips_[path] = c;
        return c;
    }
    // A build may ship its effects compressed (the browser's, where every byte is a wait):
    // a WAV that is not there is read from the Ogg file of the same name.
    auto resolve = [this](const std::string& p) {
        std::filesystem::path file = ResolveAsset(p);
        // "sounds/hit.wav" falls back to "sounds/hit.ogg". The clip keeps the WAV path as its path
        // and cache key, so callers need not know which file was read.
        if (file.empty() && p.size() > 4 && p.compare(p.size() - 4, 4, ".wav") == 0)
            file = ResolveAsset(p.substr(0, p.size() - 4) + ".ogg");
        return file;
    };
    return LoadCached(
        clips_, path, "Sound", resolve, [&](const std::string& f) { return backend_.LoadAudio(f); },
        [&](AudioClip& c, const ClipInfo& info) {
            c.name = std::filesystem::path(path).stem().string();
            c.length = info.lengthSeconds;
        });
}

// True means the clip has a backend sound. False means silence: the file is not there yet, or its
// one read has failed. Only the first case is tried again at the next play.
bool Engine::ReadClipNow(AudioClip& clip) {
    if (clip.backendId >= 0) return true;
    if (!clip.readOnFirstPlay) return false;
    if (clip.fileToReadOnFirstPlay.empty()) {
        // Looked for again at each play until it is there.
        const std::filesystem::path file = ResolveAsset(clip.path);
        if (file.empty()) {
            if (!clip.reportedMissing)
                Log::Warning((clip.path.rfind("music/", 0) == 0 ? "Music '" : "Voice '") + clip.path +
                             "' is not in the asset folders yet: it stays silent until it is");
            // The search repeats at each play, but the warning is given once per clip.
            clip.reportedMissing = true;
            return false;
        }
        // Remembered so that the folders are not searched again.
        clip.fileToReadOnFirstPlay = file.string();
    }
    ClipInfo info = backend_.LoadAudio(clip.fileToReadOnFirstPlay);
    clip.readOnFirstPlay = false;  // one try: a broken file is reported once
    clip.fileToReadOnFirstPlay.clear();
    if (info.id < 0) {
        Log::Error("Sound '" + clip.path + "' could not be read");
        return false;
    }
    // Filled in on the shared clip, so whoever already holds it gets the sound as well.
    clip.backendId = info.id;
    clip.length = info.lengthSeconds;
    return true;
}

std::shared_ptr<GUISkin> Engine::LoadSkin(const std::string& path) {
    if (auto it = skins_.find(path); it != skins_.end()) return it->second;
    // Gives an empty path for a refused path too, so the checks below mainly choose the right
    // message.
    auto file = ResolveAsset(path);
    Json j;
    std::string err;
    if (!IsAssetPath(path)) err = "only relative paths inside the asset folders are allowed";
    else if (file.empty()) err = "it was not found in the asset folders";
    else if (ReadJsonFile(file, j, err)) {
        auto skin = std::make_shared<GUISkin>();
        skin->path = path;
        // Serves only as the context that loads what the skin refers to. It has built nothing, so
        // FindLocal finds no ids.
        Scenes ctx(*this);
        if (ReadSkin(*skin, j, ctx, err)) {
            // A skin that fails to read is not cached, and the next request reads the file again.
            skins_[path] = skin;
            return skin;
        }
    }
    Log::Error("Skin '" + path + "' could not be loaded: " + err);
    return nullptr;
}

// Scene and template files are read and built the same way. A file that no asset folder
// holds is Missing (the caller says what that means); any other fault is one error line that
// names the file and where in it the fault is.
Engine::FileBuild Engine::BuildFile(const std::string& kind, const std::string& name, const std::string& rel,
                                    bool oneRoot, BuiltObjects& out) {
    auto file = ResolveAsset(rel);
    if (file.empty()) return FileBuild::Missing;
    auto fail = [&](const std::string& why) {
        Log::Error(kind + " '" + name + "' could not be loaded from " + file.string() + ": " + why);
        // Destroys the roots built so far together with the list of pointers to their components,
        // so the caller gets nothing half-built.
        out = {};
        return FileBuild::Faulty;
    };
    Json doc;
    std::string err;
    if (!ReadJsonFile(file, doc, err)) return fail(err);
    Scenes builder(*this);
    // Builds can nest, because reading a field may load a template. Putting the earlier value
    // back, rather than false, keeps the flag set for the outer build when the inner one ends.
    bool wasStaging = std::exchange(staging_, true);
    bool ok = builder.Build(doc, out.roots, out.components);
    staging_ = wasStaging;
    // Goes through the builder's Fail so that the message has the same form as the others. A
    // template with no object at all is refused here too.
    if (ok && oneRoot && out.roots.size() != 1) ok = builder.Fail("/objects", "a template holds exactly one root object");
    if (!ok) return fail(builder.error);
    return FileBuild::Built;
}

GameObject* Engine::LoadTemplate(const std::string& name) {
    if (auto it = templateByName_.find(name); it != templateByName_.end()) return it->second;
    if (templatesLoading_.count(name)) return nullptr;  // a template that refers to itself
    // If A refers to B and B back to A, the inner request for A finds the name here and gets null
    // instead of recursing without end.
    templatesLoading_.insert(name);
    BuiltObjects built;
    FileBuild result = BuildFile("Template", name, "resources/" + name + ".json", true, built);
    // Removed on failure as well, so a later request can try again.
    templatesLoading_.erase(name);
    if (result != FileBuild::Built) return nullptr;  // a missing file: callers say what was missing
    // Taking the first root needs no check, since BuildFile was asked for exactly one. The
    // templates container takes the root over, and the map below holds only a plain pointer to it.
    GameObject* root = templates_->AddRoot(std::move(built.roots[0]));
    templateByName_[name] = root;
    return root;
}

// scene and comps are written only on success, so after a failure the caller still has what it
// passed in.
bool Engine::BuildScene(const std::string& name, std::unique_ptr<Scene>& scene, std::vector<Component*>& comps) {
    const std::string rel = "scenes/" + name + ".json";
    BuiltObjects built;
    FileBuild result = BuildFile("Scene", name, rel, false, built);
    // Only a missing file is reported here; BuildFile has already logged any other fault.
    if (result == FileBuild::Missing)
        Log::Error("Scene '" + name + "' could not be loaded: there is no " + rel + " in the asset folders");
    if (result != FileBuild::Built) return false;
    scene = std::make_unique<Scene>();
    scene->name = name;
    for (auto& r : built.roots) scene->AddRoot(std::move(r));
    // The component pointers are still valid, because handing over the roots moved their owners
    // and not the objects.
    comps = std::move(built.components);
    return true;
}

}  // namespace platform
