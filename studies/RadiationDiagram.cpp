/*
 * Turns the dipole settings into a finished picture of screen coordinates and texts, then replays
 * that picture on a canvas. ComputeDiagram sets up the view and the dipole model, walks the mesh
 * ring by ring, projects each point and collects wire lines and, in hidden-line mode, quads sorted
 * for painting. The gain and impedance figures follow, and the text panel comes last because it
 * prints them. DrawDiagram does no computing of its own; the order in which it paints decides what
 * covers what.
 */
#include "studies/RadiationDiagram.h"

#include <algorithm>
#include <cmath>

#include "studies/DipoleModel.h"

namespace tarvik::studies {

namespace {

constexpr double kViewerDistance = 50;
constexpr double kAzimuthStep = 0.20944;
constexpr double kRingStep = 0.038;
constexpr double kStartAngle = 0.001;
constexpr double kLimit = 99999;

struct View {
    double s1, c1, s2, c2, c2c1, s2c1, c2s1, s2s1, sT, cT;
    double scale;
    int cx, cy;

    // Rotates the point into viewer coordinates and divides by the distance w, which is negative
    // in front of the viewer. At tilt 0 this reduces to u = px, v = pz, w = -py - 50, so dividing
    // by w turns a positive pz into a smaller row, which is up on the screen.
    Point Project(double px, double py, double pz) const
    {
        const double u = -px * s2 + py * c2;
        const double v = -px * c2c1 - py * s2c1 + pz * s1;
        double w = px * c2s1 + py * s2s1 + pz * c1 - kViewerDistance;
        // A point on or behind the viewer would need a directivity of 50; it
        // is drawn far off the screen instead of dividing by zero.
        if (w > -1e-9)
            w = -1e-9;
        return {RoundToPixel(scale * u / w) + cx, RoundToPixel(scale * v / w) + cy};
    }
    // Equals -w - 50 from Project. The px term is left out because MakeView fixes a2 at -90
    // degrees, where c2 is practically zero; another a2 would need px here too.
    double Depth(double py, double pz) const { return py * cT + pz * sT; }
};

View MakeView(double tilt, int width, int height, int left, int top)
{
    View v{};
    const double a1 = (tilt + 90) * kPi / 180;
    const double a2 = -90 * kPi / 180;
    v.s1 = std::sin(a1);
    v.c1 = std::cos(a1);
    v.s2 = std::sin(a2);
    v.c2 = std::cos(a2);
    v.c2c1 = v.c2 * v.c1;
    v.s2c1 = v.s2 * v.c1;
    v.c2s1 = v.c2 * v.s1;
    v.s2s1 = v.s2 * v.s1;
    v.sT = std::sin(a1 - kPi / 2);
    v.cT = std::cos(a1 - kPi / 2);
    v.cx = width / 2 + left;
    v.cy = height / 2 + top;
    // Only the width sets the size: at 640 pixels the scale is 4750, so a directivity of 1 at the
    // viewing distance of 50 spans 95 pixels.
    v.scale = width * 4750.0 / 640.0;
    return v;
}

void QuickSort(std::vector<MeshQuad>& q, int lo, int hi)
{
    // The pivot is copied by value because the swaps below may move its quad. Both scans stop at
    // depths equal to it, which keeps them inside the range; quads of equal depth may change their
    // order.
    const double pivot = q[std::size_t((lo + hi) / 2)].depth;
    int i = lo, j = hi;
    do {
        while (q[std::size_t(i)].depth > pivot)
            ++i;
        while (q[std::size_t(j)].depth < pivot)
            --j;
        if (i <= j) {
            std::swap(q[std::size_t(i)], q[std::size_t(j)]);
            ++i;
            --j;
        }
    } while (i <= j);
    if (lo < j)
        QuickSort(q, lo, j);
    if (i < hi)
        QuickSort(q, i, hi);
}

std::string FrequencyText(double frequencyMHz)
{
    const double hz = frequencyMHz * 1000000;
    if (hz < 1000000000)
        return FormatFixed(frequencyMHz, 2) + "MHz";
    return FormatFixed(hz / 1e9, 2) + "GHz";
}

std::string LengthText(double shown)
{
    if (shown > 1)
        return FormatFixed(shown, 2) + "m";
    return FormatFixed(shown * 100, 2) + "cm";
}

void AddCircles(DiagramPicture& pic, const View& view, double tilt)
{
    const bool alongAxis = tilt == 90;
    const TextStyle labelStyle{StudyFont::System, kBlack, true, kWhite};
    // Steps of 0.5 are exact in binary, so the loop really meets 12 and the whole-number test
    // below is reliable. The radius is the linear gain: 3 dBi gives about 1.995.
    for (double db = 0; db != 12; db += 0.5) {
        const double r = std::exp(db / 10 * std::log(10.0));
        const bool whole = db == std::floor(db);
        const Rgb colour = whole ? kDarkGrey : kLightGrey;
        Point last{view.cx, view.cy};
        for (double phi = 0; phi < 2 * kPi; phi += 2 * kPi / 99) {
            const Point p = alongAxis ? view.Project(r * std::cos(phi), r * std::sin(phi), 0)
                                      : view.Project(r * std::sin(phi), 0, r * std::cos(phi));
            for (const Point d : {Point{0, 0}, Point{1, 1}, Point{1, -1}, Point{-1, 1}, Point{-1, -1}})
                pic.dots.push_back({{p.x + d.x, p.y + d.y}, colour});
            last = p;
        }
        // The last point lies just before a full turn, so the label sits at the top of the circle
        // in the side view and at its left when looking along the axis.
        if (whole)
            pic.circleLabels.push_back({{last.x, last.y - 1}, FormatFixed(db, 0) + "dBi", labelStyle});
    }
}

void AddPanel(DiagramPicture& pic, const StudySettings& s, double shownLength)
{
    const TextStyle label{StudyFont::Text, kBlack, true, kLightGrey};
    const TextStyle red{StudyFont::Text, kRed, true, kLightGrey};
    const TextStyle green{StudyFont::Text, kGreen, true, kLightGrey};
    // The angle is printed as elevation from broadside, not from the axis: a maxTheta of 1.2 rad
    // is 68.75 degrees and shows as 21.
    pic.panel = {
        {{10, 10}, "Frequency: ", label},
        {{10, 26}, "Length:", label},
        {{130, 26}, "\xD8=", label},
        {{10, 42}, "Broadside Gain:", label},
        {{10, 58}, "Max Gain:", label},
        {{10, 74}, "     for", label},
        {{130, 10}, FrequencyText(s.frequency), red},
        {{60, 26}, LengthText(shownLength), red},
        {{150, 26}, FormatFixed(s.diameter, 0) + "cm", red},
        {{130, 42}, FormatFixed(pic.broadsideGainDb, 2) + "dBi", red},
        {{130, 58}, FormatFixed(pic.maxGainDb, 2) + "dBi", green},
        {{54, 74}, FormatFixed(90 - pic.maxTheta * 180 / kPi, 0) + "\xB0", green},
        {{16, 94},
         "Impedence: " + FormatFixed(pic.resistance, 0) + (pic.reactance >= 0 ? "+" : "")
             + FormatFixed(pic.reactance, 0) + "j",
         red},
    };
}

} // namespace

void SortFarToNear(std::vector<MeshQuad>& quads)
{
    if (quads.size() > 1)
        QuickSort(quads, 0, int(quads.size()) - 1);
}

DiagramPicture ComputeDiagram(const StudySettings& s, int width, int height, int left, int top)
{
    DiagramPicture pic;
    pic.hidden = s.hiddenLines != 0;
    const View view = MakeView(s.tilt, width, height, left, top);
    const DipoleModel model = MakeDiagramModel(s.frequency * 1000000, s.armLength);
    const double diameterM = s.diameter / 100;

    std::array<double, kDiagramAzimuths> cosPhi{}, sinPhi{};
    {
        int n = 0;
        // Thirty steps of 0.20944 make a full turn, so column 30 falls on column 0 and closes the
        // ring. The bound on n keeps the index inside the arrays whatever rounding does to phi.
        for (double phi = kStartAngle; phi <= 6.2832 + kAzimuthStep && n < kDiagramAzimuths;
             phi += kAzimuthStep, ++n) {
            cosPhi[std::size_t(n)] = std::cos(phi);
            sinPhi[std::size_t(n)] = std::sin(phi);
        }
    }
    const double p = RadiationIntegral(model);
    pic.radiationIntegral = p;

    const Point centre{view.cx, view.cy};
    std::array<Point, kDiagramAzimuths> previousRing;
    previousRing.fill(centre);
    Point saved = centre;
    Point pen = centre;
    int q = 1;
    pic.lines.reserve(2 * kDiagramRings * kDiagramAzimuths);
    if (pic.hidden)
        pic.quads.reserve(kDiagramRings * kDiagramAzimuths);
    double ringMax = 0;
    double ringMaxTheta = 0;
    int ring = 0;
    for (double theta = kStartAngle; theta <= kPi && ring < kDiagramRings; theta += kRingStep, ++ring) {
        const double rho = Directivity(model, p, theta);
        const double sinT = std::sin(theta), cosT = std::cos(theta);
        for (int i = 0; i < kDiagramAzimuths; ++i) {
            const double px = rho * sinT * cosPhi[std::size_t(i)];
            const double py = rho * sinT * sinPhi[std::size_t(i)];
            const double pz = rho * cosT;
            const Point xy = view.Project(px, py, pz);
            const Point prev = pen;
            Point& ringPoint = previousRing[std::size_t(i)];
            // The very first point has no predecessor. On the first ring the neighbour is still
            // the centre, so its lines run there; at column 0 of a later ring, prev is the last
            // point of the ring before.
            if (q > 1) {
                pic.lines.push_back({prev, xy});
                pic.lines.push_back({ringPoint, xy});
            }
            pen = xy;
            // The mesh has 83 × 31 = 2573 points, which stays below the capacity, so each point
            // gets its quad.
            if (pic.hidden && q < kMeshQuadCapacity)
                pic.quads.push_back({{prev, xy, ringPoint, saved}, view.Depth(py, pz)});
            // Keep the old ring point before overwriting it: the next column needs it as the
            // fourth corner of its quad.
            saved = ringPoint;
            ringPoint = xy;
            ++q;
        }
        // Searches only the half above broadside, and the strict comparison keeps the ring nearest
        // the axis when values tie. The last ring searched is at 1.559 rad, so the gain at exactly
        // 90 degrees is computed separately below.
        if (rho > ringMax && theta < kPi / 2) {
            ringMax = rho;
            ringMaxTheta = theta;
        }
    }
    if (pic.hidden)
        SortFarToNear(pic.quads);

    pic.broadsideGainDb = GainDb(Directivity(model, p, kPi / 2));
    pic.maxGainDb = GainDb(ringMax);
    pic.maxTheta = ringMaxTheta;
    pic.resistance = std::min(RadiationResistance(model, p), kLimit);
    pic.reactance = std::clamp(InputReactance(model, diameterM), -kLimit, kLimit);
    // Clamping cannot bring a NaN into range, so it is replaced by the upper limit afterwards.
    if (std::isnan(pic.reactance))
        pic.reactance = kLimit;
    if (s.tilt == 0 || s.tilt == 90)
        AddCircles(pic, view, s.tilt);
    AddPanel(pic, s, DiagramShownLength(model));
    return pic;
}

void DrawDiagram(const DiagramPicture& pic, StudyCanvas& canvas)
{
    const Pen black{kBlack, 1};
    // The wires go first so that in hidden-line mode the filled quads paint over them; the circles
    // and the panel then stay visible on top.
    for (const auto& line : pic.lines)
        canvas.Line(line[0], line[1], black);
    for (const MeshQuad& quad : pic.quads)
        canvas.Polygon(quad.corners, black, kLightGrey);
    for (const DiagramDot& dot : pic.dots)
        canvas.SetPixel(dot.at, dot.colour);
    for (const DiagramText& label : pic.circleLabels)
        canvas.Text(label.at, label.text, label.style);
    canvas.Rectangle({4, 4}, {214, 114}, black, kLightGrey);
    canvas.Line({7, 111}, {7, 7}, black);
    canvas.Line({7, 7}, {211, 7}, black);
    canvas.Line({7, 111}, {211, 111}, {kWhite, 1});
    canvas.Line({211, 111}, {211, 7}, {kWhite, 1});
    for (const DiagramText& text : pic.panel)
        canvas.Text(text.at, text.text, text.style);
}

} // namespace tarvik::studies
