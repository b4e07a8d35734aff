#pragma once
// One line of an illustrated conversation.
#include <memory>
#include <string>

#include "platform/Resources.h"
#include "platform/Type.h"

namespace pairs {

// One line of an illustrated conversation, filled in the scene.
struct ConversationLine {
    static constexpr std::string_view kTypeName = "ConversationLine";
    static void Describe(platform::TypeBuilder<ConversationLine>& t);

    std::shared_ptr<platform::Texture> speakingPortrait;  // none: narration
    bool showOnRight = false;
    std::string message;  // text key; empty shows no text
    std::shared_ptr<platform::Texture> illustration;
    std::shared_ptr<platform::AudioClip> audioVoiceover;
};

}  // namespace pairs
