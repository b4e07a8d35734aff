// A picture that can be dealt onto a card.
#include "game/Picture.h"
#include "platform/TypeFields.h"

namespace pairs {

void Picture::Describe(platform::TypeBuilder<Picture>& t) {
    t.Base<CheckedBehaviour>();
    t.Field("sprites", &Picture::sprites);
}
PLATFORM_REGISTER_COMPONENT(Picture);

bool Picture::ContainsObject(const platform::GameObject* obj) const {
    if (!obj) return false;
    // Empty slots are skipped before gameObject() is called on them.
    for (auto& s : sprites)
        if (s && &s->gameObject() == obj) return true;
    return false;
}

}  // namespace pairs
