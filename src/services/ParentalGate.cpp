#include "services/ParentalGate.h"

namespace pairs {

PLATFORM_REGISTER_COMPONENT(ParentalGate);

}  // namespace pairs
