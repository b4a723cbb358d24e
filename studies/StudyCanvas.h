#pragma once

// Where the studies draw: the off-screen bitmap of a study window, a printer
// page, or a recorder in tests. Coordinates are client pixels; a text is
// placed by the top-left corner of its cell, as the old text-out call did.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace tarvik::studies {

struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
    bool operator==(const Rgb&) const = default;
};

inline constexpr Rgb kBlack{0, 0, 0};
inline constexpr Rgb kWhite{255, 255, 255};
inline constexpr Rgb kRed{255, 0, 0};
inline constexpr Rgb kGreen{0, 128, 0};
inline constexpr Rgb kDarkGrey{128, 128, 128};
inline constexpr Rgb kLightGrey{192, 192, 192};

struct Point {
    int x = 0, y = 0;
    bool operator==(const Point&) const = default;
};

struct Pen {
    Rgb colour = kBlack;
    int width = 1;
};

enum class StudyFont {
    Text,      ///< the frame's TextFont
    SmallText, ///< the frame's SmallTextFont
    System,    ///< a memory context's default font (gain-circle labels)
};

struct TextStyle {
    StudyFont font = StudyFont::Text;
    Rgb colour = kBlack;
    bool opaque = false;  ///< fill the text cell with `background`
    Rgb background = kWhite;
};

class StudyCanvas {
public:
    virtual ~StudyCanvas() = default;
    /// A straight line; a line from a point to itself draws nothing.
    virtual void Line(Point from, Point to, const Pen& pen) = 0;
    /// A filled polygon outlined with the pen.
    virtual void Polygon(std::span<const Point> corners, const Pen& outline, Rgb fill) = 0;
    /// A filled rectangle (left, top) .. (right, bottom), right and bottom
    /// exclusive as the old rectangle call drew it, outlined with the pen.
    virtual void Rectangle(Point topLeft, Point bottomRight, const Pen& outline, Rgb fill) = 0;
    virtual void SetPixel(Point p, Rgb colour) = 0;
    /// Text (cp1252) with the top-left corner of its cell at p.
    virtual void Text(Point p, std::string_view cp1252, const TextStyle& style) = 0;
    /// Width in pixels of a text in a font.
    virtual int TextWidth(std::string_view cp1252, StudyFont font) const = 0;
    /// Lines and texts drawn from now on are clipped to (left, top) .. (right,
    /// bottom), right and bottom exclusive; ClearClip draws everywhere again.
    virtual void SetClip(Point topLeft, Point bottomRight) = 0;
    virtual void ClearClip() = 0;
    /// The picture so far is ready to be shown (the window copies its bitmap
    /// to the screen here, so the user sees the axes before the curves).
    virtual void Flush() {}
};

/// The sunken panel of the study legends: light grey fill, black border, dark
/// grey top and left inner edges and white bottom and right inner edges 3
/// pixels inside the border.
void DrawSunkenPanel(StudyCanvas& canvas, Point topLeft, Point bottomRight);

/// Nearest integer, halves away from zero, kept inside the 16-bit coordinate
/// range of the drawing calls (a value that is not a number gives 0).
int RoundToPixel(double value);

/// Fixed-point text with `decimals` decimals and no leading blanks, rounded
/// half away from zero ("30.00", "-255", "0").
std::string FormatFixed(double value, int decimals);
/// The same, right-aligned in at least `width` characters ("   0").
std::string FormatFixed(double value, int decimals, int width);

} // namespace tarvik::studies
