#include "map/SkyPlot.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <cstdio>
#include <sstream>

#include "orbit/Angles.h"

namespace tarvik::map {

namespace {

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
    const double r = radius * (90.0 - elevationDeg) / 90.0;
    const double a = azimuthDeg * orbit::kDegToRad;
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

bool PlotLabel::Overlaps(const PlotLabel& o) const
{
    return x < o.x + o.width && o.x < x + width && y < o.y + o.height && o.y < y + height;
}

double SkyPlotMargin(double textHeight)
{
    return textHeight * 3.0;
}

std::vector<PlotLabel> SkyPlotLabels(const SkyPlotLayout& l, const PassTrack& pass, double width, double height,
                                     double textHeight, double smallHeight, const TextWidth& textWidth)
{
    std::vector<PlotLabel> labels;
    const double unit = std::max(1.0, textHeight / 12.0);
    const double toElevation = 90.0 / std::max(1.0, l.radius); // degrees of elevation per pixel of radius
    const auto centred = [&](PlotLabel::Kind kind, const std::string& text, const PlotPoint& c, bool small) {
        PlotLabel label;
        label.kind = kind;
        label.text = text;
        label.width = textWidth(text, small);
        label.height = small ? smallHeight : textHeight;
        label.x = c.x - label.width / 2;
        label.y = c.y - label.height / 2;
        return label;
    };
    static const char* const kCompass[] = {"N", "30", "60", "E", "120", "150", "S", "210", "240", "W", "300", "330"};
    for (int az = 0; az < 360; az += 30)
        labels.push_back(centred(PlotLabel::Kind::Compass, kCompass[az / 30], l.At(az, -0.9 * textHeight * toElevation),
                                 false));
    for (double ring : kSkyPlotRings) {
        if (ring == 0)
            continue;
        const PlotPoint p = l.At(0, ring);
        PlotLabel label;
        label.kind = PlotLabel::Kind::Ring;
        label.text = std::to_string(int(ring)) + "\xC2\xB0";
        label.width = textWidth(label.text, false);
        label.height = textHeight;
        label.x = p.x + 3 * unit;
        label.y = p.y - 2 * unit - textHeight;
        labels.push_back(label);
    }
    if (pass.samples.empty())
        return labels;

    // The minute marks' dots, which no text may cover.
    std::vector<PlotLabel> dots;
    const std::vector<UnixSeconds> ticks = SkyPlotTickTimes(pass);
    for (UnixSeconds t : ticks) {
        const SkySample& s = Nearest(pass, t);
        const PlotPoint p = l.At(s.azimuth, std::max(s.elevation, 0.0));
        dots.push_back({PlotLabel::Kind::Tick, "", p.x - 3 * unit, p.y - 3 * unit, 6 * unit, 6 * unit});
    }
    const auto clear = [&](const PlotLabel& candidate, const std::vector<PlotLabel>& others) {
        if (candidate.x < 0 || candidate.y < 0 || candidate.x + candidate.width > width
            || candidate.y + candidate.height > height)
            return false;
        for (const PlotLabel& o : others)
            if (candidate.Overlaps(o))
                return false;
        return true;
    };
    const auto everything = [&] {
        std::vector<PlotLabel> all = labels;
        all.insert(all.end(), dots.begin(), dots.end());
        return all;
    };
    // AOS and LOS beyond the compass labels at the track's ends: round a
    // little, then further out, until nothing is in the way; inside the
    // circle when the box has no room outside.
    const std::pair<PlotLabel::Kind, double> ends[] = {{PlotLabel::Kind::Aos, pass.samples.front().azimuth},
                                                       {PlotLabel::Kind::Los, pass.samples.back().azimuth}};
    for (const auto& [kind, azimuth] : ends) {
        const std::string text = kind == PlotLabel::Kind::Aos ? "AOS" : "LOS";
        const std::vector<PlotLabel> others = everything();
        std::optional<PlotLabel> placed;
        for (double out = 0.9; out <= 4.0 && !placed; out += 0.25) {
            for (double turn : {0.0, 6.0, -6.0, 12.0, -12.0, 18.0, -18.0}) {
                const PlotLabel candidate =
                    centred(kind, text, l.At(azimuth + turn, -out * textHeight * toElevation), false);
                if (clear(candidate, others)) {
                    placed = candidate;
                    break;
                }
            }
        }
        for (double in = 1.0; in <= 4.0 && !placed; in += 0.5) {
            const PlotLabel candidate = centred(kind, text, l.At(azimuth, in * textHeight * toElevation), false);
            if (clear(candidate, others))
                placed = candidate;
        }
        labels.push_back(placed ? *placed : centred(kind, text, l.At(azimuth, -0.9 * textHeight * toElevation), false));
    }
    // Each time beside its dot: above right, else below right, above left,
    // below left, above, below, right, left, a little further off, or in
    // towards the middle, where nothing else is. Where every place is
    // taken (a low pass crowds its marks along the horizon) the time is left
    // out; its dot stays.
    for (std::size_t i = 0; i < ticks.size(); ++i) {
        const PlotLabel& dot = dots[i];
        const double cx = dot.x + dot.width / 2, cy = dot.y + dot.height / 2;
        PlotLabel label;
        label.kind = PlotLabel::Kind::Tick;
        label.text = ClockText(ticks[i]).substr(0, 5);
        label.width = textWidth(label.text, true);
        label.height = smallHeight;
        const double w = label.width, h = label.height;
        std::vector<std::pair<double, double>> places; // top left
        for (double far : {1.0, 2.0}) {
            const double gapX = 5 * unit * far, gapY = 4 * unit * far;
            for (const auto& place : {std::pair{cx + gapX, cy - gapY - h}, {cx + gapX, cy + gapY},
                                      {cx - gapX - w, cy - gapY - h}, {cx - gapX - w, cy + gapY},
                                      {cx - w / 2, cy - gapY - h}, {cx - w / 2, cy + gapY}, {cx + gapX, cy - h / 2},
                                      {cx - gapX - w, cy - h / 2}})
                places.push_back(place);
        }
        const double towardsX = l.centreX - cx, towardsY = l.centreY - cy;
        const double length = std::max(1.0, std::hypot(towardsX, towardsY));
        for (double far = 1.5; far <= 4.5; far += 1.0)
            places.push_back({cx + towardsX / length * far * h - w / 2, cy + towardsY / length * far * h - h / 2});
        std::vector<PlotLabel> others = everything();
        others.erase(others.begin() + std::ptrdiff_t(labels.size() + i)); // its own dot
        for (const auto& [x, y] : places) {
            label.x = x;
            label.y = y;
            if (clear(label, others)) {
                labels.push_back(label);
                break;
            }
        }
    }
    return labels;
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
    const double width = size, height = size + 70;
    constexpr double kText = 11, kSmall = 9;
    const SkyPlotLayout l = SkyPlotLayout::InBox(width, size, SkyPlotMargin(kText));
    // Liberation Sans is about 0.6 of its size wide a character on average.
    const auto textWidth = [](const std::string& text, bool small) {
        std::size_t characters = 0;
        for (unsigned char c : text)
            characters += (c & 0xC0) != 0x80 ? 1 : 0;
        return double(characters) * (small ? kSmall : kText) * 0.6;
    };
    std::ostringstream svg;
    svg << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << size << "\" height=\"" << int(height)
        << "\" viewBox=\"0 0 " << size << ' ' << int(height) << "\" font-family=\"Liberation Sans, sans-serif\" xml:space=\"preserve\">\n"
        << "<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n"
        << "<title>" << Escaped(satelliteName) << "</title>\n";
    for (double ring : kSkyPlotRings)
        svg << "<circle cx=\"" << Number(l.centreX) << "\" cy=\"" << Number(l.centreY) << "\" r=\""
            << Number(l.radius * (90 - ring) / 90) << "\" fill=\"none\" stroke=\"#7f7f7f\" stroke-width=\""
            << (ring == 0 ? 1.5 : 0.8) << "\"/>\n";
    for (int az = 0; az < 360; az += 30) {
        const PlotPoint inner = l.At(az, 90), outer = l.At(az, 0);
        svg << "<line x1=\"" << Number(inner.x) << "\" y1=\"" << Number(inner.y) << "\" x2=\"" << Number(outer.x)
            << "\" y2=\"" << Number(outer.y) << "\" stroke=\"#c0c0c0\" stroke-width=\"0.6\"/>\n";
    }
    if (!pass.samples.empty()) {
        svg << "<polyline fill=\"none\" stroke=\"#0000c0\" stroke-width=\"2\" points=\"";
        for (const SkySample& s : pass.samples) {
            const PlotPoint p = l.At(s.azimuth, std::max(s.elevation, 0.0));
            svg << Number(p.x) << ',' << Number(p.y) << ' ';
        }
        svg << "\"/>\n";
        for (UnixSeconds t : SkyPlotTickTimes(pass)) {
            const SkySample& s = Nearest(pass, t);
            const PlotPoint p = l.At(s.azimuth, std::max(s.elevation, 0.0));
            svg << "<circle cx=\"" << Number(p.x) << "\" cy=\"" << Number(p.y) << "\" r=\"2.5\" fill=\"#0000c0\"/>\n";
        }
    }
    for (const PlotLabel& label : SkyPlotLabels(l, pass, width, size, kText, kSmall, textWidth)) {
        const bool small = label.kind == PlotLabel::Kind::Tick;
        const char* colour = label.kind == PlotLabel::Kind::Aos ? "#008000"
            : label.kind == PlotLabel::Kind::Los                 ? "#c00000"
            : label.kind == PlotLabel::Kind::Tick                ? "#0000c0"
            : label.kind == PlotLabel::Kind::Ring                ? "#7f7f7f"
                                                                 : "#000000";
        svg << "<text x=\"" << Number(label.x) << "\" y=\"" << Number(label.y + label.height * 0.8)
            << "\" font-size=\"" << (small ? kSmall : label.kind == PlotLabel::Kind::Ring ? 10 : kText)
            << "\" fill=\"" << colour << "\">" << Escaped(label.text) << "</text>\n";
    }
    if (live && live->elevation > 0) {
        const PlotPoint p = l.At(live->azimuth, live->elevation);
        svg << "<circle cx=\"" << Number(p.x) << "\" cy=\"" << Number(p.y)
            << "\" r=\"6\" fill=\"#ff0000\" stroke=\"#000000\"/>\n";
    }
    double y = size + 4;
    svg << "<text x=\"8\" y=\"" << Number(y += 14) << "\" font-size=\"13\" font-weight=\"bold\">"
        << Escaped(satelliteName) << "</text>\n";
    for (const std::string& line : SkyPlotEventLines(pass))
        svg << "<text x=\"8\" y=\"" << Number(y += 15) << "\" font-size=\"12\">" << Escaped(line) << "</text>\n";
    svg << "</svg>\n";
    return svg.str();
}

} // namespace tarvik::map
