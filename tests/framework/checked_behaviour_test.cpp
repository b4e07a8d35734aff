// The checked component base's set-up, and the shared asset set loaded once.
#include <gtest/gtest.h>

#include "TestEngine.h"
#include "framework/Assets.h"
#include "framework/CheckedBehaviour.h"
#include "platform/Audio.h"
#include "platform/Rendering.h"
#include "platform/TypeFields.h"

using namespace pairs;
using platform::Array;
using platform::Log;
using platform::LogLevel;
using platform::Ref;
using pairs::test::TestEngine;

namespace {

// Records the order of initialisation and creation across a hierarchy.
std::vector<std::string> gOrder;

// Serves both the linking and the order checks. Its tag has no leave to be empty, so an object
// without one yields exactly one error, and its counter and gOrder together show that OnAwake ran
// once and when.
class InitProbe : public CheckedBehaviour {
public:
    static constexpr std::string_view kTypeName = "TestInitProbe";
    static void Describe(platform::TypeBuilder<InitProbe>& t) {
        t.Base<CheckedBehaviour>();
        t.Field("tag", &InitProbe::tag);
        // CanBeNull keeps an unset buddy out of the error list; without the flag the tests that
        // compare the whole list would have to expect a "buddy is null" line.
        t.Field("buddy", &InitProbe::buddy, CanBeNull);
        t.PrivateField("speaker", &InitProbe::speaker);
        // Set-up matches this required type against the type of the speaker field and links the
        // component it finds on the same object. If there is none, it logs the missing component
        // and leaves speaker empty.
        t.Requires<platform::AudioSource>();
    }
    std::string tag;
    Ref<InitProbe> buddy;
    Ref<platform::AudioSource> speaker;
    // Not named in Describe, so set-up does not see it and its starting 0 is not reported as an
    // unset value.
    int awakes = 0;

protected:
    void OnAwake() override {
        ++awakes;
        // An empty tag leaves "awake " with its trailing space, which is the entry the hierarchy
        // test expects for the child.
        gOrder.push_back("awake " + tag);
    }
};
PLATFORM_REGISTER_COMPONENT(InitProbe);

// The value 0 counts as "not set" for an enum field just as for an integer, and the message prints
// the number, "mood is 0", not the name None.
enum class Mood : int32_t { None = 0, Happy = 1 };

// One public field of every kind that the set-up check looks at, plus some it must skip.
class Settings : public CheckedBehaviour {
public:
    static constexpr std::string_view kTypeName = "TestSettings";
    static void Describe(platform::TypeBuilder<Settings>& t) {
        t.Base<CheckedBehaviour>();
        t.Field("count", &Settings::count);
        // Pairs like this one hold a value that would be reported, with the flag that permits it.
        // count and zeroOk both start at 0, but only count gets a line.
        t.Field("zeroOk", &Settings::zeroOk, CanBeZero);
        t.Field("mood", &Settings::mood);
        t.Field("offset", &Settings::offset);
        t.Field("offsetOk", &Settings::offsetOk, CanBeNegative);
        t.Field("ratio", &Settings::ratio);
        t.Field("title", &Settings::title);
        t.Field("titleOk", &Settings::titleOk, CanBeEmpty);
        t.Field("picture", &Settings::picture);
        t.Field("pictureOk", &Settings::pictureOk, CanBeNull);
        t.Field("items", &Settings::items);
        // Both flags are given because an empty array and a null element inside a filled one are
        // separate complaints, as the lines for items and holes show.
        t.Field("itemsOk", &Settings::itemsOk, CanBeEmpty | CanHaveNullElements);
        t.Field("holes", &Settings::holes);
        // Declared just like leftOut, yet only leftOut is expected in the error list, so the
        // difference between them comes from the scene data and not from this description.
        t.Field("nothing", &Settings::nothing);
        t.Field("leftOut", &Settings::leftOut);
        // From here to area the fields are of kinds the check passes over: the expected list has
        // no line for a bool, a 64-bit integer, a vector or a rectangle.
        t.Field("flag", &Settings::flag);
        t.Field("big", &Settings::big);
        t.Field("where", &Settings::where);
        t.Field("area", &Settings::area);
        // This field and the next three must stay silent for what they are and not for their
        // value: one hidden, one not serialized, one private, and one static that belongs to a
        // base of the class under test.
        t.Field("hidden", &Settings::hidden, HideInInspector);
        t.Field("transient", &Settings::transient, NonSerialized);
        t.PrivateField("secret", &Settings::secret);
        t.StaticField("perClass", &Settings::perClass);
    }
    int32_t count = 0;
    int32_t zeroOk = 0;
    Mood mood = Mood::None;
    // A half is exact in binary, so it prints as "-0.5" and the message can be compared as a whole
    // string.
    float offset = -0.5f;
    float offsetOk = -1;
    double ratio = 1;
    std::string title;
    std::string titleOk;
    std::shared_ptr<platform::Texture> picture;
    std::shared_ptr<platform::Texture> pictureOk;
    Array<Ref<platform::GameObject>> items{};
    Array<Ref<platform::GameObject>> itemsOk;
    Array<Ref<platform::GameObject>> holes;
    Array<Ref<platform::GameObject>> nothing;
    Array<Ref<platform::GameObject>> leftOut;  // not named in the scene file
    bool flag = false;
    int64_t big = 0;
    platform::Vector3 where;
    platform::Rect area;
    int32_t hidden = 0;
    int32_t transient = 0;
    int32_t secret = 0;
    static int32_t perClass;
};
int32_t Settings::perClass = 0;
PLATFORM_REGISTER_COMPONENT(Settings);

// Inherits a static it must not be checked for, and adds its own.
class MoreSettings : public Settings {
public:
    static constexpr std::string_view kTypeName = "TestMoreSettings";
    static void Describe(platform::TypeBuilder<MoreSettings>& t) {
        // Fields described by the base are checked too, ahead of the class's own, and their
        // messages carry the name TestMoreSettings because the component is of that class.
        t.Base<Settings>();
        t.StaticField("ownStatic", &MoreSettings::ownStatic);
    }
    static float ownStatic;
};
float MoreSettings::ownStatic = 0;
PLATFORM_REGISTER_COMPONENT(MoreSettings);

// Its count of 0 would be an error in an ordinary component, so a log without errors proves that
// the check was skipped and did not merely pass.
class LateComer : public CheckedBehaviour {
public:
    static constexpr std::string_view kTypeName = "TestLateComer";
    static void Describe(platform::TypeBuilder<LateComer>& t) {
        t.Base<CheckedBehaviour>();
        // The marker turns off only the settings check and linking; OnAwake still runs when the
        // component is added.
        t.Marker(CanBeAddedInRuntime);
        t.Field("count", &LateComer::count);
    }
    int32_t count = 0;
    int awakes = 0;

protected:
    void OnAwake() override { ++awakes; }
};
PLATFORM_REGISTER_COMPONENT(LateComer);

// Asks for audio sources and keeps all of them, in an array field it never shows.
class Speakers : public CheckedBehaviour {
public:
    static constexpr std::string_view kTypeName = "TestSpeakers";
    static void Describe(platform::TypeBuilder<Speakers>& t) {
        t.Base<CheckedBehaviour>();
        t.Requires<platform::AudioSource>();
        // The element type matches the required type, so set-up fills the array with the sources
        // it finds. Being private, the field gets no "array empty" line when there are none.
        t.PrivateField("speakers", &Speakers::speakers);
    }
    Array<Ref<platform::AudioSource>> speakers;
};
PLATFORM_REGISTER_COMPONENT(Speakers);

// Keeps the errors in the order they were logged and drops other levels. Comparing the whole
// result also catches an extra, repeated or misplaced message, which a search for single texts
// would miss.
std::vector<std::string> ErrorTexts() {
    std::vector<std::string> v;
    for (auto& e : Log::Captured())
        if (e.level == LogLevel::Error) v.push_back(e.text);
    return v;
}

}  // namespace

