#pragma once

// Where the labels of a map's satellites go: each label is tried at a few
// places around its marker, below it first; it takes the first place that
// lies inside the map and covers no label placed before it. Labels are placed
// in the order of their rank, so that where they would collide the label of
// the lower one is left out (its marker stays).

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace tarvik::map {

/// A box of pixels: left, top, width, height.
struct LabelBox {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
    int Right() const { return x + w; }  ///< one past the last column
    int Bottom() const { return y + h; } ///< one past the last row
    bool Intersects(const LabelBox& o) const
    {
        return x < o.Right() && o.x < Right() && y < o.Bottom() && o.y < Bottom();
    }
    bool Inside(const LabelBox& area) const
    {
        return x >= area.x && y >= area.y && Right() <= area.Right() && Bottom() <= area.Bottom();
    }
    friend bool operator==(const LabelBox&, const LabelBox&) = default;
};

/// Who gets the place first where labels collide.
enum class LabelRank : std::uint8_t {
    Primary = 0,  ///< the map's primary satellite and the active satellite
    InView = 1,   ///< above the horizon of the map's station
    Selected = 2, ///< also shown in another tracking window
    Other = 3,
};

/// The places for a label of w x h pixels around a marker at (x, y), in the
/// order they are tried: below (the usual place), above, right, left, the
/// four diagonals, a line further below, a line further above.
std::array<LabelBox, 10> LabelPlaces(int x, int y, int w, int h);

class LabelPlacer {
public:
    /// Starts a new layout inside `area` (pixels); every box placed or
    /// blocked before is forgotten.
    void Begin(const LabelBox& area);
    /// A box that labels must keep off (a station's label).
    void Block(const LabelBox& box);
    /// The first free place for a label of w x h at a marker (x, y): with its
    /// halo (`halo` pixels on every side) inside the area, its text clear of
    /// the boxes placed and blocked before. Returns the box with its halo, as
    /// kept; nothing when every place is taken or outside.
    std::optional<LabelBox> Place(int x, int y, int w, int h, int halo = 1);

    const LabelBox& Area() const { return m_area; }
    /// Every box placed (halo included), in placing order.
    const std::vector<LabelBox>& Placed() const { return m_placed; }

private:
    bool Free(const LabelBox& box) const;
    void Take(const LabelBox& box, bool placed);
    /// The part of `box` inside the area, as columns and rows of the area.
    bool Clip(const LabelBox& box, int& x0, int& x1, int& y0, int& y1) const;

    LabelBox m_area;
    int m_words = 0; ///< 64-bit words a row of the area
    /// One bit a pixel of the area, set where a placed or blocked box lies.
    std::vector<std::uint64_t> m_taken;
    std::vector<LabelBox> m_placed;
};

} // namespace tarvik::map
