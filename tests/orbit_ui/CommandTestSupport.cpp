#include "tests/orbit_ui/CommandTestSupport.h"

#include <gtest/gtest.h>

#include "orbit/Sun.h"
#include "shell/core/SettingsFile.h"

namespace tarvik::orbit::ui::test {

CommandBench::CommandBench()
{
    std::filesystem::copy_file(tarvik::test::Fixture("orbit_ui/TARVIK.INI"), m_dir / "TARVIK.INI");
    m_frame = std::make_unique<FakeFrame>(m_dir.path());
    if (auto settings = shell::ReadStationSettings(m_dir / "TARVIK.INI"))
        m_frame->State().station = *settings;
    clock.year = 2018;
    clock.month = 1;
    clock.day = 21;
    clock.hour = 12;

    ElementCommandOptions options;
    options.chooseFile = [this](ElementFileKind kind) {
        fileDialogs.push_back(kind);
        fileDialogHelp.push_back(m_frame->HelpContext());
        EXPECT_TRUE(m_frame->TrackingPaused());
        return nextFile;
    };
    options.execDialog = [this](QDialog& dialog) {
        seen.push_back({dialog.objectName().toStdString(), m_frame->HelpContext(), m_frame->TrackingPaused()});
        if (script.empty()) {
            ADD_FAILURE() << "unexpected dialog " << dialog.objectName().toStdString();
            return static_cast<int>(QDialog::Rejected);
        }
        auto step = std::move(script.front());
        script.pop_front();
        return step(dialog);
    };
    options.databaseWait = std::chrono::milliseconds(50);
    options.showMessage = [this](MessageKind kind, const QString& text, const QString& caption) {
        warnings.push_back({text.toStdString(), caption.toStdString(), kind});
    };
    options.localClock = [this] { return clock; };
    options.reportSliceMs = 0; // every step asks the window, so aborts land on a known step
    InstallElementCommands(*m_frame, options);
}

void CommandBench::Run(int command)
{
    m_frame->ExecuteCommand(command);
    EXPECT_FALSE(m_frame->TrackingPaused()) << "command " << command << " left tracking paused";
    EXPECT_EQ(m_frame->HelpContext(), 40000) << "command " << command << " left its help context";
    EXPECT_TRUE(script.empty()) << "command " << command << " did not open every scripted dialog";
}

SatelliteList CommandBench::List() const
{
    return LoadSatelliteList(clock.year, m_dir.path());
}

void CommandBench::WriteList(const std::vector<SatelliteRecord>& records)
{
    SatelliteList list;
    list.Insert(MakeSunRecord(clock.year));
    for (const SatelliteRecord& r : records)
        list.Insert(r);
    ASSERT_TRUE(SaveSatelliteList(list, m_dir.path()).ok);
}

void SetField(QDialog& dialog, int id, const QString& text)
{
    auto* edit = qobject_cast<QLineEdit*>(FindControl(&dialog, id));
    ASSERT_NE(edit, nullptr) << "edit " << id;
    edit->setText(text);
}

QString Field(const QDialog& dialog, int id)
{
    auto* edit = qobject_cast<QLineEdit*>(FindControl(&dialog, id));
    return edit ? edit->text() : QStringLiteral("<no edit %1>").arg(id);
}

} // namespace tarvik::orbit::ui::test
