// Reading the picture themes from assets/themes.json and choosing a theme's pictures.
#include "game/PictureThemes.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>

#include "game/Picture.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/PerRun.h"
#include "platform/Prefs.h"

namespace pairs {

namespace {
// Filled by the first All() of a run and emptied again by the reset. All() and Find() hand out
// references and pointers into this vector, so none of them may be kept across a reset.
std::optional<std::vector<PictureTheme>> loaded;
PLATFORM_PER_RUN_RESET([] { loaded.reset(); });

std::vector<PictureTheme> Read() {
    std::vector<PictureTheme> themes;
    auto path = platform::Engine::Get().ResolveAsset(PictureThemes::kFile);
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    if (in) text << in.rdbuf();
    // The false turns exceptions off: text that does not parse, including the empty text left by a
    // file that did not open, comes back as a discarded value and ends in the error line below.
    auto json = nlohmann::json::parse(text.str(), nullptr, false);
    if (!in || json.is_discarded() || !json.contains("themes") || !json["themes"].is_array()) {
        platform::Log::Error(std::string("PictureThemes: cannot read ") + PictureThemes::kFile +
                             "; every picture is dealt");
    } else {
        for (auto& t : json["themes"]) {
            // An entry without an id, or with one that is not text, is skipped and the rest of the
            // list is still read.
            if (!t.is_object() || !t.value("id", nlohmann::json()).is_string()) continue;
            PictureTheme theme{t["id"].get<std::string>(), t.value("button", std::string()), {}};
            if (t.contains("pictures") && t["pictures"].is_array())
                for (auto& p : t["pictures"])
                    if (p.is_string()) theme.pictures.push_back(p.get<std::string>());
            themes.push_back(std::move(theme));
        }
    }
    // Deal and Chosen count on "everything" being findable, so it is put in front whenever the
    // file does not start with it. Should the file list it further down, that entry stays, but
    // Find stops at this one, whose empty picture list means no restriction.
    if (themes.empty() || themes[0].id != PictureThemes::kEverything)
        themes.insert(themes.begin(), PictureTheme{PictureThemes::kEverything, "", {}});
    return themes;
}
}  // namespace

const std::vector<PictureTheme>& PictureThemes::All() {
    if (!loaded) loaded = Read();
    return *loaded;
}

const PictureTheme* PictureThemes::Find(const std::string& id) {
    for (auto& t : All())
        if (t.id == id) return &t;
    return nullptr;
}

std::string PictureThemes::Chosen() {
    std::string id = platform::Engine::Get().prefs().GetString(kPrefKey, kEverything);
    return Find(id) ? id : kEverything;
}

void PictureThemes::Choose(const std::string& id) {
    // An unknown id leaves the kept choice as it was.
    if (!Find(id)) {
        platform::Log::Error("PictureThemes: there is no theme '" + id + "'");
        return;
    }
    platform::Engine::Get().prefs().SetString(kPrefKey, id);
}

std::vector<int> PictureThemes::Deal(const platform::Array<platform::Ref<Picture>>& offered, const std::string& themeId) {
    std::vector<int> all(offered.size());
    // The full answer is built first, since three of the ways out below return it or fall back to
    // it: with four pictures offered it is 0, 1, 2, 3.
    for (size_t i = 0; i < all.size(); ++i) all[i] = int(i);
    const PictureTheme* theme = Find(themeId);
    if (!theme) theme = Find(kEverything);
    if (!theme || theme->pictures.empty()) return all;
    std::vector<int> dealt;
    // Walking offered rather than the theme's names keeps the indices in offered's order. With
    // Picture_cat, an empty slot and Picture_dog offered, a theme naming dog and cat gives 0, 2.
    for (size_t i = 0; i < offered.size(); ++i) {
        if (!offered[i]) continue;
        const std::string& name = offered[i]->gameObject().name;
        for (auto& n : theme->pictures)
            if (name == "Picture_" + n) {
                dealt.push_back(int(i));
                // A name listed twice in the theme still deals its picture once.
                break;
            }
    }
    if (dealt.empty()) {
        platform::Log::Error("PictureThemes: the scene offers no picture of theme '" + theme->id +
                             "'; every picture is dealt");
        return all;
    }
    return dealt;
}

}  // namespace pairs
