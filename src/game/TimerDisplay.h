#pragma once
#include "framework/CheckedBehaviour.h"


namespace pairs {

class TimerDisplay : public CheckedBehaviour {
public:
    static constexpr std::string_view kTypeName = "TimerDisplay";
    static void Describe(platform::TypeBuilder<TimerDisplay>& t) {
        t.Base<CheckedBehaviour>();

    }
};

}  // namespace pairs
