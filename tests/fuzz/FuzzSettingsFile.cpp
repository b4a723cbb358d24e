// The TARVIK.INI reader on arbitrary text: the start-up keys read without a
// crash, texts stay within their capacities, and a single key read agrees with
// what the station settings took from the same text. What the station setup
// dialog shows for those settings, taken over unchanged and written back into
// the same text, reads back to what the dialog shows.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "shell/core/SettingsFile.h"
#include "shell/core/StationSetup.h"

namespace {

bool SameTexts(const tarvik::shell::StationSetupTexts& a, const tarvik::shell::StationSetupTexts& b)
{
    return a.location == b.location && a.latitude == b.latitude && a.longitude == b.longitude &&
           a.height == b.height && a.timeZone == b.timeZone && a.daylightSaving == b.daylightSaving &&
           a.rstIn == b.rstIn && a.rstOut == b.rstOut && a.qslIn == b.qslIn && a.qslOut == b.qslOut &&
           a.notes == b.notes && a.logbookFile == b.logbookFile && a.dxCountryInfo == b.dxCountryInfo;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace tarvik::shell;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const StationSettings settings = StationSettingsFromText(text);
    if (settings.station.location.size() > kLocationCapacity || settings.qso.notes.size() > kSettingTextCapacity ||
        settings.qso.rstIn.size() > kSettingTextCapacity || settings.qso.logbookFile.size() > kSettingTextCapacity)
        __builtin_trap();
    const std::string location = ReadSettingValue(text, "location");
    if (location.substr(0, kLocationCapacity) != settings.station.location)
        __builtin_trap();
    if (SettingBool(ReadSettingValue(text, "DAYLITESAVINGS")) != settings.station.daylightSaving)
        __builtin_trap();
    // The logbook section with its own key end, and the line helpers.
    (void)ReadSettingValue(text, "Call", kLogbookSection, kLogbookKeyEnd);
    for (const auto& line : SplitSettingsLines(text)) {
        (void)LineKey(line);
        (void)LineValue(line, kLogbookKeyEnd);
        (void)SettingNumber(line);
    }

    const StationSetupTexts shown = StationSetupTextsFrom(settings);
    const StationSetupResult taken = ApplyStationSetup(settings, shown);
    const std::string written = SetMainKeys(text, taken.keys);
    const StationSettings again = StationSettingsFromText(written);
    if (!SameTexts(StationSetupTextsFrom(again), StationSetupTextsFrom(taken.settings)))
        __builtin_trap();
    return 0;
}
