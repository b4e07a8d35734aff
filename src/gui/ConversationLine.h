#pragma once
#include <memory>
#include <string>

#include "platform/Resources.h"
#include "platform/Type.h"

namespace pairs {

// One line of an illustrated conversation, filled in the scene.
struct ConversationLine {
    static constexpr std::string_view kTypeName = "ConversationLine";
    static void Describe(platform::TypeBuilder<ConversationLine>& t) {
        t.Field("speakingPortrait", &ConversationLine::speakingPortrait, platform::CanBeNull);
        t.Field("showOnRight", &ConversationLine::showOnRight);
        t.Field("message", &ConversationLine::message, platform::CanBeEmpty);
        t.Field("illustration", &ConversationLine::illustration, platform::CanBeNull);
        t.Field("audioVoiceover", &ConversationLine::audioVoiceover, platform::CanBeNull);
    }

    std::shared_ptr<platform::Texture> speakingPortrait;  // none: narration
    bool showOnRight = false;
    std::string message;  // text key; empty shows no text
    std::shared_ptr<platform::Texture> illustration;
    std::shared_ptr<platform::AudioClip> audioVoiceover;
};

}  // namespace pairs
