#pragma once
// Where the memory game's cards lie: the grid the player chose, fitted into the scene's field,
// and where that field does not serve the screen (an upright phone, a window so narrow that the
// field runs under the corner buttons, cards too small for small fingers) the room the overlay
// leaves free, with the grid turned a quarter turn if that is what it takes.
// Pure arithmetic over the screen it is given, so that each rule can be checked on its own.
#include <vector>

#include "platform/Math.h"
#include "platform/Rendering.h"

namespace pairs {

struct TableScreen {
    platform::CameraProjection view;  // world units to GUI pixels
    float guiScale = 1;
    // The controls the cards must stay clear of (exit, timer, help), in GUI pixels.
    std::vector<platform::Rect> controls;
    // The instruction line's band at the bottom, in GUI pixels from the bottom edge.
    float bottomBand = 0;
};

struct TableRequest {
    platform::Vector3 cardBase;  // a card's size at scale 1 (width, height, depth)
    float relSpace = 0.1f;       // gap between cards, in card widths or heights
    int numCards = 0, numColumns = 1;
    // The scene's field, in world units, centred on center.
    float fieldWidth = 0, fieldHeight = 0;
    platform::Vector3 center;
    // Off: always the field and the chosen grid, whatever the screen.
    bool useFreeScreen = true;
};

enum class TablePlace {
    Field,           // the chosen grid in the scene's field
    FreeRoom,        // the chosen grid in the free room
    Turned,          // the chosen grid turned a quarter turn, in the free room
    LargestCards,    // whichever grid gives the largest cards, in the free room
};

struct TableLayout {
    int columns = 0, rows = 0;
    float cardsScale = 1;
    float horizStep = 0, vertStep = 0;  // world distance between columns (> 0) and rows (< 0)
    platform::Vector3 topLeftCardPos;
    TablePlace place = TablePlace::Field;
    // The free room the table was fitted into (GUI pixels); empty when it lies in the field.
    platform::Rect room;

    // A card's height on the screen, in reference units.
    float CardHeightUnits(const TableRequest& r, const TableScreen& s) const;
    // The rectangle the cards cover, in GUI pixels.
    platform::Rect OnScreen(const TableRequest& r, const TableScreen& s) const;
};

// Small fingers need cards at least as tall as the game's own buttons.
constexpr float kMinCardHeightUnits = 48;

// The fit of a columns x rows grid into a field of the given size around center: the grid fills
// the field in one direction, centred, the cards keeping their proportions.
TableLayout FitIntoField(const TableRequest& r, int columns, int rows, float fieldWidth, float fieldHeight,
                         platform::Vector3 center);

// The part of the screen that takes the largest table of columns x rows, in GUI pixels, clear of
// the controls and of the bottom band; the second value is the card width there, in pixels.
platform::Rect BestFreeRoom(const TableRequest& r, int columns, int rows, const TableScreen& s, float* cardWidthPx = nullptr);

// The table for this screen. In order: the chosen grid in the field where it lies on the screen
// clear of the controls with cards tall enough; else, in the free room, the chosen grid (turned
// first on an upright screen) where its cards are tall enough; else the grid with the largest
// cards.
TableLayout ChooseTableLayout(const TableRequest& r, const TableScreen& s);

}  // namespace pairs
