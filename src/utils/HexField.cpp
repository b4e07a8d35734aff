// The hexagonal field: tiles, neighbours and distances.
#include "utils/HexField.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "platform/Log.h"

namespace pairs {

namespace {
// (row, column) steps per direction, for even and odd columns.
constexpr int kEven[6][2] = {{1, 0}, {1, 1}, {0, 1}, {-1, 0}, {0, -1}, {1, -1}};
// Odd columns sit half a tile towards the lower rows, so their sideways steps differ from those of
// even columns. Directions k and k + 3 are opposites across the two tables: {1, 1} from an even
// column is undone by {-1, -1} from the odd one. A change to one table needs its counterpart in
// the other.
constexpr int kOdd[6][2] = {{1, 0}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}};
}  // namespace

// The max keeps a negative product from turning into a huge size. For -1 x 5 the array is empty,
// and the constructor it delegates to then throws.
HexField::HexField(int rows_, int columns_)
    : HexField(std::make_shared<ByteArray>(size_t(std::max(rows_ * columns_, 0)), uint8_t(0)), rows_, columns_) {}

HexField::HexField(std::shared_ptr<ByteArray> variants, int rows_, int columns_)
    : HexField(std::move(variants), rows_, columns_, Deferred{}) {
    InitNeighborsBitsets();
}

// Leaves the neighbour bitsets unfilled; InitNeighborsBitsets has to run before they are read. The
// array is shared, not copied, so a write to it from outside changes the tiles without updating
// the bitsets.
HexField::HexField(std::shared_ptr<ByteArray> variants, int rows_, int columns_, Deferred)
    : rows(rows_), columns(columns_), area(rows_ * columns_) {
    // A null array counts as length 0. For 3 x 4 tiles, 14 entries are logged and accepted with
    // the last two unused, while 10 are logged and refused.
    const size_t length = variants ? variants->size() : 0;
    if (length != size_t(area)) {
        platform::Log::Error("tileVariants array parameter of HexField constructor must have length " + std::to_string(area) +
                             " but it has " + std::to_string(length));
        if (length < size_t(area))
            throw std::invalid_argument("HexField of " + std::to_string(rows) + " x " + std::to_string(columns) +
                                        " tiles refused: its variant array has only " + std::to_string(length) +
                                        " entries");
    }
    tileVariants = std::move(variants);
}

void HexField::InitNeighborsBitsets() {
    tileNeighborsBitsets.assign(size_t(area), 0);
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns; ++column) {
            // Tiles are numbered row by row: with 5 columns, row 2, column 3 is 13, and 13 / 5 and
            // 13 % 5 give the position back.
            int index = row * columns + column;
            tileNeighborsBitsets[size_t(index)] = GetNighborsBitsetForTile(row, column, index);
        }
}

// The result may lie outside the field; callers test it with Inside before forming an index.
void HexField::NeighborPosition(int row, int column, HexTileNeighbor direction, int& outRow, int& outColumn) {
    const auto& step = (column % 2 == 0 ? kEven : kOdd)[int(direction)];
    outRow = row + step[0];
    outColumn = column + step[1];
}

// Bit k is set when the neighbour in direction k has the same variant. Beyond the edge the border
// rule decides, so a 1 x 1 field gives 63, all six bits.
uint8_t HexField::GetNighborsBitsetForTile(int row, int column, int index) {
    const uint8_t v = GetVariantOfTile(index);
    const bool border = ConsiderBorderAsNeighborForTileVariant(v);
    uint8_t bits = 0;
    for (int k = 0; k < 6; ++k) {
        int r, c;
        NeighborPosition(row, column, HexTileNeighbor(k), r, c);
        bool same = Inside(r, c) ? GetVariantOfTile(r * columns + c) == v : border;
        if (same) bits = uint8_t(bits | (1u << k));
    }
    return bits;
}

void HexField::SetTileVariant(int tileIndex, uint8_t newTileVariant) {
    (*tileVariants)[size_t(tileIndex)] = newTileVariant;
    // The new variant must be stored first, as both updates read it. A bitset depends only on the
    // tile and its direct neighbours, so nothing further away needs refreshing.
    tileNeighborsBitsets[size_t(tileIndex)] = GetNighborsBitsetForTile(tileIndex / columns, tileIndex % columns, tileIndex);
    UpdateAreaAroundIndex(tileIndex);
}

void HexField::UpdateAreaAroundIndex(int index) {
    ForAllTileNeighbors(index, [this](int row, int column, int i) {
        tileNeighborsBitsets[size_t(i)] = GetNighborsBitsetForTile(row, column, i);
    });
}

void HexField::ForAllTileNeighbors(int index, const ProcessTile& processTile) const {
    const int row = index / columns, column = index % columns;
    for (int k = 0; k < 6; ++k) {
        int r, c;
        NeighborPosition(row, column, HexTileNeighbor(k), r, c);
        if (Inside(r, c)) processTile(r, c, r * columns + c);
    }
}

void HexField::ForAllTileNeighborsAndTileItself(int index, const ProcessTile& processTile) const {
    ForAllTileNeighbors(index, processTile);
    processTile(index / columns, index % columns, index);
}

// The rectangle bounds the search, as one step changes row and column by at most 1; the distance
// then drops its corners. Range 1 inside the field tests 9 tiles and passes 7, the tile itself
// included.
void HexField::ForAllTilesInRangeOf(int index, int range, const ProcessTile& processTile) const {
    const int row = index / columns, column = index % columns;
    for (int r = std::max(0, row - range); r <= std::min(rows - 1, row + range); ++r)
        for (int c = std::max(0, column - range); c <= std::min(columns - 1, column + range); ++c)
            if (GetHexDistanceBetweenTiles(row, column, r, c) <= range) processTile(r, c, r * columns + c);
}

int HexField::GetHexDistanceBetweenTiles(int index1, int index2) const {
    return GetHexDistanceBetweenTiles(index1 / columns, index1 % columns, index2 / columns, index2 % columns);
}

// The halved columns take out the zigzag of the rows. One step can change dr and dc together only
// in opposite directions, so equal signs add up and opposite signs cost the larger: (0, 0) to (3,
// 2) gives dr 2, dc 2 and distance 4, while (0, 0) to (0, 2) gives dr -1, dc 2 and distance 2.
int HexField::GetHexDistanceBetweenTiles(int row1, int column1, int row2, int column2) {
    auto h = [](int c) { return (c + 1) / 2; };
    const int dr = (row2 - row1) + h(column1) - h(column2);
    const int dc = column2 - column1;
    if (dr * dc >= 0) return std::abs(dr + dc);
    return std::max(std::abs(dc), std::abs(dr));
}

// Whatever the variant, tiles at the edge count as continuing beyond it.
bool HexField::ConsiderBorderAsNeighborForTileVariant(uint8_t) { return true; }

}  // namespace pairs
