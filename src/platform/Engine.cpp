#include "platform/Engine.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <set>
#include <sstream>

#include "platform/Audio.h"
#include "platform/Gui.h"
#include "platform/JsonText.h"
#include "platform/Localization.h"
#include "platform/Log.h"
#include "platform/PerRun.h"
#include "platform/Prefs.h"
#include "platform/Rendering.h"

namespace platform {
namespace {
Engine* gCurrent = nullptr;
}

// ---- Scene ---------------------------------------------------------------------------

GameObject* Scene::AddRoot(std::unique_ptr<GameObject> go) {
    go->scene_ = this;
    go->parent_ = nullptr;
    roots.push_back(std::move(go));
    return roots.back().get();
}

std::unique_ptr<GameObject> Scene::TakeRoot(GameObject* go) {
    // From both ends at once: a scene is torn down last root first, and objects are often
    // destroyed in the order they came, so either way the search ends at once (from the front
    // only, leaving a scene of n roots took n^2/2 steps).
    auto it = roots.end();
    for (size_t lo = 0, hi = roots.size(); lo < hi; ++lo, --hi) {
        if (roots[hi - 1].get() == go) {
            it = roots.begin() + std::ptrdiff_t(hi - 1);
            break;
        }
        if (roots[lo].get() == go) {
            it = roots.begin() + std::ptrdiff_t(lo);
            break;
        }
    }
    if (it == roots.end()) return nullptr;
    auto p = std::move(*it);
    roots.erase(it);
    p->scene_ = nullptr;
    return p;
}

// ---- Loading data files --------------------------------------------------------------

// Builds objects from a scene or template file. Nothing it builds reaches the engine
// until the whole file has been read without a fault.
class Scenes : public ReadContext {
public:
    explicit Scenes(Engine& e) : engine_(e) {}

    bool Build(const Json& doc, std::vector<std::unique_ptr<GameObject>>& roots, std::vector<Component*>& comps) {
        if (!doc.is_object()) return Fail("", "the file must hold a JSON object");
        for (auto& [k, v] : doc.items())
            if (k != "objects" && k != "comment") return Fail("/" + k, "unknown key '" + k + "'");
        if (!doc.contains("objects") || !doc["objects"].is_array()) return Fail("/objects", "expected an array of objects");
        auto& objs = doc["objects"];
        for (size_t i = 0; i < objs.size(); ++i) {
            auto go = MakeObject(objs[i], "/objects/" + std::to_string(i), nullptr);
            if (!go) return false;
            roots.push_back(std::move(go));
        }
        for (auto& p : pendingFields_) {
            for (auto& [key, value] : p.fields->items()) {
                const FieldInfo* f = p.component->type().FindField(key);
                std::string where = p.path + "/fields/" + key;
                if (!f || f->isStatic) return Fail(where, p.component->type().name + " has no setting '" + key + "'");
                if (!f->IsSetting()) return Fail(where, "'" + key + "' of " + p.component->type().name + " is not a setting");
                std::string err;
                if (!f->ops->Read(p.component, value, *this, err)) return Fail(where, err);
            }
        }
        comps = std::move(created_);
        return true;
    }

    Object* FindLocal(const std::string& id) override {
        auto it = ids_.find(id);
        return it == ids_.end() ? nullptr : it->second;
    }
    GameObject* FindTemplate(const std::string& name) override { return engine_.LoadTemplate(name); }
    std::shared_ptr<Texture> LoadTexture(const std::string& path) override { return engine_.LoadTexture(path); }
    std::shared_ptr<AudioClip> LoadAudio(const std::string& path) override { return engine_.LoadAudio(path); }
    std::shared_ptr<GUISkin> LoadSkin(const std::string& path) override { return engine_.LoadSkin(path); }

    std::string error;
    std::vector<Component*> created_;

    bool Fail(const std::string& where, const std::string& what) {
        error = "at " + (where.empty() ? std::string("/") : where) + ": " + what;
        return false;
    }

private:
    struct PendingFields {
        Component* component;
        const Json* fields;
        std::string path;
    };

