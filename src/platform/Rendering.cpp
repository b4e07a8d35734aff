#include "platform/Rendering.h"

#include <cmath>
#include <limits>

#include "platform/Engine.h"

namespace platform {

void Camera::Describe(TypeBuilder<Camera>& t) {
    t.Base<Component>();
    t.Field("orthographicSize", &Camera::orthographicSize);
    t.Field("backgroundColor", &Camera::backgroundColor);
}
PLATFORM_REGISTER_COMPONENT(Camera);

void Sprite::Describe(TypeBuilder<Sprite>& t) {
    t.Base<Component>();
    t.Field("texture", &Sprite::texture);
    t.Field("size", &Sprite::size);
    t.Field("color", &Sprite::color);
    t.Field("flipX", &Sprite::flipX);
    t.Field("flipY", &Sprite::flipY);
    t.Field("sortingOrder", &Sprite::sortingOrder);
}
PLATFORM_REGISTER_COMPONENT(Sprite);

void BoxCollider::Describe(TypeBuilder<BoxCollider>& t) {
    t.Base<Component>();
    t.Field("center", &BoxCollider::center);
    t.Field("size", &BoxCollider::size);
}
PLATFORM_REGISTER_COMPONENT(BoxCollider);

Camera* Camera::main() {
    for (auto* c : Engine::Get().FindObjectsOfType(TypeOf<Camera>())) return static_cast<Camera*>(c);
    return nullptr;
}

float Camera::aspect() const {
    Vector2 s = Engine::Get().backend().ScreenSize();
    return s.y > 0 ? s.x / s.y : 1;
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
    Vector2 s = Engine::Get().backend().ScreenSize();
    float ppu = s.y / (2 * orthographicSize);
    Vector3 p = transform().position();
    return {p.x + (screen.x - s.x / 2) / ppu, p.y + (screen.y - s.y / 2) / ppu, p.z + screen.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
    Vector2 s = Engine::Get().backend().ScreenSize();
    float ppu = s.y / (2 * orthographicSize);
    Vector3 p = transform().position();
    return {(world.x - p.x) * ppu + s.x / 2, (world.y - p.y) * ppu + s.y / 2, world.z - p.z};
}

Ray Camera::ScreenPointToRay(Vector3 screen) const {
    Vector3 o = ScreenToWorldPoint({screen.x, screen.y, 0});
    return {o, {0, 0, 1}};
}

Rect Sprite::bounds() const {
    Vector3 p = transform().position();
    Vector3 s = transform().lossyScale();
    float w = size.x * std::abs(s.x), h = size.y * std::abs(s.y);
    return {p.x - w / 2, p.y - h / 2, w, h};
}

Vector3 BoxCollider::worldCenter() const {
    Vector3 s = transform().lossyScale();
    return transform().position() + center.Scaled(s);
}

Vector3 BoxCollider::worldSize() const {
    Vector3 s = transform().lossyScale();
    return {std::abs(size.x * s.x), std::abs(size.y * s.y), std::abs(size.z * s.z)};
}

bool Physics::Raycast(const Ray& ray, RaycastHit& hit) {
    float best = std::numeric_limits<float>::max();
    hit = {};
    for (auto* c : Engine::Get().FindObjectsOfType(TypeOf<BoxCollider>())) {
        auto* b = static_cast<BoxCollider*>(c);
        Vector3 wc = b->worldCenter(), ws = b->worldSize();
        // Rays run along +z from the camera; a box is hit where the ray crosses its front face.
        if (ray.origin.x < wc.x - ws.x / 2 || ray.origin.x > wc.x + ws.x / 2) continue;
        if (ray.origin.y < wc.y - ws.y / 2 || ray.origin.y > wc.y + ws.y / 2) continue;
        float front = wc.z - ws.z / 2;
        float d = front - ray.origin.z;
        if (d < 0 && wc.z + ws.z / 2 < ray.origin.z) continue;  // behind the ray
        d = std::max(d, 0.f);
        if (d < best) {
            best = d;
            hit.collider = b;
            hit.distance = d;
            hit.point = {ray.origin.x, ray.origin.y, ray.origin.z + d};
        }
    }
    return hit.collider != nullptr;
}

}  // namespace platform
