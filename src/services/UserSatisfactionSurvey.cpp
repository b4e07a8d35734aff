#include "services/UserSatisfactionSurvey.h"

namespace pairs {

PLATFORM_REGISTER_COMPONENT(UserSatisfactionSurvey);

}  // namespace pairs
