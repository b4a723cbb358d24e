#include "map/ui/StationController.h"

#include "map/SkyPlot.h"
#include "map/ui/MapWindow.h"
#include "orbit/StationInfo.h"
#include "shell/base/Cp1252.h"

namespace tarvik::map::ui {

namespace {

constexpr int kStepMs = 250;
constexpr double kRetrySeconds = 5;

} // namespace

// ---- StationLink (link thread) ----

void StationLink::Open(int rotatorModel, QString rotatorPort, double azMin, double azMax, double elMin,
                       double elMax, int radioModel, QString radioPort, QString downMode, QString upMode)
{
    m_wantRotator = rotatorModel != 0;
    m_wantRadio = radioModel != 0;
    QString message;
    m_rotatorOk = m_radioOk = false;
    if (m_wantRotator) {
        const std::string why =
            m_rotator.Open(rotatorModel, rotatorPort.toStdString(), azMin, azMax, elMin, elMax);
        m_rotatorOk = why.empty();
        if (!m_rotatorOk)
            message = QString::fromStdString(why);
    }
    if (m_wantRadio) {
        std::string why = m_radio.Open(radioModel, radioPort.toStdString());
        if (why.empty())
            why = m_radio.SetModes(downMode.toStdString(), upMode.toStdString());
        m_radioOk = why.empty();
        if (!m_radioOk)
            message = message.isEmpty() ? QString::fromStdString(why) : message + "; " + QString::fromStdString(why);
    }
    emit Status(m_rotatorOk || !m_wantRotator, m_radioOk || !m_wantRadio, message);
}

void StationLink::Close()
{
    m_rotator.Close();
    m_radio.Close();
    m_rotatorOk = m_radioOk = false;
    emit Status(true, true, QString());
}

void StationLink::Point(double azimuth, double elevation)
{
    if (!m_rotator.IsOpen())
        return;
    const std::string why = m_rotator.SetPosition(azimuth, elevation);
    if (!why.empty()) {
        m_rotator.Close();
        m_rotatorOk = false;
        Report(QString::fromStdString(why));
    }
}

void StationLink::Park()
{
    if (!m_rotator.IsOpen())
        return;
    const std::string why = m_rotator.Park();
    if (!why.empty()) {
        m_rotator.Close();
        m_rotatorOk = false;
        Report(QString::fromStdString(why));
    }
}

void StationLink::Tune(double downlinkHz, double uplinkHz)
{
    if (!m_radio.IsOpen())
        return;
    const std::string why = m_radio.SetFrequencies(downlinkHz, uplinkHz);
    if (!why.empty()) {
        m_radio.Close();
        m_radioOk = false;
        Report(QString::fromStdString(why));
    }
}

void StationLink::Report(const QString& message)
{
    emit Status(m_rotatorOk || !m_wantRotator, m_radioOk || !m_wantRadio, message);
}

// ---- StationController (GUI thread) ----

StationController::StationController(QObject* parent) : QObject(parent)
{
    qRegisterMetaType<QString>();
    m_link = new StationLink;
    m_link->moveToThread(&m_thread);
    connect(&m_thread, &QThread::finished, m_link, &QObject::deleteLater);
    connect(m_link, &StationLink::Status, this, &StationController::OnLinkStatus, Qt::QueuedConnection);
    m_thread.setObjectName(QStringLiteral("station link"));
    m_thread.start();
    m_timer.setInterval(kStepMs);
    connect(&m_timer, &QTimer::timeout, this, &StationController::Step);
    m_wall.start();
}

StationController::~StationController()
{
    QMetaObject::invokeMethod(m_link, &StationLink::Close, Qt::BlockingQueuedConnection);
    m_thread.quit();
    m_thread.wait();
}

void StationController::Connect(MapWindow& window, const StationControlSettings& settings)
{
    m_window = &window;
    m_settings = settings;
    m_pass.reset();
    m_plan = {};
    m_planSatellite.clear();
    m_lastPointed.reset();
    m_lastTuned.reset();
    m_parked = false;
    m_status = QStringLiteral("Connecting...");
    emit StatusChanged(m_status);
    OpenLink();
    m_timer.start();
}

void StationController::OpenLink()
{
    m_lastRetry = WallSeconds();
    const StationControlSettings& s = m_settings;
    QMetaObject::invokeMethod(m_link, "Open", Qt::QueuedConnection, Q_ARG(int, s.rotatorModel),
                              Q_ARG(QString, QString::fromStdString(s.rotatorPort)),
                              Q_ARG(double, s.rotator.range.azimuthMin), Q_ARG(double, s.rotator.range.azimuthMax),
                              Q_ARG(double, s.rotator.range.elevationMin),
                              Q_ARG(double, s.rotator.range.elevationMax), Q_ARG(int, s.radioModel),
                              Q_ARG(QString, QString::fromStdString(s.radioPort)),
                              Q_ARG(QString, QString::fromStdString(s.downlinkMode)),
                              Q_ARG(QString, QString::fromStdString(s.uplinkMode)));
}

void StationController::Disconnect()
{
    m_timer.stop();
    m_window = nullptr;
    QMetaObject::invokeMethod(m_link, "Close", Qt::QueuedConnection);
    m_status.clear();
    emit StatusChanged(m_status);
}

void StationController::ParkNow()
{
    QMetaObject::invokeMethod(m_link, "Park", Qt::QueuedConnection);
    m_parked = true;
}

void StationController::OnLinkStatus(bool rotatorOk, bool radioOk, const QString& message)
{
    m_linkUp = rotatorOk && radioOk;
    if (!m_linkUp) {
        m_status = QStringLiteral("Station control lost: %1 (retrying)").arg(message);
        emit StatusChanged(m_status);
        m_lastPointed.reset();
        m_lastTuned.reset();
    }
}

void StationController::Step()
{
    MapWindow* window = m_window.data();
    if (window == nullptr) {
        Disconnect();
        return;
    }
    const double wall = WallSeconds();
    if (!m_linkUp && wall - m_lastRetry >= kRetrySeconds)
        OpenLink();

    const MapTracker& tracker = window->Tracker();
    if (tracker.Count() == 0)
        return;
    const TrackedSatellite& primary = tracker.PrimarySatellite();
    orbit::StationInfo station = tracker.Qth();
    const auto& stations = tracker.Stations();
    const auto current = std::size_t(tracker.CurrentStation());
    if (current < stations.size()) {
        station.SetPosition(stations[current].latitude, stations[current].longitude);
        station.heightM = stations[current].heightM;
    }
    const UnixSeconds now = ToUnixSeconds(tracker.Clock().Time());
    orbit::OrbitModel model(primary.model.record());

    if (!m_pass || primary.Name() != m_planSatellite || now > m_pass->los + 2 || now < m_pass->aos - 7200) {
        m_pass = FindNextPass(model, station, now, 24, 1);
        m_planSatellite = primary.Name();
        m_plan = m_pass ? PlanRotator(*m_pass, m_settings.rotator) : RotatorPlan{};
    }

    QString line;
    const QString name = shell::FromCp1252(primary.Name());
    if (m_pass && !m_plan.commands.empty()) {
        if (const auto target = RotatorTargetAt(*m_pass, m_plan, m_settings.rotator, now)) {
            const bool after = now > m_pass->los;
            RotatorCommand next = *target;
            next.time = wall;
            if (after && !m_parked) {
                ParkNow();
                m_lastPointed = next;
            } else if (!after && now >= m_pass->aos - m_settings.rotator.preAosSeconds
                       && (!m_lastPointed || RotatorNeedsUpdate(*m_lastPointed, next, m_settings.rotator))) {
                QMetaObject::invokeMethod(m_link, "Point", Qt::QueuedConnection, Q_ARG(double, next.azimuth),
                                          Q_ARG(double, next.elevation));
                m_lastPointed = next;
                m_parked = false;
            }
        }
        line = QStringLiteral("%1: %2 %3").arg(name,
            now < m_pass->aos ? QStringLiteral("AOS") : QStringLiteral("LOS"),
            QString::fromStdString(ClockText(now < m_pass->aos ? m_pass->aos : m_pass->los)));
    } else if (m_pass) {
        line = QStringLiteral("%1: pass below %2\u00B0").arg(name).arg(m_settings.rotator.minElevation);
    } else {
        line = QStringLiteral("%1: no pass within 24 h").arg(name);
    }

    RadioSettings radio = m_settings.radio;
    if (radio.downlinkHz == 0)
        radio.downlinkHz = primary.model.record().beaconMHz * 1e6;
    if (radio.downlinkHz != 0 || radio.uplinkHz != 0) {
        const SkySample sky = SampleSky(model, station, now);
        if (sky.elevation > 0) {
            const RadioCommand next{wall, DopplerCorrected(radio, sky.rangeRateKmS)};
            if (!m_lastTuned || RadioNeedsUpdate(*m_lastTuned, next, radio)) {
                QMetaObject::invokeMethod(m_link, "Tune", Qt::QueuedConnection, Q_ARG(double, next.set.downlinkHz),
                                          Q_ARG(double, next.set.uplinkHz));
                m_lastTuned = next;
            }
        }
    }
    if (m_linkUp) {
        if (line != m_status) {
            m_status = line;
            emit StatusChanged(m_status);
        }
    }
}

} // namespace tarvik::map::ui
