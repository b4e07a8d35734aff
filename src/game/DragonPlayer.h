#pragma once
// The dragon, the game's own player in a round for two.
#include <memory>

#include "framework/CheckedBehaviour.h"
#include "game/PlayTogether.h"
#include "platform/Array.h"
#include "platform/Rendering.h"
#include "platform/Sequence.h"
#include "utils/Callbacks.h"

namespace pairs {

class CardMemory;
class GameMemory;
class TurnTaking;

// How well the dragon remembers at one level: the chance that a card it saw stays in its
// mind through one more turn.
struct DragonLevel {
    static constexpr std::string_view kTypeName = "DragonLevel";
    static void Describe(platform::TypeBuilder<DragonLevel>& t);

    int32_t numCards = 0;
    float keepChance = 0;
};

// The castle's dragon, the child's partner in a round played against it. On its turn it
// thinks a moment before each card, a paw showing where it is about to tap, and turns the
// card through the game as a child's tap would. It sees every card turned by either player
// and forgets some of them as turns go by, so that a small child can beat it.
class DragonPlayer : public CheckedBehaviour {
public:
    static constexpr std::string_view kTypeName = "DragonPlayer";
    static void Describe(platform::TypeBuilder<DragonPlayer>& t);

    // Seconds it thinks before each card.
    float thinkSeconds = 0.8f;
    // Seconds the paw stays on a card after the tap.
    float pawLingerSeconds = 0.35f;
    // Its memory per level; a table of another size takes the nearest level's.
    platform::Array<DragonLevel> levels;
    std::shared_ptr<platform::Texture> texPaw;
    // Drawn under the paw, larger, so that it stands out on any card.
    std::shared_ptr<platform::Texture> texPawHalo;

    // The level's chance for a table of numCards cards.
    float KeepChanceFor(int numCards) const;
    // Where the paw is drawn now (GUI pixels), empty when it is not shown.
    platform::Rect PawOnScreen() const;
    const DragonMind& Mind() const { return mind; }

protected:
    void Start() override;
    void OnDestroy() override;
    void Update() override;
    void OnGUI() override;
    void OnGUIBehindModal() override {}

private:
    platform::Sequence TakeTurn(int round);
    int IndexOf(const CardMemory* card) const;
    std::vector<bool> OpenCards() const;
    bool CanGoOn(int round);

    platform::Ref<GameMemory> game;
    platform::Ref<TurnTaking> turns;
    platform::Ref<platform::Camera> camera;
    DragonMind mind;
    bool isTakingTurn = false;
    int roundNumber = 0;
    int pawCard = -1;
    double pawUntil = -1;
    std::vector<Subscription> subscriptions;
};

}  // namespace pairs
