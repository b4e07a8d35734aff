// Timed sequences.
#include <gtest/gtest.h>

#include <vector>

#include "EngineProbes.h"
#include "TestEngine.h"
#include "platform/Sequence.h"

using namespace platform;
using pairs::test::Probe;
using pairs::test::TestEngine;

// Follows the marks the probe records: none by 0.4 s, one stamped between 0.5 and 0.55 s by 0.6 s,
// and three by 1.1 s.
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
    // Stops inside the first 1 s wait, so Destroy meets a suspended sequence.
    t.Run(0.2f);
    t.engine->Destroy(go);
    t.Frames(1);
    EXPECT_EQ(t.engine->sequences().RunningCount(), 0u);
    // Longer than the 1.8 s or so left of both waits, so a surviving frame would resume here.
    t.Run(2);
}

TEST(Sequences, ADisabledComponentsSequencesRunOnAndAnInactiveObjectsWait) {
    TestEngine t;
    auto* go = t.engine->CreateObject("thing");
    auto* p = go->AddComponent<Probe>();

    // Merely disabled: the sequence still belongs to a live component and keeps its time.
    p->StartSequence(p->WaitTwice(0.5f, 0.5f));
    p->SetEnabled(false);
    // Past the first wait, at 0.5 s, but short of the second, at 1.0 s: exactly one mark.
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
    // Read before reactivating, so a mark stamped during the pause would fail the comparison
    // below.
    double back = t.engine->time();
    go->SetActive(true);
    // One frame ends the overdue first wait only; the second still needs its own 0.5 s, which the
    // 0.6 s run covers.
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
            // Each child ends without suspending, so resuming the parent by nested calls would
            // pile up 10000 levels.
            for (int i = 0; i < 10000; ++i) co_await Child(n);
        }
    };
    int n = 0;
    auto* go = t.engine->CreateObject("thing");
    auto* p = go->AddComponent<Probe>();
    p->StartSequence(Counter::Parent(&n));
    // No frame has run since StartSequence, so the whole chain must finish inside that call.
    EXPECT_EQ(n, 10000);
}
