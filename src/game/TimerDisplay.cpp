#include "game/TimerDisplay.h"

namespace pairs {

PLATFORM_REGISTER_COMPONENT(TimerDisplay);

}  // namespace pairs
