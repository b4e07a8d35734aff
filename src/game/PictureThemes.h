#pragma once
// The picture themes a child can choose from.
#include <string>
#include <vector>

#include "platform/Array.h"
#include "platform/Object.h"

namespace pairs {

class Picture;

// The picture themes of assets/themes.json: a child picks "the animals!" and only animals are
// dealt. Each theme has a button picture (the menu shows pictures, never words) and the names
// of its pictures (as in tools/pictures/pictures.txt). The first theme, "everything", is the
// default and deals every picture the game scene offers.
struct PictureTheme {
    std::string id;
    std::string button;
    std::vector<std::string> pictures;
};

class PictureThemes {
public:
    static constexpr const char* kFile = "themes.json";
    static constexpr const char* kEverything = "everything";
    // The preference that keeps the child's choice (text: a theme id).
    static constexpr const char* kPrefKey = "picture_theme";

    // Read once per run; a missing or broken file is one error line and only "everything".
    static const std::vector<PictureTheme>& All();
    static const PictureTheme* Find(const std::string& id);
    // The kept choice; a theme that is no longer there counts as "everything".
    static std::string Chosen();
    static void Choose(const std::string& id);

    // The indices in offered of the theme's pictures (templates named "Picture_" + name), in
    // offered's order. A theme that lists no pictures (the built-in "everything" when the file
    // cannot be read) and a theme of which no picture is offered (one error line) give every
    // index.
    static std::vector<int> Deal(const platform::Array<platform::Ref<Picture>>& offered, const std::string& themeId);
};

}  // namespace pairs
