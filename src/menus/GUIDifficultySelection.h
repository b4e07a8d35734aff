#pragma once
// The difficulty screen.
#include <memory>
#include <vector>

#include "menus/DifficultyButton.h"
#include "menus/PagedFlowMenu.h"
#include "platform/Array.h"

namespace pairs {

// Where the player picks how many cards the game lays out. Each level is a picture button
// showing its grid of small card backs, so a child who can neither read nor count can pick
// by looking; a press hands the counts to the memory game and loads it. The assistant pony
// stands mirrored in the bottom-left corner, the more-games button sits at the bottom right.
class GUIDifficultySelection : public PagedFlowMenu {
public:
    static constexpr std::string_view kTypeName = "GUIDifficultySelection";
    static void Describe(platform::TypeBuilder<GUIDifficultySelection>& t);

    platform::Array<DifficultyButton> difficultyLevels;
    std::shared_ptr<platform::Texture> texAssistantPony;
    // The small cards drawn on each level's button.
    std::shared_ptr<platform::Texture> texCardBack;

    // The small cards of a level inside its button: rows from the top, a partly filled last
    // row starting at the left as on the table; centred, with a gap of a sixth of a card.
    // cardAspect is width / height. No cards when either count is not positive.
    static std::vector<platform::Rect> CardGridRects(const platform::Rect& rectButton, int numCards, int numColumns,
                                                     float cardAspect);

    // The more-games button: at the bottom right, or at the top right where the page dots
    // reach that corner.
    platform::Rect MoreGamesRect() const;

protected:
    int GetNumButtons() override { return difficultyLevels.Length(); }
    void DrawButton(int nButton, platform::Rect rectButton) override;
    void DrawCustomGUI() override;

private:
    float CardAspect() const;
};

}  // namespace pairs
