#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <sstream>

#include "TestEngine.h"
#include "platform/Audio.h"
#include "platform/Gui.h"
#include "platform/PerRun.h"
#include "platform/Prefs.h"
#include "platform/Rendering.h"

using namespace platform;
using pairs::test::Errors;
using pairs::test::TestEngine;

namespace {

// Counts its hooks; keeps a private counter that template copies must not take over.
class Probe : public Component {
public:
    static constexpr std::string_view kTypeName = "TestProbe";
    static void Describe(TypeBuilder<Probe>& t) {
        t.Base<Component>();
        t.Field("label", &Probe::label);
        t.Field("speed", &Probe::speed);
        t.Field("partner", &Probe::partner);
        t.Field("others", &Probe::others);
        t.PrivateField("hits", &Probe::hits);
        t.Method("Ping", &Probe::Ping);
    }
    std::string label;
    float speed = 1;
    Ref<Probe> partner;
    Array<Ref<GameObject>> others;
    int hits = 0;
    int awakes = 0, enables = 0, disables = 0, starts = 0, updates = 0, destroys = 0, pings = 0;
    void Awake() override { ++awakes; }
    void OnEnable() override { ++enables; }
    void OnDisable() override { ++disables; }
    void Start() override { ++starts; }
    void Update() override { ++updates; }
    void OnDestroy() override { ++destroys; }
    void Ping() { ++pings; }

    // A sequence that records when it resumed.
    std::vector<double> marks;
    Sequence WaitTwice(float a, float b) {
        co_await Seconds(a);
        marks.push_back(engine().time());
        co_await Seconds(b);
        marks.push_back(engine().time());
    }
    Sequence Outer() {
        co_await WaitTwice(0.5f, 0.5f);
        marks.push_back(-1);
    }
};
PLATFORM_REGISTER_COMPONENT(Probe);

class Silent : public Component {  // has no Ping
public:
    static constexpr std::string_view kTypeName = "TestSilent";
};
PLATFORM_REGISTER_COMPONENT(Silent);

}  // namespace

TEST(Objects, RefReadsNullOnceTheTargetIsFreedAtTheEndOfTheFrame) {
    TestEngine t;
    auto* go = t.engine->CreateObject("thing");
    auto* p = go->AddComponent<Probe>();
    Ref<Probe> ref(p);
    Ref<GameObject> goRef(go);
    t.engine->Destroy(go);
    EXPECT_TRUE(ref) << "destroy waits for the end of the frame";
    t.Frames(1);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(goRef);
}

TEST(Objects, DestroyAfterADelayWaitsForGameTime) {
    TestEngine t;
    auto* go = t.engine->CreateObject("thing");
    Ref<GameObject> r(go);
    t.engine->Destroy(go, 1.0f);
    t.Run(0.9f);
    EXPECT_TRUE(r);
    t.Run(0.2f);
    EXPECT_FALSE(r);
}

TEST(Objects, HooksRunOnceInOrderAndDestroyCallsDisableThenDestroy) {
    TestEngine t;
    auto* go = t.engine->CreateObject("thing");
    auto* p = go->AddComponent<Probe>();
    EXPECT_EQ(p->awakes, 1);
    EXPECT_EQ(p->enables, 1);
    t.Frames(3);
    EXPECT_EQ(p->starts, 1);
    EXPECT_EQ(p->updates, 3);
    go->SetActive(false);
    EXPECT_EQ(p->disables, 1);
    t.Frames(2);
    EXPECT_EQ(p->updates, 3) << "inactive objects are not updated";
    go->SetActive(true);
    EXPECT_EQ(p->enables, 2);
    EXPECT_EQ(p->awakes, 1);
}

TEST(Objects, ComponentsAreFoundByBaseTypeOnChildrenAndBroadcastSkipsOthers) {
    TestEngine t;
    auto* root = t.engine->CreateObject("root");
    auto* child = t.engine->CreateObject("child");
    child->transform.SetParent(root);
    auto* p = child->AddComponent<Probe>();
    root->AddComponent<Silent>();
    EXPECT_EQ(root->GetComponentInChildren<Probe>(), p);
    EXPECT_EQ(root->GetComponentInChildren(TypeOf<Component>()), root->GetComponent<Silent>());
    root->BroadcastMessage("Ping");
    EXPECT_EQ(p->pings, 1);
}

