// The table of live objects behind Ref handles.
#include "platform/Object.h"

namespace platform {
namespace {
// Constructors claim a slot, taking the most recently freed one first, and destructors empty it
// and raise its generation. IsAlive compares a handle's copied slot and generation with the table,
// so a handle to a freed object fails even after its slot is reused.
struct Slot {
    Object* ptr = nullptr;
    uint32_t generation = 1;
};
struct Table {
    std::vector<Slot> slots{Slot{}};  // slot 0 is never used
    std::vector<uint32_t> free;
    size_t live = 0;
};
Table& table() {
    static Table t;
    return t;
}
}  // namespace

Object::Object() {
    auto& t = table();
    if (!t.free.empty()) {
        slot_ = t.free.back();
        t.free.pop_back();
    } else {
        slot_ = uint32_t(t.slots.size());
        t.slots.push_back({});
    }
    t.slots[slot_].ptr = this;
    generation_ = t.slots[slot_].generation;
    ++t.live;
}

Object::~Object() {
    auto& t = table();
    t.slots[slot_].ptr = nullptr;
    // Handles holding slot 3, generation 1 stop matching here, before slot 3 can go to a new
    // object at generation 2.
    ++t.slots[slot_].generation;
    t.free.push_back(slot_);
    --t.live;
}

bool Object::IsAlive(uint32_t slot, uint32_t generation) {
    auto& t = table();
    return slot < t.slots.size() && t.slots[slot].generation == generation && t.slots[slot].ptr;
}

size_t Object::LiveCount() { return table().live; }

void MarkDestroyPending(Object& o) { o.destroyPending_ = true; }

}  // namespace platform
