#include "shell/core/SettingsFile.h"

#include "orbit/ElementImport.h"
#include "orbit/Geodesy.h"
#include "stream/Text.h"

namespace tarvik::shell {

namespace {

std::string Cut(std::string text, std::size_t capacity)
{
    if (text.size() > capacity)
        text.resize(capacity);
    return text;
}

} // namespace

double SettingNumber(std::string_view value)
{
    return orbit::ParseElementNumber(stream::TrimRight(value)).value_or(0.0);
}

double DegreesMinutesToDegrees(double dmm)
{
    return orbit::DegreesMinutesToDegrees(dmm);
}

double DegreesToDegreesMinutes(double degrees)
{
    return orbit::DegreesToDegreesMinutes(degrees);
}

StationSettings StationSettingsFromText(std::string_view text)
{
    const auto read = [text](std::string_view key) { return ReadSettingValue(text, key); };
    StationSettings s;
    orbit::StationInfo& st = s.station;
    st.location = Cut(read("Location"), kLocationCapacity);
    st.SetPosition(DegreesMinutesToDegrees(SettingNumber(read("Lat"))),
                   DegreesMinutesToDegrees(SettingNumber(read("Long"))));
    st.heightM = SettingNumber(read("Height"));
    st.timeZoneHours = SettingNumber(read("TimeZone"));
    st.daylightSaving = SettingBool(read("DayLiteSavings"));
    QsoDefaults& q = s.qso;
    q.rstIn = Cut(read("RSTin"), kSettingTextCapacity);
    q.rstOut = Cut(read("RSTout"), kSettingTextCapacity);
    q.qslIn = Cut(read("QSLin"), kSettingTextCapacity);
    q.qslOut = Cut(read("QSLout"), kSettingTextCapacity);
    q.notes = Cut(read("Notes"), kSettingTextCapacity);
    q.logbookFile = Cut(read("FileName1"), kSettingTextCapacity);
    q.dxCountryInfo = SettingBool(read("DXCountryInfo"));
    return s;
}

std::optional<StationSettings> ReadStationSettings(const std::filesystem::path& path)
{
    const auto text = ReadSettingsText(path);
    if (!text)
        return std::nullopt;
    return StationSettingsFromText(*text);
}

} // namespace tarvik::shell
