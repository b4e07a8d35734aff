#pragma once
// A picture that can be dealt onto a card.
#include "framework/CheckedBehaviour.h"
#include "platform/Array.h"
#include "platform/Rendering.h"

namespace pairs {

// A picture that can be dealt onto a card: the sprites that make it up.
class Picture : public CheckedBehaviour {
public:
    static constexpr std::string_view kTypeName = "Picture";
    static void Describe(platform::TypeBuilder<Picture>& t);

    platform::Array<platform::Ref<platform::Sprite>> sprites;

    // Whether obj carries one of the picture's sprites.
    bool ContainsObject(const platform::GameObject* obj) const;
};

}  // namespace pairs
