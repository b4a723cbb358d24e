#include "orbit/Sgp4Companion.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <vector>

#include "orbit/ElementImport.h"
#include "orbit/SatelliteList.h"
#include "stream/FileIO.h"
#include "stream/TextLines.h"

namespace tarvik::orbit {

namespace {

/// Epochs equal to the Real48 precision of the stored record (its rounding
/// moves a 5-digit-day epoch by about 5e-8 days).
constexpr double kSameEpochDays = 1e-6;

std::string Number(const char* format, double value)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

std::vector<std::string_view> SplitTabs(std::string_view line, std::size_t fields)
{
    std::vector<std::string_view> parts;
    while (parts.size() + 1 < fields) {
        const std::size_t tab = line.find('\t');
        if (tab == std::string_view::npos)
            break;
        parts.push_back(line.substr(0, tab));
        line.remove_prefix(tab + 1);
    }
    parts.push_back(line); // the name, which may itself hold a tab
    return parts;
}

} // namespace

std::string WriteSgp4Companion(const Sgp4Companion& companion)
{
    std::string text(kSgp4CompanionHeader);
    text += "\r\n";
    for (const auto& [name, entry] : companion) {
        text += std::to_string(entry.terms.catalogueNumber);
        text += '\t' + Number("%.8f", entry.epoch);
        text += '\t' + Number("%.8e", entry.terms.bstar);
        text += '\t' + Number("%.8e", entry.terms.meanMotionDot);
        text += '\t' + Number("%.8e", entry.terms.meanMotionDdot);
        text += '\t' + name + "\r\n";
    }
    return text;
}

Sgp4Companion ReadSgp4Companion(std::string_view text)
{
    Sgp4Companion companion;
    const auto lines = stream::SplitTextLines(text);
    if (lines.empty() || lines.front() != kSgp4CompanionHeader)
        return companion;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const auto parts = SplitTabs(lines[i], 6);
        if (parts.size() != 6 || parts[5].empty())
            continue;
        long number = 0;
        const auto [end, ec] = std::from_chars(parts[0].data(), parts[0].data() + parts[0].size(), number);
        const auto epoch = ParseElementNumber(parts[1]);
        const auto bstar = ParseElementNumber(parts[2]);
        const auto dot = ParseElementNumber(parts[3]);
        const auto ddot = ParseElementNumber(parts[4]);
        if (ec != std::errc() || end != parts[0].data() + parts[0].size() || number < 0
            || number > kMaxCatalogueNumber || !epoch || !bstar || !dot || !ddot)
            continue;
        Sgp4CompanionEntry entry;
        entry.epoch = *epoch;
        entry.terms = {number, *bstar, *dot, *ddot};
        companion[std::string(parts[5])] = entry;
    }
    return companion;
}

Sgp4Companion CompanionOf(const SatelliteList& list)
{
    Sgp4Companion companion;
    for (const SatelliteRecord& record : list) {
        if (record.sgp4)
            companion[record.name] = {record.elements.epoch, *record.sgp4};
    }
    return companion;
}

void AttachSgp4Terms(SatelliteList& list, const Sgp4Companion& companion)
{
    for (std::size_t i = 0; i < list.size(); ++i) {
        SatelliteRecord& record = list[i];
        const auto it = companion.find(record.name);
        if (it != companion.end() && std::fabs(it->second.epoch - record.elements.epoch) < kSameEpochDays)
            record.sgp4 = it->second.terms;
        else
            record.sgp4.reset();
    }
}

Sgp4Companion ReadSgp4CompanionFile(const std::filesystem::path& folder)
{
    const auto bytes = stream::ReadWholeFile(folder / kSgp4CompanionFile);
    if (!bytes)
        return {};
    return ReadSgp4Companion(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
}

SatelliteRecord WithSgp4Terms(const SatelliteRecord& record, const Sgp4Companion& companion)
{
    SatelliteRecord copy = record;
    const auto it = companion.find(record.name);
    if (!copy.sgp4 && it != companion.end() && std::fabs(it->second.epoch - record.elements.epoch) < kSameEpochDays)
        copy.sgp4 = it->second.terms;
    return copy;
}

std::vector<std::string> NamesWithoutSgp4Terms(const SatelliteList& list)
{
    std::vector<std::string> names;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const SatelliteRecord& record = list[i];
        if (!record.sgp4 && record.name != SatelliteRecord::kSunName)
            names.push_back(record.name);
    }
    return names;
}

void LoadSgp4Companion(SatelliteList& list, const std::filesystem::path& folder)
{
    std::error_code ec;
    if (!std::filesystem::exists(folder / kSgp4CompanionFile, ec))
        return;
    AttachSgp4Terms(list, ReadSgp4CompanionFile(folder));
}

bool SaveSgp4Companion(const SatelliteList& list, const std::filesystem::path& folder, std::string* error)
{
    const Sgp4Companion companion = CompanionOf(list);
    const std::filesystem::path path = folder / kSgp4CompanionFile;
    std::error_code ec;
    if (companion.empty() && !std::filesystem::exists(path, ec))
        return true;
    const std::string text = WriteSgp4Companion(companion);
    return stream::WriteFileAtomically(
        path, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), error);
}

} // namespace tarvik::orbit
