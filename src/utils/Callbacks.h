#pragma once
// Lists of callbacks, and subscriptions that leave them.
#include <algorithm>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace pairs {

// Ends one callback's membership in a list when it goes: destroyed, reset or assigned over.
// It may outlive the list, which is then left alone.
class Subscription {
public:
    Subscription() = default;
    Subscription(std::function<void()> remove) : remove_(std::move(remove)) {}
    Subscription(Subscription&& o) noexcept : remove_(std::exchange(o.remove_, nullptr)) {}
    Subscription& operator=(Subscription&& o) noexcept {
        if (this != &o) {
            Reset();
            remove_ = std::exchange(o.remove_, nullptr);
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { Reset(); }

    void Reset() {
        if (auto r = std::exchange(remove_, nullptr)) r();
    }
    explicit operator bool() const { return remove_ != nullptr; }

private:
    std::function<void()> remove_;
};

// A list of callbacks raised synchronously, in the order they were added. Add returns the
// subscription that keeps a callback in the list. A callback may end its own or others'
// subscriptions while the list is raised: removed ones are skipped, ones added meanwhile
// wait for the next raise.
template <class... Args>
class Callbacks {
public:
    using Fn = std::function<void(Args...)>;

    Callbacks() = default;
    // A list given a new value drops its old callbacks; their subscriptions then do nothing.
    Callbacks(Callbacks&& o) : state_(std::exchange(o.state_, std::make_shared<State>())) {}
    Callbacks& operator=(Callbacks&& o) {
        if (this != &o) state_ = std::exchange(o.state_, std::make_shared<State>());
        return *this;
    }
    Callbacks(const Callbacks&) = delete;
    Callbacks& operator=(const Callbacks&) = delete;

    [[nodiscard]] Subscription Add(Fn fn) {
        int h = AddItem(std::move(fn));
        return Subscription([weak = std::weak_ptr<State>(state_), h] {
            if (auto s = weak.lock()) std::erase_if(s->items, [h](const Item& i) { return i.handle == h; });
        });
    }
    // For a callback that stays as long as the list does.
    void AddForGood(Fn fn) { AddItem(std::move(fn)); }

    bool empty() const { return state_->items.empty(); }
    size_t size() const { return state_->items.size(); }

    void Raise(Args... args) {
        if (state_->items.empty()) return;
        auto keep = state_;  // a callback may replace the list itself
        auto snapshot = keep->items;
        for (auto& item : snapshot) {
            bool stillThere = std::any_of(keep->items.begin(), keep->items.end(),
                                          [&](const Item& i) { return i.handle == item.handle; });
            if (stillThere) item.fn(args...);
        }
    }

private:
    struct Item {
        int handle;
        Fn fn;
    };
    struct State {
        std::vector<Item> items;
        int nextHandle = 1;
    };
    int AddItem(Fn fn) {
        int h = state_->nextHandle++;
        state_->items.push_back({h, std::move(fn)});
        return h;
    }
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace pairs
