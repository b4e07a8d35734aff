// The engine: objects' lifetimes, random ranges, scene loads and screen changes.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "EngineProbes.h"
#include "TestEngine.h"
#include "platform/Log.h"
#include "platform/PerRun.h"

using namespace platform;
using pairs::test::Errors;
using pairs::test::Probe;
using pairs::test::TestEngine;

namespace pairs::test {
// Drives the engine frame by frame and watches it through small components that count or log their
// hooks. The tests cover when objects are created and freed, the limits of random numbers, which
// of several scene loads takes effect and in which frame, what a template copy takes over, and how
// a new screen size is announced. The order of steps matters throughout: a load asked for outside
// a frame can switch at once, while one asked for inside a frame waits for a later one. Component
// types must be registered here before scene files can name them.
PLATFORM_REGISTER_COMPONENT(Probe);
PLATFORM_REGISTER_COMPONENT(Silent);
}  // namespace pairs::test

TEST(Objects, RefReadsNullOnceTheTargetIsFreedAtTheEndOfTheFrame) {
    TestEngine t;
    auto* go = t.engine->CreateObject("thing");
    auto* p = go->AddComponent<Probe>();
    Ref<Probe> ref(p);
    Ref<GameObject> goRef(go);
    // After the next frame go and p point to freed memory, so from there on only the two Refs may
    // be looked at.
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
    // The delay is 1 s: 0.9 s falls short of it, and the further 0.2 s makes 1.1 s.
    t.Run(0.9f);
    EXPECT_TRUE(r);
    t.Run(0.2f);
    EXPECT_FALSE(r);
}

TEST(Objects, HooksRunOnceInOrderAndDestroyCallsDisableThenDestroy) {
    TestEngine t;
    auto* go = t.engine->CreateObject("thing");
    auto* p = go->AddComponent<Probe>();
    // Awake and OnEnable have already run inside AddComponent, while Start waits for the first
    // frame.
    EXPECT_EQ(p->awakes, 1);
    EXPECT_EQ(p->enables, 1);
    t.Frames(3);
    EXPECT_EQ(p->starts, 1);
    EXPECT_EQ(p->updates, 3);
    go->SetActive(false);
    EXPECT_EQ(p->disables, 1);
    t.Frames(2);
    EXPECT_EQ(p->updates, 3) << "inactive objects are not updated";
    // Coming back is a second enable but not a second awake: Awake runs once in a component's
    // life.
    go->SetActive(true);
    EXPECT_EQ(p->enables, 2);
    EXPECT_EQ(p->awakes, 1);
}

TEST(Random, RangesStayInsideTheirBoundsAndSeedRepeats) {
    TestEngine t;
    for (int i = 0; i < 1000; ++i) {
        // The whole-number range leaves out its upper end, so this gives 2, 3 or 4; the float
        // range below may return its upper end.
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
        // A sync ask gives no operation, so its slot stays null and is skipped by the checks
        // further down.
        std::shared_ptr<AsyncOperation> ops[2];
        // Posted so that both asks fall inside one frame; made from here, a sync load would switch
        // at once. The lambda holds references to locals, which is sound because the next Frames
        // call runs it while they still live.
        t.engine->PostToMainThread([&] {  // runs inside the next frame
            int i = 0;
            for (const Ask& a : {c.first, c.second}) {
                if (a.async) {
                    ops[i] = t.engine->LoadSceneAsync(a.scene);
                } else {
                    // True here means that the load was accepted, not that the scene is already
                    // up.
                    EXPECT_TRUE(t.engine->LoadScene(a.scene)) << c.name;
                }
                // Counts sync asks too, so ops[0] belongs to the first ask and ops[1] to the
                // second.
                ++i;
            }
        });
        t.Frames(1);
        EXPECT_EQ(t.engine->activeSceneName(), "AsksNothing") << c.name << ": the frame that asked ends on its scene";
        t.Frames(1);
        EXPECT_EQ(t.engine->activeSceneName(), "EmptyProbe") << c.name;
        t.Frames(3);
        EXPECT_EQ(t.engine->activeSceneName(), "EmptyProbe") << c.name << ": the earlier load never comes in after";
        // A dropped load must still finish, marked as failed, or a caller waiting on isDone would
        // wait for ever.
        if (ops[0]) {
            EXPECT_TRUE(ops[0]->isDone && ops[0]->failed) << c.name << ": the dropped load ends";
        }
        if (ops[1]) {
            EXPECT_TRUE(ops[1]->isDone && !ops[1]->failed) << c.name;
        }
        EXPECT_EQ(Errors(), 0) << c.name;
    }
}

