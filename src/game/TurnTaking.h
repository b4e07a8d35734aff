#pragma once
// A round of the memory game played by two.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "audio/LocalizedVoiceover.h"
#include "framework/CheckedBehaviour.h"
#include "game/PlayTogether.h"
#include "platform/Audio.h"
#include "platform/Math.h"
#include "platform/Rendering.h"
#include "platform/Sequence.h"
#include "utils/Callbacks.h"

namespace pairs {

class CardMemory;
class GameMemory;

// A round of the memory game played by two, a child with another child or with the dragon.
// Each one's picture sits at a side of the table: the one whose turn it is large and bouncing,
// the other small and still, and the table's rim in their colour. A found pair flies to the
// finder's pile and they go again; a wrong pair passes the turn with a short sound. At the
// end both piles are counted, one pair at a time, and the larger one is crowned (both on a
// draw). With the game played alone (the choice on the difficulty screen) it does nothing.
class TurnTaking : public CheckedBehaviour {
public:
    static constexpr std::string_view kTypeName = "TurnTaking";
    static void Describe(platform::TypeBuilder<TurnTaking>& t);

    std::shared_ptr<platform::Texture> texChildOne;
    std::shared_ptr<platform::Texture> texChildTwo;
    std::shared_ptr<platform::Texture> texDragon;
    std::shared_ptr<platform::Texture> texCrown;
    // A white bar, tinted: the table's rim.
    std::shared_ptr<platform::Texture> texRim;
    // The small card a found pair's picture sits on in a pile.
    std::shared_ptr<platform::Texture> texPileCard;
    platform::Color colorChildOne{0.25f, 0.55f, 0.95f, 1};
    platform::Color colorChildTwo{0.95f, 0.45f, 0.65f, 1};
    platform::Color colorDragon{0.3f, 0.7f, 0.3f, 1};
    // The turn passes to the other one: this chime, then "your turn" spoken where the
    // language has a voice.
    std::shared_ptr<platform::AudioClip> audioYourTurn;
    // One pair of a pile counted; a voiced language then says the pile's number.
    std::shared_ptr<platform::AudioClip> audioCount;
    // The voice lines, by key: voices/CODE/KEY.ogg, the numbers as countPrefix + N.
    std::string voiceYourTurn = "STR_TURN_YOURS";
    std::string voiceCountPrefix = "STR_COUNT_";
    // Silence after a pile's number is said, before the next pile is counted.
    float countPauseSeconds = 0.25f;
    // Seconds a found pair's picture takes to fly to its pile.
    float flightSeconds = 0.4f;

    WhoPlays Mode() const { return mode; }
    bool IsActive() const { return mode != WhoPlays::Alone; }
    const TurnOrder& Turns() const { return order; }
    bool IsDragonsTurn() const;
    // Where each player's picture is drawn now (GUI pixels), and their pile's cards.
    platform::Rect SeatPicture(int player) const;
    std::vector<platform::Rect> PileCards(int player) const;
    // The table's rim, and the crown over a player's picture (empty when not crowned).
    platform::Rect RimOnScreen() const;
    platform::Rect CrownOnScreen(int player) const;
    // Pairs of a pile counted so far at the end of the round.
    int Counted(int player) const { return counted[size_t(player)]; }

protected:
    void Start() override;
    void OnDestroy() override;
    void OnGUI() override;
    // The rim and the seats go with the game's controls under a dialog.
    void OnGUIBehindModal() override {}

private:
    // A found pair in a pile: its picture flies there from the card first.
    struct PileEntry {
        const platform::Texture* picture = nullptr;
        platform::Vector2 from;
        double foundAt = 0;
    };
    struct Seat {
        platform::Rect picture, pile;
        bool pileAcross = true;  // the pile grows sideways, else downwards
    };

    void OnNewRound();
    void OnPairFound(CardMemory* a, CardMemory* b);
    void OnWrongPairTurnedBack();
    void OnRoundWon();
    bool LetsTapThrough(CardMemory* card);
    platform::Sequence CountPiles(int round);
    float PairStep() const;
    platform::Sequence SayAfter(float seconds, std::shared_ptr<platform::AudioClip> clip, int round);
    // The current language's clip of a voice line, read now; null where there is none.
    std::shared_ptr<platform::AudioClip> VoiceLine(const std::string& key) const;
    std::array<Seat, 2> Seats() const;
    platform::Rect PileCard(const Seat& seat, int i) const;
    platform::Color ColorOf(int player) const;
    const platform::Texture* PictureOf(int player) const;
    platform::Vector2 CardOnScreen(const CardMemory* card) const;

    WhoPlays mode = WhoPlays::Alone;
    platform::Ref<GameMemory> game;
    platform::Ref<platform::AudioSource> audioSource;
    platform::Ref<platform::Camera> camera;
    TurnOrder order;
    std::array<std::vector<PileEntry>, 2> piles;
    std::array<int, 2> counted{0, 0};
    bool roundWon = false;
    int roundNumber = 0;
    std::vector<Subscription> subscriptions;
    // The praise line, set aside while the piles are counted aloud in its place.
    platform::Ref<LocalizedRandomVoiceover> praiseSetAside;
    // Each pile's number as said at the end of the round, where the language has a voice.
    std::array<std::shared_ptr<platform::AudioClip>, 2> numbers;
};

}  // namespace pairs
