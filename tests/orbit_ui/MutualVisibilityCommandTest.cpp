// Command 285: the dialog offers the current set's and the station file's
// tracking stations or a typed position, and the report window gets what the
// core writes for the request the dialog stands for.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMessageBox>
#include <QSpinBox>
#include <QTimer>
#include <functional>

#include "map/StationSet.h"
#include "orbit/MutualVisibility.h"
#include "orbit/SatelliteList.h"
#include "orbit/ui/MutualVisibilityCommand.h"
#include "orbit/ui/UiSupport.h"
#include "shell/base/CommandIds.h"
#include "shell/base/DesktopRegistry.h"
#include "shell/core/SettingsFile.h"
#include "tests/orbit_ui/FakeFrame.h"
#include "tests/support/TestSupport.h"

using namespace tarvik;
using namespace tarvik::orbit;
using namespace tarvik::orbit::ui;
namespace fs = std::filesystem;

namespace {

/// Runs each step on the next modal window as it comes up, in order. After
/// ten seconds whatever modal window is up is closed, so that a test fails
/// instead of hanging.
class ModalSteps {
public:
    explicit ModalSteps(std::vector<std::function<void(QWidget*)>> steps) : m_steps(std::move(steps))
    {
        m_clock.start();
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (modal && m_clock.elapsed() > 10000) {
                ADD_FAILURE() << "modal window " << modal->objectName().toStdString() << " left open";
                if (auto* dialog = qobject_cast<QDialog*>(modal))
                    dialog->reject();
                return;
            }
            if (!modal || modal == m_last || m_next >= m_steps.size())
                return;
            m_last = modal;
            m_steps[m_next++](modal);
        });
        m_timer.start(10);
    }
    bool Done() const { return m_next == m_steps.size(); }

private:
    std::vector<std::function<void(QWidget*)>> m_steps;
    std::size_t m_next = 0;
    QWidget* m_last = nullptr;
    QElapsedTimer m_clock;
    QTimer m_timer;
};

map::StationItem Item(const char* name, double lat, double lon, double height)
{
    map::StationItem i;
    i.name = name;
    i.latitude = lat;
    i.longitude = lon;
    i.height = height;
    return i;
}

struct Bench {
    tarvik::test::TempDir dir;
    std::unique_ptr<tarvik::orbit::ui::test::FakeFrame> frame;
    Bench()
    {
        fs::copy_file(tarvik::test::DataFile("SATELLIT.DAT"), dir / "SATELLIT.DAT");
        fs::copy_file(tarvik::test::DataFile("TARVIK.INI"), dir / "TARVIK.INI");
        map::StationSet friends("Friends");
        friends.Insert(Item("Paris", 48.30, 2.15, 35));
        friends.Insert(Item("Rome", 41.54, 12.30, 20)); // also in the current set: offered once
        map::StationSetList sets;
        sets.Insert(friends);
        EXPECT_TRUE(map::WriteStationSetListFile(dir / "TRK-STN.DAT", sets));
        frame = std::make_unique<tarvik::orbit::ui::test::FakeFrame>(dir.path());
        frame->State().station = *shell::ReadStationSettings(dir / "TARVIK.INI");
        shell::DesktopRegistryOf(*frame).currentStations = [] {
            map::StationSet current("Default");
            current.Insert(Item("Rome", 41.54, 12.30, 20));
            return std::optional<map::StationSet>(current);
        };
        InstallMutualVisibilityCommand(*frame);
    }
};

template <typename T>
T* Control(QWidget* dialog, int id)
{
    return shell::FindControl<T>(dialog, id);
}

