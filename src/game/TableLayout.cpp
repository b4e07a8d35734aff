// The arithmetic of the memory game's table: which grid, where and how large, for a given screen.
#include "game/TableLayout.h"

#include <algorithm>

namespace pairs {

using platform::Rect;
using platform::Vector3;

namespace {

int RowsFor(int cards, int columns) { return columns > 0 ? (cards + columns - 1) / columns : 0; }

// Pixels per base card unit of a columns x rows grid fitted into room (0 when nothing fits).
float FitScale(const TableRequest& r, int columns, int rows, const Rect& room) {
    float C = float(columns), R = float(rows);
    float W = r.cardBase.x * (C + (C - 1) * r.relSpace), H = r.cardBase.y * (R + (R - 1) * r.relSpace);
    if (W <= 0 || H <= 0 || room.width <= 0 || room.height <= 0) return 0;
    return std::min(room.width / W, room.height / H);
}

bool Inside(const Rect& inner, const Rect& outer, float slack = 0.5f) {
    return inner.x >= outer.x - slack && inner.y >= outer.y - slack && inner.xMax() <= outer.xMax() + slack &&
           inner.yMax() <= outer.yMax() + slack;
}

}  // namespace

float TableLayout::CardHeightUnits(const TableRequest& r, const TableScreen& s) const {
    if (s.guiScale <= 0) return 0;
    return r.cardBase.y * cardsScale * s.view.pixelsPerUnit / s.guiScale;
}

Rect TableLayout::OnScreen(const TableRequest& r, const TableScreen& s) const {
    if (columns <= 0 || rows <= 0) return {};
    float cw = r.cardBase.x * cardsScale, ch = r.cardBase.y * cardsScale;
    Vector3 tl{topLeftCardPos.x - cw / 2, topLeftCardPos.y + ch / 2, 0};
    Vector3 br{topLeftCardPos.x + horizStep * float(columns - 1) + cw / 2,
               topLeftCardPos.y + vertStep * float(rows - 1) - ch / 2, 0};
    platform::Vector2 a = s.view.WorldToGui(tl), b = s.view.WorldToGui(br);
    return {a.x, a.y, b.x - a.x, b.y - a.y};
}

TableLayout FitIntoField(const TableRequest& r, int columns, int rows, float fieldWidth, float fieldHeight, Vector3 center) {
    TableLayout t;
    t.columns = columns;
    t.rows = rows;
    const float cw = r.cardBase.x, ch = r.cardBase.y, cd = r.cardBase.z, g = r.relSpace;
    const float C = float(columns), R = float(rows);
    const float W = cw * (C + (C - 1) * g), H = ch * (R + (R - 1) * g);
    float scale = 1;
    // Wider than the field in proportion: the width limits; otherwise (ties too) the height.
    if (W > 0 && H > 0 && fieldHeight > 0) scale = W / H > fieldWidth / fieldHeight ? fieldWidth / W : fieldHeight / H;
    t.cardsScale = scale;
    t.horizStep = cw * (1 + g) * scale;
    t.vertStep = -(ch * (1 + g) * scale);
    t.topLeftCardPos = {center.x - W * scale / 2 + cw * scale / 2, center.y + H * scale / 2 - ch * scale / 2,
                        center.z + cd * scale};
    return t;
}

Rect BestFreeRoom(const TableRequest& r, int columns, int rows, const TableScreen& s, float* cardWidthPx) {
    // Three shapes: between the corner columns, centred; beside the corner columns, reaching
    // the other side's edge where that side has no controls; the whole width below the
    // corners. A table that grows by no more than a little in a room off the centre stays
    // in the middle.
    const platform::Vector2 screen = s.view.screen;
    const float bottom = screen.y - s.bottomBand, gap = 4 * s.guiScale;
    float left = gap, right = gap, below = gap;
    for (const Rect& c : s.controls) {
        if (c.x + c.width * 0.5f < screen.x * 0.5f) left = std::max(left, c.xMax() + gap);
        else right = std::max(right, screen.x - c.x + gap);
        below = std::max(below, c.yMax() + gap);
    }
    const float both = std::max(left, right);
    const Rect rooms[] = {{both, gap, screen.x - 2 * both, bottom - gap},
                          {left, gap, screen.x - left - right, bottom - gap},
                          {gap, below, screen.x - 2 * gap, bottom - below}};
    Rect best;
    float bestScale = 0;
    for (const Rect& room : rooms) {
        float sc = FitScale(r, columns, rows, room);
        if (sc > bestScale * 1.02f) {
            best = room;
            bestScale = sc;
        }
    }
    if (cardWidthPx) *cardWidthPx = bestScale * r.cardBase.x;
    return best;
}

namespace {

TableLayout InFreeRoom(const TableRequest& r, int columns, const TableScreen& s, TablePlace place) {
    const int rows = RowsFor(r.numCards, columns);
    const Rect room = BestFreeRoom(r, columns, rows, s);
    const float ppu = s.view.pixelsPerUnit > 0 ? s.view.pixelsPerUnit : 1;
    const Vector3 center = s.view.GuiToWorld({room.x + room.width * 0.5f, room.y + room.height * 0.5f}, r.center.z);
    TableLayout t = FitIntoField(r, columns, rows, room.width / ppu, room.height / ppu, center);
    t.place = place;
    t.room = room;
    return t;
}

}  // namespace

TableLayout ChooseTableLayout(const TableRequest& r, const TableScreen& s) {
    const int cards = std::max(0, r.numCards);
    const int columns = std::clamp(r.numColumns, 1, std::max(1, cards));
    const int rows = RowsFor(cards, columns);
    TableLayout field = FitIntoField(r, columns, rows, r.fieldWidth, r.fieldHeight, r.center);
    if (!r.useFreeScreen || cards == 0) return field;

    const platform::Vector2 screen = s.view.screen;
    const Rect table = field.OnScreen(r, s);
    const Rect open{0, 0, screen.x, screen.y - s.bottomBand};
    bool clear = Inside(table, open);
    for (const Rect& c : s.controls) clear = clear && !table.Overlaps(c);
    if (clear && field.CardHeightUnits(r, s) >= kMinCardHeightUnits) return field;

    // The field does not serve this screen. The chosen grid, or the same grid turned a quarter
    // turn (first on an upright screen, which is the wide one turned), in the free room.
    const int turned = std::clamp(rows, 1, std::max(1, cards));
    const bool upright = screen.y > screen.x;
    const std::pair<int, TablePlace> tries[] = {
        upright ? std::pair{turned, TablePlace::Turned} : std::pair{columns, TablePlace::FreeRoom},
        upright ? std::pair{columns, TablePlace::FreeRoom} : std::pair{turned, TablePlace::Turned}};
    for (const auto& [c, place] : tries) {
        TableLayout t = InFreeRoom(r, c, s, place);
        if (t.CardHeightUnits(r, s) >= kMinCardHeightUnits) return t;
    }

    // No arrangement of the chosen grid gives cards that small fingers can hit: the grid that
    // gives the largest ones.
    int best = tries[0].first;
    float bestWidth = 0;
    BestFreeRoom(r, best, RowsFor(cards, best), s, &bestWidth);
    for (int c = 1; c <= cards; ++c) {
        float w = 0;
        BestFreeRoom(r, c, RowsFor(cards, c), s, &w);
        if (w > bestWidth) {
            best = c;
            bestWidth = w;
        }
    }
    return InFreeRoom(r, best, s, TablePlace::LargestCards);
}

}  // namespace pairs
