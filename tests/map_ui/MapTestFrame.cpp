#include "tests/map_ui/MapTestFrame.h"

#include <algorithm>

#include "map/WorldMap.h"
#include "tests/support/TestSupport.h"

namespace tarvik::map::test {

int RecordingSound::Count(const std::string& name) const
{
    return int(std::count(played.begin(), played.end(), name));
}

MapTestFrame::MapTestFrame() : TestFrame(std::filesystem::temp_directory_path())
{
    m_font.setFamily("Liberation Sans");
    m_font.setPixelSize(14);
    m_font.setBold(true);
    orbit::StationInfo& qth = m_state.station.station;
    qth.location = "Home";
    qth.SetPosition(52.0, 5.0);
    qth.heightM = 10;
    qth.timeZoneHours = 0;
    qth.daylightSaving = false;
    auto resources = std::make_shared<ui::MapResources>();
    resources->trig = BuildTrigTables();
    m_state.voice = std::make_shared<orbit::VoiceAnnouncer>(sound, m_state.announcements, m_dir / "VOICE");
    m_state.mapResources = resources;
}

MapTestFrame::~MapTestFrame() = default;

void MapTestFrame::LoadShippedWorld()
{
    Resources().world = LoadWorldMap(tarvik::test::DataFile("WORLD.DAT"));
}

QMdiSubWindow* MapTestFrame::AddChildWindow(shell::BaseChildWindow* window, bool)
{
    children.push_back(window);
    return nullptr;
}

orbit::SatelliteRecord LowSatellite(const std::string& name, double meanAnomaly, double raan)
{
    orbit::SatelliteRecord r;
    r.name = name;
    r.elements.epoch = 26354.5;
    r.elements.meanAnomaly = meanAnomaly;
    r.elements.meanMotion = 15.5;
    r.elements.inclination = 51.6;
    r.elements.eccentricity = 0.0005;
    r.elements.argPerigee = 90;
    r.elements.raan = raan;
    r.elements.epochRev = 50000;
    r.elements.decayRate = 0;
    return r;
}

} // namespace tarvik::map::test
