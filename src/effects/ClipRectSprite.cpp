// A sprite cut to a sub-rectangle of its picture, through a four-corner mesh of its own.
#include "effects/ClipRectSprite.h"
#include "platform/TypeFields.h"

#include <algorithm>

namespace pairs {

using platform::Color;
using platform::Vector2;
using platform::Vector3;

// Draws the part of a sprite between two fractional corners as a mesh of four vertices. A new clip
// corner goes through SetClip to Build, which fills the vertex, uv and colour buffers, copies them
// into the mesh, gives the mesh to the holder and sets the material. The Update methods refresh
// one part of a finished mesh and fall back to Build while their buffers are still empty. Geometry
// and material both come from DefinitionToCut, so they describe the same picture.
void ClipRectSprite::Describe(platform::TypeBuilder<ClipRectSprite>& t) {
    t.Base<platform::Sprite>();
    t.Field("_clipBottomLeft", &ClipRectSprite::_clipBottomLeft);
    t.Field("_clipTopRight", &ClipRectSprite::_clipTopRight);
}
PLATFORM_REGISTER_COMPONENT(ClipRectSprite);

namespace {
float Lerp(float a, float b, float t) { return a + (b - a) * t; }
}  // namespace

bool ClipRectSprite::SetClip(Vector2& stored, Vector2 v) {
    Vector2 d = v - stored;
    // Moves shorter than about 0.00001 are skipped to save a rebuild. The stored corner stays as
    // it was, so a run of tiny steps still adds up until it counts as a change.
    if (d.x * d.x + d.y * d.y < 1e-10f) return false;
    stored = {std::clamp(v.x, 0.f, 1.f), std::clamp(v.y, 0.f, 1.f)};
    Build();
    return true;
}

void ClipRectSprite::SetClipBottomLeft(Vector2 v) { SetClip(_clipBottomLeft, v); }
void ClipRectSprite::SetClipTopRight(Vector2 v) { SetClip(_clipTopRight, v); }

void ClipRectSprite::Awake() {
    platform::Sprite::Awake();
    // The holder and renderer must exist before Build runs, since Build puts the mesh into the one
    // and the material on the other.
    if (!GetComponent<platform::MeshHolder>()) gameObject().AddComponent<platform::MeshHolder>();
    if (!GetComponent<platform::MeshRenderer>()) gameObject().AddComponent<platform::MeshRenderer>();
    mesh = std::make_shared<platform::Mesh>();
    GetComponent<platform::MeshHolder>()->mesh = mesh;
    if (platform::SpriteCollection* c = collection.Get()) {
        // An id outside the collection falls back to the first sprite, before Build looks up the
        // definition.
        if (spriteId < 0 || spriteId >= c->count()) spriteId = 0;
    }
    Build();
}

void ClipRectSprite::OnDestroy() {
    // The holder is emptied only if it still holds this sprite's mesh; one that something else put
    // there stays.
    if (auto* h = GetComponent<platform::MeshHolder>(); h && h->mesh == mesh) h->mesh.reset();
    mesh.reset();
}

platform::SpriteDefinition ClipRectSprite::DefinitionToCut() const {
    if (const platform::SpriteDefinition* d = CurrentDefinition()) return *d;
    return platform::SpriteCollection::MakeQuad(texture, size);
}

void ClipRectSprite::SetGeometry(std::vector<Vector3>& vertices, std::vector<Vector2>& uvs) const {
    platform::SpriteDefinition def = DefinitionToCut();
    const auto& P = def.positions.items();
    // The cut needs a four-corner definition, with corner 0 at the bottom left and corner 3 at the
    // top right. Any other shape collapses to a single point and so covers no area.
    if (P.size() != 4) {
        std::fill(vertices.begin(), vertices.end(), Vector3{0, 0, 0});
        return;
    }
    Vector2 uv0 = def.uvs.size() == 4 ? def.uvs[0] : Vector2{0, 0};
    Vector2 uv3 = def.uvs.size() == 4 ? def.uvs[3] : Vector2{1, 1};
    Vector2 bl = _clipBottomLeft, tr = _clipTopRight;
    Vector3 s = scale;
    // The fractions run between the two opposite corners: with x from -1 to 1, a right clip of
    // 0.75 puts the edge at -1 + 2 * 0.75 = 0.5. The uvs below use the same fractions, so the
    // picture is cut and not squeezed.
    float x0 = Lerp(P[0].x, P[3].x, bl.x), x1 = Lerp(P[0].x, P[3].x, tr.x);
    float y0 = Lerp(P[0].y, P[3].y, bl.y), y1 = Lerp(P[0].y, P[3].y, tr.y);
    float z = P[0].z;
    vertices[0] = {x0 * s.x, y0 * s.y, z * s.z};
    vertices[1] = {x1 * s.x, y0 * s.y, z * s.z};
    vertices[2] = {x0 * s.x, y1 * s.y, z * s.z};
    vertices[3] = {x1 * s.x, y1 * s.y, z * s.z};
    auto U = [&](float t) { return Lerp(uv0.x, uv3.x, t); };
    auto V = [&](float t) { return Lerp(uv0.y, uv3.y, t); };
    if (!def.flipped) {
        uvs[0] = {U(bl.x), V(bl.y)};
        uvs[1] = {U(tr.x), V(bl.y)};
        uvs[2] = {U(bl.x), V(tr.y)};
        uvs[3] = {U(tr.x), V(tr.y)};
    } else {
        // A flipped definition has its picture turned in the texture, so U follows the vertical
        // fraction and V the horizontal one.
        uvs[0] = {U(bl.y), V(bl.x)};
        uvs[1] = {U(bl.y), V(tr.x)};
        uvs[2] = {U(tr.y), V(bl.x)};
        uvs[3] = {U(tr.y), V(tr.x)};
    }
}

void ClipRectSprite::SetColors(std::vector<Color>& dest) const {
    Color c = color;
    // Premultiplied colours carry their alpha already: red 1 at alpha 0.5 becomes red 0.5, alpha
    // still 0.5.
    if (premultipliedAlpha()) c = {c.r * c.a, c.g * c.a, c.b * c.a, c.a};
    std::fill(dest.begin(), dest.end(), c);
}

void ClipRectSprite::Build() {
    ++builds;
    meshUvs.assign(4, {});
    meshVertices.assign(4, {});
    meshColors.assign(4, {});
    SetGeometry(meshVertices, meshUvs);
    SetColors(meshColors);
    if (!mesh) mesh = std::make_shared<platform::Mesh>();
    else mesh->Clear();
    mesh->vertices = meshVertices;
    mesh->colors = meshColors;
    mesh->uv = meshUvs;
    // Two triangles share the diagonal from corner 0 to corner 3; the order matches the vertices
    // written by SetGeometry.
    mesh->triangles = {0, 3, 1, 2, 3, 0};
    mesh->RecalculateBounds();
    if (auto* h = GetComponent<platform::MeshHolder>()) h->mesh = mesh;
    UpdateMaterial();
}

void ClipRectSprite::UpdateGeometryImpl() {
    if (meshVertices.empty()) {
        Build();
        return;
    }
    SetGeometry(meshVertices, meshUvs);
    mesh->vertices = meshVertices;
    mesh->uv = meshUvs;
    // The bounds follow the new corners; the triangles and colours stay as Build left them.
    mesh->RecalculateBounds();
}

void ClipRectSprite::UpdateColorsImpl() {
    if (meshColors.empty()) {
        Build();
        return;
    }
    SetColors(meshColors);
    mesh->colors = meshColors;
}

void ClipRectSprite::UpdateGeometry() { UpdateGeometryImpl(); }
void ClipRectSprite::UpdateVertices() { UpdateGeometryImpl(); }
void ClipRectSprite::UpdateColors() { UpdateColorsImpl(); }

void ClipRectSprite::UpdateMaterial() {
    auto* r = GetComponent<platform::MeshRenderer>();
    if (!r) return;
    platform::SpriteDefinition def = DefinitionToCut();
    if (r->sharedMaterial != def.material) r->sharedMaterial = def.material;
}

}  // namespace pairs