    bool AddId(const Json& o, const std::string& path, Object* target) {
        if (!o.contains("id")) return true;
        if (!o["id"].is_string()) return Fail(path + "/id", "expected a text");
        std::string id = o["id"].get<std::string>();
        if (!ids_.emplace(id, target).second) return Fail(path + "/id", "the id '" + id + "' is used twice");
        return true;
    }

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
        if (o.contains("position") && !ValueTraits<Vector3>::Read(go->transform.localPosition, o["position"], *this, err))
            return Fail(path + "/position", err), nullptr;
        if (o.contains("rotation")) {
            auto& r = o["rotation"];
            float z = 0;
            if (r.is_number()) {
                if (!ValueTraits<float>::Read(z, r, *this, err)) return Fail(path + "/rotation", err), nullptr;
                go->transform.localRotation = {0, 0, z};
            } else if (!ValueTraits<Vector3>::Read(go->transform.localRotation, r, *this, err))
                return Fail(path + "/rotation", err), nullptr;
        }
        if (o.contains("scale")) {
            auto& s = o["scale"];
            float k = 1;
            if (s.is_number()) {
                if (!ValueTraits<float>::Read(k, s, *this, err)) return Fail(path + "/scale", err), nullptr;
                go->transform.localScale = Vector3::One() * k;
            } else if (!ValueTraits<Vector3>::Read(go->transform.localScale, s, *this, err))
                return Fail(path + "/scale", err), nullptr;
        }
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
                    pendingFields_.push_back({comp, &c["fields"], cp});
                }
            }
        }
        if (o.contains("children")) {
            auto& ch = o["children"];
            if (!ch.is_array()) return Fail(path + "/children", "expected an array"), nullptr;
            for (size_t i = 0; i < ch.size(); ++i) {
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

// ---- Engine --------------------------------------------------------------------------

Engine::Engine(Backend& backend, EngineOptions options) : backend_(backend), options_(std::move(options)) {
    // Class-wide state of the previous run goes back to its start (see PerRun.h).
    PerRun::ResetAll();
    screenSize_ = backend_.ScreenSize();
    gCurrent = this;
    rng_.seed(options_.seed ? options_.seed
                            : uint32_t(std::chrono::steady_clock::now().time_since_epoch().count()));
    std::error_code ec;
    std::filesystem::create_directories(options_.dataDir, ec);
    prefs_ = std::make_unique<Prefs>(options_.dataDir / "prefs.json");
    localization_ = std::make_unique<Localization>(options_.assetDirs, *prefs_);
    gui_ = std::make_unique<GUI>();
    active_ = std::make_unique<Scene>();
    persistent_ = std::make_unique<Scene>();
    persistent_->name = "DontDestroyOnLoad";
    templates_ = std::make_unique<Scene>();
    templates_->name = "Templates";
    templates_->isTemplates = true;
}

Engine::~Engine() {
    // Threads still working for this engine find the queue closed from now on.
    posted_->Close();
    // Everything goes, with its hooks, before the engine's services do.
    for (auto* s : {active_.get(), persistent_.get()})
        while (!s->roots.empty()) FreeObject(s->roots.back().get());
    sequences_.Clear();
    templates_->roots.clear();
    if (gCurrent == this) gCurrent = nullptr;
}

Engine& Engine::Get() { return *gCurrent; }
Engine* Engine::Current() { return gCurrent; }

int Engine::RandomRange(int a, int b) {
    if (b <= a) return a;
    return std::uniform_int_distribution<int>(a, b - 1)(rng_);
}

float Engine::RandomRange(float a, float b) {
    if (b <= a) return a;
    float v = std::uniform_real_distribution<float>(a, std::nextafter(b, b + 1))(rng_);
    return std::min(v, b);
}

bool Engine::IsAssetPath(const std::string& path) {
    // Only a relative path that stays inside an asset folder: no "..", no leading "/" (which
    // would replace the folder it is joined to), no NUL.
    return !path.empty() && path.find("..") == std::string::npos && path[0] != '/' &&
           path.find('\0') == std::string::npos && !std::filesystem::path(path).has_root_path();
}

std::filesystem::path Engine::ResolveAsset(const std::string& path) const {
    if (!IsAssetPath(path)) return {};
    for (auto& d : options_.assetDirs) {
        auto p = d / path;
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
    if (info.id < 0) {
        Log::Error(std::string(kind) + " '" + path + "' could not be read");
        return nullptr;
    }
    auto a = std::make_shared<Asset>();
    a->path = path;
    a->backendId = info.id;
    fill(*a, info);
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
    if (path.rfind("voices/", 0) == 0) {
        if (auto it = clips_.find(path); it != clips_.end()) return it->second;
        const std::filesystem::path file = ResolveAsset(path);
        if (file.empty()) {
            Log::Error("Sound '" + path + "' was not found in the asset folders");
            return nullptr;
        }
        auto c = std::make_shared<AudioClip>();
        c->path = path;
        c->name = std::filesystem::path(path).stem().string();
        c->fileToReadOnFirstPlay = file.string();
        clips_[path] = c;
        return c;
    }
    auto resolve = [this](const std::string& p) { return ResolveAsset(p); };
    return LoadCached(
        clips_, path, "Sound", resolve, [&](const std::string& f) { return backend_.LoadAudio(f); },
        [&](AudioClip& c, const ClipInfo& info) {
            c.name = std::filesystem::path(path).stem().string();
            c.length = info.lengthSeconds;
        });
}

bool Engine::ReadClipNow(AudioClip& clip) {
    if (clip.backendId >= 0) return true;
    if (clip.fileToReadOnFirstPlay.empty()) return false;
    ClipInfo info = backend_.LoadAudio(clip.fileToReadOnFirstPlay);
    clip.fileToReadOnFirstPlay.clear();  // one try: a broken file is reported once
    if (info.id < 0) {
        Log::Error("Sound '" + clip.path + "' could not be read");
        return false;
    }
    clip.backendId = info.id;
    clip.length = info.lengthSeconds;
    return true;
}

std::shared_ptr<GUISkin> Engine::LoadSkin(const std::string& path) {
    if (auto it = skins_.find(path); it != skins_.end()) return it->second;
    auto file = ResolveAsset(path);
    Json j;
    std::string err;
    if (!IsAssetPath(path)) err = "only relative paths inside the asset folders are allowed";
    else if (file.empty()) err = "it was not found in the asset folders";
    else if (ReadJsonFile(file, j, err)) {
        auto skin = std::make_shared<GUISkin>();
        skin->path = path;
        Scenes ctx(*this);
        if (ReadSkin(*skin, j, ctx, err)) {
            skins_[path] = skin;
            return skin;
        }
    }
    Log::Error("Skin '" + path + "' could not be loaded: " + err);
    return nullptr;
}

GameObject* Engine::LoadTemplate(const std::string& name) {
    if (auto it = templateByName_.find(name); it != templateByName_.end()) return it->second;
    static std::set<std::string> loading;  // a template that refers to itself
    if (loading.count(name)) return nullptr;
    std::string rel = "resources/" + name + ".json";
    auto file = ResolveAsset(rel);
    if (file.empty()) return nullptr;  // callers say what was missing
    Json doc;
    std::string err;
    if (!ReadJsonFile(file, doc, err)) {
        Log::Error("Template '" + name + "' could not be loaded from " + file.string() + ": " + err);
        return nullptr;
    }
    loading.insert(name);
    Scenes builder(*this);
    std::vector<std::unique_ptr<GameObject>> roots;
    std::vector<Component*> comps;
    bool wasStaging = std::exchange(staging_, true);
    bool ok = builder.Build(doc, roots, comps);
    staging_ = wasStaging;
    loading.erase(name);
    if (ok && roots.size() != 1) ok = builder.Fail("/objects", "a template holds exactly one root object");
    if (!ok) {
        Log::Error("Template '" + name + "' could not be loaded from " + file.string() + ": " + builder.error);
        return nullptr;
    }
    GameObject* root = templates_->AddRoot(std::move(roots[0]));
    templateByName_[name] = root;
    return root;
}

bool Engine::BuildScene(const std::string& name, std::unique_ptr<Scene>& scene, std::vector<Component*>& comps) {
    std::string rel = "scenes/" + name + ".json";
    auto file = ResolveAsset(rel);
    if (file.empty()) {
        Log::Error("Scene '" + name + "' could not be loaded: there is no " + rel + " in the asset folders");
        return false;
    }
    Json doc;
    std::string err;
    if (!ReadJsonFile(file, doc, err)) {
        Log::Error("Scene '" + name + "' could not be loaded from " + file.string() + ": " + err);
        return false;
    }
    Scenes builder(*this);
    std::vector<std::unique_ptr<GameObject>> roots;
    bool wasStaging = std::exchange(staging_, true);
    bool ok = builder.Build(doc, roots, comps);
    staging_ = wasStaging;
    if (!ok) {
        Log::Error("Scene '" + name + "' could not be loaded from " + file.string() + ": " + builder.error);
        return false;
    }
    scene = std::make_unique<Scene>();
    scene->name = name;
    for (auto& r : roots) scene->AddRoot(std::move(r));
    return true;
}

// A load asked for during a frame switches in a later frame, so that the frame that asked ends
// on the scene it began with; one asked for while a scene comes in outside a frame (the first
// scene of a run) waits until that scene has had its first frame.
uint64_t Engine::NextSwitchFrame() const { return switching_ && !inFrame_ ? frame_ + 2 : frame_ + 1; }

bool Engine::LoadScene(const std::string& name) {
    PendingLoad load;
    load.name = name;
    if (!BuildScene(name, load.scene, load.components)) return false;
    if (inFrame_ || switching_) {
        load.dueFrame = NextSwitchFrame();
        loads_.push_back(std::move(load));
    } else {
        DropPendingLoads(loads_.size(), name);
        SwitchScene(std::move(load.scene), std::move(load.components));
    }
    return true;
}

std::shared_ptr<AsyncOperation> Engine::LoadSceneAsync(const std::string& name) {
    auto op = std::make_shared<AsyncOperation>();
    op->sceneName = name;
    if (!SceneExists(name)) {
        Log::Error("Scene '" + name + "' could not be loaded: there is no scenes/" + name + ".json in the asset folders");
        op->isDone = true;
        op->progress = 1;
        op->failed = true;
        return op;
    }
    PendingLoad load;
    load.name = name;
    load.op = op;
    load.dueFrame = NextSwitchFrame();
    loads_.push_back(std::move(load));
    return op;
}

// The first `count` loads of the queue will not switch: a later one was asked for. Their
// callers see them end, failed, rather than wait for ever.
void Engine::DropPendingLoads(size_t count, const std::string& supersededBy) {
    for (size_t i = 0; i < count; ++i) {
        PendingLoad& l = loads_[i];
        Log::Info("Scene '" + l.name + "' is not switched to: '" + supersededBy + "' was asked for after it");
        if (l.op) {
            l.op->progress = 1;
            l.op->isDone = true;
            l.op->failed = true;
        }
    }
    loads_.erase(loads_.begin(), loads_.begin() + std::ptrdiff_t(count));
}

// Step 3: the latest load that is due switches in; every load asked for before it is dropped.
void Engine::SwitchDueLoad() {
    size_t k = loads_.size();
    while (k > 0 && loads_[k - 1].dueFrame > frame_) --k;
    if (k == 0) return;
    PendingLoad load = std::move(loads_[k - 1]);
    loads_.erase(loads_.begin() + std::ptrdiff_t(k - 1));
    DropPendingLoads(k - 1, load.name);
    bool ok = load.scene || BuildScene(load.name, load.scene, load.components);
    if (ok) SwitchScene(std::move(load.scene), std::move(load.components));
    if (load.op) {
        load.op->progress = 1;
        load.op->isDone = true;
        load.op->failed = !ok;
    }
}

void Engine::SwitchScene(std::unique_ptr<Scene> next, std::vector<Component*> comps) {
    // Loads asked for by hooks of the scene going or of the one coming in are queued (see
    // NextSwitchFrame), never switched inside this one.
    bool wasSwitching = std::exchange(switching_, true);
    auto& old = active_->roots;
    while (!old.empty()) FreeObject(old.back().get());
    active_ = std::move(next);
    Log::Info("Scene '" + active_->name + "' loaded");
    for (auto* c : comps) Register(c);
    AwakeAndEnable(comps);
    switching_ = wasSwitching;
}

void Engine::Register(Component* c) {
    c->creationIndex_ = nextCreationIndex_++;
    components_.push_back(c);
    componentOrder_.push_back(c->creationIndex_);
}

void Engine::OnComponentAttached(Component* c) {
    if (staging_) return;  // registered when the whole file or copy is in
    if (c->gameObject().isTemplate()) return;
    Register(c);
    if (c->gameObject().activeInHierarchy()) AwakeAndEnable({c});
}

void Engine::AwakeAndEnable(const std::vector<Component*>& comps) {
    std::vector<Ref<Component>> refs(comps.begin(), comps.end());
    for (auto& r : refs) {
        Component* c = r.Get();
        if (!c || c->awoken_ || c->IsDestroyPending() || !c->gameObject().activeInHierarchy() || c->gameObject().isTemplate()) continue;
        c->awoken_ = true;
        c->Awake();
    }
    for (auto& r : refs) {
        Component* c = r.Get();
        if (!c || !c->awoken_ || c->enabledCalled_ || !c->enabled_ || c->IsDestroyPending() ||
            !c->gameObject().activeInHierarchy())
            continue;
        c->enabledCalled_ = true;
        c->OnEnable();
    }
}

void Engine::OnObjectActivated(GameObject* go) {
    std::vector<Component*> comps;
    go->CollectComponents(comps, false);
    AwakeAndEnable(comps);
}

void Engine::OnObjectDeactivated(GameObject* go) {
    std::vector<Component*> comps;
    go->CollectComponents(comps, true);
    std::vector<Ref<Component>> refs(comps.begin(), comps.end());
    for (auto& r : refs)
        if (Component* c = r.Get(); c && c->enabledCalled_) {
            c->enabledCalled_ = false;
            c->OnDisable();
        }
}

GameObject* Engine::CreateObject(const std::string& name) {
    return active_->AddRoot(std::make_unique<GameObject>(name));
}

GameObject* Engine::Instantiate(GameObject& original, Vector3 position, Vector3 rotation, GameObject* parent) {
    std::map<Object*, Object*> map;
    std::vector<std::pair<Component*, Component*>> pairs;
    bool wasStaging = std::exchange(staging_, true);
    std::function<std::unique_ptr<GameObject>(GameObject&, GameObject*)> copy = [&](GameObject& src, GameObject* dstParent) {
        auto go = std::make_unique<GameObject>(src.name);
        map[&src] = go.get();
        go->active_ = src.active_;
        go->parent_ = dstParent;
        go->transform.localPosition = src.transform.localPosition;
        go->transform.localRotation = src.transform.localRotation;
        go->transform.localScale = src.transform.localScale;
        for (auto& c : src.components_) {
            if (c->IsDestroyPending() || !c->type().create) continue;
            Component* nc = go->AddComponent(c->type());
            nc->enabled_ = c->enabled_;
            map[c.get()] = nc;
            pairs.push_back({c.get(), nc});
        }
        for (auto& ch : src.children_) go->children_.push_back(copy(*ch, go.get()));
        return go;
    };
    auto root = copy(original, nullptr);
    staging_ = wasStaging;
    RemapFn remap = [&](Object* o) -> Object* {
        auto it = map.find(o);
        return it == map.end() ? o : it->second;
    };
    for (auto& [src, dst] : pairs)
        for (auto* f : src->type().AllInstanceFields())
            if (f->IsSetting()) f->ops->Copy(dst, src, remap);

    root->name = original.name + "(Clone)";
    GameObject* raw = root.get();
    if (parent) {
        root->parent_ = parent;
        parent->children_.push_back(std::move(root));
    } else {
        active_->AddRoot(std::move(root));
    }
    raw->transform.SetPosition(position);
    raw->transform.localRotation = rotation;
    if (raw->isTemplate()) return raw;
    std::vector<Component*> comps;
    for (auto& [src, dst] : pairs) {
        Register(dst);
        comps.push_back(dst);
    }
    AwakeAndEnable(comps);
    return raw;
}

void Engine::PostToMainThread(std::function<void()> fn) { posted_->Post(std::move(fn)); }

size_t Engine::pendingMainThreadTasks() { return posted_->size(); }

void Engine::Destroy(Object* o, float delay) {
    if (!o) return;
    destroys_.push_back({Ref<Object>(o), time_ + std::max(0.f, delay)});
}

void Engine::DontDestroyOnLoad(GameObject* go) {
    if (!go) return;
    while (go->parent_) go = go->parent_;
    if (go->scene_ == persistent_.get() || !go->scene_ || go->scene_->isTemplates) return;
    persistent_->AddRoot(go->scene_->TakeRoot(go));
}

std::vector<Component*> Engine::FindObjectsOfType(const TypeInfo& t, bool includeInactive) const {
    std::vector<Component*> out;
    for (auto* c : components_)
        if (c && !c->IsDestroyPending() && c->type().IsA(t) && (includeInactive || c->isActiveAndEnabled()))
            out.push_back(c);
    return out;
}

void Engine::FreeComponent(Component* c) {
    if (c->enabledCalled_) {
        c->enabledCalled_ = false;
        c->OnDisable();
    }
    if (c->awoken_) c->OnDestroy();
    sequences_.StopAll(c);
    // components_ is in creation order, so the slot is found by its creation index.
    auto it = std::lower_bound(componentOrder_.begin(), componentOrder_.end(), c->creationIndex_);
    if (it != componentOrder_.end() && *it == c->creationIndex_) components_[size_t(it - componentOrder_.begin())] = nullptr;
    componentsDirty_ = true;
}

void Engine::FreeObject(GameObject* go) {
    std::vector<Component*> comps;
    go->CollectComponents(comps, true);
    std::vector<Ref<Component>> refs(comps.begin(), comps.end());
    for (auto& r : refs)
        if (Component* c = r.Get()) MarkDestroyPending(*c);
    MarkDestroyPending(*go);
    for (auto& r : refs)
        if (Component* c = r.Get()) FreeComponent(c);
    // Hooks may have moved things; find the owner again before freeing.
    std::unique_ptr<GameObject> self;
    if (go->parent_) {
        auto& sib = go->parent_->children_;
        auto it = std::find_if(sib.begin(), sib.end(), [&](auto& c) { return c.get() == go; });
        if (it != sib.end()) {
            self = std::move(*it);
            sib.erase(it);
        }
    } else if (go->scene_) {
        self = go->scene_->TakeRoot(go);
    }
    self.reset();
}

void Engine::ProcessDestroys(bool all) {
    if (destroys_.empty()) return;
    std::vector<PendingDestroy> due, later;
    for (auto& d : destroys_) (all || d.when <= time_ ? due : later).push_back(d);
    destroys_ = std::move(later);
    for (auto& d : due) {
        Object* o = d.target.Get();
        if (!o) continue;
        if (auto* go = dynamic_cast<GameObject*>(o)) {
            FreeObject(go);
        } else if (auto* c = dynamic_cast<Component*>(o)) {
            MarkDestroyPending(*c);
            FreeComponent(c);
            auto& list = c->gameObject_->components_;
            auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == c; });
            if (it != list.end()) list.erase(it);
        }
    }
}

// The frame, in a fixed order:
//  1. input: the backend's events become this frame's touches, mouse, keys and GUI events;
//     then the work other threads handed over (downloads, ad events) runs;
//  2. GUI input passes, one per pointer or key event, front to back by GUI depth, so a
//     button that takes a press sets "click was on the GUI" before the touch code sees it;
//  3. scene switch: the latest queued load that is due (see NextSwitchFrame) comes in;
//  4. Start for components that have not had it;
//  5. Update in creation order, then timed sequences whose wait is over;
//  6. LateUpdate;
//  7. GUI repaint pass, back to front; the world sprites go between the GUI drawn behind
//     the world (backgrounds) and the rest of the GUI;
//  8. present;
//  9. deferred destroys.
void Engine::Step(float dt) {
    inFrame_ = true;
    if (frame_ > 0) time_ += dt;
    deltaTime_ = dt;
    ++frame_;
    // Waits started during this frame (in Start, Update or a GUI pass) count from now.
    sequences_.now = time_;
    sequences_.frame = frame_;

    // 1
    events_.clear();
    backend_.PollEvents(events_);
    input_.BeginFrame(events_, backend_.ScreenSize());
    for (auto& fn : posted_->TakeAll()) fn();
    FollowScreenSize();

    // 2
    RunGuiInputPasses();

    // 3
    SwitchDueLoad();

    // 4
    size_t n = components_.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = components_[i];
        if (c && c->awoken_ && !c->started_ && c->isActiveAndEnabled()) {
            c->started_ = true;
            c->Start();
        }
    }
    // 5
    n = components_.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = components_[i];
        if (c && c->started_ && c->isActiveAndEnabled()) c->Update();
    }
    sequences_.Tick(time_, frame_);
    // 6
    n = components_.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = components_[i];
        if (c && c->started_ && c->isActiveAndEnabled()) c->LateUpdate();
    }
    // 7
    drawList_.Clear();
    size_t behind = RunGuiRepaint();
    size_t guiCount = drawList_.commands.size();
    RenderWorld();
    // Backgrounds drawn by the GUI go under the world, the rest of the GUI over it.
    std::rotate(drawList_.commands.begin() + long(behind), drawList_.commands.begin() + long(guiCount),
                drawList_.commands.end());
    // 8
    backend_.Present(drawList_);
    // 9
    ProcessDestroys(false);
    if (componentsDirty_) {
        size_t w = 0;
        for (size_t r = 0; r < components_.size(); ++r)
            if (components_[r]) {
                components_[w] = components_[r];
                componentOrder_[w] = componentOrder_[r];
                ++w;
            }
        components_.resize(w);
        componentOrder_.resize(w);
        componentsDirty_ = false;
    }
    inFrame_ = false;
}

