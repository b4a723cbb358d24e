#include "shell/core/StationSetup.h"

#include "orbit/ElementImport.h"
#include "stream/Text.h"

namespace tarvik::shell {

namespace {

constexpr std::size_t kEditCapacity = 254;

std::string Cut(std::string_view text, std::size_t capacity)
{
    return std::string(text.substr(0, capacity));
}

} // namespace

StationSetupTexts StationSetupTextsFrom(const StationSettings& s)
{
    StationSetupTexts t;
    t.location = s.station.location;
    t.latitude = FormatSettingNumber(DegreesToDegreesMinutes(s.station.latitude), 2);
    t.longitude = FormatSettingNumber(DegreesToDegreesMinutes(s.station.longitude), 2);
    t.height = FormatSettingNumber(s.station.heightM, 0);
    t.timeZone = FormatSettingNumber(s.station.timeZoneHours, 1);
    t.daylightSaving = s.station.daylightSaving;
    t.rstIn = s.qso.rstIn;
    t.rstOut = s.qso.rstOut;
    t.qslIn = s.qso.qslIn;
    t.qslOut = s.qso.qslOut;
    t.notes = s.qso.notes;
    t.logbookFile = s.qso.logbookFile;
    t.dxCountryInfo = s.qso.dxCountryInfo;
    return t;
}

std::optional<double> ParseDialogNumber(std::string_view text)
{
    const std::string_view trimmed = stream::Trim(text);
    if (trimmed.empty())
        return std::nullopt;
    return orbit::ParseElementNumber(trimmed);
}

StationSetupResult ApplyStationSetup(const StationSettings& previous, const StationSetupTexts& t)
{
    StationSetupResult r;
    r.settings = previous;
    orbit::StationInfo& st = r.settings.station;
    QsoDefaults& q = r.settings.qso;

    const double latDm = ParseDialogNumber(t.latitude).value_or(DegreesToDegreesMinutes(previous.station.latitude));
    const double lonDm =
        ParseDialogNumber(t.longitude).value_or(DegreesToDegreesMinutes(previous.station.longitude));
    st.heightM = ParseDialogNumber(t.height).value_or(previous.station.heightM);
    st.timeZoneHours = ParseDialogNumber(t.timeZone).value_or(previous.station.timeZoneHours);
    st.location = Cut(t.location, kLocationCapacity);
    st.daylightSaving = t.daylightSaving;
    q.rstIn = Cut(t.rstIn, kEditCapacity);
    q.rstOut = Cut(t.rstOut, kEditCapacity);
    q.qslIn = Cut(t.qslIn, kEditCapacity);
    q.qslOut = Cut(t.qslOut, kEditCapacity);
    q.notes = Cut(t.notes, kEditCapacity);
    q.logbookFile = Cut(t.logbookFile, kEditCapacity);
    q.dxCountryInfo = t.dxCountryInfo;

    r.keys = {
        {"Location", st.location},
        {"Lat", FormatSettingNumber(latDm, 2)},
        {"Long", FormatSettingNumber(lonDm, 2)},
        {"Height", FormatSettingNumber(st.heightM, 0)},
        {"TimeZone", FormatSettingNumber(st.timeZoneHours, 1)},
        {"RSTin", q.rstIn},
        {"RSTout", q.rstOut},
        {"QSLin", q.qslIn},
        {"QSLout", q.qslOut},
        {"Notes", q.notes},
        {"FileName1", q.logbookFile},
        {"DayLiteSavings", FormatSettingBool(st.daylightSaving)},
        {"DXCountryInfo", FormatSettingBool(q.dxCountryInfo)},
    };
    st.SetPosition(DegreesMinutesToDegrees(latDm), DegreesMinutesToDegrees(lonDm));
    return r;
}

} // namespace tarvik::shell
