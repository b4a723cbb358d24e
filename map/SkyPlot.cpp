/*
 * Turns one sampled pass into tick times, caption texts and a complete SVG document. The spokes,
 * track, tick marks and live marker get their pixels from SkyPlotLayout::At, and the ring circles
 * repeat its linear elevation scale, so they line up. Ticks and the TCA caption take their
 * directions from the nearest stored sample, with no interpolation. An empty pass gives no ticks
 * and no captions, and its SVG still shows the grid and the satellite name.
 */
#include "map/SkyPlot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

namespace tarvik::map {

namespace {

constexpr double kDegToRad = 3.14159265358979323846 / 180.0;

std::string Number(double v)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.1f", v);
    return buffer;
}

// Besides the markup characters, this drops control characters other than tab, line breaks
// included. The unsigned cast matters: bytes of multi-byte UTF-8 characters are negative where
// char is signed and would otherwise be dropped too.
std::string Escaped(const std::string& text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default:
            if (static_cast<unsigned char>(c) >= 0x20 || c == '\t')
                out += c;
        }
    }
    return out;
}

// Needs at least one sample, as the result of min_element is dereferenced unchecked. On a tie the
// earlier sample wins. The reference points into pass.samples and lives no longer than it.
const SkySample& Nearest(const PassTrack& pass, UnixSeconds time)
{
    const auto it = std::min_element(pass.samples.begin(), pass.samples.end(), [time](const auto& a, const auto& b) {
        return std::fabs(a.time - time) < std::fabs(b.time - time);
    });
    return *it;
}

} // namespace

SkyPlotLayout SkyPlotLayout::InBox(double width, double height, double margin)
{
    SkyPlotLayout l;
    l.centreX = width / 2;
    l.centreY = height / 2;
    // The floor of 1 keeps the radius positive in a tiny box, since SkyPlotSvg divides by it. A
    // 400 by 400 box with margin 34 gives 200 - 34 = 166.
    l.radius = std::max(1.0, std::min(width, height) / 2 - margin);
    return l;
}

PlotPoint SkyPlotLayout::At(double azimuthDeg, double elevationDeg) const
{
    // Distance from the centre falls linearly with elevation: with radius 166, elevation 30 lies
    // at 166 * 60 / 90 = 110.7. A negative elevation gives more than the radius, which the labels
    // outside the circle rely on.
    const double r = radius * (90.0 - elevationDeg) / 90.0;
    const double a = azimuthDeg * kDegToRad;
    // The cosine is subtracted because y grows downwards, which puts azimuth 0 at the top.
    return {centreX + r * std::sin(a), centreY - r * std::cos(a)};
}

std::vector<UnixSeconds> SkyPlotTickTimes(const PassTrack& pass)
{
    std::vector<UnixSeconds> ticks;
    if (pass.samples.empty())
        return ticks;
    const double first = pass.samples.front().time, last = pass.samples.back().time;
    const double minutes = (last - first) / 60.0;
    // Beyond an hour the spacing is the whole number of minutes that splits the pass into at most
    // twelve intervals: 90 minutes gives ceil(7.5) = 8 minutes.
    const double every = minutes <= 12 ? 60 : minutes <= 24 ? 120 : minutes <= 60 ? 300 : 60 * std::ceil(minutes / 12);
    // The start is rounded up to a multiple of the spacing, so marks fall on round clock times. A
    // pass from 12:03:07 to 12:16:12 has two-minute spacing and marks from 12:04 to 12:16.
    for (double t = std::ceil(first / every) * every; t <= last; t += every)
        ticks.push_back(t);
    return ticks;
}

std::string ClockText(UnixSeconds time)
{
    // Floored first because ToCalendarTime rounds to hundredths, which would show 7.999 seconds as
    // 08.
    const orbit::CalendarTime t = ToCalendarTime(std::floor(time));
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%02u:%02u:%02u", unsigned(t.hour), unsigned(t.minute), unsigned(t.second));
    return buffer;
}

std::vector<std::string> SkyPlotEventLines(const PassTrack& pass)
{
    std::vector<std::string> lines;
    if (pass.samples.empty())
        return lines;
    char buffer[96];
    const SkySample& aos = pass.samples.front();
    const SkySample& tca = Nearest(pass, pass.tca);
    const SkySample& los = pass.samples.back();
    // The azimuths come from the first and last samples, which can lie slightly inside the AOS and
    // LOS times printed beside them. The degree sign is spelled as its two UTF-8 bytes.
    std::snprintf(buffer, sizeof buffer, "%s %s UTC  az %.0f\xC2\xB0", pass.inProgress ? "In view since" : "AOS",
                  ClockText(pass.aos).c_str(), aos.azimuth);
    lines.emplace_back(buffer);
    std::snprintf(buffer, sizeof buffer, "TCA %s UTC  el %.0f\xC2\xB0  az %.0f\xC2\xB0", ClockText(pass.tca).c_str(),
                  pass.maxElevation, tca.azimuth);
    lines.emplace_back(buffer);
    std::snprintf(buffer, sizeof buffer, "LOS %s UTC  az %.0f\xC2\xB0", ClockText(pass.los).c_str(), los.azimuth);
    lines.emplace_back(buffer);
    return lines;
}

