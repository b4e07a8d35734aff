// The marker of a sprite that can be highlighted.
#include "game/SpriteHighlight.h"

namespace pairs {

PLATFORM_REGISTER_COMPONENT(SpriteHighlight);

}  // namespace pairs