TEST(Objects, WorldPositionFollowsParentScale) {
    TestEngine t;
    auto* root = t.engine->CreateObject("root");
    root->transform.localPosition = {1, 2, 0};
    root->transform.localScale = {2, 2, 2};
    auto* child = t.engine->CreateObject("child");
    child->transform.SetParent(root, false);
    child->transform.localPosition = {0.5f, 0, -0.1f};
    EXPECT_EQ(child->transform.position(), Vector3(2, 2, -0.2f));
    child->transform.SetPosition({0, 0, 0});
    EXPECT_EQ(child->transform.localPosition, Vector3(-0.5f, -1, 0));
}

TEST(Sequences, WaitForGameTimeNestAndDieWithTheirComponent) {
    TestEngine t;
    auto* go = t.engine->CreateObject("thing");
    auto* p = go->AddComponent<Probe>();
    p->StartSequence(p->Outer());
    t.Run(0.4f);
    EXPECT_TRUE(p->marks.empty());
    t.Run(0.2f);
    ASSERT_EQ(p->marks.size(), 1u);
    EXPECT_GE(p->marks[0], 0.5);
    EXPECT_LT(p->marks[0], 0.55);
    t.Run(0.5f);
    ASSERT_EQ(p->marks.size(), 3u);
    EXPECT_EQ(p->marks[2], -1) << "the parent resumes after its child";

    // Destroyed mid-wait: the frame goes with it, nothing resumes.
    p->StartSequence(p->WaitTwice(1, 1));
    t.Run(0.2f);
    t.engine->Destroy(go);
    t.Frames(1);
    EXPECT_EQ(t.engine->sequences().RunningCount(), 0u);
    t.Run(2);
}

TEST(Sequences, ADisabledComponentsSequencesRunOnAndAnInactiveObjectsWait) {
    TestEngine t;
    auto* go = t.engine->CreateObject("thing");
    auto* p = go->AddComponent<Probe>();

    // Merely disabled: the sequence still belongs to a live component and keeps its time.
    p->StartSequence(p->WaitTwice(0.5f, 0.5f));
    p->SetEnabled(false);
    t.Run(0.6f);
    ASSERT_EQ(p->marks.size(), 1u) << "a disabled component's sequence paused";
    EXPECT_LT(p->marks[0], 0.55);
    p->SetEnabled(true);
    t.Run(0.5f);
    ASSERT_EQ(p->marks.size(), 2u);

    // Inactive object: the sequence waits until the object is active again.
    p->marks.clear();
    p->StartSequence(p->WaitTwice(0.5f, 0.5f));
    go->SetActive(false);
    t.Run(1.0f);
    EXPECT_TRUE(p->marks.empty());
    double back = t.engine->time();
    go->SetActive(true);
    t.Frames(1);
    ASSERT_EQ(p->marks.size(), 1u) << "its wait was over while it was paused";
    EXPECT_GE(p->marks[0], back);
    t.Run(0.6f);
    EXPECT_EQ(p->marks.size(), 2u);
}

TEST(Sequences, TenThousandImmediateChildrenDoNotGrowTheStack) {
    TestEngine t;
    struct Counter {
        static Sequence Child(int* n) {
            ++*n;
            co_return;
        }
        static Sequence Parent(int* n) {
            for (int i = 0; i < 10000; ++i) co_await Child(n);
        }
    };
    int n = 0;
    auto* go = t.engine->CreateObject("thing");
    auto* p = go->AddComponent<Probe>();
    p->StartSequence(Counter::Parent(&n));
    EXPECT_EQ(n, 10000);
}

TEST(Random, RangesStayInsideTheirBoundsAndSeedRepeats) {
    TestEngine t;
    for (int i = 0; i < 1000; ++i) {
        int v = t.engine->RandomRange(2, 5);
        EXPECT_GE(v, 2);
        EXPECT_LT(v, 5);
        float f = t.engine->RandomRange(0.5f, 0.75f);
        EXPECT_GE(f, 0.5f);
        EXPECT_LE(f, 0.75f);
    }
    t.engine->Seed(7);
    int a = t.engine->RandomRange(0, 1000000);
    t.engine->Seed(7);
    EXPECT_EQ(t.engine->RandomRange(0, 1000000), a);
}

