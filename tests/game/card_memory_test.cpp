// One card on its own: its sides, its dealt picture and what counts as a part of it.
#include <gtest/gtest.h>

#include "TestEngine.h"
#include "framework/Assets.h"
#include "game/CardMemory.h"
#include "game/Picture.h"

using namespace pairs;
using platform::GameObject;
using platform::Ref;
using platform::Vector3;

namespace {

// Builds one card in an engine of its own. `card` stays null when the shared assets or the card
// template are absent, so a test asserts it before use. The engine is declared first and so
// destroyed last, after the picture refs. The pictures are loaded but not handed over: a test
// calls InitWithPictures itself, and it must do so before setting an index.
struct CardRig {
    test::TestEngine t;
    CardMemory* card = nullptr;
    platform::Array<Ref<Picture>> pictures;
    explicit CardRig(Vector3 at = {0.5f, -0.2f, 0}, float scale = 1) {
        Assets* assets = Assets::Instance();
        if (!assets || !assets->cardMemory) return;
        GameObject* go = t.engine->Instantiate(assets->cardMemory->gameObject(), at, {0, 0, 0});
        go->transform.localScale = {scale, scale, scale};
        card = go->GetComponent<CardMemory>();
        // The order matters to the tests: index 0 is the dog and index 1 the cat.
        for (const char* name : {"Picture_dog", "Picture_cat"})
            pictures.push_back(t.engine->LoadTemplate(name)->GetComponent<Picture>());
    }
};

}  // namespace

TEST(CardMemory, TheSizeIsTheBacksColliderAndEachSideShowsAlone) {
    CardRig rig;
    ASSERT_TRUE(rig.card);
    CardMemory& c = *rig.card;
    EXPECT_EQ(c.Size(), Vector3(0.5f, 0.7f, 0));
    c.InitWithPictures(rig.pictures);
    c.SetPictureIndex(1);
    // The third pass opens the card again, so the face and the picture must also come back after
    // having been hidden.
    for (bool open : {true, false, true}) {
        c.SetIsOpen(open);
        EXPECT_EQ(c.frontSprite()->gameObject().activeSelf(), open);
        EXPECT_EQ(c.backSprite()->gameObject().activeSelf(), !open);
        EXPECT_EQ(c.picture()->gameObject().activeSelf(), open);
    }
    EXPECT_EQ(test::Errors(), 0);
}

TEST(CardMemory, ADealtPictureSitsOnTheFaceAndIsReplacedOrRemoved) {
    // Scale 2 tells world units from local ones: a local offset of -0.1 would put the picture at
    // -0.2 in the world.
    CardRig rig({0.5f, -0.2f, 0}, 2);
    ASSERT_TRUE(rig.card);
    CardMemory& c = *rig.card;
    c.InitWithPictures(rig.pictures);
    c.SetPictureIndex(0);
    ASSERT_TRUE(c.picture());
    Picture* dog = c.picture();
    EXPECT_EQ(dog->gameObject().parent(), &c.gameObject());
    Vector3 p = dog->transform().position();
    EXPECT_FLOAT_EQ(p.x, 0.5f);
    EXPECT_FLOAT_EQ(p.y, -0.2f);
    EXPECT_NEAR(p.z, -0.1f, 1e-6) << "0.1 world units toward the viewer, whatever the card's scale";
    float s = Assets::Instance()->spriteOnCardScale;
    EXPECT_EQ(dog->transform().localScale, Vector3(s, s, s));

    // The raw `dog` pointer must not be followed once the object is freed. A Ref can still be
    // asked, and it turns false then.
    Ref<GameObject> old(&dog->gameObject());
    c.SetPictureIndex(1);
    EXPECT_EQ(c.PictureIndex(), 1);
    EXPECT_NE(c.picture(), dog);
    EXPECT_FALSE(old->activeSelf()) << "hidden at once";
    rig.t.Frames(1);
    EXPECT_FALSE(old) << "and freed at the end of the frame";

    c.SetPictureIndex(-1);
    EXPECT_EQ(c.picture(), nullptr);
    // A removed picture stays in existence until its frame ends, so the children are counted after
    // one frame.
    rig.t.Frames(1);
    EXPECT_EQ(c.gameObject().transform.childCount(), 2) << "only the face and the back remain";
    EXPECT_EQ(test::Errors(), 0);
}

