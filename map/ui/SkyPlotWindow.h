#pragma once

// "Sky plot": a polar plot of the next pass of a satellite over the current
// station, with the elevation rings, the azimuths, the AOS, TCA and LOS
// times, the track with minute marks and, during the pass, the satellite's
// position now. After LOS it turns to the following pass. Prints and copies
// like every child window.

#include <QImage>
#include <functional>
#include <optional>

#include "map/StationControl.h"
#include "orbit/OrbitModel.h"
#include "orbit/StationInfo.h"
#include "shell/base/BaseChildWindow.h"

class QPainter;

namespace tarvik::map::ui {

class SkyPlotWindow : public shell::BaseChildWindow {
    Q_OBJECT
public:
    SkyPlotWindow(shell::FrameServices& frame, const orbit::SatelliteRecord& satellite,
                  const orbit::StationInfo& station, QWidget* parent = nullptr,
                  orbit::OrbitModelKind model = orbit::OrbitModelKind::J2);

    /// Where "now" comes from (UTC from the system clock by default).
    void SetClock(std::function<UnixSeconds()> clock);
    /// Shows the pass that rises at `aos` (a whole second), also one that is
    /// still to come; after its LOS on the clock the plot turns to the next
    /// pass as usual.
    void ShowPassFrom(UnixSeconds aos);

    const std::optional<PassTrack>& Pass() const { return m_pass; }
    const std::optional<SkySample>& Live() const { return m_live; }

    /// Draws the whole plot into a box (screen, bitmap or printer page).
    void Draw(QPainter& painter, const QRectF& box) const;

    void TimerTick() override;
    bool HandleCommand(int id) override;
    std::optional<bool> CommandEnabled(int id) const override;
    int ActiveHelpContext() const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void FindPass(UnixSeconds now);
    void Print();

    orbit::OrbitModel m_model;
    orbit::StationInfo m_station;
    std::string m_name;
    std::function<UnixSeconds()> m_clock;
    std::optional<PassTrack> m_pass;
    std::optional<SkySample> m_live;
    double m_lastLiveUpdate = -1e18;
    double m_searchedUntil = -1e18;
    QImage m_cache;
    bool m_dirty = true;
};

/// Opens a sky plot of a satellite for a station.
SkyPlotWindow* OpenSkyPlot(shell::FrameServices& frame, const orbit::SatelliteRecord& satellite,
                           const orbit::StationInfo& station,
                           orbit::OrbitModelKind model = orbit::OrbitModelKind::J2);

} // namespace tarvik::map::ui
