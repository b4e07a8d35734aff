// Choosing and turning a tile's model from its neighbour set.
#include "utils/HexTileModelSelector.h"

#include <string>

#include "platform/Engine.h"
#include "platform/Log.h"
#include "utils/MathUtils.h"
#include "platform/TypeFields.h"

namespace pairs {

// Turns a six-bit neighbour set into a placed scene object. CreateModelForNeighborsBitset6 asks
// FindModel for a table entry and a number of turns, then copies that entry's template at the
// matching angle. The table is filled once, on the first lookup, from the template fields
// registered here, so those fields need their values before that lookup. Turning the masks is left
// to MathUtils::RotateBitset6Left.
void HexTileModelSelector::Describe(platform::TypeBuilder<HexTileModelSelector>& t) {
    t.Base<CheckedBehaviour>();
    t.Field("model_0", &HexTileModelSelector::model_0);
    t.Field("model_1", &HexTileModelSelector::model_1);
    t.Field("model_2_60", &HexTileModelSelector::model_2_60);
    t.Field("model_2_120", &HexTileModelSelector::model_2_120);
    t.Field("model_2_180", &HexTileModelSelector::model_2_180);
    t.Field("model_3_60_60", &HexTileModelSelector::model_3_60_60);
    t.Field("model_3_60_120", &HexTileModelSelector::model_3_60_120);
    t.Field("model_3_60_180", &HexTileModelSelector::model_3_60_180);
    t.Field("model_3_120_120", &HexTileModelSelector::model_3_120_120);
    t.Field("model_4_60_60_60", &HexTileModelSelector::model_4_60_60_60);
    t.Field("model_4_60_60_120", &HexTileModelSelector::model_4_60_60_120);
    t.Field("model_4_60_120_60", &HexTileModelSelector::model_4_60_120_60);
    t.Field("model_5", &HexTileModelSelector::model_5);
    t.Field("model_6", &HexTileModelSelector::model_6);
    t.Field("considersBorderAsNeighbor", &HexTileModelSelector::considersBorderAsNeighbor);
}
PLATFORM_REGISTER_COMPONENT(HexTileModelSelector);

// The fourteen masks reach each value from 0 to 63 by turning. The 127 of model_6 compares as 63,
// because the rotation drops bit 6. FindModel hands out positions in this table, so reordering it
// changes what modelIndex means.
void HexTileModelSelector::CheckIfModelsListExists() {
    if (!models.empty()) return;
    // Search order: the symmetric patterns first, so that they keep their smallest turn.
    models = {
        {model_0, 0},           {model_6, 127},          {model_1, 1},           {model_5, 31},
        {model_2_60, 3},        {model_2_120, 5},        {model_2_180, 9},       {model_3_60_60, 7},
        {model_3_60_120, 11},   {model_3_60_180, 19},    {model_3_120_120, 21},  {model_4_60_60_60, 15},
        {model_4_60_60_120, 23}, {model_4_60_120_60, 27},
    };
}

// Tries each mask at 0 to 5 turns in table order and stops at the first match. For b = 6, mask 3
// turned once gives 6, so modelIndex is 4 and turns is 1. On failure both outputs keep their old
// values.
bool HexTileModelSelector::FindModel(uint8_t b, int& modelIndex, int& turns) {
    CheckIfModelsListExists();
    for (size_t i = 0; i < models.size(); ++i)
        for (int j = 0; j < 6; ++j)
            if (MathUtils::RotateBitset6Left(models[i].neighborsBitset6, j) == b) {
                modelIndex = int(i);
                turns = j;
                return true;
            }
    return false;
}

platform::GameObject* HexTileModelSelector::CreateModelForNeighborsBitset6(uint8_t b) {
    int index = 0, turns = 0;
    if (!FindModel(b, index, turns)) {
        platform::Log::Error("Couldn't find model for neighbors bitset: " + std::to_string(int(b)));
        return nullptr;
    }
    platform::GameObject* prefab = models[size_t(index)].prefab.Get();
    if (!prefab) return nullptr;
    // The camera looks along +z, so a turn clockwise on the screen is a negative angle about z.
    return platform::engine().Instantiate(*prefab, {0, 0, 0}, {0, 0, -60.f * float(turns)});
}

}  // namespace pairs