TEST(Scenes, LoadsObjectsFieldsAndReferencesFromAFile) {
    TestEngine t;
    ASSERT_TRUE(t.engine->LoadScene("EngineProbe"));
    EXPECT_EQ(t.engine->activeSceneName(), "EngineProbe");
    auto* a = t.engine->activeScene().roots[0]->GetComponent<Probe>();
    ASSERT_TRUE(a);
    EXPECT_EQ(a->label, "first");
    EXPECT_FLOAT_EQ(a->speed, 2.5f);
    ASSERT_TRUE(a->partner);
    EXPECT_EQ(a->partner->label, "second");
    ASSERT_EQ(a->others.size(), 2u);
    EXPECT_EQ(a->others[1]->name, "Second");
    EXPECT_EQ(Errors(), 0);
}

TEST(Scenes, AMalformedOrMissingFileGivesOneErrorAndLoadsNothing) {
    struct Case {
        const char* scene;
        const char* mentions;
    } cases[] = {
        {"BrokenJson", "line 4"},
        {"BadFieldType", "/objects/0/components/0/fields/speed"},
        {"UnknownComponent", "unknown component type 'NoSuchThing'"},
        {"DanglingRef", "no object or component with id 'ghost'"},
        {"NoSuchScene", "there is no scenes/NoSuchScene.json"},
    };
    for (auto& c : cases) {
        TestEngine t;
        ASSERT_TRUE(t.engine->LoadScene("EngineProbe"));
        size_t before = t.engine->activeScene().roots.size();
        EXPECT_FALSE(t.engine->LoadScene(c.scene)) << c.scene;
        EXPECT_EQ(Errors(), 1) << c.scene;
        EXPECT_EQ(pairs::test::ErrorsWith(c.mentions), 1) << c.scene << ": " << Log::Captured().back().text;
        if (std::string(c.scene) != "NoSuchScene") {
            EXPECT_EQ(pairs::test::ErrorsWith(std::string("scenes/") + c.scene + ".json"), 1) << "names the file";
        }
        EXPECT_EQ(t.engine->activeSceneName(), "EngineProbe");
        EXPECT_EQ(t.engine->activeScene().roots.size(), before);
        t.Frames(2);  // and the program goes on
    }
}

TEST(Scenes, AsyncLoadReportsProgressAndSwitchesInALaterFrame) {
    TestEngine t;
    auto op = t.engine->LoadSceneAsync("EngineProbe");
    EXPECT_FALSE(op->isDone);
    EXPECT_EQ(op->progress, 0);
    t.Frames(1);
    EXPECT_TRUE(op->isDone);
    EXPECT_EQ(op->progress, 1);
    EXPECT_EQ(t.engine->activeSceneName(), "EngineProbe");
}

// Loads asked for together: the latest wins, whatever mix of sync and async they are, and
// every caller's operation ends.
TEST(Scenes, OfLoadsAskedInOneFrameTheLastSwitchesInTheNextFrameAndTheOthersEnd) {
    struct Ask {
        const char* scene;
        bool async;
    };
    struct Case {
        const char* name;
        Ask first, second;
    } cases[] = {
        {"async, async", {"EngineProbe", true}, {"EmptyProbe", true}},
        {"async, sync", {"EngineProbe", true}, {"EmptyProbe", false}},
        {"sync, async", {"EngineProbe", false}, {"EmptyProbe", true}},
        {"sync, sync", {"EngineProbe", false}, {"EmptyProbe", false}},
    };
    for (auto& c : cases) {
        TestEngine t;
        ASSERT_TRUE(t.engine->LoadScene("AsksNothing")) << c.name;
        std::shared_ptr<AsyncOperation> ops[2];
        t.engine->PostToMainThread([&] {  // runs inside the next frame
            int i = 0;
            for (const Ask& a : {c.first, c.second}) {
                if (a.async) {
                    ops[i] = t.engine->LoadSceneAsync(a.scene);
                } else {
                    EXPECT_TRUE(t.engine->LoadScene(a.scene)) << c.name;
                }
                ++i;
            }
        });
        t.Frames(1);
        EXPECT_EQ(t.engine->activeSceneName(), "AsksNothing") << c.name << ": the frame that asked ends on its scene";
        t.Frames(1);
        EXPECT_EQ(t.engine->activeSceneName(), "EmptyProbe") << c.name;
        t.Frames(3);
        EXPECT_EQ(t.engine->activeSceneName(), "EmptyProbe") << c.name << ": the earlier load never comes in after";
        if (ops[0]) {
            EXPECT_TRUE(ops[0]->isDone && ops[0]->failed) << c.name << ": the dropped load ends";
        }
        if (ops[1]) {
            EXPECT_TRUE(ops[1]->isDone && !ops[1]->failed) << c.name;
        }
        EXPECT_EQ(Errors(), 0) << c.name;
    }
}