std::string SkyPlotSvg(const PassTrack& pass, const std::string& satelliteName, int size,
                       const std::optional<SkySample>& live)
{
    // The extra 70 pixels below the square plot hold the name and three captions, whose last
    // baseline is at size + 63. The layout gets size, not height, so the circle stays centred in
    // the square.
    const double width = size, height = size + 70;
    const SkyPlotLayout l = SkyPlotLayout::InBox(width, size, 34);
    std::ostringstream svg;
    svg << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << size << "\" height=\"" << int(height)
        << "\" viewBox=\"0 0 " << size << ' ' << int(height) << "\" font-family=\"Liberation Sans, sans-serif\" xml:space=\"preserve\">\n"
        << "<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n"
        << "<title>" << Escaped(satelliteName) << "</title>\n";
    for (double ring : kSkyPlotRings) {
        svg << "<circle cx=\"" << Number(l.centreX) << "\" cy=\"" << Number(l.centreY) << "\" r=\""
            << Number(l.radius * (90 - ring) / 90) << "\" fill=\"none\" stroke=\"#7f7f7f\" stroke-width=\""
            << (ring == 0 ? 1.5 : 0.8) << "\"/>\n";
        if (ring > 0) {
            const PlotPoint p = l.At(0, ring);
            svg << "<text x=\"" << Number(p.x + 3) << "\" y=\"" << Number(p.y - 2)
                << "\" font-size=\"10\" fill=\"#7f7f7f\">" << int(ring) << "\xC2\xB0</text>\n";
        }
    }
    for (int az = 0; az < 360; az += 30) {
        const PlotPoint inner = l.At(az, 90), outer = l.At(az, 0);
        svg << "<line x1=\"" << Number(inner.x) << "\" y1=\"" << Number(inner.y) << "\" x2=\"" << Number(outer.x)
            << "\" y2=\"" << Number(outer.y) << "\" stroke=\"#c0c0c0\" stroke-width=\"0.6\"/>\n";
        // Just outside the horizon: 14 pixels beyond the circle.
        const PlotPoint label = l.At(az, -14.0 * 90.0 / l.radius);
        // Indexed by az / 30, with an empty entry meaning that the number is shown: 90 gives "E",
        // 120 gives "120".
        const char* names[] = {"N", "", "", "E", "", "", "S", "", "", "W", "", ""};
        const std::string text = names[az / 30][0] ? names[az / 30] : std::to_string(az);
        svg << "<text x=\"" << Number(label.x) << "\" y=\"" << Number(label.y + 4)
            << "\" font-size=\"11\" text-anchor=\"middle\" fill=\"#000000\">" << text << "</text>\n";
    }
    if (!pass.samples.empty()) {
        svg << "<polyline fill=\"none\" stroke=\"#0000c0\" stroke-width=\"2\" points=\"";
        for (const SkySample& s : pass.samples) {
            // The last sample can be at or just below the horizon, so clamping keeps the line from
            // leaving the circle.
            const PlotPoint p = l.At(s.azimuth, std::max(s.elevation, 0.0));
            svg << Number(p.x) << ',' << Number(p.y) << ' ';
        }
        svg << "\"/>\n";
        for (UnixSeconds t : SkyPlotTickTimes(pass)) {
            const SkySample& s = Nearest(pass, t);
            const PlotPoint p = l.At(s.azimuth, std::max(s.elevation, 0.0));
            svg << "<circle cx=\"" << Number(p.x) << "\" cy=\"" << Number(p.y)
                << "\" r=\"2.5\" fill=\"#0000c0\"/>\n<text x=\"" << Number(p.x + 5) << "\" y=\"" << Number(p.y - 4)
                << "\" font-size=\"9\" fill=\"#0000c0\">" << ClockText(t).substr(0, 5) << "</text>\n";
        }
        // Elevation -8 puts the text at 98/90 of the radius, just outside the horizon.
        const PlotPoint a = l.At(pass.samples.front().azimuth, -8);
        const PlotPoint b = l.At(pass.samples.back().azimuth, -8);
        svg << "<text x=\"" << Number(a.x) << "\" y=\"" << Number(a.y) << "\" font-size=\"10\" fill=\"#008000\">AOS</text>\n"
            << "<text x=\"" << Number(b.x) << "\" y=\"" << Number(b.y) << "\" font-size=\"10\" fill=\"#c00000\">LOS</text>\n";
    }
    // Drawn independently of the track, so it appears even when the pass has no samples.
    if (live && live->elevation > 0) {
        const PlotPoint p = l.At(live->azimuth, live->elevation);
        svg << "<circle cx=\"" << Number(p.x) << "\" cy=\"" << Number(p.y)
            << "\" r=\"6\" fill=\"#ff0000\" stroke=\"#000000\"/>\n";
    }
    // Each text line advances y inside its own output expression, so the order of these statements
    // sets the layout.
    double y = size + 4;
    svg << "<text x=\"8\" y=\"" << Number(y += 14) << "\" font-size=\"13\" font-weight=\"bold\">"
        << Escaped(satelliteName) << "</text>\n";
    for (const std::string& line : SkyPlotEventLines(pass))
        svg << "<text x=\"8\" y=\"" << Number(y += 15) << "\" font-size=\"12\">" << Escaped(line) << "</text>\n";
    svg << "</svg>\n";
    return svg.str();
}

} // namespace tarvik::map
