// Timed sequences as coroutines, and their scheduler.
#include "platform/Sequence.h"

#include <algorithm>
#include <string>

#include "platform/GameObject.h"
#include "platform/Log.h"

namespace platform {

// Runs coroutines without letting one frame resume another directly: the next handle goes on the
// scheduler's ready queue, which Run drains in a loop. A wait parks the innermost frame as the
// root's leaf along with its condition, so the queue empties and Run returns; a later Tick tests
// the condition and resumes that leaf. Parent and child share one root, so a chain waits as a
// unit. A frame that ends queues its parent, or without one marks the root done for Collect to
// destroy.
void Sequence::FinalAwaiter::await_suspend(handle self) noexcept {
    auto& p = self.promise();
    if (p.continuation) p.root->sched->ready_.push_back(p.continuation);
    else if (p.root) p.root->done = true;
}

// The child needs its root before it first runs, since its own waits and its end reach the
// scheduler through it.
void Sequence::await_suspend(handle parent) {
    auto& c = h_.promise();
    c.root = parent.promise().root;
    c.continuation = parent;
    c.root->sched->ready_.push_back(h_);
}

void Seconds::await_suspend(Sequence::handle h) {
    auto* r = h.promise().root;
    r->wait = SequenceRoot::Wait::Time;
    // Counted from the scheduler's clock: 0.5 seconds begun at now 2.0 end at the first tick with
    // now at 2.5 or later.
    r->untilTime = r->sched->now + seconds;
    r->leaf = h;
}

void NextFrame::await_suspend(Sequence::handle h) {
    auto* r = h.promise().root;
    r->wait = SequenceRoot::Wait::Frame;
    r->untilFrame = r->sched->frame + 1;
    r->leaf = h;
}

void Until::await_suspend(Sequence::handle h) {
    root = h.promise().root;
    root->wait = SequenceRoot::Wait::Predicate;
    root->predicate = pred;
    root->leaf = h;
}

void Until::await_resume() {
    // Rethrows inside the sequence what the predicate threw during Tick. root is null if the
    // predicate held at once and nothing was suspended.
    if (root && root->waitError) std::rethrow_exception(std::exchange(root->waitError, {}));
}

SequenceScheduler::~SequenceScheduler() { Clear(); }

void SequenceScheduler::Clear() {
    for (auto& e : roots_)
        if (e.frameHandle) e.frameHandle.destroy();
    roots_.clear();
}

void SequenceScheduler::Run(std::coroutine_handle<> h) {
    ready_.push_back(h);
    while (!ready_.empty()) {
        auto n = ready_.back();
        ready_.pop_back();
        n.resume();
    }
}

void SequenceScheduler::Finish(Entry& e) {
    if (e.frameHandle && e.frameHandle.promise().error) {
        try {
            std::rethrow_exception(e.frameHandle.promise().error);
        } catch (const std::exception& ex) {
            Log::Error(std::string("A timed sequence failed: ") + ex.what());
        } catch (...) {
            Log::Error("A timed sequence failed with an unknown error");
        }
    }
}

void SequenceScheduler::Start(Component* owner, Sequence seq) {
    if (!seq.valid() || seq.done()) return;
    Entry e;
    e.root = std::make_unique<SequenceRoot>();
    e.root->sched = this;
    e.root->owner = owner;
    e.frameHandle = seq.release();
    e.frameHandle.promise().root = e.root.get();
    auto h = e.frameHandle;
    // Taken before the move; the root is on the heap, so the pointer holds even if roots_ grows
    // during Run.
    SequenceRoot* r = e.root.get();
    roots_.push_back(std::move(e));
    Run(h);
    // Within a tick, erasing would shift the indexes Tick is walking, so its closing Collect does
    // it.
    if (r->done && !ticking_) Collect();
}

void SequenceScheduler::Tick(double t, uint64_t f) {
    now = t;
    frame = f;
    ticking_ = true;
    // Roots started during this tick wait for the next one.
    size_t n = roots_.size();
    for (size_t i = 0; i < n && i < roots_.size(); ++i) {
        SequenceRoot* r = roots_[i].root.get();
        if (!r || r->done || !r->leaf) continue;
        // A sequence waits while its object is inactive; a merely disabled component's go on.
        if (r->owner && (r->owner->IsDestroyPending() || !r->owner->gameObject().activeInHierarchy() ||
                         r->owner->gameObject().isTemplate()))
            continue;
        bool go = false;
        switch (r->wait) {
            // The end time is absolute, so it can pass while the object is inactive; the sequence
            // then resumes on the first tick after reactivation.
            case SequenceRoot::Wait::Time: go = now >= r->untilTime; break;
            case SequenceRoot::Wait::Frame: go = frame >= r->untilFrame; break;
            case SequenceRoot::Wait::Predicate:
                try {
                    go = r->predicate();
                } catch (...) {
                    r->waitError = std::current_exception();
                    go = true;
                }
                break;
            case SequenceRoot::Wait::None: break;
        }
        if (!go) continue;
        // The wait is cleared before resuming because the sequence may set its next one during
        // Run.
        auto leaf = std::exchange(r->leaf, {});
        r->wait = SequenceRoot::Wait::None;
        r->predicate = nullptr;
        Run(leaf);
    }
    ticking_ = false;
    Collect();
}

void SequenceScheduler::Collect() {
    for (auto& e : roots_)
        if (e.root && e.root->done) {
            if (e.frameHandle) {
                // The error lives in the promise, so it must be logged before the frame is
                // destroyed.
                Finish(e);
                e.frameHandle.destroy();
                e.frameHandle = {};
            }
            e.root.reset();
        }
    std::erase_if(roots_, [](const Entry& e) { return !e.root; });
}

void SequenceScheduler::StopAll(Component* owner) {
    // Unregister first, then destroy the frames, so nothing can resume a dying frame.
    std::vector<Sequence::handle> dying;
    for (auto& e : roots_)
        if (e.root && e.root->owner == owner) {
            dying.push_back(e.frameHandle);
            // With the handle emptied and the root done, Tick passes the entry over and Collect
            // drops it without a second destroy.
            e.frameHandle = {};
            e.root->done = true;
            e.root->leaf = {};
        }
    for (auto h : dying) h.destroy();
    if (!ticking_) std::erase_if(roots_, [](const Entry& e) { return !e.frameHandle; });
}

}  // namespace platform
