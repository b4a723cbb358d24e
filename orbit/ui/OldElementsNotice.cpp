#include "orbit/ui/OldElementsNotice.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <cmath>
#include <cstdio>
#include <memory>

#include "orbit/OrbitModel.h"
#include "orbit/SystemClock.h"
#include "orbit/TimeUtil.h"
#include "shell/base/Cp1252.h"
#include "shell/base/FrameServices.h"
#include "shell/base/MessageBoxes.h"

namespace tarvik::orbit::ui {

namespace {
/// The first look comes once restored maps and trackers have had their
/// first ticks (tracking pauses while the box is up); later ones often
/// enough to follow a click on a map.
constexpr int kFirstLookMs = 400;
constexpr int kLookEveryMs = 500;
} // namespace

std::optional<std::string> OldElementsText(const SatelliteRecord& active, const CalendarTime& utc)
{
    if (active.IsSun())
        return std::nullopt;
    const double age = OrbitModel(active).TimeSinceEpoch(utc);
    if (!std::isfinite(age) || age <= kOldSetDays)
        return std::nullopt;
    const YearAndDay epoch = SplitEpoch(active.elements.epoch);
    char text[640];
    std::snprintf(text, sizeof text,
                  "The elements of the active satellite %s are %.0f days old (epoch %d, day %.0f).\n\n"
                  "Positions, rises and schedules drift further off as a set ages. Load current sets with "
                  "Satellites | \"Update elements from the Internet...\", or from a file with Satellites | "
                  "Satellite elements | \"Update elements with NASA file...\" or \"Update elements with AMSAT "
                  "file...\".",
                  active.name.c_str(), std::floor(age), EpochFullYear(epoch.year), std::floor(epoch.day));
    return std::string(text);
}

std::optional<std::string> OldElementsWatch::Next(const SatelliteRecord* active, const CalendarTime& utc)
{
    const std::string name = active ? active->name : std::string();
    if (m_started && name == m_lastName)
        return std::nullopt;
    m_started = true;
    m_lastName = name;
    if (!active || m_told.count(name))
        return std::nullopt;
    auto text = OldElementsText(*active, utc);
    if (text)
        m_told.insert(name);
    return text;
}

void ScheduleOldElementsNotice(shell::FrameServices& frame, std::function<CalendarTime()> utcNow)
{
    if (!utcNow)
        utcNow = [] { return SystemUtcNow(); };
    auto* timer = new QTimer(frame.FrameWidget());
    timer->setObjectName(QStringLiteral("OldElementsWatch"));
    auto watch = std::make_shared<OldElementsWatch>();
    const auto look = [&frame, watch, utcNow, timer] {
        // Never over another dialog or an open menu: look again later.
        if (QApplication::activeModalWidget() || QApplication::activePopupWidget())
            return;
        const auto text = watch->Next(frame.ActiveSatellite(), utcNow());
        if (!text)
            return;
        timer->stop();
        {
            shell::TrackingPause pause(frame);
            shell::ShowMessage(frame.FrameWidget(), shell::FromCp1252(*text), QStringLiteral("Old element set"),
                               shell::BoxIcon::Information);
        }
        timer->start();
    };
    QObject::connect(timer, &QTimer::timeout, timer, look);
    QTimer::singleShot(kFirstLookMs, timer, [timer, look] {
        look();
        timer->start(kLookEveryMs);
    });
}

} // namespace tarvik::orbit::ui
