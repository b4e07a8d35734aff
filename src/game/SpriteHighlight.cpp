/*
 * Registers the marker component with the platform; nothing else runs here.
 */
#include "game/SpriteHighlight.h"

namespace pairs {

PLATFORM_REGISTER_COMPONENT(SpriteHighlight);

}  // namespace pairs