TEST(CheckedBehaviour, InitialisationSpreadsOverTheHierarchyAndEachStepRunsOnce) {
    TestEngine t;
    // The list is global and outlives a test, so entries from probes created earlier must go
    // before the scene is loaded.
    gOrder.clear();
    ASSERT_TRUE(t.engine->LoadScene("CheckedHierarchy"));
    auto& roots = t.engine->activeScene().roots;
    // The first root carries two probes, so the run covers two components on one object, one on a
    // child and one on a separate root.
    auto parentProbes = roots[0]->GetComponents<InitProbe>();
    ASSERT_EQ(parentProbes.size(), 2u);
    auto* child = roots[0]->transform.GetChild(0)->GetComponent<InitProbe>();
    auto* other = roots[1]->GetComponent<InitProbe>();
    for (auto* p : {parentProbes[0], parentProbes[1], child, other}) {
        EXPECT_TRUE(p->isInitializedForTests()) << p->tag;
        EXPECT_EQ(p->awakes, 1) << p->tag;
        EXPECT_TRUE(p->speaker) << p->tag << ": required component linked";
    }
    // Only the child's empty tag is reported, and only once, though four components ran.
    EXPECT_EQ(ErrorTexts(), std::vector<std::string>{
        "tag is empty in TestInitProbe on object Child. You should set some text for it in the Inspector"});
    // Creation order is the file's; each OnAwake runs at its own creation call.
    EXPECT_EQ(gOrder, (std::vector<std::string>{"awake a", "awake b", "awake ", "awake other"}));

    // A later call only relinks.
    auto* speaker = roots[0]->GetComponent<platform::AudioSource>();
    // The linked source is destroyed and replaced, with a frame run in between, so that a link
    // left over from the first set-up could not pass for the new one.
    t.engine->Destroy(speaker);
    t.Frames(1);
    auto* fresh = roots[0]->AddComponent<platform::AudioSource>();
    // The error about the child's tag from loading is still captured; without clearing it the
    // check for no new errors would fail.
    Log::ClearCapture();
    parentProbes[0]->InitCheckedBehaviour();
    EXPECT_EQ(parentProbes[0]->speaker.Get(), fresh);
    EXPECT_TRUE(ErrorTexts().empty());
    EXPECT_EQ(parentProbes[0]->awakes, 1);
}