TEST(MutualVisibilityCommand, ReportsTheChosenTrackingStationAsTheCoreDoes)
{
    Bench bench;
    EXPECT_FALSE(bench.frame->Enabled(shell::cmd::kMutualVisibility)); // no active satellite
    const SatelliteList list = LoadSatelliteList(2018, bench.dir.path());
    bench.frame->SetActiveSatellite(list[*list.Find("Ao-7")]);
    EXPECT_TRUE(bench.frame->Enabled(shell::cmd::kMutualVisibility));

    int context = 0;
    QStringList offered;
    ModalSteps steps({[&](QWidget* dialog) {
        EXPECT_EQ(dialog->objectName(), QStringLiteral("MUTUALDLG"));
        context = bench.frame->HelpContext();
        auto* stations = Control<QComboBox>(dialog, 101);
        for (int i = 0; i < stations->count(); ++i)
            offered << stations->itemText(i);
        stations->setCurrentIndex(2);
        emit stations->activated(2); // as when the user picks it
        EXPECT_EQ(Control<QLineEdit>(dialog, 102)->text(), QStringLiteral("Paris"));
        EXPECT_EQ(Control<QLineEdit>(dialog, 103)->text(), QStringLiteral("48.30"));
        EXPECT_EQ(Control<QLineEdit>(dialog, 104)->text(), QStringLiteral("2.15"));
        EXPECT_EQ(Control<QLineEdit>(dialog, 105)->text(), QStringLiteral("35"));
        Control<QDateTimeEdit>(dialog, 106)->setDateTime(QDateTime(QDate(2018, 3, 1), QTime(0, 0), Qt::UTC));
        Control<QSpinBox>(dialog, 107)->setValue(2);
        Control<QDoubleSpinBox>(dialog, 108)->setValue(5.0);
        static_cast<QDialog*>(dialog)->accept();
    }});
    bench.frame->ExecuteCommand(shell::cmd::kMutualVisibility);
    ASSERT_TRUE(steps.Done());
    EXPECT_EQ(context, shell::help::kMutualVisibility);
    EXPECT_EQ(offered.join(QLatin1Char('|')).toStdString(), "(position typed below)|Rome|Paris (Friends)");

    MutualRequest request;
    const StationInfo& qth = bench.frame->State().station.station;
    request.home = {qth.location, qth.latitude, qth.longitude, qth.heightM};
    request.other = {"Paris", 48.5, 2.25, 35};
    request.from = ToUtcSeconds(CalendarTime{2018, 3, 1, 0, 0, 0, 0});
    request.days = 2;
    request.minElevation = 5;
    const auto windows = FindMutualWindows(OrbitModel(list[*list.Find("Ao-7")]), request);
    ASSERT_GE(windows.size(), 10u);
    EXPECT_EQ(bench.frame->reportTitle, QStringLiteral("Mutual visibility: Ao-7"));
    EXPECT_EQ(bench.frame->reportLines,
              MutualReportLines("Ao-7", request, windows,
                                bench.frame->State().displayPreferences.dayMonthDate ? DateFormat::DayMonthYear
                                                                                     : DateFormat::MonthDayYear));
}

TEST(MutualVisibilityCommand, ATypedPositionOutOfRangeIsRefusedAndCancelReportsNothing)
{
    Bench bench;
    const SatelliteList list = LoadSatelliteList(2018, bench.dir.path());
    bench.frame->SetActiveSatellite(list[*list.Find("Ao-7")]);
    QString warning;
    ModalSteps steps({
        [](QWidget* dialog) {
            Control<QLineEdit>(dialog, 103)->setText(QStringLiteral("95.00"));
            // Refused: a message, and the dialog stays (clicked once this
            // step has returned, since the message runs a loop of its own).
            QTimer::singleShot(0, Control<QAbstractButton>(dialog, 1), &QAbstractButton::click);
        },
        [&](QWidget* box) {
            warning = static_cast<QMessageBox*>(box)->text();
            static_cast<QMessageBox*>(box)->accept();
        },
        [](QWidget* dialog) {
            EXPECT_EQ(dialog->objectName(), QStringLiteral("MUTUALDLG"));
            static_cast<QDialog*>(dialog)->reject();
        },
    });
    bench.frame->ExecuteCommand(shell::cmd::kMutualVisibility);
    ASSERT_TRUE(steps.Done());
    EXPECT_TRUE(warning.contains(QStringLiteral("latitude"))) << warning.toStdString();
    EXPECT_TRUE(bench.frame->reportLines.empty());
    EXPECT_TRUE(bench.frame->reportTitle.isEmpty());
}

} // namespace
