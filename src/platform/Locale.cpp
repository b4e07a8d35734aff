// From a POSIX locale name to one of the game's language codes.
#include "platform/Locale.h"

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

namespace platform {

namespace {

// Unlike std::tolower, this does not depend on the process's C locale and is defined for negative
// char values.
char ToLowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
char ToUpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

std::string Lowered(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(), ToLowerAscii);
    return out;
}

// True for an empty string, so the caller has to check the length as well.
bool IsAsciiLetters(std::string_view s) {
    return std::all_of(s.begin(), s.end(),
                       [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); });
}

// Splits "sr_Latn_RS" or "pt-BR" into lower-cased parts.
std::vector<std::string> SplitSubtags(std::string_view s) {
    // At least one part comes back, even for "", so parts.front() and begin() + 1 are valid in the
    // callers. "sr_Latn_RS" gives "sr", "latn", "rs".
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        const size_t sep = s.find_first_of("_-", start);
        parts.push_back(Lowered(s.substr(start, sep == std::string_view::npos ? sep : sep - start)));
        if (sep == std::string_view::npos) break;
        start = sep + 1;
    }
    return parts;
}

// The parts are already lower-cased, so the wanted names must be given in lower case too.
bool HasAnySubtag(const std::vector<std::string>& parts, std::initializer_list<std::string_view> wanted) {
    // parts[0] is the language itself.
    return std::any_of(parts.begin() + 1, parts.end(), [&](const std::string& p) {
        return std::find(wanted.begin(), wanted.end(), p) != wanted.end();
    });
}


}  // namespace

std::string LocaleToCode(std::string_view posixLocale) {
    // language[_territory][.codeset][@modifier]; some systems write the
    // modifier before the codeset ("sr@latin.UTF-8"), so cut both wherever
    // they stand.
    std::string modifier;
    if (const size_t at = posixLocale.find('@'); at != std::string_view::npos) {
        std::string_view rest = posixLocale.substr(at + 1);
        // The modifier is kept because it can decide the script of Serbian below; a codeset behind
        // it is cut off.
        modifier = Lowered(rest.substr(0, rest.find('.')));
        posixLocale = posixLocale.substr(0, at);
    }
    posixLocale = posixLocale.substr(0, posixLocale.find('.'));

    const std::vector<std::string> parts = SplitSubtags(posixLocale);
    const std::string& language = parts.front();

    // Also rules out "C", "POSIX", "" and names like "English_United States".
    if (language.size() < 2 || language.size() > 3 || !IsAsciiLetters(language)) return "";

    if (language == "pt") return HasAnySubtag(parts, {"br"}) ? "PT_BR" : "PT";
    if (language == "zh") {
        // An explicit script outranks the territory, so "zh_Hans_HK" gives "ZH" although "hk"
        // alone would give "ZH_TW".
        if (HasAnySubtag(parts, {"hant"})) return "ZH_TW";
        if (HasAnySubtag(parts, {"hans"})) return "ZH";
        return HasAnySubtag(parts, {"tw", "hk", "mo"}) ? "ZH_TW" : "ZH";
    }
    // The special cases must come before the general upper-casing, which would turn "id" into "ID"
    // and "nb" into "NB".
    if (language == "id") return "IN";
    if (language == "nb" || language == "nn" || language == "no") return "NO";
    if (language == "sh") return "SH";
    if (language == "sr") return (modifier == "latin" || HasAnySubtag(parts, {"latn"})) ? "SH" : "SR";

    // Any other two- or three-letter language passes through, as "fil" to "FIL". Whether a
    // language file exists for it is not checked here; ChooseStartLanguage does that.
    std::string code = language;
    std::transform(code.begin(), code.end(), code.begin(), ToUpperAscii);
    return code;
}

}  // namespace platform
