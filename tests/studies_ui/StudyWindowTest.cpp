// The study commands in the program's frame: dialog, window, the cached
// bitmap drawn on the tick after show or resize, help contexts,
// announcements, the overflow message, printing, copying and the desktop
// payloads.

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

#include "orbit/Voice.h"
#include "shell/base/CommandIds.h"
#include "shell/base/ControlIds.h"
#include "shell/base/ShellState.h"
#include "shell/ui/FrameWindow.h"
#include "studies/ui/StudyCommands.h"
#include "studies/ui/StudyDialog.h"
#include "studies/ui/StudyIcons.h"
#include "studies/ui/StudyWindow.h"
#include "tests/shell/ShellTestSupport.h"
#include "tests/support/TestSupport.h"

namespace tarvik::studies::ui {
namespace {

namespace cmd = shell::cmd;

// Notes what would be played and reports success. The folder is dropped from the name, because the
// VOICE folder lies in a temporary directory that differs from run to run.
class RecordingSound : public orbit::SoundOutput {
public:
    bool PlayFile(const std::filesystem::path& file, bool) override
    {
        played.push_back(file.filename().string());
        return true;
    }
    void MessageBeep() override {}
    std::vector<std::string> played;
};

// Answers the next study dialog: types the texts given for its controls,
// picks the radio buttons given, and presses OK (or Cancel).
void AnswerStudyDialog(std::map<int, QString> texts = {}, bool ok = true, std::vector<int> radios = {},
                       QString* dialogName = nullptr)
{
    // The answer runs later, when the dialog is open, so texts and radios are captured by copy.
    // dialogName is copied as a pointer, and its string must still exist then.
    test::AnswerNextModal([=](QWidget* modal) {
        if (dialogName)
            *dialogName = modal->objectName();
        for (const auto& [control, text] : texts)
            if (auto* edit = shell::FindControl<QLineEdit>(modal, control))
                edit->setText(text);
        for (const int control : radios)
            if (auto* radio = shell::FindControl<QRadioButton>(modal, control))
                radio->setChecked(true);
        if (auto* button = shell::FindControl<QPushButton>(modal, ok ? 1 : 2))
            button->click();
    });
}

// Gives each test its own frame in a temporary directory, with a recording sound in place of a
// real one. Members are built in the order written: dir must come first, because cwd and frame
// take its path.
class StudyWindows : public ::testing::Test {
protected:
    test::TempDir dir;
    test::ScopedCurrentDir cwd{dir.path()};
    shell::FrameWindow frame{dir.path()};
    RecordingSound sound;

    void SetUp() override
    {
        // The test ticks the windows itself; the frame's timer would tick them
        // at unpredictable moments.
        frame.SetTimerStarter([this] { return frame.startTimer(3600 * 1000); });
        frame.State().voice = std::make_shared<orbit::VoiceAnnouncer>(sound, frame.State().announcements,
                                                                      dir.path() / "VOICE");
        InstallStudyCommands(frame);
        frame.resize(1000, 800);
        frame.show();
    }

    StudyWindow* Run(int command, std::map<int, QString> texts = {}, std::vector<int> radios = {})
    {
        // The answer has to be waiting before the command runs, since ExecuteCommand does not
        // return until its dialog is closed.
        AnswerStudyDialog(std::move(texts), true, std::move(radios));
        const auto before = frame.ChildWindows().size();
        frame.ExecuteCommand(command);
        const auto children = frame.ChildWindows();
        // A null result means that the command did not add exactly one window; callers test for it
        // before using the pointer.
        if (children.size() != before + 1)
            return nullptr;
        // The newest child is the last in the list; the cast gives null for a window of another
        // kind.
        auto* window = dynamic_cast<StudyWindow*>(children.back());
        Settle();
        return window;
    }

    static void Settle()
    {
        // Handling an event can post further ones, for example a resize that leads to a paint, so
        // several passes are made.
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
    }

