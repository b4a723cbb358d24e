// Makes the TARVIK.CFG that ships in data/: the desktop a first start opens
// with. It runs the program's own frame off screen on a copy of the shipped
// data and writes the desktop through the program's own writer:
//   - a Mercator map, land filled, of every shipped satellite, the ISS primary;
//   - a text tracker of a few well-known amateur satellites;
//   - the ISS as the active satellite; every other setting at its default.
// Usage: make_desktop DATA_DIR OUTPUT_FILE

#include <QApplication>
#include <QMdiSubWindow>
#include <cstdio>
#include <filesystem>

#include "map/ui/MapResources.h"
#include "map/ui/MapWindow.h"
#include "map/ui/MapWindowRecordAccess.h"
#include "map/ui/TextTrackerWindow.h"
#include "orbit/SatelliteList.h"
#include "shell/base/DesktopRegistry.h"
#include "shell/core/SettingsFile.h"
#include "shell/ui/DesktopFileStore.h"
#include "shell/ui/FrameWindow.h"
#include "stream/FileIO.h"

namespace {

namespace fs = std::filesystem;
using namespace tarvik;

constexpr const char* kPrimary = "Iss (zarya)";
constexpr const char* kTracked[] = {"Iss (zarya)", "So-50", "Ao-91", "Fo-29", "Ao-7"};
// The frame filling a 1920 x 1080 screen, title bar and borders included (the
// file keeps the outer rectangle); on a smaller screen the frame and its
// windows are brought inside it at start.
constexpr int kFrameWidth = 1920, kFrameHeight = 1080;
constexpr int kMapWidth = 1040, kMapHeight = 812;
constexpr int kTrackerWidth = 878, kTrackerHeight = 380;

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_desktop DATA_DIR OUTPUT_FILE\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const fs::path data = fs::absolute(argv[1]);
    const fs::path output = fs::absolute(argv[2]);
    const orbit::SatelliteList list = orbit::LoadSatelliteList(2026, data);

    std::vector<orbit::SatelliteRecord> all;
    std::vector<orbit::SatelliteRecord> tracked;
    const auto primary = list.Find(kPrimary);
    if (!primary) {
        std::fprintf(stderr, "make_desktop: %s is not in %s/SATELLIT.DAT\n", kPrimary, data.c_str());
        return 1;
    }
    all.push_back(list[*primary]);
    for (const auto& record : list)
        if (!record.IsSun() && record.name != kPrimary)
            all.push_back(record);
    for (const char* name : kTracked)
        if (const auto at = list.Find(name))
            tracked.push_back(list[*at]);

    shell::FrameWindow frame(data);
    shell::RegisterShellDesktopTypes(frame);
    map::ui::RegisterMapDesktopTypes(frame);
    frame.resize(kFrameWidth, kFrameHeight);
    frame.move(0, 0);
    frame.show();
    auto& state = frame.State();
    // The station of the shipped TARVIK.INI, as the program reads it at start:
    // the windows' station lists begin with it (a tracker made before it was
    // read kept an unnamed station at 0N 0E).
    const auto settings = shell::ReadStationSettings(data / std::string(shell::kSettingsFileName));
    if (!settings) {
        std::fprintf(stderr, "make_desktop: %s/TARVIK.INI cannot be read\n", data.c_str());
        return 1;
    }
    state.station = *settings;
    state.displayPreferences.frameOnly = false; // land filled
    state.activeSatellite.Set(list[*primary]);

    auto& resources = map::ui::MapResourcesOf(frame);
    // The map filled by its projection beside its panel, the tracker beside it.
    auto* map = new map::ui::MapWindow(frame, resources, all, map::ProjectionKind::Mercator);
    QMdiSubWindow* mapWindow = frame.AddChildWindow(map);
    mapWindow->setGeometry(0, 0, kMapWidth, kMapHeight);
    auto* tracker = new map::ui::TextTrackerWindow(frame, resources, tracked);
    frame.AddChildWindow(tracker)->setGeometry(kMapWidth, 0, kTrackerWidth, kTrackerHeight);
    QApplication::processEvents();

    const std::vector<std::uint8_t> bytes = shell::DesktopFileStore::DesktopBytes(frame);
    std::string error;
    if (!stream::WriteFileAtomically(output, bytes, &error)) {
        std::fprintf(stderr, "make_desktop: %s\n", error.c_str());
        return 1;
    }
    std::printf("make_desktop: %zu bytes, %zu satellites on the map, %zu in the tracker -> %s\n", bytes.size(),
                all.size(), tracked.size(), output.c_str());
    return 0;
}
