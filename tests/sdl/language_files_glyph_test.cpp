// Every text of every language file, drawn by the real text layer, with no character that
// our fonts can't draw.
#include <nlohmann/json.hpp>

#include "SdlTestSupport.h"

namespace {

using sdltest::SdlFixture;
namespace fs = std::filesystem;

TEST_F(SdlFixture, EveryTextOfEveryLanguageFileHasItsGlyphs) {
    fs::path lang = fs::path(PAIRS_SOURCE_DIR) / "assets" / "lang";
    int files = 0;
    // Gathers the texts of all the files, so a single Present after the loop draws them together.
    platform::DrawList list;
    platform::TextStyle style;
    style.fontSize = 24;
    style.wordWrap = true;
    for (auto& entry : fs::directory_iterator(lang)) {
        if (entry.path().extension() != ".json") continue;
        std::ifstream in(entry.path());
        auto j = nlohmann::json::parse(in);
        ASSERT_TRUE(j.contains("STR_GAME_TITLE")) << entry.path();
        for (auto& [key, value] : j.items()) {
            // Throws if a value is not a string, so each file must be a flat table of texts.
            std::string text = value.get<std::string>();
            auto size = backend->MeasureText(text, style, 300);
            EXPECT_GT(size.x, 0) << entry.path() << " " << key;
            list.AddText({0, 0, 320, 240}, text, style);
        }
        ++files;
    }
    // Must come before MissingGlyphs is read, so that characters met while drawing are counted
    // too.
    backend->Present(list);
    // Without this count, an empty folder would pass, as no text would be checked.
    EXPECT_EQ(files, 45);
    auto missing = backend->MissingGlyphs();
    std::string shown;
    for (char32_t c : missing) shown += " U+" + std::to_string(uint32_t(c));
    EXPECT_TRUE(missing.empty()) << "missing:" << shown;
}

}  // namespace