void Engine::FollowScreenSize() {
    Vector2 now = backend_.ScreenSize();
    if (now.x == screenSize_.x && now.y == screenSize_.y) return;
    screenSize_ = now;
    ++screenSizeSerial_;
    // Components not yet created lay themselves out when they are; inactive ones too, so
    // that they are right when they are shown again.
    std::vector<Ref<Component>> refs;
    for (auto* c : components_)
        if (c && c->awoken_) refs.emplace_back(c);
    for (auto& r : refs)
        if (Component* c = r.Get()) c->OnScreenSizeChanged();
}

std::vector<Component*> Engine::GuiComponents(bool frontFirst) {
    std::vector<Component*> list;
    for (auto* c : components_)
        if (c && c->awoken_ && c->isActiveAndEnabled()) list.push_back(c);
    std::stable_sort(list.begin(), list.end(), [&](Component* a, Component* b) {
        return frontFirst ? a->guiDepth_ < b->guiDepth_ : a->guiDepth_ > b->guiDepth_;
    });
    return list;
}

size_t Engine::RunGuiPass(const GUIEvent& e, bool frontFirst, DrawList* list) {
    size_t behindWorld = 0;
    auto comps = GuiComponents(frontFirst);
    std::vector<Ref<Component>> refs(comps.begin(), comps.end());
    gui_->BeginPass(e, list);
    for (auto& r : refs) {
        Component* c = r.Get();
        if (!c || !c->isActiveAndEnabled()) continue;
        gui_->BeginComponent(c);
        c->OnGUI();
        c->guiDepth_ = gui_->EndComponent();
        if (list && c->guiDepth_ >= GUI::kBehindWorldDepth) behindWorld = list->commands.size();
    }
    return behindWorld;
}

