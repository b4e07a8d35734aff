/*
 * Each frame, works out the camera's view in world units, picks the smallest size with the
 * texture's proportions that fills it, and moves the sprite to the camera's x and y.
 */
#include "effects/CoverBackground.h"

#include "platform/Engine.h"

namespace pairs {

void CoverBackground::Describe(platform::TypeBuilder<CoverBackground>& t) {
    t.Base<CheckedBehaviour>();
    t.Requires<platform::Sprite>();
    t.Field("targetCamera", &CoverBackground::targetCamera, CanBeNull);
    t.PrivateField("sprite", &CoverBackground::sprite);
}
PLATFORM_REGISTER_COMPONENT(CoverBackground);

void CoverBackground::LateUpdate() {
    platform::Camera* cam = targetCamera ? targetCamera.Get() : platform::Camera::main();
    if (!cam || !sprite) return;
    float viewH = 2 * cam->orthographicSize;
    float viewW = viewH * cam->aspect();
    float texAspect = 1;
    if (sprite->texture && sprite->texture->height > 0)
        texAspect = float(sprite->texture->width) / float(sprite->texture->height);
    platform::Vector3 s = transform().lossyScale();
    // Fits the width first, and the height only if that falls short: a 16 by 9 view with a 2:1
    // texture gives 16 by 8, too low, so it becomes 18 by 9.
    float w = viewW, h = viewW / texAspect;
    if (h < viewH) {
        h = viewH;
        w = viewH * texAspect;
    }
    // The size is set before scaling, so the world scale is divided out; a zero scale is skipped
    // to avoid dividing by zero.
    sprite->size = {s.x != 0 ? w / s.x : w, s.y != 0 ? h / s.y : h};
    platform::Vector3 c = cam->transform().position();
    platform::Vector3 p = transform().position();
    transform().SetPosition({c.x, c.y, p.z});
}

}  // namespace pairs
