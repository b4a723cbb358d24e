#include "orbit/ui/OldElementsNotice.h"

#include <QTimer>
#include <QWidget>
#include <cmath>
#include <cstdio>

#include "orbit/OrbitModel.h"
#include "orbit/SystemClock.h"
#include "orbit/TimeUtil.h"
#include "shell/base/Cp1252.h"
#include "shell/base/FrameServices.h"
#include "shell/base/MessageBoxes.h"

namespace tarvik::orbit::ui {

namespace {
constexpr int kNoticeDelayMs = 400;
}

std::optional<std::string> OldElementsText(const SatelliteRecord& active, const CalendarTime& utc)
{
    if (active.IsSun())
        return std::nullopt;
    const double age = OrbitModel(active).TimeSinceEpoch(utc);
    if (!std::isfinite(age) || age <= kOldSetDays)
        return std::nullopt;
    const YearAndDay epoch = SplitEpoch(active.elements.epoch);
    char text[512];
    std::snprintf(text, sizeof text,
                  "The elements of the active satellite %s are %.0f days old (epoch %d, day %.0f).\n\n"
                  "Positions, rises and schedules drift further off as a set ages. Load new sets with "
                  "Satellites | Satellite elements | \"Update elements with NASA file...\" or "
                  "\"Update elements with AMSAT file...\".",
                  active.name.c_str(), std::floor(age), EpochFullYear(epoch.year), std::floor(epoch.day));
    return std::string(text);
}

void ScheduleOldElementsNotice(shell::FrameServices& frame)
{
    // Tracking pauses while the box is up, so it comes once the restored
    // maps and trackers have had their first ticks and show where the
    // satellites are, rather than empty windows behind it.
    QTimer::singleShot(kNoticeDelayMs, frame.FrameWidget(), [&frame] {
        const SatelliteRecord* active = frame.ActiveSatellite();
        if (!active)
            return;
        const auto text = OldElementsText(*active, SystemUtcNow());
        if (!text)
            return;
        shell::TrackingPause pause(frame);
        shell::ShowMessage(frame.FrameWidget(), shell::FromCp1252(*text), QStringLiteral("Old element set"),
                           shell::BoxIcon::Information);
    });
}

} // namespace tarvik::orbit::ui
