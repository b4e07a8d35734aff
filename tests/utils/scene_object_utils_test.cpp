// The scene object helpers.
#include "utils/SceneObjectUtils.h"

#include <gtest/gtest.h>

#include "TestEngine.h"
#include "platform/Rendering.h"

namespace pairs {
namespace {

using platform::Vector3;
using test::TestEngine;

// An interface some components implement, and a base class with two kinds below it.
struct Greeter {
    virtual ~Greeter() = default;
    virtual int Greet() const = 0;
};
class BaseProbe : public platform::Component {
public:
    static constexpr std::string_view kTypeName = "TestBaseProbe";
    static void Describe(platform::TypeBuilder<BaseProbe>& t) { t.Base<platform::Component>(); }
};
// A component with two parents: the Greeter part sits inside the same object as the component
// part, so a pointer to one may differ in address from a pointer to the other. Describe names
// BaseProbe as the base and leaves Greeter out, so a search by interface can't rely on the
// described bases.
class ProbeA : public BaseProbe, public Greeter {
public:
    static constexpr std::string_view kTypeName = "TestProbeA";
    static void Describe(platform::TypeBuilder<ProbeA>& t) { t.Base<BaseProbe>(); }
    int Greet() const override { return 1; }
};
class ProbeB : public BaseProbe, public Greeter {
public:
    static constexpr std::string_view kTypeName = "TestProbeB";
    static void Describe(platform::TypeBuilder<ProbeB>& t) { t.Base<BaseProbe>(); }
    int Greet() const override { return 2; }
};
class Plain : public platform::Component {
public:
    static constexpr std::string_view kTypeName = "TestPlainComponent";
    static void Describe(platform::TypeBuilder<Plain>& t) { t.Base<platform::Component>(); }
};
PLATFORM_REGISTER_COMPONENT(BaseProbe);
PLATFORM_REGISTER_COMPONENT(ProbeA);
PLATFORM_REGISTER_COMPONENT(ProbeB);
PLATFORM_REGISTER_COMPONENT(Plain);

// Plain is attached first so that a search that merely takes the first component gives a wrong
// answer. ProbeB goes on before ProbeA, which makes the expected order b, then a, the order of
// attachment rather than that of the class names.
TEST(SceneObjectUtils, ComponentsByBaseTypeAndInterface) {
    TestEngine t;
    auto* go = t.engine->CreateObject("mixed");
    go->AddComponent<Plain>();
    auto* b = go->AddComponent<ProbeB>();
    auto* a = go->AddComponent<ProbeA>();
    EXPECT_EQ(SceneObjectUtils::FindFirstComponentOfBaseTypeInObject<BaseProbe>(*go), b);
    EXPECT_EQ(SceneObjectUtils::FindComponentsOfBaseTypeInObject<BaseProbe>(*go), (std::vector<BaseProbe*>{b, a}));
    // ProbeB is attached earlier and shares the base, but it is a sibling of ProbeA, not a kind of
    // it, so the search has to pass over it.
    EXPECT_EQ(SceneObjectUtils::FindFirstComponentOfBaseTypeInObject<ProbeA>(*go), a);
    auto* empty = t.engine->CreateObject("empty");
    EXPECT_EQ(SceneObjectUtils::FindFirstComponentOfBaseTypeInObject<BaseProbe>(*empty), nullptr);
    EXPECT_TRUE(SceneObjectUtils::FindComponentsOfBaseTypeInObject<BaseProbe>(*empty).empty());

    EXPECT_EQ(SceneObjectUtils::GetInterfaceComponent<Greeter>(*go), static_cast<Greeter*>(b));
    // The overload that starts from a component searches that component's object: Plain is no
    // Greeter itself, and the answer is the ProbeB beside it.
    EXPECT_EQ(SceneObjectUtils::GetInterfaceComponent<Greeter>(*go->GetComponent<Plain>()), static_cast<Greeter*>(b));
    EXPECT_EQ(SceneObjectUtils::GetInterfaceComponent<Greeter>(*empty), nullptr);
}

// Each implementing component once: an object with three components, two of them greeters,
// lists both greeters and neither twice; disabled ones and inactive objects are left out.
TEST(SceneObjectUtils, FindObjectsOfInterfaceListsEachComponentOnce) {
    TestEngine t;
    auto* mixed = t.engine->CreateObject("mixed");
    mixed->AddComponent<Plain>();
    auto* b = mixed->AddComponent<ProbeB>();
    auto* a = mixed->AddComponent<ProbeA>();
    auto* other = t.engine->CreateObject("other")->AddComponent<ProbeA>();
    t.engine->CreateObject("off")->AddComponent<ProbeB>()->SetEnabled(false);
    auto* hidden = t.engine->CreateObject("hidden");
    hidden->AddComponent<ProbeA>();
    hidden->SetActive(false);
    t.engine->CreateObject("plain")->AddComponent<Plain>();

    auto found = SceneObjectUtils::FindObjectsOfInterface<Greeter>();
    // The vectors are compared in order: objects as they were created, and within one object its
    // components as they were attached.
    EXPECT_EQ(found, (std::vector<Greeter*>{b, a, other}));
}

// The position is set after the parent, so it is the place relative to that parent, whatever
// SetParent did to it before. The sprite is centred there: size {2, 2} at {4, 1} covers 3 to 5
// across and 0 to 2 up.
platform::GameObject* SpriteObject(TestEngine& t, const char* name, Vector3 pos, platform::Vector2 size,
                                  platform::GameObject* parent = nullptr) {
    auto* go = t.engine->CreateObject(name);
    if (parent) go->transform.SetParent(parent, false);
    go->transform.localPosition = pos;
    auto* s = go->AddComponent<platform::Sprite>();
    s->size = size;
    return go;
}

TEST(SceneObjectUtils, BoundsOfAnObjectWithItsChildren) {
    TestEngine t;
    auto* lone = t.engine->CreateObject("lone");
    lone->transform.localPosition = {3, 4, 1};
    Bounds b = SceneObjectUtils::GetBoundsOfObjectWithItsChildren(*lone);
    // With no renderer in the whole tree the result is a box of size zero at the object's
    // position, z included, not one at the origin.
    EXPECT_EQ(b.center, Vector3(3, 4, 1));
    EXPECT_EQ(b.size, Vector3(0, 0, 0));

    // No renderer, one child with one: the box holds the child's sprite and the parent's place.
    auto* parent = t.engine->CreateObject("parent");
    parent->transform.localPosition = {0, 0, 0};
    SpriteObject(t, "child", {4, 1, 0}, {2, 2}, parent);
    b = SceneObjectUtils::GetBoundsOfObjectWithItsChildren(*parent);
    // The child's sprite alone would start at x = 3; the parent's place at x = 0 pulls the corner
    // there.
    EXPECT_EQ(b.min(), Vector3(0, 0, 0));
    EXPECT_EQ(b.max(), Vector3(5, 2, 0));

    // A grandchild under a child without a sprite, and an inactive one, both count; the root's
    // own sprite starts the box.
    auto* root = SpriteObject(t, "root", {0, 0, 0}, {2, 2});
    auto* middle = t.engine->CreateObject("middle");
    middle->transform.SetParent(root, false);
    middle->transform.localPosition = {10, 0, 0};
    SpriteObject(t, "grandchild", {0, 5, 0}, {1, 1}, middle);
    auto* off = SpriteObject(t, "off", {-6, 0, 0}, {1, 1}, root);
    off->SetActive(false);
    b = SceneObjectUtils::GetBoundsOfObjectWithItsChildren(*root);
    // On the left the inactive sprite decides, -6 - 0.5 = -6.5, and below it is the root's own
    // sprite, 0 - 1 = -1. The grandchild stands at 10 + 0 and 0 + 5, so half its size gives 10.5
    // and 5.5 for the far corner.
    EXPECT_EQ(b.min(), Vector3(-6.5f, -1, 0));
    EXPECT_EQ(b.max(), Vector3(10.5f, 5.5f, 0));
}

}  // namespace
}  // namespace pairs