TEST(CardMemory, SettingAPictureBeforeThePicturesAreGivenIsReported) {
    CardRig rig;
    ASSERT_TRUE(rig.card);
    rig.card->SetPictureIndex(0);
    EXPECT_EQ(test::ErrorsWith("Must call InitWithPictures before setting PictureIndex!"), 1);
    EXPECT_EQ(test::Errors(), 1);
    EXPECT_EQ(rig.card->picture(), nullptr);
    rig.card->InitWithPictures(rig.pictures);
    // Two templates were given, so 0 and 1 are the valid indices and 5 lies past the end.
    rig.card->SetPictureIndex(5);
    EXPECT_EQ(test::ErrorsWith("out of range"), 1) << "an index past the templates places nothing";
    EXPECT_EQ(rig.card->picture(), nullptr);
}

TEST(CardMemory, TheBackTheFaceAndThePicturesSpritesArePartsOfTheCard) {
    CardRig rig;
    ASSERT_TRUE(rig.card);
    CardMemory& c = *rig.card;
    c.InitWithPictures(rig.pictures);
    c.SetPictureIndex(0);
    // A second copy of the same template has the same structure, so its back can be told from this
    // card's back by identity alone.
    GameObject* other = rig.t.engine->Instantiate(Assets::Instance()->cardMemory->gameObject(), {2, 0, 0}, {0, 0, 0});
    auto* otherCard = other->GetComponent<CardMemory>();
    struct Case {
        const char* what;
        const GameObject* obj;
        bool part;
    } cases[] = {
        {"back", &c.backSprite()->gameObject(), true},
        {"face", &c.frontSprite()->gameObject(), true},
        {"picture sprite", &c.picture()->sprites[0]->gameObject(), true},
        {"picture root (no sprite)", &c.picture()->gameObject(), false},
        {"the card itself", &c.gameObject(), false},
        {"another card's back", &otherCard->backSprite()->gameObject(), false},
        {"nothing", nullptr, false},
    };
    for (auto& k : cases) EXPECT_EQ(c.isOjbectPartOfCard(k.obj), k.part) << k.what;
}

TEST(CardMemory, AFlipWidensTheSideThatComesUpWithoutTouchingTheColliders) {
    CardRig rig;
    ASSERT_TRUE(rig.card);
    CardMemory& c = *rig.card;
    c.InitWithPictures(rig.pictures);
    c.SetPictureIndex(0);
    c.SetIsOpen(false);
    // Half a second outlasts a flip, so whatever closing started is over before the measured flip
    // begins.
    rig.t.Run(0.5f);
    auto* box = c.backSprite()->gameObject().GetComponent<platform::BoxCollider>();
    c.SetIsOpen(true);
    // No frame has run yet: SetIsOpen itself sets the width to 0, and the frames that follow widen
    // it.
    EXPECT_EQ(c.frontSprite()->size.x, 0);
    rig.t.Frames(5);
    float mid = c.frontSprite()->size.x;
    EXPECT_GT(mid, 0);
    EXPECT_LT(mid, 0.5f);
    EXPECT_LT(c.picture()->sprites[0]->size.x, 0.4f) << "the picture turns with the face";
    // In mid-flip the back's collider still has the full 0.5 by 0.7 that Size() reports, although
    // the sprites are narrower.
    EXPECT_EQ(box->size, Vector3(0.5f, 0.7f, 0));
    // With the five frames before, this comes to about 0.28 s. The widths are compared exactly, so
    // a flip has to end on the full width and not just close to it.
    rig.t.Run(0.2f);
    EXPECT_EQ(c.frontSprite()->size.x, 0.5f);
    EXPECT_EQ(c.picture()->sprites[0]->size.x, 0.4f);
    EXPECT_EQ(c.backSprite()->size.x, 0.5f) << "the hidden side keeps its width";
}