void Engine::RunGuiInputPasses() {
    gui_->BeginFrame();
    for (auto& ev : events_) {
        GUIEvent g;
        g.mousePosition = ev.position;
        switch (ev.type) {
            case InputEvent::Type::MouseDown: g.type = EventType::MouseDown; break;
            case InputEvent::Type::MouseUp: g.type = EventType::MouseUp; break;
            case InputEvent::Type::MouseMove: lastPointer_ = ev.position; continue;
            case InputEvent::Type::TouchBegan:
                // The first finger acts as the GUI's pointer.
                if (guiFinger_ >= 0) continue;
                guiFinger_ = ev.fingerId;
                g.type = EventType::MouseDown;
                break;
            case InputEvent::Type::TouchMoved:
                if (ev.fingerId == guiFinger_) lastPointer_ = ev.position;
                continue;
            case InputEvent::Type::TouchEnded:
            case InputEvent::Type::TouchCanceled:
                if (ev.fingerId != guiFinger_) continue;
                guiFinger_ = -1;
                g.type = ev.type == InputEvent::Type::TouchEnded ? EventType::MouseUp : EventType::Ignore;
                if (g.type == EventType::Ignore) {
                    gui_->CancelPress();
                    continue;
                }
                break;
            case InputEvent::Type::KeyDown:
                g.type = EventType::KeyDown;
                g.key = ev.key;
                g.mousePosition = lastPointer_;
                break;
            case InputEvent::Type::Quit: continue;
        }
        if (ev.type != InputEvent::Type::KeyDown) lastPointer_ = ev.position;
        RunGuiPass(g, true, nullptr);
        gui_->EndInputPass(g);
    }
}

