#pragma once
#include <memory>

#include "platform/GameObject.h"
#include "platform/Math.h"
#include "platform/Resources.h"

namespace platform {

// Orthographic camera looking along +z.
class Camera : public Component {
public:
    static constexpr std::string_view kTypeName = "Camera";
    static void Describe(TypeBuilder<Camera>& t);

    float orthographicSize = 1;  // half the height of the view in world units
    Color backgroundColor{0.55f, 0.78f, 0.95f, 1};

    static Camera* main();
    float aspect() const;
    // Screen pixels from the bottom-left, y up.
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    Vector3 WorldToScreenPoint(Vector3 world) const;
    Ray ScreenPointToRay(Vector3 screen) const;
};

// A sprite of the sprite toolkit: a textured rectangle of a given size in world units.
class Sprite : public Component {
public:
    static constexpr std::string_view kTypeName = "Sprite";
    static void Describe(TypeBuilder<Sprite>& t);

    std::shared_ptr<Texture> texture;
    Vector2 size{1, 1};
    Color color{1, 1, 1, 1};
    bool flipX = false, flipY = false;
    int32_t sortingOrder = 0;  // among sprites at the same depth

    // World-space rectangle (x, y = bottom-left corner) with the object's scale applied.
    Rect bounds() const;
};

class BoxCollider : public Component {
public:
    static constexpr std::string_view kTypeName = "BoxCollider";
    static void Describe(TypeBuilder<BoxCollider>& t);

    Vector3 center{0, 0, 0};
    Vector3 size{1, 1, 0};
    Vector3 worldCenter() const;
    Vector3 worldSize() const;
};

struct RaycastHit {
    BoxCollider* collider = nullptr;
    Vector3 point;
    float distance = 0;
};

struct Physics {
    // Nearest hit along the ray among active colliders.
    static bool Raycast(const Ray& ray, RaycastHit& hit);
};

}  // namespace platform
