#include "callbook/PrefixTable.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>

#include "orbit/ElementImport.h"
#include "orbit/Geodesy.h"
#include "orbit/StationInfo.h"
#include "stream/FileIO.h"

namespace tarvik::callbook {

namespace {

enum class Step { Match, Stop, Next };

/// Steps 2 to 4 of the look-up for one line's prefix.
Step Decide(std::string_view prefix, std::string_view call)
{
    if (call.substr(0, prefix.size()) == prefix)
        return Step::Match;
    // Byte-wise, a string that begins another being the lower (char_traits
    // compares as unsigned char).
    if (call.compare(prefix) <= 0)
        return Step::Stop;
    return Step::Next;
}

std::string_view Field(std::string_view& rest)
{
    const std::size_t tab = rest.find('\t');
    std::string_view field = rest.substr(0, tab);
    rest = tab == std::string_view::npos ? std::string_view{} : rest.substr(tab + 1);
    return field;
}

double PositionField(std::string_view field)
{
    field = field.substr(0, kPositionFieldLength);
    while (!field.empty() && (field.back() == ' ' || field.back() == '\t'))
        field.remove_suffix(1);
    const std::optional<double> dmm = orbit::ParseElementNumber(field);
    if (!dmm || !std::isfinite(*dmm))
        return 0;
    return orbit::DegreesMinutesToDegrees(*dmm);
}

std::string_view PrefixOf(std::string_view line)
{
    return line.substr(0, line.find('\t'));
}

std::string_view WithoutCr(std::string_view line)
{
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    return line;
}

/// The entry of the deciding line; a line without a country gives none (it
/// ends the range of a remembered line before it).
std::optional<PrefixEntry> EntryOf(std::string_view line)
{
    std::optional<PrefixEntry> entry = ParsePrefixLine(line);
    if (entry && entry->country.empty())
        return std::nullopt;
    return entry;
}

stream::StreamError FileError(const std::filesystem::path& file, const std::string& what)
{
    return stream::StreamError(0, file.filename().string(), what);
}

std::string TooLargeText()
{
    return "is larger than " + std::to_string(kMaxPrefixFileBytes / (1024 * 1024)) + " MB: not a prefix table";
}

/// An error for a file whose size is above the limit (the sequential look-up
/// also stops reading there, for what has no size of its own).
std::optional<stream::StreamError> SizeError(const std::filesystem::path& file)
{
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(file, ec);
    if (!ec && size > kMaxPrefixFileBytes)
        return FileError(file, TooLargeText());
    return std::nullopt;
}

/// Runs the look-up over lines given one by one; `next` yields the next line
/// (without its line end) or false at the end.
template <class NextLine>
std::optional<PrefixEntry> Scan(std::string_view call, NextLine next)
{
    std::optional<std::string_view> remembered;
    std::string_view line;
    std::string held; // the remembered line outlives the buffer of a file read
    while (next(line)) {
        const std::string_view prefix = PrefixOf(line);
        if (prefix.empty())
            continue;
        switch (Decide(prefix, call)) {
        case Step::Match: return EntryOf(line);
        case Step::Stop: return remembered ? EntryOf(*remembered) : std::nullopt;
        case Step::Next:
            if (prefix.size() >= kRangePrefixLength) {
                held.assign(line);
                remembered = held;
            }
            break;
        }
    }
    return remembered ? EntryOf(*remembered) : std::nullopt;
}

} // namespace

std::optional<PrefixEntry> ParsePrefixLine(std::string_view line)
{
    line = WithoutCr(line);
    PrefixEntry entry;
    std::string_view rest = line;
    entry.prefix = std::string(Field(rest));
    if (entry.prefix.empty())
        return std::nullopt;
    entry.country = std::string(Field(rest));
    entry.latitude = PositionField(Field(rest));
    entry.longitude = PositionField(Field(rest));
    return entry;
}

std::optional<PrefixEntry> LookUpPrefixInText(std::string_view text, std::string_view call)
{
    std::size_t at = 0;
    return Scan(call, [&](std::string_view& line) {
        if (at >= text.size())
            return false;
        const std::size_t end = text.find('\n', at);
        line = WithoutCr(text.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at));
        at = end == std::string_view::npos ? text.size() : end + 1;
        return true;
    });
}

stream::Result<std::optional<PrefixEntry>> LookUpPrefix(const std::filesystem::path& file, std::string_view call)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return FileError(file, std::string("cannot be opened: ") + std::strerror(errno));
    if (auto tooLarge = SizeError(file))
        return *tooLarge;
    std::string buffer;
    std::uintmax_t read = 0;
    std::optional<PrefixEntry> result = Scan(call, [&](std::string_view& line) {
        if (read > kMaxPrefixFileBytes || !std::getline(in, buffer))
            return false;
        read += buffer.size() + 1;
        line = WithoutCr(buffer);
        return true;
    });
    if (in.bad())
        return FileError(file, "could not be read");
    if (read > kMaxPrefixFileBytes)
        return FileError(file, TooLargeText());
    return result;
}