size_t Engine::RunGuiRepaint() {
    GUIEvent g;
    g.type = EventType::Repaint;
    g.mousePosition = lastPointer_;
    return RunGuiPass(g, false, &drawList_);
}

void Engine::RenderWorld() {
    Camera* cam = Camera::main();
    if (!cam) return;
    drawList_.clearColor = cam->backgroundColor;
    Vector2 screen = backend_.ScreenSize();
    struct Item {
        Component* c;
        float z;
        int32_t order;
    };
    std::vector<Item> items;
    for (auto* c : components_) {
        if (!c || !c->isActiveAndEnabled()) continue;
        if (c->type_->IsA(TypeOf<Sprite>())) {
            auto* s = static_cast<Sprite*>(c);
            if (s->drawsThroughMesh()) continue;
            if (!s->texture && !s->CurrentDefinition()) continue;
            items.push_back({s, s->transform().position().z, s->sortingOrder});
        } else if (c->type_ == &TypeOf<MeshRenderer>()) {
            auto* r = static_cast<MeshRenderer*>(c);
            auto* h = r->gameObject().GetComponent<MeshHolder>();
            if (!h || !h->mesh || h->mesh->vertices.empty()) continue;
            items.push_back({r, r->transform().position().z, r->sortingOrder});
        }
    }
    // Far first; equal depth by sorting order, then creation order.
    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
        if (a.z != b.z) return a.z > b.z;
        return a.order < b.order;
    });
    float ppu = screen.y / (2 * cam->orthographicSize);
    Vector3 cp = cam->transform().position();
    auto project = [&](Vector3 w) -> Vector2 { return {(w.x - cp.x) * ppu + screen.x / 2, screen.y / 2 - (w.y - cp.y) * ppu}; };
    // Our corner order (bottom-left, bottom-right, top-left, top-right) to the draw list's
    // (top-left, top-right, bottom-right, bottom-left); texture v turned to run down.
    auto addCorners = [&](const Transform& tr, const Vector3* pos, const Vector2* uv, const Texture* tex, Color col) {
        static constexpr int kOrder[4] = {2, 3, 1, 0};
        DrawCommand cmd;
        cmd.kind = DrawCommand::Kind::Quad;
        for (int k = 0; k < 4; ++k) {
            cmd.corners[k] = project(tr.TransformPoint(pos[kOrder[k]]));
            cmd.uv[k] = {uv[kOrder[k]].x, 1 - uv[kOrder[k]].y};
        }
        cmd.texture = tex;
        cmd.color = col;
        drawList_.commands.push_back(std::move(cmd));
    };
    for (auto& it : items) {
        if (it.c->type_ == &TypeOf<MeshRenderer>()) {
            auto* r = static_cast<MeshRenderer*>(it.c);
            const Mesh& m = *r->gameObject().GetComponent<MeshHolder>()->mesh;
            const Transform& tr = r->transform();
            Color col = m.colors.empty() ? Color{} : m.colors[0];
            auto uvOf = [&](size_t i) { return i < m.uv.size() ? m.uv[i] : Vector2{}; };
            const std::vector<int>& t = m.triangles;
            if (m.vertices.size() == 4 && t == std::vector<int>{0, 3, 1, 2, 3, 0}) {
                Vector2 uv[4] = {uvOf(0), uvOf(1), uvOf(2), uvOf(3)};
                addCorners(tr, m.vertices.data(), uv, r->sharedMaterial.get(), col);
                continue;
            }
            // Any other triangle list: one quad per triangle, its last corner doubled.
            for (size_t i = 0; i + 2 < t.size(); i += 3) {
                size_t a = size_t(t[i]), b = size_t(t[i + 1]), c = size_t(t[i + 2]);
                if (a >= m.vertices.size() || b >= m.vertices.size() || c >= m.vertices.size()) continue;
                Vector3 pos[4] = {m.vertices[c], m.vertices[c], m.vertices[a], m.vertices[b]};
                Vector2 uv[4] = {uvOf(c), uvOf(c), uvOf(a), uvOf(b)};
                addCorners(tr, pos, uv, r->sharedMaterial.get(), col);
            }
            continue;
        }
        auto* s = static_cast<Sprite*>(it.c);
        if (const SpriteDefinition* d = s->CurrentDefinition()) {
            if (d->positions.size() != 4 || d->uvs.size() != 4) continue;
            Vector3 pos[4];
            Vector2 uv[4];
            for (size_t k = 0; k < 4; ++k) {
                pos[k] = d->positions[k].Scaled(s->scale);
                uv[k] = d->uvs[k];
            }
            Color col = s->color;
            addCorners(s->transform(), pos, uv, d->material.get(), col);
            continue;
        }
        Vector3 p = s->transform().position();
        Vector3 sc = s->transform().lossyScale();
        float rot = s->transform().worldRotationZ() * 3.14159265f / 180.f;
        float hw = s->size.x * sc.x / 2, hh = s->size.y * sc.y / 2;
        float cs = std::cos(rot), sn = std::sin(rot);
        Vector2 local[4] = {{-hw, hh}, {hw, hh}, {hw, -hh}, {-hw, -hh}};  // TL, TR, BR, BL
        DrawCommand cmd;
        cmd.kind = DrawCommand::Kind::Quad;
        for (int k = 0; k < 4; ++k) {
            float wx = p.x + local[k].x * cs - local[k].y * sn;
            float wy = p.y + local[k].x * sn + local[k].y * cs;
            cmd.corners[k] = {(wx - cp.x) * ppu + screen.x / 2, screen.y / 2 - (wy - cp.y) * ppu};
        }
        float u0 = s->flipX ? 1.f : 0.f, u1 = 1 - u0, v0 = s->flipY ? 1.f : 0.f, v1 = 1 - v0;
        cmd.uv[0] = {u0, v0};
        cmd.uv[1] = {u1, v0};
        cmd.uv[2] = {u1, v1};
        cmd.uv[3] = {u0, v1};
        cmd.texture = s->texture.get();
        cmd.color = s->color;
        drawList_.commands.push_back(std::move(cmd));
    }
}

}  // namespace platform