    // What the frame timer does; the timer itself runs unpredictably in tests.
    static void Tick(StudyWindow* w)
    {
        // Events from a show or resize have to arrive first, so that the tick finds the window at
        // its final size; the last call lets a paint caused by the tick go through.
        Settle();
        w->repaint(); // the paint that the window system sends before a tick
        w->TimerTick();
        Settle();
    }
};

TEST_F(StudyWindows, EachCommandOpensItsDialogAndItsWindow)
{
    struct Case {
        int command;
        const char* dialog;
        const char* className;
        const char* title;
        int help;
        std::uint16_t desktopType;
    };
    // The three ground wave commands share dialog, class, help context and desktop type and differ
    // in the title; the two length analyses share all but dialog and title.
    const Case cases[] = {
        {cmd::kRadiationDiagram, "RADDIAGDLG", "3D Radiation Diagram", "3D Radiation diagram", 40008, 159},
        {cmd::kFixedLengthAnalysis, "FIXLENDLG", "Gain Study", "Fixed length antenna's gain study", 40009, 160},
        {cmd::kVariableLengthAnalysis, "VARLENDLG", "Gain Study", "Variable length antenna's gain study", 40009, 160},
        {cmd::kGroundWaveFlat, "FLATEARTHDLG", "Flat Earth Study", "Propagation over a flat earth", 40010, 161},
        {cmd::kGroundWaveRound, "FLATEARTHDLG", "Flat Earth Study", "Propagation over a round earth", 40010, 161},
        {cmd::kGroundWaveDiffracted, "FLATEARTHDLG", "Flat Earth Study",
         "Propagation by diffraction over a round earth", 40010, 161},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(frame.Commands().Find(c.command)) << c.command;
        QString dialogName;
        int helpWhileOpen = 0;
        // The help context is sampled inside the handler because the dialog is open only while
        // ExecuteCommand runs. The locals captured by reference are still alive then for the same
        // reason.
        test::AnswerNextModal([&](QWidget* modal) {
            dialogName = modal->objectName();
            helpWhileOpen = frame.HelpContext();
            shell::FindControl<QPushButton>(modal, 1)->click();
        });
        frame.ExecuteCommand(c.command);
        Settle();
        EXPECT_EQ(dialogName.toStdString(), c.dialog);
        EXPECT_EQ(helpWhileOpen, c.help);
        auto* w = dynamic_cast<StudyWindow*>(frame.ChildWindows().back());
        ASSERT_TRUE(w) << c.command;
        EXPECT_EQ(w->objectName().toStdString(), c.className);
        EXPECT_EQ(w->windowTitle().toStdString(), c.title);
        EXPECT_EQ(w->DesktopTypeNumber(), c.desktopType);
        EXPECT_EQ(w->ActiveHelpContext(), c.help);
        EXPECT_EQ(frame.HelpContext(), c.help);
        EXPECT_FALSE(frame.TrackingPaused());
        // Shown and painted once: a drawing waits for the tick.
        w->repaint();
        EXPECT_EQ(w->Drawings(), 0);
        EXPECT_TRUE(w->RedrawPending());
        Tick(w);
        EXPECT_EQ(w->Drawings(), 1);
        EXPECT_FALSE(w->RedrawPending());
        EXPECT_EQ(w->CachedBitmap().size(), w->size());
        EXPECT_EQ(w->DrawnRect(), w->rect());
        // 9/20 of the 1000-pixel frame would be less than the smallest size.
        EXPECT_EQ(w->size(), QSize(480, 360)) << c.command;
    }
}

// Each study dialog shows its picture: "diagram" (the 3D radiation diagram
// and the ground wave) or "GRAPH" (the gain studies), drawn in the style of
// the study windows' icons and at the screen's pixels.
TEST_F(StudyWindows, DialogsShowTheirStudyPicture)
{
    auto ink = [](const QImage& image) {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                n += qGray(image.pixel(x, y)) < 200;
        return n;
    };
    struct Case {
        StudyDialogKind kind;
        const char* picture;
    };
    const Case cases[] = {{StudyDialogKind::RadiationDiagram, "diagram"},
                          {StudyDialogKind::FixedLength, "GRAPH"},
                          {StudyDialogKind::VariableLength, "GRAPH"},
                          {StudyDialogKind::GroundWave, "diagram"}};
    for (const Case& c : cases) {
        StudyDialog dialog(c.kind, StudySettings{}, frame, &frame);
        const auto* label = dialog.findChild<QLabel*>(QString::fromLatin1(c.picture));
        ASSERT_NE(label, nullptr) << c.picture;
        const QImage image = label->pixmap().toImage();
        EXPECT_EQ(image.size() / image.devicePixelRatio(), QSize(32, 32));
        const QImage expected = (std::string(c.picture) == "diagram" ? DiagramPicture() : GraphPicture()).toImage();
        EXPECT_EQ(image.convertToFormat(QImage::Format_RGB32), expected.convertToFormat(QImage::Format_RGB32));
    }
    const QImage diagram = DiagramPicture().toImage();
    EXPECT_GT(ink(diagram), 150);
    EXPECT_NE(diagram, GraphPicture().toImage());
    // Drawn again at 2x, not blown up: 64 x 64 pixels with more of the ring's detail.
    const QImage fine = DiagramPicture(2.0).toImage();
    EXPECT_EQ(fine.size(), QSize(64, 64));
    EXPECT_NE(fine, diagram.scaled(64, 64));
    EXPECT_FALSE(DiagramIcon().pixmap(QSize(32, 32)).isNull());
}

TEST_F(StudyWindows, NewWindowGrowsWithALargeFrame)
{
    frame.resize(1800, 1000);
    Settle();
    StudyWindow* w = Run(cmd::kRadiationDiagram);
    ASSERT_TRUE(w);
    // 1800 · 9 / 20 = 810, and 810 · 3 / 4 = 607.5 is cut to 607.
    EXPECT_EQ(w->size(), QSize(810, 607)); // 4 by 3, 9/20 of the frame's width
}

TEST_F(StudyWindows, ResizeRedrawsAndRepaintDoesNot)
{
    StudyWindow* w = Run(cmd::kRadiationDiagram);
    ASSERT_TRUE(w);
    Tick(w);
    ASSERT_EQ(w->Drawings(), 1);
    w->update();
    Tick(w);
    EXPECT_EQ(w->Drawings(), 1); // repainted from the bitmap
    // Neighbouring sizes differ, so each pass is a real resize and must add exactly one drawing,
    // even for the smallest request of a single pixel.
    for (const QSize size : {QSize(300, 200), QSize(1, 1), QSize(30, 12), QSize(700, 500)}) {
        auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget());
        ASSERT_TRUE(sub);
        const int before = w->Drawings();
        // The MDI frame is resized, not the study window, so the border and title are added: with
        // a frame 8 wider and 28 higher than its contents, 300 by 200 asks for 308 by 228.
        sub->resize(size + (sub->size() - w->size()));
        Tick(w);
        EXPECT_EQ(w->Drawings(), before + 1) << size.width() << "x" << size.height();
        // Checked against the size the window really got. The floor of one pixel covers a window
        // squeezed to nothing, whose bitmap must still be 1 by 1.
        EXPECT_EQ(w->CachedBitmap().size(), w->size().expandedTo(QSize(1, 1)));
    }
}

TEST_F(StudyWindows, SettingsBelongToTheWindowAndTheDialogRulesApply)
{
    // The minus of the frequency is dropped, the letters leave the arm length at 7, and the tilt
    // keeps its sign. Radio button 106 switches the hidden lines off.
    StudyWindow* first = Run(cmd::kRadiationDiagram, {{101, "-14.2"}, {102, "abc"}, {104, "-30"}}, {106});
    ASSERT_TRUE(first);
    EXPECT_EQ(first->Settings().frequency, 14.2);
    EXPECT_EQ(first->Settings().armLength, 7);
    EXPECT_EQ(first->Settings().tilt, -30);
    EXPECT_EQ(first->Settings().hiddenLines, 0);
    StudyWindow* second = Run(cmd::kRadiationDiagram, {{101, "0"}, {104, "90"}}, {105});
    ASSERT_TRUE(second);
    // The second dialog started from the 14.2 stored by the first, not from the initial 30.
    EXPECT_EQ(second->Settings().frequency, 14.2); // 0 keeps the value
    EXPECT_EQ(second->Settings().tilt, 90);
    EXPECT_EQ(first->Settings().tilt, -30);
    EXPECT_EQ(CurrentStudySettings(frame).tilt, 90);

    // The propagation dialog always opens with Vertical, and leaves 0.2 and
    // 20 as the tick spacings; the gain dialogs then show 0 and 20.
    StudyWindow* p = Run(cmd::kGroundWaveFlat, {}, {184});
    ASSERT_TRUE(p);
    EXPECT_EQ(CurrentStudySettings(frame).vertical, 0);
    bool verticalOnOpen = false;
    QString gainScale;
    // Vertical is 0 in the settings at this point, yet button 183 must be checked. Cancel then
    // closes the dialog without a new window.
    test::AnswerNextModal([&](QWidget* modal) {
        verticalOnOpen = shell::FindControl<QRadioButton>(modal, 183)->isChecked();
        shell::FindControl<QPushButton>(modal, 2)->click();
    });
    frame.ExecuteCommand(cmd::kGroundWaveRound);
    EXPECT_TRUE(verticalOnOpen);
    test::AnswerNextModal([&](QWidget* modal) {
        gainScale = shell::FindControl<QLineEdit>(modal, 105)->text();
        shell::FindControl<QPushButton>(modal, 2)->click();
    });
    const auto before = frame.ChildWindows().size();
    frame.ExecuteCommand(cmd::kFixedLengthAnalysis);
    // 0.2 shown without decimals becomes 0; the stored value stays 0.2, as checked below.
    EXPECT_EQ(gainScale, "0");
    EXPECT_EQ(frame.ChildWindows().size(), before); // Cancel opens nothing
    EXPECT_EQ(CurrentStudySettings(frame).tick1, 0.2);
    EXPECT_EQ(frame.HelpContext(), 40010); // the active window's again
}

TEST_F(StudyWindows, AnnouncementsFollowSoundOptionsSevenAndEight)
{
    Run(cmd::kRadiationDiagram);
    Run(cmd::kVariableLengthAnalysis);
    Run(cmd::kGroundWaveRound);
    EXPECT_EQ(sound.played, (std::vector<std::string>{"3d.wav", "ant-stud.wav", "propag.wav"}));
    sound.played.clear();
    // The array counts from 0, so option 8 is entry 7. It governs the diagram's announcement, and
    // option 7 those of the gain and propagation studies.
    frame.State().announcements[7] = 0; // option 8 off
    Run(cmd::kRadiationDiagram);
    Run(cmd::kFixedLengthAnalysis);
    EXPECT_EQ(sound.played, std::vector<std::string>{"ant-stud.wav"});
    sound.played.clear();
    frame.State().announcements[7] = 257;
    frame.State().announcements[6] = 0; // option 7 off
    Run(cmd::kFixedLengthAnalysis);
    Run(cmd::kGroundWaveFlat);
    Run(cmd::kRadiationDiagram);
    EXPECT_EQ(sound.played, std::vector<std::string>{"3d.wav"});
}

TEST_F(StudyWindows, DiffractionOverflowIsReportedAndDrawsZeros)
{
    QString text;
    test::AnswerNextModal([&](QWidget* modal) {
        shell::FindControl<QLineEdit>(modal, 101)->setText("3000");
        shell::FindControl<QLineEdit>(modal, 103)->setText("1000");
        // The message box's answer is set up before OK is pressed, because the box appears during
        // the command and would otherwise wait for a click.
        test::ClickInNextMessageBox("OK", &text);
        shell::FindControl<QPushButton>(modal, 1)->click();
    });
    frame.ExecuteCommand(cmd::kGroundWaveDiffracted);
    Settle();
    EXPECT_EQ(text, "Ooppsss! Overflow error.");
    auto* w = dynamic_cast<PropagationWindow*>(frame.ChildWindows().back());
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->Run().overflow);
    Tick(w);
    EXPECT_EQ(w->Drawings(), 1);
}

