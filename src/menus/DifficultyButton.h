#pragma once
// One level of the difficulty screen.
#include <cstdint>
#include <memory>

#include "platform/Resources.h"
#include "platform/Type.h"

namespace pairs {

// One level of the difficulty screen, set up in the scene: how many cards the game lays out
// and in how many columns, and the plate its button is drawn on.
struct DifficultyButton {
    static constexpr std::string_view kTypeName = "DifficultyButton";
    static void Describe(platform::TypeBuilder<DifficultyButton>& t);

    std::shared_ptr<platform::Texture> icon;
    int32_t numCards = 0;
    int32_t numColums = 0;  // the name keeps its old spelling: scene files use it
};

}  // namespace pairs
