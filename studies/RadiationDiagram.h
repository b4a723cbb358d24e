#pragma once

// The 3D radiation diagram of a vertical dipole in free space: a perspective
// mesh whose distance from the centre is the linear directivity, drawn as a
// wire frame or with hidden lines removed (filled quadrilaterals painted from
// the farthest to the nearest), dotted gain circles when the view is exactly
// from the side or along the axis, and the text panel.

#include <array>
#include <string>
#include <vector>

#include "studies/StudyCanvas.h"
#include "studies/StudySettings.h"

namespace tarvik::studies {

inline constexpr int kDiagramAzimuths = 31;   ///< columns per ring, 0 .. 30
inline constexpr int kDiagramRings = 83;      ///< θ = 0.001 .. 3.117
inline constexpr int kMeshQuadCapacity = 2605;

/// One quadrilateral of the mesh: corners in stored order (previous point of
/// the ring, this point, the previous ring's point, the saved corner) and the
/// depth of this point (larger is farther from the viewer).
struct MeshQuad {
    std::array<Point, 4> corners{};
    double depth = -1000;
};

struct DiagramText {
    Point at;
    std::string text; ///< cp1252
    TextStyle style;
};

struct DiagramDot {
    Point at;
    Rgb colour;
};

/// What one drawing of the diagram consists of, in drawing order.
struct DiagramPicture {
    bool hidden = true;
    /// The wire lines, each from the previous mesh point and from the
    /// neighbour on the previous ring to the new point.
    std::vector<std::array<Point, 2>> lines;
    /// Hidden-line mode: the quadrilaterals in painting order, farthest first.
    std::vector<MeshQuad> quads;
    /// Gain circles: 24 dotted circles (0 to 11.5 dBi) and their labels.
    std::vector<DiagramDot> dots;
    std::vector<DiagramText> circleLabels;
    std::vector<DiagramText> panel;

    double radiationIntegral = 0; ///< P, m²
    double broadsideGainDb = 0;
    double maxGainDb = 0;         ///< ring maximum above the horizon
    double maxTheta = 0;          ///< rad from the axis
    double resistance = 0;        ///< ohm, limited to 99999
    double reactance = 0;         ///< ohm, limited to ±99999
};

/// Computes the diagram for a client area of width × height whose top-left
/// corner is at (left, top).
DiagramPicture ComputeDiagram(const StudySettings& settings, int width, int height, int left = 0,
                              int top = 0);

/// Draws the picture: lines, quads (when hidden lines are removed), circles,
/// then the panel.
void DrawDiagram(const DiagramPicture& picture, StudyCanvas& canvas);

/// Sorts quads from the farthest (largest depth) to the nearest, by the
/// quicksort of the diagram (middle pivot, Hoare partition).
void SortFarToNear(std::vector<MeshQuad>& quads);

} // namespace tarvik::studies