namespace {
// Asks for EngineProbe from its Awake, as a scene that moves on at once would.
class AskOnAwake : public Component {
public:
    static constexpr std::string_view kTypeName = "TestAskOnAwake";
    static bool asksAsync;  // per run, below
    void Awake() override {
        if (asksAsync) engine().LoadSceneAsync("EngineProbe");
        else engine().LoadScene("EngineProbe");
    }
    void Start() override { Log::Info("asker started"); }
};
bool AskOnAwake::asksAsync = PerRunStart(AskOnAwake::asksAsync, false);
PLATFORM_REGISTER_COMPONENT(AskOnAwake);

// Where each of the given log lines first appears.
std::vector<size_t> LogOrder(std::initializer_list<std::string> lines) {
    std::vector<size_t> at;
    for (auto& want : lines) {
        auto& log = Log::Captured();
        auto it = std::find_if(log.begin(), log.end(), [&](const LogEntry& e) { return e.text == want; });
        at.push_back(size_t(it - log.begin()));
    }
    return at;
}
}  // namespace

// A scene that asks for another while it is being created still has its first frame: the
// switch never happens inside the one that is bringing it in.
TEST(Scenes, ALoadAskedWhileASceneIsCreatedWaitsForThatScenesFirstFrame) {
    struct Case {
        const char* name;
        bool askerLoadedAsync;  // in a frame's scene step, or at once outside a frame
        bool asksAsync;
    } cases[] = {
        {"loaded at once, asks sync", false, false},
        {"loaded at once, asks async", false, true},
        {"loaded in a frame, asks sync", true, false},
        {"loaded in a frame, asks async", true, true},
    };
    for (auto& c : cases) {
        TestEngine t;
        AskOnAwake::asksAsync = c.asksAsync;
        if (c.askerLoadedAsync) {
            t.engine->LoadSceneAsync("AsksOnAwake");
            t.Frames(1);
        } else {
            ASSERT_TRUE(t.engine->LoadScene("AsksOnAwake")) << c.name;
        }
        EXPECT_EQ(t.engine->activeSceneName(), "AsksOnAwake") << c.name;
        t.Frames(3);
        EXPECT_EQ(t.engine->activeSceneName(), "EngineProbe") << c.name;
        auto at = LogOrder({"Scene 'AsksOnAwake' loaded", "asker started", "Scene 'EngineProbe' loaded"});
        EXPECT_TRUE(at[0] < at[1] && at[1] < at[2] && at[2] < Log::Captured().size())
            << c.name << ": the asker starts before it is replaced";
        EXPECT_EQ(Errors(), 0) << c.name;
    }
}

TEST(Scenes, InstantiateCopiesSettingsNotStateAndRemapsInnerReferences) {
    TestEngine t;
    GameObject* tmpl = t.engine->LoadTemplate("ProbePair");
    ASSERT_TRUE(tmpl);
    auto* tp = tmpl->GetComponent<Probe>();
    tp->hits = 42;
    EXPECT_EQ(tp->awakes, 0) << "templates are never created in a scene";
    GameObject* copy = t.engine->Instantiate(*tmpl, {1, 2, 3}, {});
    auto* cp = copy->GetComponent<Probe>();
    EXPECT_EQ(cp->label, "outer");
    EXPECT_EQ(cp->hits, 0);
    EXPECT_EQ(cp->awakes, 1);
    ASSERT_TRUE(cp->partner);
    EXPECT_EQ(&cp->partner->gameObject(), copy->transform.GetChild(0)) << "points into the copy, not the template";
    EXPECT_EQ(copy->transform.position(), Vector3(1, 2, 3));
    EXPECT_EQ(Errors(), 0);
}

TEST(Scenes, SurvivorsOfASceneLoadKeepTheirComponents) {
    TestEngine t;
    auto* keep = t.engine->CreateObject("keeper");
    auto* p = keep->AddComponent<Probe>();
    t.engine->DontDestroyOnLoad(keep);
    Ref<Probe> r(p);
    ASSERT_TRUE(t.engine->LoadScene("EngineProbe"));
    t.Frames(1);
    EXPECT_TRUE(r);
    EXPECT_EQ(p->destroys, 0);
}

