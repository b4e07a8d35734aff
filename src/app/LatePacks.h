#pragma once
// In the browser the card pictures and their templates come in a pack of their own, after the
// first frame: only the screens after the first one show them. Until the page says the pack is
// in (or gave it up), scenes asked for wait and the first screen runs on.
#include "platform/Engine.h"

namespace pairs::app {

// After the first scene is up; does nothing outside the browser or once the pack is in.
void HoldScenesUntilPicturesArrive(platform::Engine& engine);

}  // namespace pairs::app