TEST_F(StudyWindows, PrintAndCopyLikeEveryChildWindow)
{
    StudyWindow* w = Run(cmd::kRadiationDiagram);
    ASSERT_TRUE(w);
    Tick(w);
    // The expected value is an optional, so a window that gives no answer fails here just as one
    // that says no.
    EXPECT_EQ(w->CommandEnabled(cmd::kPrint), std::optional<bool>(true));
    EXPECT_EQ(w->CommandEnabled(cmd::kCopy), std::optional<bool>(true));
    const auto pdf = dir / "diagram.pdf";
    frame.SetPrintToFile(QString::fromStdString(pdf.string()));
    EXPECT_TRUE(w->HandleCommand(cmd::kPrint));
    ASSERT_TRUE(std::filesystem::exists(pdf));
    QProcess p;
    // pdftotext writes to standard output because of the dash. The checks below find the panel's
    // words only if they were printed as text and not as a picture.
    p.start(QString::fromStdString(test::OutsideProgram("pdftotext")), {QString::fromStdString(pdf.string()), "-"});
    p.waitForFinished(20000);
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_TRUE(text.contains("Impedence: 94-255j")) << text.toStdString();
    EXPECT_EQ(QString::fromUtf8(p.readAllStandardError()).toStdString(), ""); // a well-formed page
    EXPECT_TRUE(text.contains("Broadside Gain:"));

    // Emptied first, so that a picture left from earlier cannot pass for the copy.
    QApplication::clipboard()->clear();
    EXPECT_TRUE(w->HandleCommand(cmd::kCopy));
    EXPECT_EQ(QApplication::clipboard()->pixmap().size(), w->size());
}

