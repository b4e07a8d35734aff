#pragma once
#include "framework/CheckedBehaviour.h"
#include "platform/Audio.h"

namespace pairs {

class ParentalGate : public CheckedBehaviour {
public:
    static constexpr std::string_view kTypeName = "ParentalGate";
    static void Describe(platform::TypeBuilder<ParentalGate>& t) {
        t.Base<CheckedBehaviour>();
        t.Requires<platform::AudioSource>();
    }
};

}  // namespace pairs
