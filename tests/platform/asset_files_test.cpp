// Scenes read from their files.
#include <gtest/gtest.h>

#include <string>

#include "EngineProbes.h"
#include "TestEngine.h"
#include "platform/Log.h"

using namespace platform;
using pairs::test::Errors;
using pairs::test::Probe;
using pairs::test::TestEngine;

// Loads scene files by name and checks what the engine makes of them. A good file must give
// objects whose fields and references are filled in, with no error logged. A bad one must be
// refused with one error that tells where the trouble is, while the scene already up stays as it
// was.
TEST(Scenes, LoadsObjectsFieldsAndReferencesFromAFile) {
    TestEngine t;
    ASSERT_TRUE(t.engine->LoadScene("EngineProbe"));
    EXPECT_EQ(t.engine->activeSceneName(), "EngineProbe");
    // The probe type that the scene names is registered in engine_test.cpp, so that file has to be
    // linked into the same program.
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
        // A good scene goes up first, so that a failed load has something it could wrongly replace
        // or add to.
        ASSERT_TRUE(t.engine->LoadScene("EngineProbe"));
        size_t before = t.engine->activeScene().roots.size();
        EXPECT_FALSE(t.engine->LoadScene(c.scene)) << c.scene;
        EXPECT_EQ(Errors(), 1) << c.scene;
        EXPECT_EQ(pairs::test::ErrorsWith(c.mentions), 1) << c.scene << ": " << Log::Captured().back().text;
        // The missing scene is left out because the text expected above already holds its path.
        if (std::string(c.scene) != "NoSuchScene") {
            EXPECT_EQ(pairs::test::ErrorsWith(std::string("scenes/") + c.scene + ".json"), 1) << "names the file";
        }
        EXPECT_EQ(t.engine->activeSceneName(), "EngineProbe");
        EXPECT_EQ(t.engine->activeScene().roots.size(), before);
        t.Frames(2);  // and the program goes on
    }
}