TEST(Prefs, ACorruptFileIsLoggedReadAsEmptyAndReplacedByTheNextWrite) {
    auto dir = pairs::test::MakeTempDir("prefs");
    {
        std::ofstream(dir / "prefs.json") << "{ this is not json";
    }
    Log::SetStderr(false);
    Log::ClearCapture();
    Prefs p(dir / "prefs.json");
    EXPECT_EQ(Errors(), 1);
    EXPECT_EQ(p.GetInt("music", 7), 7);
    p.SetInt("music", 0);
    p.SetString("language", "DE");
    Prefs again(dir / "prefs.json");
    EXPECT_EQ(again.GetInt("music", 7), 0);
    EXPECT_EQ(again.GetString("language"), "DE");
    EXPECT_EQ(Errors(), 1);
    EXPECT_FALSE(std::filesystem::exists(dir / "prefs.json.tmp"));
    std::filesystem::remove_all(dir);
}

TEST(Prefs, OnlyAChangeIsWritten) {
    auto dir = pairs::test::MakeTempDir("prefs");
    Prefs p(dir / "prefs.json");
    struct Step {
        const char* name;
        std::function<void()> act;
        bool writes;
    };
    const Step steps[] = {
        {"a new key", [&] { p.SetInt("music", 1); }, true},
        {"the same value", [&] { p.SetInt("music", 1); }, false},
        {"another value", [&] { p.SetInt("music", 0); }, true},
        {"the same number as text", [&] { p.SetString("music", "0"); }, true},
        {"the same text", [&] { p.SetString("music", "0"); }, false},
        {"a number again", [&] { p.SetInt("music", 0); }, true},
        {"deleting a key that is not there", [&] { p.DeleteKey("language"); }, false},
        {"deleting one that is", [&] { p.DeleteKey("music"); }, true},
    };
    for (const auto& s : steps) {
        int before = p.writeCount();
        s.act();
        EXPECT_EQ(p.writeCount() - before, s.writes ? 1 : 0) << s.name;
    }
    p.SetString("language", "DE");
    Prefs again(dir / "prefs.json");
    EXPECT_EQ(again.GetString("language"), "DE");
    EXPECT_FALSE(again.HasKey("music"));
    std::filesystem::remove_all(dir);
}

namespace {
std::string FileText(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}
}  // namespace

// The game's store: a setter returns before the file is written, and the file still ends up
// with every change, merged with what another copy wrote meanwhile.
TEST(Prefs, WrittenInTheBackgroundASetterDoesNotWaitForTheFile) {
    auto dir = pairs::test::MakeTempDir("prefs");
    auto file = dir / "prefs.json";
    {
        Prefs first(file);
        first.SetInt("music", 0);
    }
    Prefs p(file);
    p.WriteInBackground();
    // Another copy of the game holds the file while it writes.
    int lock = ::open((dir / "prefs.json.lock").c_str(), O_RDWR | O_CREAT, 0644);
    ASSERT_GE(lock, 0);
    ASSERT_EQ(::flock(lock, LOCK_EX), 0);
    p.SetInt("launches", 5);  // with the lock taken, a write in place would wait here
    EXPECT_EQ(p.GetInt("launches"), 5) << "the value changes at once";
    EXPECT_EQ(FileText(file).find("launches"), std::string::npos) << "not written yet: the lock is held";
    EXPECT_EQ(p.writeCount(), 0);
    std::ofstream(file) << R"({"music": 0, "other": 3})";
    ::close(lock);
    p.Flush();
    EXPECT_EQ(p.writeCount(), 1);
    EXPECT_EQ(p.GetInt("other"), 3) << "what the other copy wrote is taken in";
    Prefs again(file);
    EXPECT_EQ(again.GetInt("launches"), 5);
    EXPECT_EQ(again.GetInt("other"), 3);
    EXPECT_EQ(again.GetInt("music", 1), 0);
    std::filesystem::remove_all(dir);
}

