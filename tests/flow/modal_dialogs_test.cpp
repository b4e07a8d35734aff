// The grown-ups' gate and the survey are modal: while either is up, no press and no drag
// reaches the screen behind it. Each case presses a real control of a real screen with the
// dialog up, then again after the dialog's own close button took it away, to show that the
// same press does work on its own.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "TestEngine.h"
#include "game/GameMemory.h"
#include "game/GameScene.h"
#include "gui/GuiTestSupport.h"
#include "menus/GUIStartScreen.h"
#include "menus/MenuTestSupport.h"
#include "menus/PagedFlowMenu.h"
#include "platform/Gui.h"
#include "services/ParentalGate.h"
#include "services/UserSatisfactionSurvey.h"

namespace pairs::test {
namespace {

using platform::Rect;

enum class Dialog { Gate, Survey };

void Open(Dialog d) {
    if (d == Dialog::Gate) ParentalGate::OpenURLWithExplanation("https://example.org/", "Why");
    else UserSatisfactionSurvey::Show();
}

bool Shown(Dialog d) { return d == Dialog::Gate ? ParentalGate::IsShown() : UserSatisfactionSurvey::IsShown(); }

// Every dialog's close button, pressed as a player would. (A press that landed on one of the
// survey's answers has put the gate in front of it.)
void CloseAll(TestEngine& t) {
    for (int i = 0; i < 3; ++i) {
        Rect close;
        if (auto* gate = ParentalGate::Instance()) close = gate->RectClose();
        else if (auto* survey = UserSatisfactionSurvey::Instance()) close = survey->RectClose();
        else return;
        t.SettlePresses();
        t.backend.Tap(Middle(close));
        t.Frames(3);
    }
}

// A screen with one target: how to press it, and whether it answered.
struct Target {
    std::shared_ptr<void> owner;  // keeps the engine alive
    TestEngine* t = nullptr;
    std::function<void()> press;
    std::function<bool()> answered;
};

Target StartScreenPlayButton() {
    auto t = std::make_shared<TestEngine>();
    t->backend.platform = platform::RuntimePlatform::Android;  // no window-size screen first
    EXPECT_TRUE(t->engine->LoadScene("StartScreen"));
    t->Frames(1);
    platform::Ref<GUIStartScreen> screen = t->engine->FindObjectOfType<GUIStartScreen>();
    Rect play = screen->LayoutForTests().at(3);
    TestEngine* e = t.get();
    return {t, e, [e, play] {
                e->backend.Tap(Middle(play));
                e->Frames(3);
            },
            [e, screen] { return e->engine->activeSceneName() != "StartScreen" || (screen && screen->loadingForTests()); }};
}

Target MenuPage() {
    auto m = std::make_shared<MenuEngine>();
    EXPECT_TRUE(m->Load("DifficultySelection"));
    auto plates = QuadsWithTexture(m->Frame(), "textures/btn_1x1.svg");
    EXPECT_GE(plates.size(), 4u);
    Rect fourth = plates.at(3)->rect;  // 12 cards in 4 columns
    MenuEngine* e = m.get();
    return {m, e, [e, fourth] { e->Tap(Middle(fourth)); }, [] { return GameMemory::numCards == 12; }};
}

Target MenuDrag() {
    auto m = std::make_shared<MenuEngine>();
    EXPECT_TRUE(m->Load("DifficultySelection"));
    MenuEngine* e = m.get();
    platform::Ref<PagedFlowMenu> menu = m->Find<PagedFlowMenu>();
    EXPECT_TRUE(menu);
    // From the middle of the page in focus towards the next page.
    platform::Vector2 from = Middle(menu->RectPageInFocus());
    return {m, e, [e, from] { e->Drag(from, -200); },
            [menu] { return menu && (menu->ListOffset() != 0 || menu->PageInFocus() != 0); }};
}

Target Card() {
    auto g = std::make_shared<GameScene>();
    EXPECT_TRUE(g->game);
    g->Run(2.1f);  // the faces have turned down
    CardMemory* card = g->Cards().at(0);
    GameScene* s = g.get();
    return {g, &g->t, [s, card] { s->TapCard(card); }, [card] { return card->IsOpen(); }};
}

Target GameExitButton() {
    auto g = std::make_shared<GameScene>();
    EXPECT_TRUE(g->game);
    g->Run(2.1f);
    Rect exit = g->game->rectExitForTests();
    GameScene* s = g.get();
    return {g, &g->t, [s, exit] {
                s->Tap(Middle(exit));
                s->t.Frames(2);
            },
            [s] { return s->t.engine->activeSceneName() != "GameMemoryCards"; }};
}

TEST(ModalDialogs, NoPressOrDragReachesTheScreenBehindTheGateOrTheSurvey) {
    const struct Case {
        const char* what;
        Target (*make)();
    } cases[] = {
        {"a start screen button", StartScreenPlayButton},
        {"a menu page", MenuPage},
        {"a card", Card},
        {"the game's exit button", GameExitButton},
        {"a drag on the difficulty screen", MenuDrag},
    };
    for (const Case& c : cases)
        for (Dialog d : {Dialog::Gate, Dialog::Survey}) {
            SCOPED_TRACE(testing::Message() << c.what << " under the " << (d == Dialog::Gate ? "gate" : "survey"));
            Target target = c.make();
            ASSERT_FALSE(target.answered());
            Open(d);
            target.t->Frames(1);
            ASSERT_TRUE(Shown(d));
            ASSERT_TRUE(platform::GUI::IsModalOpen());

            target.press();
            EXPECT_FALSE(target.answered()) << "the press went through the dialog";
            CloseAll(*target.t);
            EXPECT_FALSE(platform::GUI::IsModalOpen());

            target.press();
            EXPECT_TRUE(target.answered()) << "without the dialog the same press works";
        }
}

}  // namespace
}  // namespace pairs::test
