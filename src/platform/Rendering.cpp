// Cameras, sprites and ray casts: the world drawn onto the screen.
#include "platform/Rendering.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/DrawList.h"
#include "platform/Engine.h"
#include "platform/TypeFields.h"

namespace platform {

// Turns sprites and meshes into a depth-sorted list of textured quads, and finds which box lies
// under a screen point. DrawWorld filters the components into items, sorts them, then emits draw
// commands through the projection it is given. For picking, a Camera makes a ray from a screen
// point and Physics::Raycast tests it against the box colliders. Sprite definitions and
// four-vertex meshes share one corner order, which MakeQuad produces and DrawWorld relies on.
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

// The quad is centred on the origin, so a size of {2, 1} spans x from -1 to 1 and y from -0.5 to
// 0.5. Positions and uvs must stay in the same corner order, because DrawWorld picks corners out
// of both by index.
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
    // Starting from the first vertex rather than from zero keeps the origin out of the box:
    // vertices at x 3 and 5 give 3 to 5, not 0 to 5.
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

// Null means the collection is gone or the id is out of range; callers then fall back to the
// sprite's own texture and size. The pointer leads into the collection's vector, so don't keep it
// across a change to that vector.
const SpriteDefinition* Sprite::CurrentDefinition() const {
    SpriteCollection* c = collection.Get();
    if (!c || spriteId < 0 || spriteId >= c->count()) return nullptr;
    return &c->spriteDefinitions[size_t(spriteId)];
}

Bounds Sprite::localBounds() const {
    if (const SpriteDefinition* d = CurrentDefinition()) {
        if (d->positions.empty()) return {};
        Bounds b{d->positions[0].Scaled(scale), d->positions[0].Scaled(scale)};
        // Each corner is compared after scaling, so a negative scale still gives min below max: x
        // from -1 to 1 scaled by -2 becomes 2 and -2, and the box runs from -2 to 2.
        for (auto& p0 : d->positions) {
            Vector3 p = p0.Scaled(scale);
            b.min = {std::min(b.min.x, p.x), std::min(b.min.y, p.y), std::min(b.min.z, p.z)};
            b.max = {std::max(b.max.x, p.x), std::max(b.max.y, p.y), std::max(b.max.z, p.z)};
        }
        return b;
    }
    // Without a definition the box comes from size alone; scale is not applied.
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

// A definition carries both the corners and the material, so a new id refreshes both. The id is
// not checked here: one out of range makes CurrentDefinition return null.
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
    // The loop returns on its first pass, so with several cameras the first one found is the main
    // one.
    for (auto* c : Engine::Get().FindObjectsOfType(TypeOf<Camera>())) return static_cast<Camera*>(c);
    return nullptr;
}

float Camera::aspect() const {
    Vector2 s = Engine::Get().backend().ScreenSize();
    return s.y > 0 ? s.x / s.y : 1;
}

CameraProjection Camera::Projection() const {
    Vector2 s = Engine::Get().backend().ScreenSize();
    // orthographicSize is half the visible height in world units, so the last value is pixels per
    // unit: a screen 600 high with size 5 gives 600 / 10 = 60.
    return {s, transform().position(), s.y / (2 * orthographicSize)};
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const { return Projection().ScreenToWorld(screen); }

Vector3 Camera::WorldToScreenPoint(Vector3 world) const { return Projection().WorldToScreen(world); }

// The point's z is ignored and the ray points along +z, the direction Raycast takes for granted.
Ray Camera::ScreenPointToRay(Vector3 screen) const {
    Vector3 o = ScreenToWorldPoint({screen.x, screen.y, 0});
    return {o, {0, 0, 1}};
}

// ---- Drawing the world ----------------------------------------------------------------

void DrawWorld(const std::vector<Component*>& components, const CameraProjection& view, DrawList& out) {
    struct Item {
        Component* c;
        float z;
        int32_t order;
    };
    std::vector<Item> items;
    for (auto* c : components) {
        if (!c || !c->isActiveAndEnabled()) continue;
        // IsA also accepts types derived from Sprite, while the MeshRenderer test below wants
        // exactly that type.
        if (c->type().IsA(TypeOf<Sprite>())) {
            auto* s = static_cast<Sprite*>(c);
            if (s->drawsThroughMesh()) continue;
            if (!s->texture && !s->CurrentDefinition()) continue;
            items.push_back({s, s->transform().position().z, s->sortingOrder});
        } else if (&c->type() == &TypeOf<MeshRenderer>()) {
            auto* r = static_cast<MeshRenderer*>(c);
            auto* h = r->gameObject().GetComponent<MeshHolder>();
            // The drawing loop below dereferences the holder and its mesh without checking again,
            // so items must not be added without this test.
            if (!h || !h->mesh || h->mesh->vertices.empty()) continue;
            items.push_back({r, r->transform().position().z, r->sortingOrder});
        }
    }
    // Far first; equal depth by sorting order, then creation order.
    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
        // Depth outweighs sorting order: an item at z 5 with order 10 still comes before one at z
        // 2 with order 0.
        if (a.z != b.z) return a.z > b.z;
        return a.order < b.order;
    });
    // Our corner order (bottom-left, bottom-right, top-left, top-right) to the draw list's
    // (top-left, top-right, bottom-right, bottom-left); texture v turned to run down.
    auto addCorners = [&](const Transform& tr, const Vector3* pos, const Vector2* uv, const Texture* tex, Color col) {
        // Output corner 0 takes source corner 2, the top-left, and its v of 1 becomes 0.
        static constexpr int kOrder[4] = {2, 3, 1, 0};
        DrawCommand cmd;
        cmd.kind = DrawCommand::Kind::Quad;
        for (int k = 0; k < 4; ++k) {
            cmd.corners[k] = view.WorldToGui(tr.TransformPoint(pos[kOrder[k]]));
            cmd.uv[k] = {uv[kOrder[k]].x, 1 - uv[kOrder[k]].y};
        }
        cmd.texture = tex;
        cmd.color = col;
        out.commands.push_back(std::move(cmd));
    };
    for (auto& it : items) {
        if (&it.c->type() == &TypeOf<MeshRenderer>()) {
            auto* r = static_cast<MeshRenderer*>(it.c);
            const Mesh& m = *r->gameObject().GetComponent<MeshHolder>()->mesh;
            const Transform& tr = r->transform();
            // A draw command has one colour, so the first vertex's colour stands for the whole
            // mesh.
            Color col = m.colors.empty() ? Color{} : m.colors[0];
            auto uvOf = [&](size_t i) { return i < m.uv.size() ? m.uv[i] : Vector2{}; };
            const std::vector<int>& t = m.triangles;
            // These indices are two triangles sharing the diagonal from corner 0 to corner 3,
            // which together fill the quad, so one command is enough. The same corners listed in
            // another order take the triangle path below and give two commands.
            if (m.vertices.size() == 4 && t == std::vector<int>{0, 3, 1, 2, 3, 0}) {
                Vector2 uv[4] = {uvOf(0), uvOf(1), uvOf(2), uvOf(3)};
                addCorners(tr, m.vertices.data(), uv, r->sharedMaterial.get(), col);
                continue;
            }
            // Any other triangle list: one quad per triangle, its last corner doubled.
            for (size_t i = 0; i + 2 < t.size(); i += 3) {
                // A negative index becomes a huge size_t here, so the upper range test below
                // rejects it too.
                size_t a = size_t(t[i]), b = size_t(t[i + 1]), c = size_t(t[i + 2]);
                if (a >= m.vertices.size() || b >= m.vertices.size() || c >= m.vertices.size()) continue;
                // addCorners reads positions in the order 2, 3, 1, 0, so this arrangement comes
                // out as a, b, c, c.
                Vector3 pos[4] = {m.vertices[c], m.vertices[c], m.vertices[a], m.vertices[b]};
                Vector2 uv[4] = {uvOf(c), uvOf(c), uvOf(a), uvOf(b)};
                addCorners(tr, pos, uv, r->sharedMaterial.get(), col);
            }
            continue;
        }
        auto* s = static_cast<Sprite*>(it.c);
        if (const SpriteDefinition* d = s->CurrentDefinition()) {
            // addCorners reads exactly four corners; a definition of another shape draws nothing,
            // even if the sprite has a texture.
            if (d->positions.size() != 4 || d->uvs.size() != 4) continue;
            Vector3 pos[4];
            Vector2 uv[4];
            for (size_t k = 0; k < 4; ++k) {
                // The sprite's own scale goes onto the local corners first; the transform's scale
                // follows in TransformPoint.
                pos[k] = d->positions[k].Scaled(s->scale);
                uv[k] = d->uvs[k];
            }
            Color col = s->color;
            addCorners(s->transform(), pos, uv, d->material.get(), col);
            continue;
        }
        DrawCommand cmd;
        cmd.kind = DrawCommand::Kind::Quad;
        // Position, world scale and one angle about z are enough for a sprite that stays in the
        // plane, but can't describe one turned about x or y.
        if (s->transform().TurnedOutOfPlane()) {
            // Turned about x or y: its corners through the whole chain of transforms.
            float hw = s->size.x / 2, hh = s->size.y / 2;
            const Vector3 local[4] = {{-hw, hh, 0}, {hw, hh, 0}, {hw, -hh, 0}, {-hw, -hh, 0}};  // TL, TR, BR, BL
            for (int k = 0; k < 4; ++k) cmd.corners[k] = view.WorldToGui(s->transform().TransformPoint(local[k]));
        } else {
            Vector3 p = s->transform().position();
            Vector3 sc = s->transform().lossyScale();
            float rot = s->transform().worldRotationZ() * 3.14159265f / 180.f;
            float hw = s->size.x * sc.x / 2, hh = s->size.y * sc.y / 2;
            float cs = std::cos(rot), sn = std::sin(rot);
            Vector2 local[4] = {{-hw, hh}, {hw, hh}, {hw, -hh}, {-hw, -hh}};  // TL, TR, BR, BL
            for (int k = 0; k < 4; ++k) {
                // Scaling is already in local, so this only rotates and moves. At 90 degrees cs is
                // about 0 and sn is 1, so the corner (-2, 1) lands at (-1, -2) from the position.
                cmd.corners[k] = view.WorldToGui({p.x + local[k].x * cs - local[k].y * sn, p.y + local[k].x * sn + local[k].y * cs, p.z});
            }
        }
        // Here v already runs down, so the top corners get 0 unflipped and no 1 - v is needed.
        // flipX swaps u0 and u1 to 1 and 0, which mirrors the picture without moving the corners.
        float u0 = s->flipX ? 1.f : 0.f, u1 = 1 - u0, v0 = s->flipY ? 1.f : 0.f, v1 = 1 - v0;
        cmd.uv[0] = {u0, v0};
        cmd.uv[1] = {u1, v0};
        cmd.uv[2] = {u1, v1};
        cmd.uv[3] = {u0, v1};
        cmd.texture = s->texture.get();
        cmd.color = s->color;
        out.commands.push_back(std::move(cmd));
    }
}


