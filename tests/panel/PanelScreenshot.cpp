// Not a test: a Mercator map with its text panel and time zones beside a
// multi-satellite text tracker, for looking at under a virtual display:
//   panel_screenshot [projection] [seconds] [UTC hour]
// The clock stands at 21 January 2018 09:30 UTC; real satellites of that day.

#include <QApplication>
#include <QTimer>
#include <cstdlib>

#include "map/ui/TextPanelView.h"
#include "orbit/TimeUtil.h"
#include "map/ui/TextTrackerWindow.h"
#include "tests/map_ui/MapTestFrame.h"

namespace {

using namespace tarvik;

orbit::SatelliteRecord Record(const char* name, double epoch, double incl, double raan, double ecc, double argp,
                              double ma, double mm, double rev, double beacon = 0, double alat = 1000,
                              double alon = 1000)
{
    orbit::SatelliteRecord r;
    r.name = name;
    r.elements = {epoch, ma, mm, incl, ecc, argp, raan, rev, 0};
    r.beaconMHz = beacon;
    r.attitudeLat = alat;
    r.attitudeLon = alon;
    r.modes[0] = {"B", 0, 128};
    r.modes[1] = {"JA", 129, 255};
    return r;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const int projection = argc > 1 ? std::atoi(argv[1]) : 1;
    const int seconds = argc > 2 ? std::atoi(argv[2]) : 5;

    map::test::MapTestFrame frame;
    frame.LoadShippedWorld();
    map::ui::InstallTextPanel(frame.Resources());
    const std::vector<orbit::SatelliteRecord> satellites = {
        Record("AO-7", 18020.92882759, 101.6660, 350.5859, 0.0011799, 260.7489, 115.8236, 12.53630761, 97591,
               145.975, 0, 0),
        Record("ISS (ZARYA)", 18020.89808844, 51.6424, 32.9776, 0.0003646, 28.7227, 39.5332, 15.54190080, 9561,
               145.8),
        Record("SO-50", 18020.85805703, 64.5541, 180.3486, 0.0047321, 5.0119, 355.1447, 14.75413283, 81122, 436.795),
        Record("AO-91", 18020.28504858, 97.6978, 317.6896, 0.0261398, 33.3164, 328.4197, 14.77849542, 926, 145.96),
        Record("FO-29", 18020.85842795, 98.5306, 239.7962, 0.0351150, 133.0233, 230.0898, 13.53080693, 5806,
               435.795),
    };
    orbit::CalendarTime t{2018, 1, 21, 9, 30, 0, 0};
    if (argc > 3)
        t.hour = std::uint16_t(std::atoi(argv[3]));

    map::ui::MapWindow map(frame, frame.Resources(), satellites, map::ProjectionKind(projection));
    map.Tracker().Clock().SetTime(t);
    map::PressForward(map.Tracker().Clock());
    map::PressBackward(map.Tracker().Clock());
    // From the given time on, the first minute at which a satellite is 10
    // degrees up; that satellite becomes the primary, so that the panel shows
    // one in view.
    int highest = 0;
    for (int minute = 0; minute < 24 * 60; ++minute) {
        map.Tracker().Clock().SetTime(t);
        double best = -100;
        for (int i = 0; i < int(satellites.size()); ++i) {
            map.Tracker().ComputeState(i);
            const double e = map.Tracker().Satellites()[std::size_t(i)].state.elevation;
            if (e > best) {
                best = e;
                highest = i;
            }
        }
        if (best > 10)
            break;
        if (++t.minute == 60) {
            t.minute = 0;
            orbit::AddOneHour(t);
        }
    }
    map.Tracker().SetPrimary(highest);
    map.setGeometry(0, 0, 1920, 600);
    map.show();

    map::ui::TextTrackerWindow tracker(frame, frame.Resources(), satellites);
    tracker.Tracker().Clock().SetTime(t);
    map::PressPause(tracker.Tracker().Clock());
    tracker.setGeometry(0, 610, 1920, 470);
    tracker.show();

    QTimer ticks;
    QObject::connect(&ticks, &QTimer::timeout, &app, [&] {
        map.TimerTick();
        tracker.TimerTick();
    });
    ticks.start(50);
    QTimer::singleShot(seconds * 1000, &app, &QApplication::quit);
    return app.exec();
}
