#pragma once
#include "framework/CheckedBehaviour.h"


namespace pairs {

class CardMemory : public CheckedBehaviour {
public:
    static constexpr std::string_view kTypeName = "CardMemory";
    static void Describe(platform::TypeBuilder<CardMemory>& t) {
        t.Base<CheckedBehaviour>();

    }
};

}  // namespace pairs
