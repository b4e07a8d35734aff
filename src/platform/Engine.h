#pragma once
// The engine: the main loop's frame, scenes, objects, GUI, input, audio, preferences and resources.
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "platform/Backend.h"
#include "platform/DrawList.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/MainThreadQueue.h"
#include "platform/Resources.h"
#include "platform/Sequence.h"

namespace platform {

class GUISkin;
class Prefs;
class Localization;
class GUI;
struct GUIEvent;

class Scene {
public:
    std::string name;
    std::vector<std::unique_ptr<GameObject>> roots;
    bool isTemplates = false;  // the template store: never active, never updated

    GameObject* AddRoot(std::unique_ptr<GameObject> go);
    std::unique_ptr<GameObject> TakeRoot(GameObject* go);
};

// One asynchronous scene load.
struct AsyncOperation {
    std::string sceneName;
    float progress = 0;  // 0 to 1
    bool isDone = false;
    bool failed = false;
};

struct EngineOptions {
    std::vector<std::filesystem::path> assetDirs;  // searched in order
    std::filesystem::path dataDir;                 // preferences and save files
    uint32_t seed = 0;                             // 0: seeded from the clock
    // Preferences are written on a thread of their own (the game's loop), rather than before
    // the setter returns (tests that read the file at once).
    bool writePrefsInBackground = false;
};

class Engine {
public:
    Engine(Backend& backend, EngineOptions options);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& Get();
    static Engine* Current();

    Backend& backend() { return backend_; }
    const EngineOptions& options() const { return options_; }

    // One frame, in the fixed order documented in Engine.cpp. dt is the real duration of the
    // previous frame in seconds; game time advances by it at the start of the frame.
    void Step(float dt);

    // The screen size the components were last laid out for, and how often it changed. Caches
    // of things computed from the screen compare the serial.
    Vector2 screenSize() const { return screenSize_; }
    uint64_t screenSizeSerial() const { return screenSizeSerial_; }

    // Time.
    double time() const { return time_; }
    float deltaTime() const { return deltaTime_; }
    uint64_t frameCount() const { return frame_; }

    // The shared random generator: integers in [a, b), floats in [a, b].
    int RandomRange(int a, int b);
    float RandomRange(float a, float b);
    void Seed(uint32_t seed) { rng_.seed(seed); }

    Input& input() { return input_; }
    Prefs& prefs() { return *prefs_; }
    Localization& localization() { return *localization_; }
    GUI& gui() { return *gui_; }

    // Scenes.
    bool LoadScene(const std::string& name);  // false (and one log error) when it can't be loaded
    std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);
    const std::string& activeSceneName() const { return active_->name; }
    Scene& activeScene() { return *active_; }
    bool SceneExists(const std::string& name) const;
    // While held, a scene asked for waits, unbuilt, and switches in at the first scene step
    // after the hold is let go; the scene up meanwhile runs on. The browser holds them until
    // the files that only later scenes use have come (see LatePacks).
    void HoldSceneSwitches(bool hold) { holdSwitches_ = hold; }

    // Templates ("named resources"): loaded from resources/NAME.json on first request.
    GameObject* LoadTemplate(const std::string& name);

    // Objects.
    GameObject* CreateObject(const std::string& name);
    GameObject* Instantiate(GameObject& original, Vector3 position, Vector3 rotation, GameObject* parent = nullptr);
    GameObject* Instantiate(GameObject& original) {
        return Instantiate(original, original.transform.localPosition, original.transform.localRotation);
    }
    // Takes effect at the end of the frame (or after delay seconds of game time).
    void Destroy(Object* o, float delay = 0);
    void DontDestroyOnLoad(GameObject* go);
    std::vector<Component*> FindObjectsOfType(const TypeInfo& t, bool includeInactive = false) const;
    template <class T>
    T* FindObjectOfType() const {
        auto v = FindObjectsOfType(TypeOf<T>());
        return v.empty() ? nullptr : static_cast<T*>(v[0]);
    }

    // Assets, by path relative to an asset folder; cached for the run.
    std::shared_ptr<Texture> LoadTexture(const std::string& path);
    // Clips under "voices/" are found and read when first played: a phrase is recorded in
    // many languages and only the player's is ever heard. A missing voice is silence.
    std::shared_ptr<AudioClip> LoadAudio(const std::string& path);
    // Reads a clip that waits for its first play; false when it cannot be read (one error line).
    bool ReadClipNow(AudioClip& clip);
    std::shared_ptr<GUISkin> LoadSkin(const std::string& path);
    // A path an asset may have: relative, staying inside the asset folders.
    static bool IsAssetPath(const std::string& path);
    // The first asset folder holding path, or empty.
    std::filesystem::path ResolveAsset(const std::string& path) const;

