#pragma once
// A hexagonal tile's model from its neighbour set.
#include <cstdint>
#include <vector>

#include "framework/CheckedBehaviour.h"

namespace pairs {

// Turns a tile's six-bit neighbour set into a scene object: of fourteen templates, one per
// pattern of connections up to rotation, it copies the one that matches and turns it by the
// matching multiple of 60 degrees, clockwise as seen by the camera. Each template is drawn with
// its connections pointing the way of its bits when it is not turned.
class HexTileModelSelector : public CheckedBehaviour {
public:
    static constexpr std::string_view kTypeName = "HexTileModelSelector";
    static void Describe(platform::TypeBuilder<HexTileModelSelector>& t);

    platform::Ref<platform::GameObject> model_0;
    platform::Ref<platform::GameObject> model_1;
    platform::Ref<platform::GameObject> model_2_60;
    platform::Ref<platform::GameObject> model_2_120;
    platform::Ref<platform::GameObject> model_2_180;
    platform::Ref<platform::GameObject> model_3_60_60;
    platform::Ref<platform::GameObject> model_3_60_120;
    platform::Ref<platform::GameObject> model_3_60_180;
    platform::Ref<platform::GameObject> model_3_120_120;
    platform::Ref<platform::GameObject> model_4_60_60_60;
    platform::Ref<platform::GameObject> model_4_60_60_120;
    platform::Ref<platform::GameObject> model_4_60_120_60;
    platform::Ref<platform::GameObject> model_5;
    platform::Ref<platform::GameObject> model_6;
    // For the scene's own use; the selector does not read it.
    bool considersBorderAsNeighbor = false;

    struct Model {
        platform::Ref<platform::GameObject> prefab;
        uint8_t neighborsBitset6 = 0;
    };

    // A new copy of the matching template at the origin, turned to fit; null for an empty
    // template or a set that matches nothing (bits 6 and 7), the latter logged.
    platform::GameObject* CreateModelForNeighborsBitset6(uint8_t neighborsBitset6);
    // Which model (table position) and how many 60-degree turns a set gets; false if none.
    bool FindModel(uint8_t neighborsBitset6, int& modelIndex, int& turns);
    void CheckIfModelsListExists();
    const std::vector<Model>& Models() const { return models; }

private:
    std::vector<Model> models;
};

}  // namespace pairs
