#include "game/CardMemory.h"

namespace pairs {

PLATFORM_REGISTER_COMPONENT(CardMemory);

}  // namespace pairs
