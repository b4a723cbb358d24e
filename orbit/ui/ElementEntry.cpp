#include "orbit/ui/ElementEntry.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "orbit/TimeUtil.h"

namespace tarvik::orbit::ui {

const std::array<ElementFieldControl, kElementFieldCount> kElementFieldControls = {{
    {101, "Satellite &Name", &ElementFieldTexts::name},
    {112, "Elements for the &year", &ElementFieldTexts::year},
    {102, "Epoch Time  &T0", &ElementFieldTexts::day},
    {103, "Mean Anomaly  &M0", &ElementFieldTexts::meanAnomaly},
    {104, "Mean Motion  &N0", &ElementFieldTexts::meanMotion},
    {105, "Inclination  &I0", &ElementFieldTexts::inclination},
    {106, "Eccentricity  &E0", &ElementFieldTexts::eccentricity},
    {107, "Argument of Perigee  &W0", &ElementFieldTexts::argPerigee},
    {108, "Right Ascension  &O0", &ElementFieldTexts::raan},
    {109, "Epoch Revolutions  &K0", &ElementFieldTexts::epochRev},
    {111, "Decay &Rate", &ElementFieldTexts::decayRate},
}};

namespace {

std::string Fixed(double value, int decimals)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    return buffer;
}

} // namespace

std::string FormatDecayRate(double value)
{
    char buffer[64];
    for (int digits = 2; digits <= 11; ++digits) {
        std::snprintf(buffer, sizeof buffer, "% .*E", digits, value);
        const double back = std::strtod(buffer, nullptr);
        if (std::fabs(back - value) <= std::fabs(value) * 1e-11)
            break;
    }
    return buffer;
}

ElementFieldTexts FormatElementFields(const SatelliteRecord& record, int currentYear)
{
    const KeplerElements& e = record.elements;
    const YearAndDay split = SplitEpoch(e.epoch);
    ElementFieldTexts texts;
    texts.name = record.name;
    // The widened year keeps a 2000 epoch in 2000 (year 0 is not "no year").
    texts.year = std::to_string(e.epoch == 0 ? currentYear : EpochFullYear(split.year));
    texts.day = Fixed(split.day, 8);
    texts.meanAnomaly = Fixed(e.meanAnomaly, 8);
    texts.meanMotion = Fixed(e.meanMotion, 8);
    texts.inclination = Fixed(e.inclination, 8);
    texts.eccentricity = Fixed(e.eccentricity, 8);
    texts.argPerigee = Fixed(e.argPerigee, 8);
    texts.raan = Fixed(e.raan, 8);
    texts.epochRev = Fixed(e.epochRev, 0);
    texts.decayRate = FormatDecayRate(e.decayRate);
    return texts;
}

SatelliteRecord WithCarriedOver(const SatelliteRecord& typed, const SatelliteRecord& carryOver)
{
    SatelliteRecord record = typed;
    record.beaconMHz = carryOver.beaconMHz;
    record.attitudeLat = carryOver.attitudeLat;
    record.attitudeLon = carryOver.attitudeLon;
    record.modes = carryOver.modes;
    return record;
}

} // namespace tarvik::orbit::ui
