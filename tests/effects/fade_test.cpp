// The fade over the table, played from a scene with the game's own shade template.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>

#include "TestEngine.h"
#include "effects/FadeInOutEffect.h"
#include "framework/Assets.h"
#include "platform/Rendering.h"
#include "platform/TypeFields.h"

namespace pairs::test {
namespace {

using platform::Json;

// One look at the scene after a frame. The effect has its own flag because its object outlives the
// shade by about 0.1 s, so an empty alpha does not yet mean that the run is over.
struct Sample {
    double time;
    std::optional<float> alpha;  // none once the shade is gone
    bool effectAlive;
};

class FadeFixture {
public:
    // fields: the effect's settings that differ from a new component's.
    // shadeTemplate: the game's shade, or one written here (see PlainShade below).
    explicit FadeFixture(const Json& fields, const std::string& shadeTemplate = "FadeShade")
        : assets_(MakeTempDir("fade-assets")) {
        Json f = fields;
        f["prefabShade"] = {{"template", shadeTemplate}};
        // A shade with nothing drawn on it: a scene object without a sprite.
        std::filesystem::create_directories(assets_ / "resources");
        std::ofstream(assets_ / "resources" / "PlainShade.json") << Json{{"objects", {{{"name", "PlainShade"}}}}}.dump(1);
        Json doc = {{"objects",
                     {{{"name", "Fade"},
                       {"position", {1, 2, -5}},
                       {"components", {{{"type", "FadeInOutEffect"}, {"fields", f}}}}}}}};
        std::filesystem::create_directories(assets_ / "scenes");
        std::ofstream(assets_ / "scenes" / "FadeTest.json") << doc.dump(1);
        t = std::make_unique<TestEngine>(std::filesystem::path{}, 800, 480, assets_);
        EXPECT_TRUE(t->engine->LoadScene("FadeTest"));
        effect = t->engine->FindObjectOfType<FadeInOutEffect>();
    }
    ~FadeFixture() {
        t.reset();
        std::error_code ec;
        std::filesystem::remove_all(assets_, ec);
    }
    // Runs frames of dt until both are gone (or a limit), sampling after each frame.
    std::vector<Sample> Play(float dt, float limit = 10) {
        std::vector<Sample> out;
        while (t->engine->time() < limit) {
            t->engine->Step(dt);
            if (!shade && effect) shade = effect->Shade();
            shadeMade = shadeMade || shade;
            std::optional<float> a;
            if (shade) {
                auto* sprite = shade->GetComponent<platform::Sprite>();
                a = sprite ? sprite->color.a : 0.f;
            }
            out.push_back({t->engine->time(), a, bool(effect)});
            if (!a && !effect) break;
        }
        return out;
    }
    platform::Ref<platform::GameObject> shade;
    bool shadeMade = false;
    platform::Ref<FadeInOutEffect> effect;
    std::unique_ptr<TestEngine> t;

private:
    std::filesystem::path assets_;
};

// The first sample time at which pred holds, or -1.
template <class P>
double FirstTime(const std::vector<Sample>& s, P pred) {
    for (auto& x : s)
        if (pred(x)) return x.time;
    return -1;
}

TEST(FadeInOutEffect, TimelineBySettings) {
    struct Case {
        const char* name;
        Json fields;
        float dt;
        float low, high;             // the alphas it moves between
        double fullAt, clearAt;      // when the shade first reaches high, when it is gone
        int errors;
    };
    // Full strength comes after the fade in, and the shade goes after all three phases. Custom
    // times: 0.5, then 0.5 + 0.25 + 2 = 2.75. With frames of 1.5 s the first sample is at 1.5,
    // still faded out, and the second at 3.0 is full. Equal alphas skip both fades, which leaves
    // the one second of the hold.
    const Case cases[] = {
        {"defaults", Json::object(), 0.01f, 0, 1, 1.0, 3.0, 0},
        {"custom alphas and times", {{"fadeInSec", 0.5}, {"idleSec", 0.25}, {"fadeOutSec", 2}, {"fadedOutAlpha", 0.2},
                                      {"fadedInAlpha", 0.7}}, 0.01f, 0.2f, 0.7f, 0.5, 2.75, 0},
        // A frame longer than the fade: the second frame is already at full strength.
        {"slow frames", Json::object(), 1.5f, 0, 1, 3.0, 7.5, 0},
        // Equal alphas: reported, shown unchanged for the hold, then removed.
        {"equal alphas", {{"fadedOutAlpha", 0.5}, {"fadedInAlpha", 0.5}}, 0.01f, 0.5f, 0.5f, 0.0, 1.0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FadeFixture f(c.fields);
        ASSERT_TRUE(f.effect);
        auto samples = f.Play(c.dt);
        ASSERT_FALSE(samples.empty());
        ASSERT_TRUE(samples.front().alpha);
        EXPECT_FLOAT_EQ(*samples.front().alpha, c.low) << "starts faded out";
        if (c.dt > 1) {
            ASSERT_GE(samples.size(), 2u);
            EXPECT_FLOAT_EQ(*samples[1].alpha, c.high) << "jumps straight to full";
        }
        // An exact comparison: it holds because the fade ends on the set value itself and does not
        // just come near it. A result of -1 would fail the checks that follow.
        double full = FirstTime(samples, [&](const Sample& s) { return s.alpha && *s.alpha == c.high; });
        double cleared = FirstTime(samples, [](const Sample& s) { return !s.alpha; });
        double removed = FirstTime(samples, [](const Sample& s) { return !s.effectAlive; });
        EXPECT_NEAR(full, c.fullAt, c.dt * 1.5 + 1e-4);
        EXPECT_NEAR(cleared, c.clearAt, 3 * c.dt + 1e-4);
        // At 1.5 s a frame, the gap of 0.1 s between shade and effect is too short to be measured,
        // so only their order is checked.
        if (c.dt < 0.1f) {
            EXPECT_NEAR(removed - cleared, 0.1, 2 * c.dt + 1e-4) << "the object follows the shade";
        } else {
            EXPECT_GE(removed, cleared);
        }
        for (auto& s : samples) {
            if (!s.alpha) continue;
            EXPECT_GE(*s.alpha, c.low - 1e-6f);
            EXPECT_LE(*s.alpha, c.high + 1e-6f);
        }
        EXPECT_EQ(ErrorsWith("fadedOutAlpha must be < fadedInAlpha"), c.errors);
        EXPECT_EQ(Errors(), c.errors);
    }
}

TEST(FadeInOutEffect, HalfWayThroughEachFadeTheAlphaIsHalfWay) {
    FadeFixture f(Json::object());
    auto samples = f.Play(0.01f);
    // Gives the alpha of the first sample at or after t, with a small margin for rounding in the
    // summed time. -1 stands for a shade that is gone or a time past the end, and no expected
    // alpha is near it.
    auto at = [&](double t) {
        for (auto& s : samples)
            if (s.time >= t - 1e-6) return s.alpha.value_or(-1);
        return -1.f;
    };
    // The default phases last one second each, so 0.5, 1.5 and 2.5 are their midpoints. The
    // tolerance of 0.02 is two frames' worth of change.
    EXPECT_NEAR(at(0.5), 0.5f, 0.02f);
    EXPECT_NEAR(at(1.5), 1.0f, 1e-6f);
    EXPECT_NEAR(at(2.5), 0.5f, 0.02f);
}

TEST(FadeInOutEffect, ShadeKeepsItsColourAndSitsJustBehindTheEffect) {
    FadeFixture f(Json::object());
    f.t->engine->Step(0.01f);
    ASSERT_TRUE(f.effect && f.effect->Shade());
    f.shade = f.effect->Shade();
    platform::GameObject* tpl = f.t->engine->LoadTemplate("FadeShade");
    ASSERT_NE(tpl, nullptr);
    platform::Color original = tpl->GetComponent<platform::Sprite>()->color;
    platform::Vector3 p = f.shade->transform.position();
    EXPECT_FLOAT_EQ(p.x, 1);
    EXPECT_FLOAT_EQ(p.y, 2);
    // The effect stands at z = -5 and the shade 0.01 further along z.
    EXPECT_FLOAT_EQ(p.z, -4.99f);
    // 300 steps of 0.01 s span the default run of three seconds. Alpha is left out of the
    // comparison because it is what the fade changes.
    for (int i = 0; i < 300 && f.shade; ++i) {
        platform::Color c = f.shade->GetComponent<platform::Sprite>()->color;
        ASSERT_EQ(c.r, original.r);
        ASSERT_EQ(c.g, original.g);
        ASSERT_EQ(c.b, original.b);
        f.t->engine->Step(0.01f);
    }
}

TEST(FadeInOutEffect, ZeroDurationsEndTheirPhaseAtOnce) {
    FadeFixture f({{"fadeInSec", 0}, {"idleSec", 0}, {"fadeOutSec", 0}});
    auto samples = f.Play(0.01f);
    ASSERT_GE(samples.size(), 2u);
    EXPECT_EQ(samples[0].alpha.value_or(-1), 1.f) << "a fade without length is full in its first frame";
    double cleared = FirstTime(samples, [](const Sample& s) { return !s.alpha; });
    // Rules out the -1 that FirstTime returns when the shade was never removed; the upper bound
    // alone would accept it.
    EXPECT_GT(cleared, 0);
    EXPECT_LT(cleared, 0.1);
}

// Nothing to fade on it, but its phases still take their time and the effect removes itself.
TEST(FadeInOutEffect, AShadeWithoutASpriteEndsOnTime) {
    FadeFixture f({}, "PlainShade");
    auto samples = f.Play(0.05f);
    ASSERT_FALSE(samples.empty());
    EXPECT_TRUE(f.shadeMade);
    double gone = FirstTime(samples, [](const Sample& s) { return !s.effectAlive; });
    EXPECT_GT(gone, 3.0) << "in 1 s, held 1 s, out 1 s";
    EXPECT_LT(gone, 3.3);
    EXPECT_FALSE(f.shade) << "and the shade removed";
}

TEST(FadeInOutEffect, TheSharedTemplateIsARealShade) {
    TestEngine t;
    Assets* assets = Assets::Instance();
    ASSERT_NE(assets, nullptr);
    ASSERT_TRUE(assets->prefabFadeInOutEffect);
    auto* fade = assets->prefabFadeInOutEffect->GetComponent<FadeInOutEffect>();
    ASSERT_NE(fade, nullptr);
    // Strictly less, since the effect reports equal values as an error.
    EXPECT_LT(fade->fadedOutAlpha, fade->fadedInAlpha);
    ASSERT_TRUE(fade->prefabShade);
    auto* sprite = fade->prefabShade->GetComponent<platform::Sprite>();
    ASSERT_NE(sprite, nullptr);
    EXPECT_TRUE(sprite->texture);
    // Large enough to cover the table of the widest screen the camera shows.
    EXPECT_GE(sprite->size.x, 10);
    EXPECT_GE(sprite->size.y, 10);
}

}  // namespace
}  // namespace pairs::test
