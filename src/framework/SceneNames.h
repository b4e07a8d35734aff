#pragma once
// Every scene of the game by name, and what each is for. A scene is a file
// assets/scenes/NAME.json; code names it only through these constants, so adding a screen
// is one line here, its scene file and the classes it shows.
#include <array>

namespace pairs {

struct SceneNames {
    // The first scene: play, the story, the language, the sound switches, the links.
    static constexpr const char* START_SCREEN = "StartScreen";
    // Choosing the language (on the very first launch when the device's is not supported well).
    static constexpr const char* LANGUAGE_SETUP = "LanguageSetup";
    // Desktop players: the window size, once per run.
    static constexpr const char* RESOLUTION_SETUP = "ResolutionSetup";
    // The levels (how many cards), who plays and the picture theme.
    static constexpr const char* DIFFICULTY_SELECTION = "DifficultySelection";
    // The memory table itself.
    static constexpr const char* GAME_MEMORY_CARDS = "GameMemoryCards";
    // The sticker book: the castle's map with a sticker for every picture found.
    static constexpr const char* STICKER_BOOK = "StickerBook";
    // The pony's story, told before the very first game and replayed from the start screen.
    static constexpr const char* STORY = "Story";
    // Builds that are not for release: the developers' menu of showcases and the showcases.
    static constexpr const char* TESTING = "Testing";
    static constexpr const char* HEX_GARDEN = "HexGarden";
    static constexpr const char* GUI_SHOWCASE = "GuiShowcase";
    static constexpr const char* GATE_SHOWCASE = "GateShowcase";
    // The engine's own demonstration, started when there is no start screen.
    static constexpr const char* DEMO = "Demo";

    static constexpr std::array<const char*, 12> ALL = {
        START_SCREEN, LANGUAGE_SETUP, RESOLUTION_SETUP, DIFFICULTY_SELECTION, GAME_MEMORY_CARDS, STICKER_BOOK,
        STORY,        TESTING,        HEX_GARDEN,       GUI_SHOWCASE,         GATE_SHOWCASE,     DEMO,
    };
};

}  // namespace pairs
