// Shows one tracking map full screen with a few real satellites (element sets
// of January 2018), footprints and the terminator, for looking at under a
// virtual display:  map_screenshot PROJECTION [frame|fill] [seconds]
// (the window stays up for the given seconds, 5 by default), optionally
// zoomed: ... ZOOM CENTRE_LAT CENTRE_LON (degrees).

#include <QApplication>
#include <QTimer>
#include <cstdlib>

#include "map/ui/MapWindow.h"
#include "tests/map_ui/MapTestFrame.h"

namespace {

using namespace tarvik;

orbit::SatelliteRecord Record(const char* name, double epoch, double incl, double raan, double ecc,
                              double argp, double ma, double mm, double rev)
{
    orbit::SatelliteRecord r;
    r.name = name;
    r.elements = {epoch, ma, mm, incl, ecc, argp, raan, rev, 0};
    return r;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const int projection = argc > 1 ? std::atoi(argv[1]) : 1;
    const bool frameOnly = !(argc > 2 && std::string(argv[2]) == "fill");
    const int seconds = argc > 3 ? std::atoi(argv[3]) : 5;

    map::test::MapTestFrame frame;
    frame.LoadShippedWorld();
    frame.State().displayPreferences.frameOnly = frameOnly;
    frame.State().displayPreferences.labelGroundStations = true;
    const std::vector<orbit::SatelliteRecord> satellites = {
        Record("ISS (ZARYA)", 18020.89808844, 51.6424, 32.9776, 0.0003646, 28.7227, 39.5332, 15.54190080, 9561),
        Record("SO-50", 18020.85805703, 64.5541, 180.3486, 0.0047321, 5.0119, 355.1447, 14.75413283, 81122),
        Record("AO-91", 18020.28504858, 97.6978, 317.6896, 0.0261398, 33.3164, 328.4197, 14.77849542, 926),
        Record("FO-29", 18020.85842795, 98.5306, 239.7962, 0.0351150, 133.0233, 230.0898, 13.53080693, 5806),
        Record("AO-7", 18020.92882759, 101.6660, 350.5859, 0.0011799, 260.7489, 115.8236, 12.53630761, 97591),
    };
    map::ui::MapWindow window(frame, frame.Resources(), satellites, map::ProjectionKind(projection));
    orbit::CalendarTime t;
    t.year = 2018;
    t.month = 1;
    t.day = 21;
    t.hour = 9;
    t.minute = 30;
    window.Tracker().Clock().SetTime(t);
    // Forward at speed 0: the clock stands still but is not paused, so the
    // globe follows its primary satellite.
    map::PressForward(window.Tracker().Clock());
    map::PressBackward(window.Tracker().Clock());
    window.Tracker().AddStation({"Tokyo", 35.68, 139.69, 40, map::kInvisible});
    window.Tracker().AddStation({"Cape Town", -33.92, 18.42, 20, map::kInvisible});
    if (argc > 6) {
        map::MapGeometry& g = window.Tracker().Geometry();
        g.zoom = std::atof(argv[4]);
        g.centreLat = std::atof(argv[5]) * map::kDegToRad;
        g.centreLon = std::atof(argv[6]) * map::kDegToRad;
        // Follow only the clock, not the satellites.
        map::PressPause(window.Tracker().Clock());
    }
    window.setGeometry(0, 0, 1920, 1080);
    window.show();
    QTimer ticks;
    QObject::connect(&ticks, &QTimer::timeout, &window, [&window] { window.TimerTick(); });
    ticks.start(50);
    QTimer::singleShot(seconds * 1000, &app, &QApplication::quit);
    return app.exec();
}
