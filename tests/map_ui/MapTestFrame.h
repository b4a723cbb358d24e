#pragma once

// A frame for the map window tests and benchmarks: shell state with a fixed
// home station, pause counting, and an announcer whose output only records.

#include <QFont>
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "map/ui/MapResources.h"
#include "orbit/SatelliteRecord.h"
#include "orbit/Voice.h"
#include "shell/base/CommandRegistry.h"
#include "shell/base/FrameServices.h"
#include "shell/base/ShellState.h"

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

class MapTestFrame : public shell::FrameServices {
public:
    MapTestFrame();
    ~MapTestFrame() override;

    void PauseTracking() override { ++pauses; }
    void ResumeTracking() override { --pauses; }
    bool TrackingPaused() const override { return pauses > 0; }
    int HelpContext() const override { return m_help; }
    void SetHelpContext(int context) override { m_help = context; }
    void ShowHelpTopic(int) override {}
    QWidget* FrameWidget() override { return &m_widget; }
    QMdiSubWindow* AddChildWindow(shell::BaseChildWindow* window, bool) override;
    shell::BaseChildWindow* OpenDocument(const std::string&, shell::DocumentKind) override { return nullptr; }
    std::unique_ptr<shell::TextReport> OpenReportWindow(const QString&) override { return nullptr; }
    shell::BaseChildWindow* ActiveChild() const override { return currentMap; }
    std::vector<shell::BaseChildWindow*> ChildWindows() const override { return children; }
    shell::BaseChildWindow* CurrentMap() const override { return currentMap; }
    QPrinter* ChoosePrinter() override { return nullptr; }
    shell::CommandRegistry& Commands() override { return m_commands; }
    void ExecuteCommand(int id) override;
    void RefreshCommandStates() override {}
    shell::ShellState& State() override { return m_state; }
    const std::filesystem::path& DataDirectory() const override { return m_dir; }
    void SetDataDirectory(std::filesystem::path dir) { m_dir = std::move(dir); }
    const QFont& TextFont() const override { return m_font; }
    const QFont& SmallTextFont() const override { return m_font; }
    const QFont& LabelFont() const override { return m_font; }

    /// Resources with the given coastlines (none by default). The recording
    /// announcer is the shell state's voice, as in the program.
    ui::MapResources& Resources() { return *m_state.mapResources; }
    void LoadShippedWorld();

    RecordingSound sound;
    int pauses = 0;
    std::vector<shell::BaseChildWindow*> children;
    shell::BaseChildWindow* currentMap = nullptr;

private:
    int m_help = 40000;
    QWidget m_widget;
    QFont m_font;
    shell::CommandRegistry m_commands;
    shell::ShellState m_state;
    std::filesystem::path m_dir;
};

/// A low satellite (15.5 revolutions a day, 51.6 degrees) with its epoch on
/// 20 December 2026.
orbit::SatelliteRecord LowSatellite(const std::string& name, double meanAnomaly = 0, double raan = 100);

} // namespace tarvik::map::test
