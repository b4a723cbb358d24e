#include "map/LabelPlacement.h"

#include <algorithm>

namespace tarvik::map {

std::array<LabelBox, 10> LabelPlaces(int x, int y, int w, int h)
{
    return {{
        {x - w / 2, y + 3, w, h},         // below (the usual place)
        {x - w / 2, y - 4 - h, w, h},     // above
        {x + 6, y - h / 2, w, h},         // right
        {x - 6 - w, y - h / 2, w, h},     // left
        {x + 4, y + 2, w, h},             // below right
        {x - 4 - w, y + 2, w, h},         // below left
        {x + 4, y - 3 - h, w, h},         // above right
        {x - 4 - w, y - 3 - h, w, h},     // above left
        {x - w / 2, y + 4 + h, w, h},     // a line further below, clear of the halo of the one below
        {x - w / 2, y - 5 - 2 * h, w, h}, // a line further above
    }};
}

void LabelPlacer::Begin(const LabelBox& area)
{
    m_area = area;
    m_words = std::max(0, (area.w + 63) / 64);
    m_taken.assign(std::size_t(m_words) * std::size_t(std::max(0, area.h)), 0);
    m_placed.clear();
}

bool LabelPlacer::Clip(const LabelBox& box, int& x0, int& x1, int& y0, int& y1) const
{
    x0 = std::max(box.x, m_area.x) - m_area.x;
    x1 = std::min(box.Right(), m_area.Right()) - m_area.x;
    y0 = std::max(box.y, m_area.y) - m_area.y;
    y1 = std::min(box.Bottom(), m_area.Bottom()) - m_area.y;
    return x0 < x1 && y0 < y1;
}

namespace {

/// Bits first .. last (inclusive, 0..63) of a word.
std::uint64_t Bits(int first, int last)
{
    const std::uint64_t upTo = last == 63 ? ~std::uint64_t(0) : (std::uint64_t(1) << (last + 1)) - 1;
    return upTo & ~((std::uint64_t(1) << first) - 1);
}

} // namespace

bool LabelPlacer::Free(const LabelBox& box) const
{
    int x0, x1, y0, y1;
    if (!Clip(box, x0, x1, y0, y1))
        return true;
    const int w0 = x0 >> 6, w1 = (x1 - 1) >> 6;
    for (int y = y0; y < y1; ++y) {
        const std::uint64_t* row = &m_taken[std::size_t(y) * std::size_t(m_words)];
        for (int w = w0; w <= w1; ++w) {
            const int first = w == w0 ? x0 & 63 : 0;
            const int last = w == w1 ? (x1 - 1) & 63 : 63;
            if (row[w] & Bits(first, last))
                return false;
        }
    }
    return true;
}

void LabelPlacer::Take(const LabelBox& box, bool placed)
{
    if (placed)
        m_placed.push_back(box);
    int x0, x1, y0, y1;
    if (!Clip(box, x0, x1, y0, y1))
        return;
    const int w0 = x0 >> 6, w1 = (x1 - 1) >> 6;
    for (int y = y0; y < y1; ++y) {
        std::uint64_t* row = &m_taken[std::size_t(y) * std::size_t(m_words)];
        for (int w = w0; w <= w1; ++w)
            row[w] |= Bits(w == w0 ? x0 & 63 : 0, w == w1 ? (x1 - 1) & 63 : 63);
    }
}

void LabelPlacer::Block(const LabelBox& box)
{
    if (box.w > 0 && box.h > 0)
        Take(box, false);
}

std::optional<LabelBox> LabelPlacer::Place(int x, int y, int w, int h, int halo)
{
    for (const LabelBox& place : LabelPlaces(x, y, w, h)) {
        const LabelBox box{place.x - halo, place.y - halo, place.w + 2 * halo, place.h + 2 * halo};
        // Halos may touch; a text keeps off the others' halos, and so off
        // their texts by a pixel at least.
        if (box.Inside(m_area) && Free(place)) {
            Take(box, true);
            return box;
        }
    }
    return std::nullopt;
}

} // namespace tarvik::map
