// One level of the difficulty screen, as set in the scene.
#include "menus/DifficultyButton.h"
#include "platform/TypeFields.h"

namespace pairs {

void DifficultyButton::Describe(platform::TypeBuilder<DifficultyButton>& t) {
    t.Field("icon", &DifficultyButton::icon);
    t.Field("numCards", &DifficultyButton::numCards);
    t.Field("numColums", &DifficultyButton::numColums);
}

}  // namespace pairs