TEST(Prefs, BackgroundWritesLandInOrderAndTheLastGoesOutBeforeTheStoreDoes) {
    auto dir = pairs::test::MakeTempDir("prefs");
    auto file = dir / "prefs.json";
    {
        Prefs p(file);
        p.WriteInBackground();
        p.SetString("language", "DE");
        for (int i = 1; i <= 20; ++i) p.SetInt("launches", i);
        p.DeleteKey("language");
        p.SetInt("music", 0);
    }
    Prefs after(file);
    EXPECT_EQ(after.Keys(), (std::vector<std::string>{"launches", "music"}));
    EXPECT_EQ(after.GetInt("launches"), 20);
    {
        Prefs p(file);
        p.WriteInBackground();
        p.SetInt("launches", 21);
        p.DeleteAll();
        p.SetInt("music", 1);
        EXPECT_EQ(p.Keys(), (std::vector<std::string>{"music"}));
    }
    EXPECT_EQ(Prefs(file).Keys(), (std::vector<std::string>{"music"}));
    std::filesystem::remove_all(dir);
}

TEST(Prefs, AFailedBackgroundWriteKeepsItsChangeForTheNextWrite) {
    auto dir = pairs::test::MakeTempDir("prefs");
    auto blocker = dir / "data";
    std::ofstream(blocker) << "a file where the data folder should be";
    Log::SetStderr(false);
    Prefs p(blocker / "prefs.json");
    Log::ClearCapture();  // the read was refused too
    p.WriteInBackground();
    p.SetInt("launches", 2);
    p.Flush();
    EXPECT_EQ(Errors(), 1) << "the failed write is logged";
    EXPECT_EQ(p.writeCount(), 0);
    EXPECT_EQ(p.GetInt("launches"), 2);
    std::filesystem::remove(blocker);
    p.SetInt("music", 0);
    p.Flush();
    Prefs again(blocker / "prefs.json");
    EXPECT_EQ(again.GetInt("launches"), 2) << "the change of the failed write came along";
    EXPECT_EQ(again.GetInt("music", 1), 0);
    Log::SetStderr(true);
    std::filesystem::remove_all(dir);
}

namespace {
class TwoButtons : public Component {
public:
    static constexpr std::string_view kTypeName = "TestTwoButtons";
    int depth = 0;
    Rect a{0, 0, 100, 100}, b{200, 0, 100, 100};
    int pressedA = 0, pressedB = 0;
    GUIStyle style;
    void OnGUI() override {
        GUI::SetDepth(depth);
        if (GUI::Button(a, "A", style)) ++pressedA;
        if (GUI::Button(b, "B", style)) ++pressedB;
    }
};
PLATFORM_REGISTER_COMPONENT(TwoButtons);
}  // namespace

TEST(Gui, APressCountsOnReleaseOverTheSameButtonOnlyAndFrontControlsWin) {
    TestEngine t;
    auto* back = t.engine->CreateObject("back")->AddComponent<TwoButtons>();
    auto* front = t.engine->CreateObject("front")->AddComponent<TwoButtons>();
    front->depth = -10;
    back->depth = 5;
    front->b = {500, 0, 50, 50};  // only the back one has B here
    t.Frames(1);  // depths take effect from the next frame

    t.backend.Tap({50, 50});
    t.Frames(2);
    EXPECT_EQ(front->pressedA, 1);
    EXPECT_EQ(back->pressedA, 0) << "the front button used the press";

    // Down on A, up on B: nothing.
    t.backend.MouseDown({50, 50});
    t.Frames(1);
    t.backend.MouseUp({250, 50});
    t.Frames(1);
    EXPECT_EQ(front->pressedA, 1);
    EXPECT_EQ(back->pressedB, 0);
    EXPECT_EQ(back->pressedA, 0);

    // A press on B (only the back one has it there) reaches it.
    t.backend.Tap({250, 50});
    t.Frames(2);
    EXPECT_EQ(back->pressedB, 1);
}

TEST(Audio, OneShotsOverlapAndTheCurrentClipPausesAndResumes) {
    TestEngine t;
    auto clip = t.engine->LoadAudio("sounds/flip.wav");
    ASSERT_TRUE(clip);
    EXPECT_GT(clip->length, 0.05f);
    auto* src = t.engine->CreateObject("speaker")->AddComponent<AudioSource>();
    src->PlayOneShot(clip.get());
    src->PlayOneShot(clip.get(), 2);
    EXPECT_EQ(t.backend.CountSounds("flip"), 2);
    EXPECT_FLOAT_EQ(t.backend.sounds().back().volume, 2);
    EXPECT_FALSE(src->isPlaying()) << "one-shots are not the current clip";
    src->clip = clip;
    src->loop = true;
    src->Play();
    EXPECT_TRUE(src->isPlaying());
    src->Pause();
    EXPECT_FALSE(src->isPlaying());
    src->UnPause();
    EXPECT_TRUE(src->isPlaying());
    src->Stop();
    EXPECT_FALSE(src->isPlaying());
}

