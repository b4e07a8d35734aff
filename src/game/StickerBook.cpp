// The sticker book: the stickers found, their places on the castle map, and their save file.
#include "game/StickerBook.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <set>

#include "game/PictureThemes.h"
#include "platform/Engine.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/PerRun.h"
#include "platform/TypeFields.h"
#include "platform/Xml.h"
#include "utils/XMLSerialization.h"

namespace pairs {

void Sticker::Describe(platform::TypeBuilder<Sticker>& t) {
    t.Field("picture", &Sticker::picture);
    t.Field("tile", &Sticker::tile);
}

void StickerBookSave::Describe(platform::TypeBuilder<StickerBookSave>& t) {
    t.Field("version", &StickerBookSave::version);
    t.Field("stickers", &StickerBookSave::stickers);
    t.Field("celebratedPages", &StickerBookSave::celebratedPages);
}

namespace {
using L = StickerMapLayout;
constexpr int Tile(int row, int column) { return row * L::kColumns + column; }
// Row 0 is the bottom of the map. The castle stands at the top middle, its gate below it.
constexpr int kCastleRowFrom = 10, kCastleColumnFrom = 8, kCastleColumnTo = 12;
constexpr int kGateRow = 9, kGateColumn = 10;
constexpr int kCrossRow = 5;

std::vector<uint8_t> MakeVariants() {
    std::vector<uint8_t> v(size_t(L::kTiles), L::GRASS);
    for (int r = kCastleRowFrom; r < L::kRows; ++r)
        for (int c = kCastleColumnFrom; c <= kCastleColumnTo; ++c) v[size_t(Tile(r, c))] = L::CASTLE;
    // A path from the gate down to the bottom edge, and one across the garden from edge to edge
    // (a row of an offset hex field is a line of neighbours).
    for (int r = 0; r <= kGateRow; ++r) v[size_t(Tile(r, kGateColumn))] = L::PATH;
    for (int c = 0; c < L::kColumns; ++c) v[size_t(Tile(kCrossRow, c))] = L::PATH;
    // Ponds: one tile each (the water models join neighbouring tiles into a stream).
    for (auto [r, c] : {std::pair{2, 4}, std::pair{3, 16}, std::pair{8, 3}})
        if (v[size_t(Tile(r, c))] == L::GRASS) v[size_t(Tile(r, c))] = L::WATER;
    return v;
}
}  // namespace

const std::vector<uint8_t>& StickerMapLayout::Variants() {
    static const std::vector<uint8_t> v = MakeVariants();
    return v;
}

const std::vector<int>& StickerMapLayout::StickerTiles() {
    static const std::vector<int> tiles = [] {
        std::vector<int> out;
        for (int i = 0; i < kTiles; ++i)
            if (Variants()[size_t(i)] == GRASS) out.push_back(i);
        return out;
    }();
    return tiles;
}

int StickerMapLayout::CastleGateTile() { return Tile(kGateRow, kGateColumn); }

bool StickerMapLayout::IsStickerTile(int tile) { return tile >= 0 && tile < kTiles && Variants()[size_t(tile)] == GRASS; }

namespace {
std::unique_ptr<StickerBook> current;
PLATFORM_PER_RUN_RESET([] { current.reset(); });
}  // namespace

namespace {
// A later version's file may hold fields this one doesn't know; the reader takes none of those
// (it refuses them), so they are left out first and the rest is read as usual.
StickerBookSave ReadKnownFields(const std::string& text) {
    platform::Json j = platform::Xml::ToJson(text, StickerBookSave::kTypeName);
    auto keep = [](platform::Json& o, std::initializer_list<const char*> names) {
        if (!o.is_object()) return;
        for (auto it = o.begin(); it != o.end();)
            if (std::none_of(names.begin(), names.end(), [&](const char* n) { return it.key() == n; })) it = o.erase(it);
            else ++it;
    };
    keep(j, {"version", "stickers", "celebratedPages"});
    if (j.contains("stickers") && j["stickers"].is_array())
        for (auto& s : j["stickers"]) keep(s, {"picture", "tile"});
    return XMLSerialization::DeserializeObject<StickerBookSave>(platform::Xml::FromJson(j, StickerBookSave::kTypeName));
}
}  // namespace

StickerBook& StickerBook::Current() {
    if (!current) {
        current = std::make_unique<StickerBook>();
        current->Load();
    }
    return *current;
}

std::string StickerBook::PictureId(std::string_view templateName) {
    constexpr std::string_view prefix = "Picture_";
    if (templateName.substr(0, prefix.size()) == prefix) templateName.remove_prefix(prefix.size());
    return std::string(templateName);
}

void StickerBook::Load() {
    stickers.clear();
    celebrated.clear();
    if (!XMLSerialization::FileExistsInPersistentStorage(kFileName)) return;
    const std::string path = XMLSerialization::PersistentPath(kFileName);
    StickerBookSave save;
    try {
        save = ReadKnownFields(XMLSerialization::LoadXML(path));
        if (save.version < 1) throw platform::XmlError("version " + std::to_string(save.version) + " is no version of the book");
    } catch (const std::exception& e) {
        // Kept for a grown-up (or us) to look at; never overwritten by the next damaged one.
        const auto stamp = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
        std::string aside;
        for (int n = 0; n < 100; ++n) {
            std::string name = std::string(kFileName) + ".damaged-" + std::to_string(stamp) + (n ? "-" + std::to_string(n) : "");
            try {
                platform::Files::Move(path, XMLSerialization::PersistentPath(name));
                aside = XMLSerialization::PersistentPath(name);
                break;
            } catch (const platform::FileError&) {
                if (!platform::Files::Exists(path)) break;
            }
        }
        keptAside = aside;
        platform::Log::Error("Sticker book " + path + " is damaged (" + e.what() + "); " +
                             (aside.empty() ? std::string("it could not be moved aside") : "kept aside as " + aside) +
                             "; the book starts empty");
        return;
    }
    // A sticker is kept once per picture, at a tile the map has; one whose tile the map no
    // longer offers gets a new place.
    std::set<std::string> seen;
    bool placed = false;
    for (const Sticker& s : save.stickers) {
        if (s.picture.empty() || !seen.insert(s.picture).second) continue;
        stickers.push_back(s);
        if (!StickerMapLayout::IsStickerTile(s.tile)) {
            stickers.back().tile = ChoosePlace();
            placed = true;
        }
    }
    for (const auto& id : save.celebratedPages) celebrated.push_back(id);
    if (placed) Save();
}

bool StickerBook::Has(std::string_view picture) const {
    return std::any_of(stickers.begin(), stickers.end(), [&](const Sticker& s) { return s.picture == picture; });
}

int StickerBook::ChoosePlace() const {
    const auto& tiles = StickerMapLayout::StickerTiles();
    std::vector<int> free;
    for (int t : tiles)
        if (std::none_of(stickers.begin(), stickers.end(), [t](const Sticker& s) { return s.tile == t; })) free.push_back(t);
    // A full map takes a second sticker on a tile.
    const auto& from = free.empty() ? tiles : free;
    return from[size_t(platform::engine().RandomRange(0, int(from.size())))];
}

bool StickerBook::Add(const std::string& picture) {
    if (picture.empty() || Has(picture)) return false;
    stickers.push_back({picture, ChoosePlace()});
    Save();
    return true;
}

namespace {
std::vector<StickerPage> ReadPages() {
    auto& e = platform::engine();
    std::vector<StickerPage> pages;
    // "everything" is the union of the themes, not a page; a theme that lists no pictures has
    // nothing to fill.
    for (const auto& t : PictureThemes::All())
        if (t.id != PictureThemes::kEverything && !t.pictures.empty()) pages.push_back({t.id, t.button, t.pictures});
    if (!pages.empty()) return pages;
    // One page of every picture there is.
    StickerPage all;
    all.id = "everything";
    std::set<std::string> names;
    for (const auto& dir : e.options().assetDirs) {
        std::error_code ec;
        for (auto it = std::filesystem::directory_iterator(dir / "resources", ec); !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
            const std::string leaf = it->path().filename().string();
            if (leaf.rfind("Picture_", 0) == 0 && leaf.size() > 13 && leaf.substr(leaf.size() - 5) == ".json")
                names.insert(StickerBook::PictureId(leaf.substr(0, leaf.size() - 5)));
        }
    }
    all.pictures.assign(names.begin(), names.end());
    if (!all.pictures.empty()) all.button = all.pictures.front();
    pages.push_back(std::move(all));
    return pages;
}

std::unique_ptr<std::vector<StickerPage>> pages;
PLATFORM_PER_RUN_RESET([] { pages.reset(); });
}  // namespace

const std::vector<StickerPage>& StickerBook::Pages() {
    if (!pages) pages = std::make_unique<std::vector<StickerPage>>(ReadPages());
    return *pages;
}

int StickerBook::FoundOn(const StickerPage& page) const {
    int n = 0;
    for (const auto& p : page.pictures) n += Has(p) ? 1 : 0;
    return n;
}

const StickerPage* StickerBook::TakePageToCelebrate() {
    for (const auto& page : Pages())
        if (IsFull(page) && std::find(celebrated.begin(), celebrated.end(), page.id) == celebrated.end()) {
            celebrated.push_back(page.id);
            Save();
            return &page;
        }
    return nullptr;
}

void StickerBook::Reset() {
    stickers.clear();
    celebrated.clear();
    try {
        XMLSerialization::DeleteFileFromPersistentStorage(kFileName);
    } catch (const platform::FileError& e) {
        // The old book must not come back at the next start: an empty one goes over it.
        platform::Log::Error(std::string("Sticker book could not be deleted (") + e.what() + "); an empty book is written over it");
        Save();
    }
}

void StickerBook::Save() const {
    StickerBookSave save;
    save.version = kVersion;
    save.stickers = platform::Array<Sticker>(stickers);
    save.celebratedPages = platform::Array<std::string>(celebrated);
    try {
        XMLSerialization::SaveObjectToPersistentFile(save, kFileName);
    } catch (const std::exception& e) {
        // The book in memory goes on; the next sticker tries again.
        platform::Log::Error(std::string("Sticker book could not be saved: ") + e.what());
    }
}

}  // namespace pairs
