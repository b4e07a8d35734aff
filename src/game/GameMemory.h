#pragma once
// The memory game: the grid of cards, the rounds dealt onto it and the pairs found.
#include <array>
#include <functional>
#include <memory>

#include "game/Game.h"
#include "game/TableLayout.h"
#include "platform/Animation.h"
#include "platform/Array.h"
#include "platform/Math.h"

namespace pairs {

class CardMemory;
class LocalizedRandomVoiceover;
class Picture;

// The memory game (a game of pairs). A grid of cards is laid once per scene; each round
// deals pairs of pictures onto it at random, shows every face for two seconds of playing
// time and turns them down. The player then turns two cards at a time: equal pictures stay
// open, others turn back after a second. Every card open wins the round.
class GameMemory : public Game {
public:
    static constexpr std::string_view kTypeName = "GameMemory";
    static void Describe(platform::TypeBuilder<GameMemory>& t);

    // Set by the difficulty selection before the scene loads.
    static int numCards;
    static int numColumns;
    // Far past any table a child can play (48 cards in 8 columns), and small enough that the
    // layout arithmetic and the card list stay sane whatever a scene file says.
    static constexpr int kMaxCards = 1000;
    static constexpr int kMaxColumns = 100;

    // The field the table is fitted into, in world units around tableCenterPos.
    float fieldMaxWidth = 2.2f;
    float fieldMaxHeight = 1.9f;
    // Where the field would put cards off the screen, under the overlay's controls or too small
    // for small fingers, the table takes the room the overlay leaves free instead, turned or
    // regridded if it must be. Off: always the field and the chosen grid.
    bool useFreeScreen = true;
    // Gap between neighbouring cards, as a fraction of a card's width or height.
    float relSpaceBtwCards = 0.1f;
    platform::Vector3 tableCenterPos{0, 0.2f, 0};
    bool showCardsFrontAtStart = true;
    std::shared_ptr<platform::AudioClip> audioFlipCard;
    std::shared_ptr<platform::AudioClip> audioWrongPair;
    platform::Array<platform::Ref<Picture>> prefabsPictures;
    // Deal only the pictures of the theme the child chose (PictureThemes); off, every picture.
    bool useChosenTheme = false;
    // The indices into prefabsPictures that this scene deals from.
    const std::vector<int>& DealtPictures() const { return dealtPictures; }
    platform::Array<std::shared_ptr<platform::Texture>> texAssistants;
    // The assistant's idle movement: the clips of this player move its object, and the picture
    // is drawn with that object's pose, its feet staying put. Its position is in fractions of
    // the picture's size (x to the right, y up), its scale multiplies the picture's.
    platform::Ref<platform::Animation> assistantIdle;
    // Said after a won round, once the last picture's name has been said.
    platform::Ref<LocalizedRandomVoiceover> voicePraise;

    void OnObjectTapped(platform::GameObject* obj) override;

    // For games played by two (they add their own behaviour; the game alone raises these to
    // no one). A card turned face up by a tap; a pair found, before the round can be won; a
    // wrong pair turned face down again; the round won.
    Callbacks<CardMemory*> OnCardOpenedEvent;
    Callbacks<CardMemory*, CardMemory*> OnPairFoundEvent;
    Callbacks<> OnWrongPairTurnedBackEvent;
    Callbacks<> OnRoundWonEvent;
    // Asked before a tap on a card is taken; false swallows it (its owner says why, with a
    // sound). Unset, every tap is taken.
    std::function<bool(CardMemory*)> tapGate;
    // Whether a tap on a card would be taken now, and a tap on a card made by the game's
    // own player, which the gate does not stop.
    bool AcceptsCardTaps() { return isAllowedToTapCards && IsInteractable(); }
    void TapCardAsPlayer(CardMemory* card);

    // The cards in placement order (rows from the top, columns from the left).
    const platform::Array<platform::Ref<CardMemory>>& Cards() const { return cards; }
    // The grid as laid out for the current screen: the chosen one where it serves, else turned
    // or changed (see TableLayout.h).
    int LaidOutColumns() const { return layoutColumns; }
    int LaidOutRows() const { return layoutRows; }
    TablePlace LaidOutPlace() const { return layoutPlace; }
    // The screen rectangle (GUI pixels) the table may take, and the one its cards cover.
    platform::Rect FreeRoomOnScreen() const;
    platform::Rect TableOnScreen() const;
    // The assistant picture's rectangle this round, or an empty one when it is not drawn.
    platform::Rect AssistantOnScreen() const;
    // The same rectangle in the pose the idle movement gives it now.
    platform::Rect AssistantPosed() const;

protected:
    void OnAwake() override;
    void StartNewRound() override;
    bool AreVictoryConditionsMet() override { return AreAllCardsOpened(); }
    void OnRoundWon() override;
    float SecondsOfVoiceLeft() const override;
    void DrawCustomGameGUI() override;
    bool IsAssistantShown() const override { return AssistantOnScreen().width > 0; }
    bool IsAssistantOnTheRight() const override;
    void OnScreenSizeChanged() override;

private:
    void LayOutTable();
    void FitCardsScaleIntoScreen();
    TableRequest TableAsked();
    TableScreen TableScreenNow() const;
    void LayOutAssistants();
    platform::Vector3 GetCardBaseSize();
    void PlaceCards();
    void PlaceNewCard(int nCard, int nRow, int nColumn);
    platform::Vector3 CardPosition(int nRow, int nColumn) const;
    void ClearAllCards();
    void PlacePairsRandomly();
    std::vector<int> GenerateParticipatingSpritesIndices();
    void ShowAllCards();
    void HideAllCards();
    CardMemory* GetCardIfObjectIsCard(const platform::GameObject* obj) const;
    void OnCardTapped(CardMemory* card);
    void OnSecondCardOpened(CardMemory* card);
    bool AreAllCardsOpened() const;
    platform::Sequence HideCardsAndStartRoundAfterDelay(int round);
    // The picture's name in the player's language, where that language has a voice.
    void SayPictureName(int pictureIndex);
    // A pair found for the first time becomes a sticker in the book.
    void AddSticker(int pictureIndex);
    platform::Sequence SayPraiseAfterName();
    platform::Sequence HideCardsAfterDelay(platform::Ref<CardMemory> first, platform::Ref<CardMemory> second, int round);

    int numRows = 0;
    int layoutColumns = 0, layoutRows = 0;
    TablePlace layoutPlace = TablePlace::Field;
    platform::Array<platform::Ref<CardMemory>> cards;
    std::vector<int> dealtPictures;
    platform::Ref<CardMemory> firstOpenedCard;
    float horizStep = 0, vertStep = 0;
    float cardsScale = 1;
    platform::Vector3 topLeftCardPos;
    platform::Vector3 cardBaseSize;  // of the card template, measured once
    bool isAllowedToTapCards = false;
    std::array<platform::Rect, 4> rectAssistants{};
    // The screen size the table and the assistants were laid out for: read when the game is
    // made and when the screen changes, nowhere else.
    platform::Vector2 screen;
    int curAssistantIndex = 0;
    // Counts dealt rounds, so that a delayed turn-down of one round never acts on the next.
    int roundNumber = 0;
    double nameEndsAt = 0;  // game time at which the last name said ends
};

}  // namespace pairs
