#pragma once
// Marks a sprite that can be highlighted.
#include "framework/CheckedBehaviour.h"

namespace pairs {

// Marks a sprite that can be highlighted; it has no behaviour of its own.
class SpriteHighlight : public CheckedBehaviour {
public:
    static constexpr std::string_view kTypeName = "SpriteHighlight";
    static void Describe(platform::TypeBuilder<SpriteHighlight>& t) { t.Base<CheckedBehaviour>(); }
};

}  // namespace pairs
