/*
 * Acts as a drawing surface for tests by storing the calls it receives and painting nothing. A
 * call is appended to the list for its kind, so drawing order can be checked within a kind, while
 * the order between, say, a line and a text is lost. SetClip and ClearClip leave no record of
 * their own: they change a shared state that Line copies into its entry. The lists keep growing,
 * so a test that wants one picture starts with a fresh canvas.
 */
#pragma once

// A study canvas that records what the core draws, with a fixed text width of
// 7 pixels per character.

#include <string>
#include <vector>

#include "studies/StudyCanvas.h"

namespace tarvik::studies::test {

class RecordingStudyCanvas : public StudyCanvas {
public:
    struct LineCall {
        Point from, to;
        Pen pen;
        bool clipped;
        Point clipTopLeft, clipBottomRight;
    };
    struct TextCall {
        Point at;
        std::string text;
        TextStyle style;
    };

    void Line(Point from, Point to, const Pen& pen) override
    {
        // Clipping is noted here and the end points stay uncut, so a test can still see where the
        // core aimed the line.
        lines.push_back({from, to, pen, clipped, clipTopLeft, clipBottomRight});
    }
    void Polygon(std::span<const Point> corners, const Pen&, Rgb) override
    {
        polygons.emplace_back(corners.begin(), corners.end());
    }
    void Rectangle(Point topLeft, Point bottomRight, const Pen&, Rgb) override
    {
        rectangles.push_back({topLeft, bottomRight});
    }
    void SetPixel(Point p, Rgb colour) override { pixels.push_back({p, colour}); }
    void Text(Point p, std::string_view text, const TextStyle& style) override
    {
        texts.push_back({p, std::string(text), style});
    }
    int TextWidth(std::string_view text, StudyFont) const override { return int(text.size()) * 7; }
    void SetClip(Point topLeft, Point bottomRight) override
    {
        clipped = true;
        clipTopLeft = topLeft;
        clipBottomRight = bottomRight;
    }
    // The old corners stay behind, so a line's clip corners count only when its clipped flag is
    // set.
    void ClearClip() override { clipped = false; }

    /// Texts drawn with their top-left corner on row y, left to right.
    std::vector<std::string> TextsOnRow(int y) const
    {
        std::vector<std::string> row;
        for (const TextCall& t : texts)
            if (t.at.y == y)
                row.push_back(t.text);
        return row;
    }
    /// Texts drawn in a colour and font, in drawing order.
    std::vector<std::string> TextsIn(Rgb colour, StudyFont font) const
    {
        std::vector<std::string> found;
        for (const TextCall& t : texts)
            if (t.style.colour == colour && t.style.font == font)
                found.push_back(t.text);
        return found;
    }

    std::vector<LineCall> lines;
    std::vector<std::vector<Point>> polygons;
    std::vector<std::pair<Point, Point>> rectangles;
    std::vector<std::pair<Point, Rgb>> pixels;
    std::vector<TextCall> texts;
    bool clipped = false;
    Point clipTopLeft, clipBottomRight;
};

} // namespace tarvik::studies::test
