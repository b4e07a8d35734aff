// One card of the memory game: its sides, the picture dealt onto it and the flip between them.
#include "game/CardMemory.h"

#include <algorithm>

#include "framework/Assets.h"
#include "game/Picture.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/TypeFields.h"

namespace pairs {

using platform::GameObject;
using platform::Ref;
using platform::Sprite;
using platform::Vector3;

// Builds a card from the side templates in Assets and turns it between them. OnAwake places the
// face and the back as children and records their widths. InitWithPictures must come before
// SetPictureIndex, which swaps the dealt picture and records its sprites too. SetIsOpen switches
// the objects at once and starts a flip, which Update plays through ApplyFlipWidth by scaling from
// the recorded widths.
void CardMemory::Describe(platform::TypeBuilder<CardMemory>& t) {
    t.Base<CheckedBehaviour>();
    t.Field("flipDuration", &CardMemory::flipDuration, CanBeZero);
    t.PrivateField("sprFront", &CardMemory::sprFront);
    t.PrivateField("sprBack", &CardMemory::sprBack);
    t.PrivateField("prefabsPictures", &CardMemory::prefabsPictures);
    t.PrivateField("nCurPictureIndex", &CardMemory::nCurPictureIndex);
    t.PrivateField("curPicture", &CardMemory::curPicture);
    t.PrivateField("isOpen", &CardMemory::isOpen);
}
PLATFORM_REGISTER_COMPONENT(CardMemory);

Ref<Sprite> CardMemory::PlaceSide(GameObject* tmpl) {
    if (!tmpl) return nullptr;
    // A child's rotation is relative to its parent: zero keeps the card's own rotation.
    GameObject* go = platform::engine().Instantiate(*tmpl, transform().position(), {0, 0, 0}, &gameObject());
    return go->GetComponent<Sprite>();
}

void CardMemory::OnAwake() {
    Assets* assets = Assets::Instance();
    if (!assets) return;
    if (assets->cardMemoryFront) sprFront = PlaceSide(&assets->cardMemoryFront->gameObject());
    if (assets->cardMemoryBack) sprBack = PlaceSide(&assets->cardMemoryBack->gameObject());
    if (sprFront) frontWidths.push_back({sprFront, sprFront->size.x});
    if (sprBack) backWidths.push_back({sprBack, sprBack->size.x});
}

// The objects are switched even when the side stays the same, which brings a newly dealt picture
// in line with the card; only a real change starts a flip.
void CardMemory::SetIsOpen(bool value) {
    bool changed = value != isOpen;
    isOpen = value;
    if (sprFront) sprFront->gameObject().SetActive(value);
    if (sprBack) sprBack->gameObject().SetActive(!value);
    if (curPicture) curPicture->gameObject().SetActive(value);
    if (changed && flipDuration > 0) {
        flipTimeLeft = flipDuration;
        // Narrowed to nothing right away, or the new side could be drawn at full width before the
        // next Update.
        ApplyFlipWidth(0);
    }
}

void CardMemory::Update() {
    if (flipTimeLeft <= 0) return;
    flipTimeLeft -= platform::engine().deltaTime();
    // The last step sets the fraction to exactly 1, since a frame that overshoots the end would
    // otherwise leave the side too wide.
    if (flipTimeLeft <= 0) {
        flipTimeLeft = 0;
        ApplyFlipWidth(1);
    } else {
        // With a flip of 0.15 s and 0.05 s gone, 0.10 s is left and the side is drawn at a third
        // of its width.
        ApplyFlipWidth(1 - flipTimeLeft / flipDuration);
    }
}

void CardMemory::ApplyFlipWidth(float shownFraction) {
    // The side that is up widens; the other one is kept at its own width for next time.
    auto apply = [](std::vector<std::pair<Ref<Sprite>, float>>& list, float f) {
        // Scales the recorded width, not the current one, so repeated steps do not add up.
        for (auto& [s, w] : list)
            if (s) s->size.x = w * f;
    };
    apply(frontWidths, isOpen ? shownFraction : 1);
    apply(backWidths, isOpen ? 1 : shownFraction);
}

void CardMemory::SetPictureIndex(int value) {
    if (!prefabsPictures.HasValue()) platform::Log::Error("Must call InitWithPictures before setting PictureIndex!");
    if (nCurPictureIndex >= 0 && curPicture) {
        // Hidden at once: the object itself goes at the end of the frame.
        GameObject& old = curPicture->gameObject();
        old.SetActive(false);
        platform::engine().Destroy(&old);
    }
    curPicture = nullptr;
    // Keeps the face's entry and drops those of the old picture, which would otherwise pile up
    // with each deal.
    std::erase_if(frontWidths, [this](auto& e) { return e.first != sprFront; });
    // Kept even when no template matches it, so PictureIndex() then returns a value while
    // picture() is null.
    nCurPictureIndex = value;
    if (value < 0) return;
    if (size_t(value) >= prefabsPictures.size() || !prefabsPictures[size_t(value)]) {
        // Without templates the error was already logged at the top of the method.
        if (prefabsPictures.HasValue())
            platform::Log::Error("Picture index " + std::to_string(value) + " is out of range for the " +
                                 std::to_string(prefabsPictures.size()) + " picture templates");
        return;
    }
    GameObject& tmpl = prefabsPictures[size_t(value)]->gameObject();
    GameObject* go = platform::engine().Instantiate(tmpl, transform().position(), {0, 0, 0}, &gameObject());
    curPicture = go->GetComponent<Picture>();
    // In front of the face, by world units whatever the card's scale.
    go->transform.SetPosition(go->transform.position() + Vector3{0, 0, -0.1f});
    Assets* assets = Assets::Instance();
    float s = assets ? assets->spriteOnCardScale : 1.f;
    go->transform.localScale = {s, s, s};
    // Recorded while the new sprites still have their template widths, before a flip touches them.
    if (curPicture)
        for (auto& spr : curPicture->sprites)
            if (spr) frontWidths.push_back({spr, spr->size.x});
}

// Zero in all directions when there is no back or it has no box collider.
Vector3 CardMemory::Size() const {
    if (!sprBack) return {};
    auto* box = sprBack->gameObject().GetComponent<platform::BoxCollider>();
    return box ? box->size : Vector3{};
}

void CardMemory::InitWithPictures(const platform::Array<Ref<Picture>>& pictures) { prefabsPictures = pictures; }

bool CardMemory::isOjbectPartOfCard(const GameObject* obj) const {
    if (!obj) return false;
    if (sprBack && &sprBack->gameObject() == obj) return true;
    if (sprFront && &sprFront->gameObject() == obj) return true;
    return nCurPictureIndex >= 0 && curPicture && curPicture->ContainsObject(obj);
}

}  // namespace pairs