TEST(CheckedBehaviour, EverySetupMessageOnRealFields) {
    TestEngine t;
    // Statics keep their values between tests in one process, so both are set to the value that
    // would be reported. perClass then shows that an inherited static is ignored, while ownStatic
    // gets its line.
    Settings::perClass = 0;
    MoreSettings::ownStatic = 0;
    ASSERT_TRUE(t.engine->LoadScene("CheckedSettings"));
    const std::string at = " in TestMoreSettings on object Knobs";
    std::vector<std::string> want = {
        "count is 0" + at + ". It can't be 0. You should set it to something != 0 in the Inspector",
        "mood is 0" + at + ". It can't be 0. You should set it to something != 0 in the Inspector",
        "offset is -0.5" + at + ". It can't be < 0. You should set it to something >= 0 in the Inspector",
        "title is empty" + at + ". You should set some text for it in the Inspector",
        "picture is null" + at + ". You should set it in the Inspector",
        "items array empty" + at + ". Make sure you have filled the array in Inspector",
        "A null element found in array holes" + at + ". Make sure you set up the links to all array elemens in Inspector",
        "leftOut array empty" + at + ". Make sure you have filled the array in Inspector",
        "ownStatic is 0" + at + ". It can't be 0. You should set it to something != 0 in the Inspector",
        "Component AudioSource is required by TestInitProbe on object Knobs but the component is missing",
        "tag is empty in TestInitProbe on object Knobs. You should set some text for it in the Inspector",
    };
    // The order counts: described fields in the order of Describe, base before derived, then the
    // probe on the same object, whose missing component is reported before its empty tag.
    EXPECT_EQ(ErrorTexts(), want);
    auto* probe = t.engine->activeScene().roots[0]->GetComponent<InitProbe>();
    EXPECT_FALSE(probe->speaker) << "a missing required component leaves the field empty";
}

TEST(CheckedBehaviour, AClassThatCanBeAddedAtRunTimeSkipsInitialisationWithAnInformationLine) {
    TestEngine t;
    auto* go = t.engine->CreateObject("late");
    auto* c = go->AddComponent<LateComer>();
    // Read straight after AddComponent with no frame run, so OnAwake must have been called inside
    // that call.
    EXPECT_EQ(c->awakes, 1);
    EXPECT_FALSE(c->isInitializedForTests());
    EXPECT_EQ(pairs::test::Errors(), 0) << "its zero count was not checked";
    EXPECT_EQ(Log::CountContaining("Component TestLateComer", LogLevel::Info), 1);
}

TEST(CheckedBehaviour, ACopyOfATemplateChecksItsSettingsAgain) {
    TestEngine t;
    platform::GameObject* tmpl = t.engine->LoadTemplate("CheckedProbe");
    ASSERT_TRUE(tmpl);
    auto* original = tmpl->GetComponent<InitProbe>();
    // Called by hand because loading a template does not run OnAwake, so nothing else would have
    // initialised it. The call logs the first tag error, which the counts below start from.
    original->InitCheckedBehaviour();  // as a template used directly is initialised
    ASSERT_TRUE(original->isInitializedForTests());
    const std::string message = "tag is empty in TestInitProbe on object ";
    EXPECT_EQ(pairs::test::ErrorsWith(message), 1);

    // Each copy starts uninitialised, whatever the template's state: its settings are
    // checked again and its required component is its own.
    for (int n = 1; n <= 2; ++n) {
        platform::GameObject* copy = t.engine->Instantiate(*tmpl);
        auto* probe = copy->GetComponent<InitProbe>();
        EXPECT_TRUE(probe->isInitializedForTests());
        EXPECT_EQ(probe->awakes, 1);
        // Compares with the source on the copy itself; a link carried over from the template would
        // point at the template's source and fail here.
        EXPECT_EQ(probe->speaker.Get(), copy->GetComponent<platform::AudioSource>());
        // The template accounts for one message and each copy adds one: 2 after the first copy, 3
        // after the second.
        EXPECT_EQ(pairs::test::ErrorsWith(message), 1 + n) << "copy " << n;
    }
    EXPECT_EQ(original->awakes, 0) << "a template never gets a creation call";
}