    // Safe from any thread: fn runs on the main thread at the start of the next frame.
    void PostToMainThread(std::function<void()> fn);
    size_t pendingMainThreadTasks();
    // The same queue as a shared handle, for threads that may outlive the engine: once the
    // engine is destroyed the queue refuses work (Post returns false).
    std::shared_ptr<MainThreadQueue> mainThreadQueue() const { return posted_; }

    SequenceScheduler& sequences() { return sequences_; }
    const DrawList& lastFrame() const { return drawList_; }
    // How many components are alive, for the benchmarks' curiosity.
    size_t componentCount() const { return components_.size(); }

    // Engine internals used by GameObject and Component.
    void OnComponentAttached(Component* c);
    void OnObjectActivated(GameObject* go);
    void OnObjectDeactivated(GameObject* go);
    void AwakeAndEnable(const std::vector<Component*>& comps);

private:
    friend class Scenes;
    // A scene load waiting for the scene step of a frame (step 3).
    struct PendingLoad {
        std::string name;
        std::unique_ptr<Scene> scene;        // built when asked (LoadScene), or read at the switch
        std::vector<Component*> components;  // the built scene's, in file order
        std::shared_ptr<AsyncOperation> op;  // the caller's handle, for LoadSceneAsync
        uint64_t dueFrame = 0;               // the first frame whose scene step may switch to it
    };
    uint64_t NextSwitchFrame() const;
    bool holdSwitches_ = false;
    void SwitchDueLoad();
    void DropPendingLoads(size_t count, const std::string& supersededBy);
    // Reading scene and template files (AssetFiles.cpp).
    struct BuiltObjects {
        std::vector<std::unique_ptr<GameObject>> roots;
        std::vector<Component*> components;  // in file order, not yet registered
    };
    enum class FileBuild { Built, Missing, Faulty };
    FileBuild BuildFile(const std::string& kind, const std::string& name, const std::string& rel, bool oneRoot,
                        BuiltObjects& out);
    bool BuildScene(const std::string& name, std::unique_ptr<Scene>& scene, std::vector<Component*>& comps);
    void SwitchScene(std::unique_ptr<Scene> next, std::vector<Component*> comps);
    void ProcessDestroys(bool all);
    void FreeObject(GameObject* go);
    void FreeComponent(Component* c);
    void Register(Component* c);
    std::vector<Component*> GuiComponents(bool frontFirst);
    // Returns how many of the list's commands come from GUI drawn behind the world.
    size_t RunGuiPass(const GUIEvent& e, bool frontFirst, DrawList* list);
    void RunGuiInputPasses();
    size_t RunGuiRepaint();
    void RenderWorld();
    void FollowScreenSize();
    bool staging_ = false;
    bool inFrame_ = false;
    bool switching_ = false;  // the old scene is going or the new one is being created
    Vector2 lastPointer_;
    int guiFinger_ = -1;

    Backend& backend_;
    EngineOptions options_;
    Vector2 screenSize_;
    uint64_t screenSizeSerial_ = 0;
    double time_ = 0;
    float deltaTime_ = 0;
    uint64_t frame_ = 0;
    std::mt19937 rng_;
    Input input_;
    std::unique_ptr<Prefs> prefs_;
    std::unique_ptr<Localization> localization_;
    std::unique_ptr<GUI> gui_;
    SequenceScheduler sequences_;

    std::unique_ptr<Scene> active_;
    std::unique_ptr<Scene> persistent_;
    std::unique_ptr<Scene> templates_;
    std::map<std::string, GameObject*, std::less<>> templateByName_;
    std::set<std::string> templatesLoading_;
    std::deque<PendingLoad> loads_;  // in the order asked

    std::vector<Component*> components_;  // creation order; null where destroyed
    std::vector<uint64_t> componentOrder_;  // their creation indices, for finding a slot
    uint64_t nextCreationIndex_ = 1;
    bool componentsDirty_ = false;

    struct PendingDestroy {
        Ref<Object> target;
        double when;
    };
    std::vector<PendingDestroy> destroys_;

    std::map<std::string, std::shared_ptr<Texture>> textures_;
    std::map<std::string, std::shared_ptr<AudioClip>> clips_;
    std::map<std::string, std::shared_ptr<GUISkin>> skins_;

    DrawList drawList_;
    std::vector<InputEvent> events_;
    std::shared_ptr<MainThreadQueue> posted_ = std::make_shared<MainThreadQueue>();
};

// Short forms for game code.
inline Engine& engine() { return Engine::Get(); }

}  // namespace platform
