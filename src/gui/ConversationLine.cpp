// One line of an illustrated conversation, as the scene describes it.
#include "gui/ConversationLine.h"

#include "platform/TypeFields.h"

namespace pairs {

void ConversationLine::Describe(platform::TypeBuilder<ConversationLine>& t) {
    t.Field("speakingPortrait", &ConversationLine::speakingPortrait, platform::CanBeNull);
    t.Field("showOnRight", &ConversationLine::showOnRight);
    t.Field("message", &ConversationLine::message, platform::CanBeEmpty);
    t.Field("illustration", &ConversationLine::illustration, platform::CanBeNull);
    t.Field("audioVoiceover", &ConversationLine::audioVoiceover, platform::CanBeNull);
}

}  // namespace pairs
