#pragma once
// A field of hexagonal tiles.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace pairs {

// The six directions around a hexagonal tile, clockwise from the top; bit k of a neighbour set
// stands for direction k.
enum class HexTileNeighbor : int32_t { TOP = 0, TOP_RIGHT = 1, BOTTOM_RIGHT = 2, BOTTOM = 3, BOTTOM_LEFT = 4, TOP_LEFT = 5, NUM_OF = 6 };

// A rectangular field of hexagonal tiles in offset coordinates: row 0 at the bottom, column 0 on
// the left, every even column half a tile higher than the odd ones beside it. Each tile has a
// one-byte variant; for each tile the field keeps the set of its neighbours that share its
// variant, so that reading it costs nothing.
class HexField {
public:
    using ByteArray = std::vector<uint8_t>;
    using ProcessTile = std::function<void(int row, int column, int index)>;

    // A field of variant 0 everywhere.
    HexField(int rows, int columns);
    // A field over the given variants, which it shares rather than copies. A longer array is
    // logged and used; a shorter one would be read past its end, so it is logged and refused
    // with std::invalid_argument.
    HexField(std::shared_ptr<ByteArray> tileVariants, int rows, int columns);
    virtual ~HexField() = default;

    // Derived fields finish their own set-up and then call this (a constructor cannot reach
    // their override of the border rule).
    void InitNeighborsBitsets();

    uint8_t GetVariantOfTile(int tileIndex) const { return (*tileVariants)[size_t(tileIndex)]; }
    uint8_t GetNeighborsBitsetOfTile(int tileIndex) const { return tileNeighborsBitsets[size_t(tileIndex)]; }
    void SetTileVariant(int tileIndex, uint8_t newTileVariant);

    void ForAllTileNeighbors(int index, const ProcessTile& processTile) const;
    void ForAllTileNeighborsAndTileItself(int index, const ProcessTile& processTile) const;
    void ForAllTilesInRangeOf(int index, int range, const ProcessTile& processTile) const;

    int GetHexDistanceBetweenTiles(int index1, int index2) const;
    static int GetHexDistanceBetweenTiles(int row1, int column1, int row2, int column2);

    // Whether the field's edge counts as a neighbour of the same variant.
    virtual bool ConsiderBorderAsNeighborForTileVariant(uint8_t variant);
    virtual void CleanUp() {}

    // The arrays themselves: writing into the variants leaves the neighbour sets stale.
    ByteArray& TileVariantsByteArray() { return *tileVariants; }
    ByteArray& TileNeighborsBitsetArray() { return tileNeighborsBitsets; }
    int Rows() const { return rows; }
    int Columns() const { return columns; }
    int Area() const { return area; }

    // (row, column) of the neighbour in a direction, inside the field or not.
    static void NeighborPosition(int row, int column, HexTileNeighbor direction, int& outRow, int& outColumn);

protected:
    // For derived fields whose border rule must be in place before the neighbour sets are made.
    struct Deferred {};
    HexField(std::shared_ptr<ByteArray> tileVariants, int rows, int columns, Deferred);

private:
    uint8_t GetNighborsBitsetForTile(int row, int column, int index);
    void UpdateAreaAroundIndex(int index);
    bool Inside(int row, int column) const { return row >= 0 && row < rows && column >= 0 && column < columns; }

    int rows = 0, columns = 0, area = 0;
    std::shared_ptr<ByteArray> tileVariants;
    ByteArray tileNeighborsBitsets;
};

}  // namespace pairs