TEST(CheckedBehaviour, AnArrayFieldOfARequiredTypeTakesEveryComponentOfThatType) {
    TestEngine t;
    auto* go = t.engine->CreateObject("band");
    auto* first = go->AddComponent<platform::AudioSource>();
    auto* second = go->AddComponent<platform::AudioSource>();
    auto* band = go->AddComponent<Speakers>();
    // The sources come in the order they were added to the object, and the comparison depends on
    // it.
    EXPECT_EQ(band->speakers.items(), (std::vector<Ref<platform::AudioSource>>{first, second}));
    EXPECT_EQ(pairs::test::Errors(), 0);

    // A source added later is taken in when the links are refreshed.
    auto* third = go->AddComponent<platform::AudioSource>();
    // The refresh rebuilds the array and does not append to it: the result is three sources, not
    // the first two twice and then the third.
    band->InitCheckedBehaviour();
    EXPECT_EQ(band->speakers.items(), (std::vector<Ref<platform::AudioSource>>{first, second, third}));

    // None on the object: the missing-component line, and an empty array.
    auto* lonely = t.engine->CreateObject("lonely")->AddComponent<Speakers>();
    // The array exists but has no elements, so code that walks it needs no separate test for a
    // missing array.
    EXPECT_TRUE(lonely->speakers.HasValue());
    EXPECT_TRUE(lonely->speakers.empty());
    EXPECT_EQ(ErrorTexts(), std::vector<std::string>{
        "Component AudioSource is required by TestSpeakers on object lonely but the component is missing"});
}

TEST(Assets, TheSetIsLoadedAndCheckedOnceAcrossSceneLoads) {
    TestEngine t;
    Assets* a = Assets::Instance();
    ASSERT_TRUE(a);
    EXPECT_TRUE(a->isInitializedForTests());
    // The last captured line is shown to explain a failure; the test for an empty log is needed
    // because back() on an empty vector is undefined.
    EXPECT_EQ(pairs::test::Errors(), 0) << (Log::Captured().empty() ? "" : Log::Captured().back().text);
    EXPECT_EQ(a->audioCorrect.size(), 4u);
    EXPECT_TRUE(a->cardMemoryBack->GetComponent<platform::BoxCollider>());
    ASSERT_TRUE(t.engine->LoadScene("EngineProbe"));
    t.Frames(2);
    // The pointer is the same after another scene has loaded, so the set does not go away with the
    // scene it was first used in.
    EXPECT_EQ(Assets::Instance(), a);

    auto skin = a->guiSkin();
    ASSERT_TRUE(skin);
    EXPECT_EQ(a->guiSkin(), skin) << "the same copy every time";
    EXPECT_NE(skin, a->globalGuiSkin);
    int before = a->globalGuiSkin->customStyles[7].fontSize;
    // Adding 40 makes sure the copy's size differs from the original's, so a style shared between
    // the two skins would show in the next check.
    skin->customStyles[7].fontSize = before + 40;
    EXPECT_EQ(a->globalGuiSkin->customStyles[7].fontSize, before);
    EXPECT_EQ(a->globalGuiSkin->customStyles.size(), 30u);
}

TEST(Assets, AMissingTemplateOrComponentIsReported) {
    TestEngine t;
    // Deriving from SingletonPrefab lets the test call the lookup with a template name of its
    // choice, where Assets::Instance() offers no such parameter.
    struct Probe : SingletonPrefab {
        static Assets* From(const std::string& name) { return GetSingletonPrefabComponent<Assets>(name); }
    };
    EXPECT_EQ(Probe::From("NoSuchTemplate"), nullptr);
    EXPECT_EQ(pairs::test::ErrorsWith("Prefab 'NoSuchTemplate' has not been found in Resources folder!"), 1);
    // This template does load, so the lookup gets past the first failure and stops at the second,
    // the absent component. Both return null and log one error naming the template.
    EXPECT_EQ(Probe::From("CardBack"), nullptr);
    EXPECT_EQ(pairs::test::ErrorsWith("No 'Assets' component is attached to prefab 'CardBack'!"), 1);
}
