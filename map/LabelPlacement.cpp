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
    m_columns = std::max(1, (area.w + kCell - 1) / kCell);
    m_rows = std::max(1, (area.h + kCell - 1) / kCell);
    m_boxes.clear();
    m_placed.clear();
    m_cells.resize(std::size_t(m_columns) * std::size_t(m_rows));
    for (auto& cell : m_cells)
        cell.clear();
}

std::pair<int, int> LabelPlacer::CellRange(int from, int size, int cells) const
{
    const int first = std::clamp(from / kCell, 0, cells - 1);
    const int last = std::clamp((from + std::max(1, size) - 1) / kCell, 0, cells - 1);
    return {first, last};
}

bool LabelPlacer::Free(const LabelBox& box) const
{
    const auto [c0, c1] = CellRange(box.x - m_area.x, box.w, m_columns);
    const auto [r0, r1] = CellRange(box.y - m_area.y, box.h, m_rows);
    for (int r = r0; r <= r1; ++r)
        for (int c = c0; c <= c1; ++c)
            for (const std::uint32_t i : m_cells[std::size_t(r) * std::size_t(m_columns) + std::size_t(c)])
                if (m_boxes[i].Intersects(box))
                    return false;
    return true;
}

void LabelPlacer::Take(const LabelBox& box, bool placed)
{
    const auto index = std::uint32_t(m_boxes.size());
    m_boxes.push_back(box);
    if (placed)
        m_placed.push_back(box);
    const auto [c0, c1] = CellRange(box.x - m_area.x, box.w, m_columns);
    const auto [r0, r1] = CellRange(box.y - m_area.y, box.h, m_rows);
    for (int r = r0; r <= r1; ++r)
        for (int c = c0; c <= c1; ++c)
            m_cells[std::size_t(r) * std::size_t(m_columns) + std::size_t(c)].push_back(index);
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