PrefixTable::PrefixTable(std::string text) : m_text(std::move(text))
{
    const std::string_view all = m_text;
    std::size_t at = 0;
    while (at < all.size()) {
        const std::size_t end = all.find('\n', at);
        const std::string_view line =
            WithoutCr(all.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at));
        at = end == std::string_view::npos ? all.size() : end + 1;
        const std::string_view prefix = PrefixOf(line);
        if (prefix.empty())
            continue;
        const auto index = std::uint32_t(m_lines.size());
        m_lines.push_back({std::uint32_t(line.data() - all.data()), std::uint32_t(prefix.size()),
                           std::uint32_t(line.size())});
        const int first = static_cast<unsigned char>(prefix.front());
        for (int c = first - 1; c <= first + 1; ++c) {
            if (c >= 0 && c < 256)
                m_neighbours[std::size_t(c)].lines.push_back(index);
        }
    }
    for (Neighbours& n : m_neighbours) {
        std::int32_t last = -1;
        n.lastRange.reserve(n.lines.size() + 1);
        for (std::size_t i = 0; i < n.lines.size(); ++i) {
            n.lastRange.push_back(last);
            if (m_lines[n.lines[i]].prefixLength >= kRangePrefixLength)
                last = std::int32_t(n.lines[i]);
            if (i > 0 && PrefixAt(n, i).compare(PrefixAt(n, i - 1)) < 0)
                n.sorted = false;
        }
        n.lastRange.push_back(last);
    }
}

std::string_view PrefixTable::PrefixAt(const Neighbours& n, std::size_t i) const
{
    const Line& line = m_lines[n.lines[i]];
    return std::string_view(m_text).substr(line.begin, line.prefixLength);
}

std::optional<PrefixEntry> PrefixTable::EntryAt(std::uint32_t line) const
{
    const Line& l = m_lines[line];
    return EntryOf(std::string_view(m_text).substr(l.begin, l.length));
}

std::optional<PrefixEntry> PrefixTable::LookUpSorted(const Neighbours& n, std::string_view call) const
{
    // The scan stops at the first line that begins the call or sorts at or
    // after it. In ascending order those are: the first line equal to one of
    // the call's beginnings, or else the first line not below the call.
    const auto lowerBound = [&](std::string_view key) {
        std::size_t lo = 0, hi = n.lines.size();
        while (lo < hi) {
            const std::size_t mid = lo + (hi - lo) / 2;
            if (PrefixAt(n, mid).compare(key) < 0)
                lo = mid + 1;
            else
                hi = mid;
        }
        return lo;
    };
    std::size_t stop = lowerBound(call);
    for (std::size_t len = 1; len <= call.size(); ++len) {
        const std::string_view head = call.substr(0, len);
        const std::size_t j = lowerBound(head);
        if (j < stop && PrefixAt(n, j) == head)
            stop = j;
    }
    if (stop < n.lines.size() && call.substr(0, PrefixAt(n, stop).size()) == PrefixAt(n, stop))
        return EntryAt(n.lines[stop]);
    const std::int32_t remembered = n.lastRange[stop];
    return remembered < 0 ? std::nullopt : EntryAt(std::uint32_t(remembered));
}

stream::Result<PrefixTable> PrefixTable::Load(const std::filesystem::path& file)
{
    std::ifstream probe(file, std::ios::binary);
    if (!probe)
        return FileError(file, std::string("cannot be opened: ") + std::strerror(errno));
    probe.close();
    if (auto tooLarge = SizeError(file))
        return *tooLarge;
    std::optional<std::vector<std::uint8_t>> bytes = stream::ReadWholeFile(file);
    if (!bytes)
        return FileError(file, "could not be read");
    return PrefixTable(std::string(bytes->begin(), bytes->end()));
}

std::optional<PrefixEntry> PrefixTable::LookUp(std::string_view call) const
{
    if (call.empty())
        return std::nullopt;
    const Neighbours& n = m_neighbours[static_cast<unsigned char>(call.front())];
    if (n.sorted)
        return LookUpSorted(n, call);
    const std::vector<std::uint32_t>& lines = n.lines;
    const std::string_view all = m_text;
    const auto text = [&](const Line& line) { return all.substr(line.begin, line.length); };
    const Line* remembered = nullptr;
    for (const std::uint32_t index : lines) {
        const Line& line = m_lines[index];
        switch (Decide(all.substr(line.begin, line.prefixLength), call)) {
        case Step::Match: return EntryOf(text(line));
        case Step::Stop: return remembered ? EntryOf(text(*remembered)) : std::nullopt;
        case Step::Next:
            if (line.prefixLength >= kRangePrefixLength)
                remembered = &line;
            break;
        }
    }
    return remembered ? EntryOf(text(*remembered)) : std::nullopt;
}

DxTexts MakeDxTexts(const orbit::StationInfo& station, const PrefixEntry& entry)
{
    const orbit::GreatCircleResult gc =
        orbit::GreatCircle(station.latitude, station.longitude, entry.latitude, entry.longitude);
    DxTexts texts;
    // A bearing just west of north rounds to 0, not 360.
    const long azimuth = std::lround(gc.bearingDeg) % 360;
    texts.azimuth = kAzimuthLabel + std::to_string(azimuth) + '\xB0';
    texts.distance = kDistanceLabel + std::to_string(std::lround(gc.distanceKm)) + "Km";
    return texts;
}

std::string CountryMapTitle(std::string_view key, const PrefixEntry& entry)
{
    return std::string(key) + " - " + entry.country;
}

} // namespace tarvik::callbook
