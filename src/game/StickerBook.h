#pragma once
// The sticker book: every picture a child finds as a pair for the first time becomes a sticker
// at a place on the castle map, chosen once and then kept. The book is a save file of its own.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Array.h"
#include "platform/Type.h"

namespace pairs {

struct Sticker {
    static constexpr std::string_view kTypeName = "Sticker";
    static void Describe(platform::TypeBuilder<Sticker>& t);
    std::string picture;  // the picture's name ("apple")
    int32_t tile = -1;    // its tile on the castle map
    bool operator==(const Sticker&) const = default;
};

// The save file. A later version adds fields; one that reads an older file keeps the fields
// it knows, and fields it does not know are left out.
struct StickerBookSave {
    static constexpr std::string_view kTypeName = "StickerBook";
    static void Describe(platform::TypeBuilder<StickerBookSave>& t);
    int32_t version = 1;
    platform::Array<Sticker> stickers;
    platform::Array<std::string> celebratedPages;  // full pages whose celebration was shown
};

// A theme's page of the book: the pictures that fill it.
struct StickerPage {
    std::string id;
    std::string button;  // the picture that stands for the theme
    std::vector<std::string> pictures;
};

// The castle map's layout on the hex field: the same on every run, so that the tiles kept in
// the book stay where they were.
struct StickerMapLayout {
    enum Variant : uint8_t { GRASS = 0, WATER = 1, PATH = 2, CASTLE = 3 };
    static constexpr int kRows = 13;
    static constexpr int kColumns = 21;
    static constexpr int kTiles = kRows * kColumns;
    static const std::vector<uint8_t>& Variants();
    // Grass tiles a sticker may take, in field order.
    static const std::vector<int>& StickerTiles();
    static int CastleGateTile();
    static bool IsStickerTile(int tile);
};

class StickerBook {
public:
    static constexpr int kVersion = 1;
    static constexpr const char* kFileName = "stickers.xml";

    // The running game's book, read from its save file on first use.
    static StickerBook& Current();

    // Reads the save file; a file that can't be read is kept aside under another name, one line
    // is logged and the book starts empty.
    void Load();
    // A pair of `picture` was found: a new picture gets a sticker (and the book is saved), a
    // known one nothing. True when a sticker was added.
    bool Add(const std::string& picture);
    bool Has(std::string_view picture) const;
    const std::vector<Sticker>& Stickers() const { return stickers; }
    // The last sticker added, or null for an empty book.
    const Sticker* Newest() const { return stickers.empty() ? nullptr : &stickers.back(); }
    // The pages: one per theme of themes.json ("everything" is all of them, not a page of its
    // own); without that file, one page of every picture template.
    static const std::vector<StickerPage>& Pages();
    // How many of a page's pictures the book holds.
    int FoundOn(const StickerPage& page) const;
    bool IsFull(const StickerPage& page) const { return !page.pictures.empty() && FoundOn(page) == int(page.pictures.size()); }
    // A full page not celebrated yet, marked as celebrated (and saved); null when there is none.
    const StickerPage* TakePageToCelebrate();
    // Empties the book and its file (behind the grown-ups' gate).
    void Reset();
    // Where the last damaged file was put, or "" (for the tests and the log).
    const std::string& KeptAsidePath() const { return keptAside; }

    // The name of a picture template ("Picture_apple" gives "apple").
    static std::string PictureId(std::string_view templateName);

private:
    void Save() const;
    int ChoosePlace() const;

    std::vector<Sticker> stickers;
    std::vector<std::string> celebrated;
    std::string keptAside;
};

}  // namespace pairs