TEST_F(StudyWindows, DesktopPayloadsRestoreTheWindows)
{
    auto* diagram = dynamic_cast<DiagramWindow*>(Run(cmd::kRadiationDiagram, {{104, "45"}}));
    auto* gain = dynamic_cast<GainStudyWindow*>(Run(cmd::kVariableLengthAnalysis));
    auto* wave = dynamic_cast<PropagationWindow*>(Run(cmd::kGroundWaveRound));
    ASSERT_TRUE(diagram && gain && wave);
    Tick(wave);
    // Counted before loading, so the check at the end sees any sound made by a restored window.
    const auto announced = sound.played.size();
    // Stores a window, loads a second one from those bytes and hands it to the frame. Load must
    // use up its payload exactly, or in a desktop file the next record would be read from the
    // wrong place. first.Take() comes last, after the reader built over first.bytes() has
    // finished.
    const auto roundTrip = [&](const shell::BaseChildWindow& w, auto load) {
        stream::ByteWriter first;
        w.StoreDesktop(first);
        stream::ByteReader reader(first.bytes());
        auto* loaded = load(frame, reader);
        EXPECT_TRUE(reader.AtEnd());
        stream::ByteWriter second;
        loaded->StoreDesktop(second);
        frame.AddChildWindow(loaded);
        return std::pair{first.Take(), loaded};
    };
    auto [diagramBytes, diagramLoaded] = roundTrip(*diagram, DiagramWindow::Load);
    EXPECT_EQ(diagramBytes.size(), 110u);
    EXPECT_EQ(diagramLoaded->Settings().tilt, 45);
    auto [gainBytes, gainLoaded] = roundTrip(*gain, GainStudyWindow::Load);
    EXPECT_EQ(gainBytes.size(), kGainStudyPayloadSize);
    EXPECT_EQ(gainLoaded->Sweep().mode, GainMode::VariableLength);
    auto [waveBytes, waveLoaded] = roundTrip(*wave, PropagationWindow::Load);
    EXPECT_EQ(waveBytes.size(), kPropagationPayloadSize);
    EXPECT_EQ(waveLoaded->Run().mode, GroundWaveMode::RoundEarth);
    // Restored windows draw their stored results on their first tick.
    Settle();
    for (StudyWindow* w : {static_cast<StudyWindow*>(diagramLoaded), static_cast<StudyWindow*>(gainLoaded),
                           static_cast<StudyWindow*>(waveLoaded)}) {
        w->repaint();
        EXPECT_TRUE(w->RedrawPending());
        Tick(w);
        EXPECT_EQ(w->Drawings(), 1);
    }
    EXPECT_EQ(sound.played.size(), announced); // restored windows are not announced
}

} // namespace
} // namespace tarvik::studies::ui