TEST(Rendering, SpritesGoThroughTheCameraAndRaysHitTheNearestActiveCollider) {
    TestEngine t(std::filesystem::path{}, 800, 400);
    ASSERT_TRUE(t.engine->LoadScene("EngineProbe"));
    auto* camObj = t.engine->CreateObject("camera");
    camObj->transform.localPosition = {0, 0, -10};
    auto* cam = camObj->AddComponent<Camera>();
    cam->orthographicSize = 1;  // 200 pixels per unit on a 400-pixel-high screen
    auto tex = t.engine->LoadTexture("textures/card_back.svg");
    auto make = [&](const char* name, float x, float z) {
        auto* go = t.engine->CreateObject(name);
        go->transform.localPosition = {x, 0, z};
        auto* s = go->AddComponent<Sprite>();
        s->texture = tex;
        s->size = {0.5f, 0.5f};
        auto* b = go->AddComponent<BoxCollider>();
        b->size = {0.5f, 0.5f, 0};
        return go;
    };
    auto* far = make("far", 0, 1);
    auto* nearer = make("near", 0.1f, 0);
    t.Frames(1);
    auto& cmds = t.backend.lastFrame().commands;
    ASSERT_EQ(cmds.size(), 2u);
    EXPECT_EQ(cmds[0].corners[0], Vector2(400 - 50, 200 - 50)) << "the far one is drawn first";
    EXPECT_EQ(cmds[1].corners[2], Vector2(400 + 20 + 50, 200 + 50));

    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(cam->ScreenPointToRay({400, 200, 0}), hit));
    EXPECT_EQ(&hit.collider->gameObject(), nearer);
    nearer->SetActive(false);
    ASSERT_TRUE(Physics::Raycast(cam->ScreenPointToRay({400, 200, 0}), hit));
    EXPECT_EQ(&hit.collider->gameObject(), far);
    EXPECT_FALSE(Physics::Raycast(cam->ScreenPointToRay({10, 10, 0}), hit));
}

namespace {
// Notes the screen size it is told about, and whether a GUI pass came before the news.
class ScreenProbe : public Component {
public:
    static constexpr std::string_view kTypeName = "TestScreenProbe";
    std::vector<Vector2> told;
    bool guiSeenBeforeNews = false;
    uint64_t lastGuiFrame = 0;
    void OnScreenSizeChanged() override {
        told.push_back(Engine::Get().backend().ScreenSize());
        guiSeenBeforeNews = guiSeenBeforeNews || lastGuiFrame == Engine::Get().frameCount();
    }
    void OnGUI() override { lastGuiFrame = Engine::Get().frameCount(); }
};
PLATFORM_REGISTER_COMPONENT(ScreenProbe);
}  // namespace

TEST(Screen, EveryCreatedComponentHearsOfEachChangeOnceBeforeTheFramesGuiPasses) {
    TestEngine t;
    auto* active = t.engine->CreateObject("active")->AddComponent<ScreenProbe>();
    auto* inactiveObj = t.engine->CreateObject("inactive");
    auto* inactive = inactiveObj->AddComponent<ScreenProbe>();
    inactiveObj->SetActive(false);
    t.Frames(2);
    EXPECT_TRUE(active->told.empty()) << "no change, no news";
    const uint64_t serial = t.engine->screenSizeSerial();

    t.backend.SetScreenSize(600, 1000);
    t.backend.Tap({300, 500});  // a press in the frame of the change sees the new layout
    t.Frames(1);
    t.backend.SetScreenSize(600, 1000);  // the same size again is no change
    t.Frames(2);
    t.backend.SetScreenSize(800, 480);
    t.Frames(1);

    const std::vector<Vector2> want = {{600, 1000}, {800, 480}};
    EXPECT_EQ(active->told, want);
    EXPECT_EQ(inactive->told, want) << "laid out again before it is shown again";
    EXPECT_FALSE(active->guiSeenBeforeNews);
    EXPECT_EQ(t.engine->screenSizeSerial(), serial + 2);
    EXPECT_EQ(t.engine->screenSize(), (Vector2{800, 480}));
}