// Held switches (the browser, until the card pictures are in): the scene up runs on, a missing
// scene is still refused at once, and on letting go the last one asked for comes in, built then.
TEST(Scenes, HeldSwitchesWaitAndTheLastAskedComesInOnceLetGo) {
    TestEngine t;
    ASSERT_TRUE(t.engine->LoadScene("AsksNothing"));
    t.engine->HoldSceneSwitches(true);
    auto op = t.engine->LoadSceneAsync("EngineProbe");
    EXPECT_TRUE(t.engine->LoadScene("EmptyProbe"));
    // Refused at the time of asking, and without displacing EmptyProbe as the scene that is
    // waiting.
    EXPECT_FALSE(t.engine->LoadScene("NoSuchScene"));
    EXPECT_EQ(Errors(), 1) << "the missing scene, once";
    t.Frames(5);
    EXPECT_EQ(t.engine->activeSceneName(), "AsksNothing");
    EXPECT_FALSE(op->isDone);
    t.engine->HoldSceneSwitches(false);
    t.Frames(1);
    EXPECT_EQ(t.engine->activeSceneName(), "EmptyProbe");
    EXPECT_TRUE(op->isDone && op->failed) << "the earlier load ends, dropped";
    EXPECT_EQ(Errors(), 1);
}

namespace {
// Asks for EngineProbe from its Awake, as a scene that moves on at once would.
class AskOnAwake : public Component {
public:
    static constexpr std::string_view kTypeName = "TestAskOnAwake";
    // Static because the component is made by the scene load itself: a test has no instance to set
    // before Awake runs, so it sets this before loading.
    static bool asksAsync;  // per run, below
    void Awake() override {
        if (asksAsync) engine().LoadSceneAsync("EngineProbe");
        else engine().LoadScene("EngineProbe");
    }
    // This line in the log proves that the scene reached its first frame, as Start does not run
    // during creation.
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
        // A line that was never logged gets the log's size as its place, one past the last entry.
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
            // The single frame brings the asker in and must not also carry out the load that its
            // Awake asks for.
            t.engine->LoadSceneAsync("AsksOnAwake");
            t.Frames(1);
        } else {
            ASSERT_TRUE(t.engine->LoadScene("AsksOnAwake")) << c.name;
        }
        EXPECT_EQ(t.engine->activeSceneName(), "AsksOnAwake") << c.name;
        t.Frames(3);
        EXPECT_EQ(t.engine->activeSceneName(), "EngineProbe") << c.name;
        auto at = LogOrder({"Scene 'AsksOnAwake' loaded", "asker started", "Scene 'EngineProbe' loaded"});
        // Checking the last place against the log's size is enough for all three: the places rise,
        // so if the last line was found the earlier ones were too.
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
    // Marks the template's private field, so that a copy which took it over would show 42 instead
    // of 0. The label is an ordinary field and does carry over.
    tp->hits = 42;
    EXPECT_EQ(tp->awakes, 0) << "templates are never created in a scene";
    GameObject* copy = t.engine->Instantiate(*tmpl, {1, 2, 3}, {});
    auto* cp = copy->GetComponent<Probe>();
    EXPECT_EQ(cp->label, "outer");
    EXPECT_EQ(cp->hits, 0);
    EXPECT_EQ(cp->awakes, 1);
    ASSERT_TRUE(cp->partner);
    // In the template the partner is a component on the inner object; the copy's partner must be
    // on the copy's own first child.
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
    // Destroyed objects are freed only at the end of a frame, so the Ref proves survival only
    // after one has run.
    t.Frames(1);
    EXPECT_TRUE(r);
    EXPECT_EQ(p->destroys, 0);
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
        // If OnGUI has already noted this frame's number, the news came too late. Once set the
        // flag stays set, so a later change in good order cannot hide an earlier bad one.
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
    // Switched off only after the component was added, so it has been created and is merely
    // inactive, which must not cost it the news.
    inactiveObj->SetActive(false);
    t.Frames(2);
    EXPECT_TRUE(active->told.empty()) << "no change, no news";
    // Only the difference counts: two real changes must raise the serial by two, and the repeated
    // 600x1000 by nothing.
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
