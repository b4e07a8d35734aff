#pragma once
// One card of the memory game.
#include <utility>
#include <vector>

#include "framework/CheckedBehaviour.h"
#include "platform/Array.h"
#include "platform/Rendering.h"

namespace pairs {

class Picture;

// One card of the memory game: a back, a face and the picture dealt onto the face. Open,
// the face and the picture are shown; closed, the back. The back's collider gives the
// card's size. A change of side plays a short flip (the side that comes up widens from
// nothing); only the drawn widths change, never which objects are active or the colliders.
class CardMemory : public CheckedBehaviour {
public:
    static constexpr std::string_view kTypeName = "CardMemory";
    static void Describe(platform::TypeBuilder<CardMemory>& t);

    // Seconds the flip takes; 0 turns at once.
    float flipDuration = 0.15f;

    bool IsOpen() const { return isOpen; }
    void SetIsOpen(bool value);
    int PictureIndex() const { return nCurPictureIndex; }
    // Replaces the dealt picture with the template at `value` (none for a negative value).
    void SetPictureIndex(int value);
    // Size of the back's collider (width, height, depth).
    platform::Vector3 Size() const;
    void InitWithPictures(const platform::Array<platform::Ref<Picture>>& pictures);
    // Whether obj is the card's back, face, or a part of its picture.
    bool isOjbectPartOfCard(const platform::GameObject* obj) const;

    platform::Sprite* frontSprite() const { return sprFront.Get(); }
    platform::Sprite* backSprite() const { return sprBack.Get(); }
    Picture* picture() const { return curPicture.Get(); }

protected:
    void OnAwake() override;
    void Update() override;

private:
    platform::Ref<platform::Sprite> PlaceSide(platform::GameObject* tmpl);
    void ApplyFlipWidth(float shownFraction);

    platform::Ref<platform::Sprite> sprFront;
    platform::Ref<platform::Sprite> sprBack;
    // Nothing until the game gives the pictures (InitWithPictures).
    platform::Array<platform::Ref<Picture>> prefabsPictures = platform::Array<platform::Ref<Picture>>::Nothing();
    int nCurPictureIndex = -1;
    platform::Ref<Picture> curPicture;
    bool isOpen = false;

    float flipTimeLeft = 0;
    // Authored widths of the sprites the flip narrows.
    std::vector<std::pair<platform::Ref<platform::Sprite>, float>> frontWidths, backWidths;
};

}  // namespace pairs
