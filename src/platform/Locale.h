#pragma once
// The system's locale as a game language code.
#include <string>
#include <string_view>

namespace platform {

// Maps a POSIX locale name to one of the game's language codes: "pt_BR.UTF-8" -> "PT_BR",
// "zh_TW"/"zh_HK" -> "ZH_TW", other "zh" -> "ZH", "id" -> "IN", "nb"/"nn" -> "NO",
// "sr@latin"/"sr_Latn"/"sh" -> "SH", "de_AT" -> "DE"; "C", "POSIX" and "" give "".
std::string LocaleToCode(std::string_view posixLocale);

}  // namespace platform
