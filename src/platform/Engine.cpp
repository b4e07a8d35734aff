// The engine's lifecycle and its frame: scenes coming and going, objects and components from
// creation to destruction, the fixed order of a frame. Files are read in AssetFiles.cpp, the
// world is drawn in Rendering.cpp.
#include "platform/Engine.h"

#include <algorithm>
#include <chrono>
#include <iterator>

#include "platform/Audio.h"
#include "platform/Gui.h"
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
    if (options_.writePrefsInBackground) prefs_->WriteInBackground();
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

namespace {
void LogNoSceneFile(const std::string& name) {
    Log::Error("Scene '" + name + "' could not be loaded: there is no scenes/" + name + ".json in the asset folders");
}
}  // namespace

// A load asked for during a frame switches in a later frame, so that the frame that asked ends
// on the scene it began with; one asked for while a scene comes in outside a frame (the first
// scene of a run) waits until that scene has had its first frame.
uint64_t Engine::NextSwitchFrame() const { return switching_ && !inFrame_ ? frame_ + 2 : frame_ + 1; }

bool Engine::LoadScene(const std::string& name) {
    PendingLoad load;
    load.name = name;
    if (holdSwitches_) {
        if (!SceneExists(name)) {
            LogNoSceneFile(name);
            return false;
        }
        load.dueFrame = NextSwitchFrame();  // built when it switches in
        loads_.push_back(std::move(load));
        return true;
    }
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
        LogNoSceneFile(name);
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
    if (holdSwitches_) return;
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
    gui_->BeginFresh(time_);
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
    auto comps = GuiComponents(frontFirst);
    std::vector<Ref<Component>> refs(comps.begin(), comps.end());
    struct Drawn {
        size_t begin, end;
        int depth;
    };
    std::vector<Drawn> drawn;
    const size_t before = list ? list->commands.size() : 0;
    gui_->BeginPass(e, list);
    for (auto& r : refs) {
        Component* c = r.Get();
        if (!c || !c->isActiveAndEnabled()) continue;
        const size_t begin = list ? list->commands.size() : 0;
        gui_->BeginComponent(c);
        if (GUI::IsBehindModal(*c)) c->OnGUIBehindModal();
        else c->OnGUI();
        c->guiDepth_ = gui_->EndComponent();
        if (list) drawn.push_back({begin, list->commands.size(), c->guiDepth_});
    }
    if (!list) return 0;
    // A component's depth is known only once it has drawn, so one new to this pass (every
    // component of a scene's first frame) ran in an order that may be wrong: a background that
    // ran last would have covered the whole screen's buttons. Its drawing is put where the next
    // pass will run it, back to front.
    auto backFirst = [](const Drawn& a, const Drawn& b) { return a.depth > b.depth; };
    if (!std::is_sorted(drawn.begin(), drawn.end(), backFirst)) {
        std::stable_sort(drawn.begin(), drawn.end(), backFirst);
        std::vector<DrawCommand> sorted(list->commands.begin(), list->commands.begin() + long(before));
        sorted.reserve(list->commands.size());
        for (auto& d : drawn) {
            const size_t at = sorted.size();
            sorted.insert(sorted.end(), std::make_move_iterator(list->commands.begin() + long(d.begin)),
                          std::make_move_iterator(list->commands.begin() + long(d.end)));
            d.end = sorted.size();
            d.begin = at;
        }
        list->commands = std::move(sorted);
    }
    size_t behindWorld = 0;
    for (auto& d : drawn)
        if (d.depth >= GUI::kBehindWorldDepth) behindWorld = d.end;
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
    DrawWorld(components_, cam->Projection(), drawList_);
}

}  // namespace platform
