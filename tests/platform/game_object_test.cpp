// Scene objects: components and transforms.
#include <gtest/gtest.h>

#include "EngineProbes.h"
#include "TestEngine.h"

using namespace platform;
using pairs::test::Probe;
using pairs::test::Silent;
using pairs::test::TestEngine;

// Checks how objects find components and pass messages down the tree, and how a child's place in
// the world follows from its parent.
TEST(Objects, ComponentsAreFoundByBaseTypeOnChildrenAndBroadcastSkipsOthers) {
    TestEngine t;
    auto* root = t.engine->CreateObject("root");
    auto* child = t.engine->CreateObject("child");
    child->transform.SetParent(root);
    auto* p = child->AddComponent<Probe>();
    root->AddComponent<Silent>();
    EXPECT_EQ(root->GetComponentInChildren<Probe>(), p);
    // Every component matches the base type, and the search looks at the root itself before its
    // children, so the root's Silent wins over the child's Probe.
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
    // Parent place plus scale times local place: 1 + 2 * 0.5 = 2, 2 + 2 * 0 = 2 and 0 + 2 * -0.1 =
    // -0.2.
    EXPECT_EQ(child->transform.position(), Vector3(2, 2, -0.2f));
    child->transform.SetPosition({0, 0, 0});
    // The way back: (0 - 1) / 2 = -0.5 and (0 - 2) / 2 = -1.
    EXPECT_EQ(child->transform.localPosition, Vector3(-0.5f, -1, 0));
}
