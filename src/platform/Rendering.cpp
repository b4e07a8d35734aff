#include "platform/Rendering.h"

#include <algorithm>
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

void SpriteDefinition::Describe(TypeBuilder<SpriteDefinition>& t) {
    t.Field("name", &SpriteDefinition::name);
    t.Field("positions", &SpriteDefinition::positions);
    t.Field("uvs", &SpriteDefinition::uvs);
    t.Field("material", &SpriteDefinition::material);
    t.Field("flipped", &SpriteDefinition::flipped);
}

void SpriteCollection::Describe(TypeBuilder<SpriteCollection>& t) {
    t.Base<Component>();
    t.Field("spriteDefinitions", &SpriteCollection::spriteDefinitions);
    t.Field("premultipliedAlpha", &SpriteCollection::premultipliedAlpha);
}
PLATFORM_REGISTER_COMPONENT(SpriteCollection);

SpriteDefinition SpriteCollection::MakeQuad(std::shared_ptr<Texture> tex, Vector2 size, bool flipped) {
    SpriteDefinition d;
    d.material = std::move(tex);
    float hw = size.x / 2, hh = size.y / 2;
    d.positions = {{-hw, -hh, 0}, {hw, -hh, 0}, {-hw, hh, 0}, {hw, hh, 0}};
    d.uvs = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    d.flipped = flipped;
    return d;
}

void Mesh::Clear() {
    vertices.clear();
    uv.clear();
    colors.clear();
    triangles.clear();
    bounds = {};
}

void Mesh::RecalculateBounds() {
    if (vertices.empty()) {
        bounds = {};
        return;
    }
    bounds = {vertices[0], vertices[0]};
    for (auto& v : vertices) {
        bounds.min = {std::min(bounds.min.x, v.x), std::min(bounds.min.y, v.y), std::min(bounds.min.z, v.z)};
        bounds.max = {std::max(bounds.max.x, v.x), std::max(bounds.max.y, v.y), std::max(bounds.max.z, v.z)};
    }
}

void MeshHolder::Describe(TypeBuilder<MeshHolder>& t) { t.Base<Component>(); }
PLATFORM_REGISTER_COMPONENT(MeshHolder);

void MeshRenderer::Describe(TypeBuilder<MeshRenderer>& t) {
    t.Base<Component>();
    t.Field("sharedMaterial", &MeshRenderer::sharedMaterial);
    t.Field("sortingOrder", &MeshRenderer::sortingOrder);
}
PLATFORM_REGISTER_COMPONENT(MeshRenderer);

void Sprite::Describe(TypeBuilder<Sprite>& t) {
    t.Base<Component>();
    t.Field("texture", &Sprite::texture);
    t.Field("size", &Sprite::size);
    t.Field("color", &Sprite::color);
    t.Field("flipX", &Sprite::flipX);
    t.Field("flipY", &Sprite::flipY);
    t.Field("sortingOrder", &Sprite::sortingOrder);
    t.Field("collection", &Sprite::collection);
    t.Field("spriteId", &Sprite::spriteId);
    t.Field("scale", &Sprite::scale);
}
PLATFORM_REGISTER_COMPONENT(Sprite);

const SpriteDefinition* Sprite::CurrentDefinition() const {
    SpriteCollection* c = collection.Get();
    if (!c || spriteId < 0 || spriteId >= c->count()) return nullptr;
    return &c->spriteDefinitions[size_t(spriteId)];
}

Bounds Sprite::localBounds() const {
    if (const SpriteDefinition* d = CurrentDefinition()) {
        if (d->positions.empty()) return {};
        Bounds b{d->positions[0].Scaled(scale), d->positions[0].Scaled(scale)};
        for (auto& p0 : d->positions) {
            Vector3 p = p0.Scaled(scale);
            b.min = {std::min(b.min.x, p.x), std::min(b.min.y, p.y), std::min(b.min.z, p.z)};
            b.max = {std::max(b.max.x, p.x), std::max(b.max.y, p.y), std::max(b.max.z, p.z)};
        }
        return b;
    }
    return {{-size.x / 2, -size.y / 2, 0}, {size.x / 2, size.y / 2, 0}};
}

void Sprite::SetColor(Color c) {
    color = c;
    UpdateColors();
}

void Sprite::SetScale(Vector3 s) {
    scale = s;
    UpdateGeometry();
}

void Sprite::SetSpriteId(int32_t id) {
    spriteId = id;
    UpdateGeometry();
    UpdateMaterial();
}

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
