#pragma once
#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

namespace pairs {

// A list of callbacks raised synchronously, in the order they were added. Add returns a
// handle for Remove. A callback may remove itself or others while the list is raised:
// removed ones are skipped, ones added meanwhile wait for the next raise.
template <class... Args>
class Callbacks {
public:
    using Fn = std::function<void(Args...)>;
    using Handle = int;

    Handle Add(Fn fn) {
        Handle h = nextHandle_++;
        items_.push_back({h, std::move(fn)});
        return h;
    }
    void Remove(Handle h) {
        std::erase_if(items_, [h](const Item& i) { return i.handle == h; });
    }
    bool empty() const { return items_.empty(); }
    size_t size() const { return items_.size(); }

    void Raise(Args... args) {
        if (items_.empty()) return;
        auto snapshot = items_;
        for (auto& item : snapshot) {
            bool stillThere = std::any_of(items_.begin(), items_.end(), [&](const Item& i) { return i.handle == item.handle; });
            if (stillThere) item.fn(args...);
        }
    }

private:
    struct Item {
        Handle handle;
        Fn fn;
    };
    std::vector<Item> items_;
    Handle nextHandle_ = 1;
};

}  // namespace pairs