Rect Sprite::bounds() const {
    Vector3 p = transform().position();
    Vector3 s = transform().lossyScale();
    // A mirrored sprite has a negative scale, and abs keeps its width positive: size 2 at scale -3
    // is 6 wide, and at x 10 the rectangle starts at 7. Rotation is not taken into account.
    float w = size.x * std::abs(s.x), h = size.y * std::abs(s.y);
    return {p.x - w / 2, p.y - h / 2, w, h};
}

Vector3 BoxCollider::worldCenter() const {
    Vector3 s = transform().lossyScale();
    return transform().position() + center.Scaled(s);
}

Vector3 BoxCollider::worldSize() const {
    Vector3 s = transform().lossyScale();
    // Raycast uses half of each size as a distance from the centre, so the sizes must not be
    // negative.
    return {std::abs(size.x * s.x), std::abs(size.y * s.y), std::abs(size.z * s.z)};
}

// Finds the nearest box, reading only the ray's origin. The hit is cleared first, so a miss leaves
// no collider from an earlier call.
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
        // A start inside a box counts as a hit at distance 0. With the origin at z 0 and a box
        // from -1 to 3, d is -1 but the back face is still ahead, so d is raised to 0.
        d = std::max(d, 0.f);
        // The strict comparison keeps the first box found when two are equally near.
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
