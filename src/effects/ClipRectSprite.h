#pragma once
// A sprite that shows only part of its picture.
#include <memory>
#include <vector>

#include "platform/Rendering.h"

namespace pairs {

// A sprite that shows only the part of its picture between a bottom-left and a top-right
// point, both fractions of its width and height. It builds its own four-corner mesh and draws
// through the mesh holder and renderer on its object (added when missing). Without a
// collection it cuts its plain texture of `size`.
class ClipRectSprite : public platform::Sprite {
public:
    static constexpr std::string_view kTypeName = "ClipRectSprite";
    static void Describe(platform::TypeBuilder<ClipRectSprite>& t);

    platform::Vector2 _clipBottomLeft{0, 0};
    platform::Vector2 _clipTopRight{1, 1};

    platform::Vector2 clipBottomLeft() const { return _clipBottomLeft; }
    platform::Vector2 clipTopRight() const { return _clipTopRight; }
    void SetClipBottomLeft(platform::Vector2 v);
    void SetClipTopRight(platform::Vector2 v);

    void SetColors(std::vector<platform::Color>& dest) const;
    void SetGeometry(std::vector<platform::Vector3>& vertices, std::vector<platform::Vector2>& uvs) const;

    void UpdateMaterial() override;
    void UpdateColors() override;
    void UpdateVertices() override;
    void UpdateGeometry() override;
    int GetCurrentVertexCount() const override { return 4; }
    void Build() override;
    bool drawsThroughMesh() const override { return true; }

    void Awake() override;
    void OnDestroy() override;

    const platform::Mesh* meshForTests() const { return mesh.get(); }
    int buildsForTests() const { return builds; }

private:
    void UpdateGeometryImpl();
    void UpdateColorsImpl();
    bool SetClip(platform::Vector2& stored, platform::Vector2 v);
    platform::SpriteDefinition DefinitionToCut() const;

    std::shared_ptr<platform::Mesh> mesh;
    std::vector<platform::Vector3> meshVertices;
    std::vector<platform::Vector2> meshUvs;
    std::vector<platform::Color> meshColors;
    std::vector<int> meshIndices;  // not used: the triangle list is written in Build
    int builds = 0;
};

}  // namespace pairs
