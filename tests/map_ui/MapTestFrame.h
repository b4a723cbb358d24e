#pragma once

// A frame for the map window tests and benchmarks: shell state with a fixed
// home station, pause counting, and an announcer whose output only records.

#include <memory>
#include <string>
#include <vector>

#include "map/ui/MapResources.h"
#include "orbit/SatelliteRecord.h"
#include "orbit/Voice.h"
#include "tests/support/TestFrame.h"

class QPrinter;

namespace tarvik::map::test {

/// Records what would have been played.
class RecordingSound : public orbit::SoundOutput {
public:
    bool PlayFile(const std::filesystem::path& file, bool) override
    {
        played.push_back(file.filename().string());
        return false; // no recordings: the announcer falls back to beeps
    }
    void MessageBeep() override { ++beeps; }
    int Count(const std::string& name) const;

    std::vector<std::string> played;
    int beeps = 0;
};

class MapTestFrame : public tarvik::test::TestFrame {
public:
    MapTestFrame();
    ~MapTestFrame() override;

    /// Keeps the window in `children` (the frame does not own it here).
    QMdiSubWindow* AddChildWindow(shell::BaseChildWindow* window, bool) override;

    /// Resources with the given coastlines (none by default). The recording
    /// announcer is the shell state's voice, as in the program.
    ui::MapResources& Resources() { return *m_state.mapResources; }
    void LoadShippedWorld();

    RecordingSound sound;
};

/// A low satellite (15.5 revolutions a day, 51.6 degrees) with its epoch on
/// 20 December 2026.
orbit::SatelliteRecord LowSatellite(const std::string& name, double meanAnomaly = 0, double raan = 100);

} // namespace tarvik::map::test
