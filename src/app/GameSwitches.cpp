// The game's class-wide switches that a run's flags set.
#include "app/GameSwitches.h"

#include "audio/LocalizedVoiceover.h"
#include "game/GameMemory.h"
#include "menus/GUIStartScreen.h"

namespace pairs::app {

void SetGameSwitches(const Options& o, bool windowChosen) {
    // A size asked for on the command line is the player's choice of window size already.
    if (windowChosen) pairs::GUIStartScreen::hasAlreadySetResolution = true;
    if (o.cards) {
        pairs::GameMemory::numCards = o.cards;
        pairs::GameMemory::numColumns = o.columns;
    }
    // The game speaks: picture names, praise and the story, in languages that have a voice.
    pairs::LocalizedVoiceover::IS_ENABLED = true;
}

}  // namespace pairs::app
