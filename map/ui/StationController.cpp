#include "map/ui/StationController.h"

#include <QEvent>
#include <QHelpEvent>
#include <QToolTip>
#include <algorithm>

#include "map/ui/MapWindow.h"
#include "map/ui/StationControlCommands.h"
#include "orbit/StationInfo.h"
#include "shell/base/Cp1252.h"

namespace tarvik::map::ui {

namespace {

constexpr int kStepMs = 250;

double SteadySeconds()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

/// Hamlib's text after "rotator: " or "radio: ", which the status names itself.
QString Detail(const std::string& error, const char* name)
{
    const std::string prefix = std::string(name) + ": ";
    return QString::fromStdString(error.rfind(prefix, 0) == 0 ? error.substr(prefix.size()) : error);
}

platform::RotatorConfig RotatorConfigOf(const StationControlSettings& s)
{
    return {s.rotatorModel, s.rotatorPort, s.rotator.range.azimuthMin, s.rotator.range.azimuthMax,
            s.rotator.range.elevationMin, s.rotator.range.elevationMax};
}

bool operator==(const platform::RotatorConfig& a, const platform::RotatorConfig& b)
{
    return a.model == b.model && a.port == b.port && a.azimuthMin == b.azimuthMin && a.azimuthMax == b.azimuthMax
        && a.elevationMin == b.elevationMin && a.elevationMax == b.elevationMax;
}

} // namespace

StationController::StationController(QObject* parent) : QObject(parent), m_wall(SteadySeconds)
{
    m_timer.setInterval(kStepMs);
    connect(&m_timer, &QTimer::timeout, this, &StationController::Step);
}

StationController::~StationController()
{
    Shutdown(platform::DeviceWorker::kExitWait);
}

void StationController::Shutdown(std::chrono::milliseconds wait)
{
    if (m_shutDown)
        return;
    m_shutDown = true;
    m_timer.stop();
    WatchWindow(nullptr);
    m_window = nullptr;
    // Both workers are told at once, then waited for together.
    const auto until = std::chrono::steady_clock::now() + wait;
    const auto left = [until] {
        return std::max(std::chrono::milliseconds(0), std::chrono::duration_cast<std::chrono::milliseconds>(
                                                           until - std::chrono::steady_clock::now()));
    };
    if (m_rotator)
        m_rotator->Stop(std::chrono::milliseconds(0));
    if (m_radio)
        m_radio->Stop(std::chrono::milliseconds(0));
    if (m_rotator)
        m_rotator->Stop(left());
    if (m_radio)
        m_radio->Stop(left());
}

void StationController::Connect(MapWindow& window, const StationControlSettings& settings)
{
    if (m_shutDown)
        return;
    WatchWindow(&window);
    m_window = &window;
    m_settings = settings;
    m_session.emplace(settings);
    const platform::RotatorConfig rotator = RotatorConfigOf(settings);
    const platform::RadioConfig radio{settings.radioModel, settings.radioPort};
    if (!m_rotator)
        m_rotator = std::make_unique<platform::RotatorChannel>();
    if (!m_radio)
        m_radio = std::make_unique<platform::RadioChannel>();
    if (!(m_rotator->Config() == rotator) || !m_rotator->Report().open) {
        m_rotator->Configure(rotator);
        m_rotatorRetry = {};
        m_rotatorRetry.wasOpening = true;
    }
    if (m_radio->Config().model != radio.model || m_radio->Config().port != radio.port || !m_radio->Report().open) {
        m_radio->Configure(radio);
        m_radioRetry = {};
        m_radioRetry.wasOpening = true;
    }
    SetStatus(QStringLiteral("Connecting..."), false);
    m_timer.start();
}

void StationController::Disconnect()
{
    m_timer.stop();
    WatchWindow(nullptr);
    m_window = nullptr;
    m_session.reset();
    if (m_rotator)
        m_rotator->Close();
    if (m_radio)
        m_radio->Close();
    SetStatus(QString(), false);
}

bool StationController::Connected() const
{
    return m_window != nullptr;
}

MapWindow* StationController::Window() const
{
    return m_window.data();
}

void StationController::ParkNow()
{
    if (m_rotator && m_session)
        m_rotator->Park();
}

std::optional<RotatorCommand> StationController::LastPointed() const
{
    return m_session ? m_session->LastPointed() : std::nullopt;
}

std::optional<RadioCommand> StationController::LastTuned() const
{
    return m_session ? m_session->LastTuned() : std::nullopt;
}

TunedSatellite StationController::Tuned() const
{
    return m_session ? m_session->Tuned() : TunedSatellite{};
}

template <typename Channel>
QString StationController::Watch(Channel& channel, Retry& retry, const char* name, bool& lost, double wall)
{
    const platform::DeviceReport r = channel.Report();
    lost = retry.wasOpen && !r.open;
    if (r.open)
        retry.wait = kFirstRetrySeconds;
    if ((retry.wasOpen || retry.wasOpening) && !r.open && !r.opening) {
        // It has just failed: the next open waits, longer each time in a row.
        retry.at = wall + retry.wait;
        retry.wait = std::min(retry.wait * 2, kLongestRetrySeconds);
    }
    retry.wasOpen = r.open;
    retry.wasOpening = r.opening;
    if (r.busySeconds > kCallLimitSeconds) {
        if (!retry.interrupted)
            channel.Interrupt();
        retry.interrupted = true;
        return QStringLiteral("%1 does not answer").arg(QString::fromLatin1(name));
    }
    if (r.busySeconds == 0)
        retry.interrupted = false;
    if (!r.open && !r.opening && wall >= retry.at)
        channel.Open(); // never while an open waits or runs
    if (r.open || r.error.empty())
        return {};
    return QStringLiteral("%1 %2: %3")
        .arg(QString::fromLatin1(name), r.everOpened ? QStringLiteral("lost") : QStringLiteral("cannot connect"),
             Detail(r.error, name));
}

void StationController::Step()
{
    MapWindow* window = m_window.data();
    if (window == nullptr || !m_session) {
        Disconnect();
        return;
    }
    const double wall = m_wall();
    QStringList failures;
    bool rotatorLost = false, radioLost = false;
    if (m_settings.rotatorModel != 0) {
        const QString why = Watch(*m_rotator, m_rotatorRetry, "rotator", rotatorLost, wall);
        if (!why.isEmpty())
            failures << why;
    }
    if (m_settings.radioModel != 0) {
        const QString why = Watch(*m_radio, m_radioRetry, "radio", radioLost, wall);
        if (!why.isEmpty())
            failures << why;
    }
    if (rotatorLost)
        m_session->RotatorLost();
    if (radioLost)
        m_session->RadioLost();

    const MapTracker& tracker = window->Tracker();
    if (tracker.Count() == 0)
        return;
    SessionView view;
    view.now = ToUnixSeconds(tracker.Clock().Time());
    view.mode = tracker.Clock().mode;
    view.speed = tracker.Clock().speed;
    view.wall = wall;
    view.primary = &tracker.PrimarySatellite().model;
    // The station the window shows its satellites for (a text tracker's is the home station).
    view.station = CurrentStationOf(*window);
    const SessionCommands commands = m_session->Step(view);
    if (m_settings.rotatorModel != 0 && commands.point) {
        if (commands.point->park)
            m_rotator->Park();
        else
            m_rotator->Point(commands.point->azimuth, commands.point->elevation);
    }
    if (m_settings.radioModel != 0) {
        if (commands.modes)
            m_radio->SetModes(commands.modes->first, commands.modes->second);
        if (commands.tune)
            m_radio->Tune(commands.tune->set.downlinkHz, commands.tune->set.uplinkHz);
    }

    if (!failures.isEmpty()) {
        QString line = failures.join(QStringLiteral("; ")) + QStringLiteral(" (retrying)");
        line[0] = line[0].toUpper();
        SetStatus(line, true);
        return;
    }
    const bool connecting = (m_settings.rotatorModel != 0 && !m_rotator->Report().everOpened)
        || (m_settings.radioModel != 0 && !m_radio->Report().everOpened);
    if (connecting)
        SetStatus(QStringLiteral("Connecting..."), false);
    else
        SetStatus(shell::FromCp1252(m_session->TrackingLine()), false);
}

void StationController::SetStatus(const QString& line, bool failure)
{
    if (line == m_status && failure == m_failure)
        return;
    m_status = line;
    m_failure = failure;
    emit StatusChanged(m_status);
}

void StationController::WatchWindow(MapWindow* window)
{
    if (m_window)
        m_window->removeEventFilter(this);
    if (window)
        window->installEventFilter(this);
}

bool StationController::eventFilter(QObject* watched, QEvent* event)
{
    // The panel shows the status on one line, cut to its width: the whole
    // text is its tooltip.
    if (event->type() == QEvent::ToolTip && watched == m_window.data() && !m_status.isEmpty()) {
        auto* help = static_cast<QHelpEvent*>(event);
        if (m_window->PanelStatusRect().contains(help->pos())) {
            QToolTip::showText(help->globalPos(), m_status, m_window);
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace tarvik::map::ui
