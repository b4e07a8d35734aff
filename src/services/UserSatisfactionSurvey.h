#pragma once
#include "framework/CheckedBehaviour.h"


namespace pairs {

class UserSatisfactionSurvey : public CheckedBehaviour {
public:
    static constexpr std::string_view kTypeName = "UserSatisfactionSurvey";
    static void Describe(platform::TypeBuilder<UserSatisfactionSurvey>& t) {
        t.Base<CheckedBehaviour>();

    }
};

}  // namespace pairs
