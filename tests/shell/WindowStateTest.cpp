// Child windows opened over a maximised one: one rule whatever the state.

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStyle>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

#include "shell/base/DocumentKind.h"
#include "shell/base/MessageBoxes.h"
#include "shell/base/ScreenFit.h"
#include "shell/ui/FrameWindow.h"
#include "shell/ui/LargeTextViewer.h"
#include "shell/ui/TextFileWindow.h"
#include "tests/shell/ShellTestSupport.h"
#include "tests/support/TestSupport.h"

namespace tarvik::shell {
namespace {

class WindowState : public ::testing::Test {
protected:
    test::TempDir dir;
    test::ScopedCurrentDir cwd{dir.path()};
    FrameWindow frame{dir.path()};

    void SetUp() override
    {
        frame.resize(1600, 1000);
        frame.show();
        QApplication::setActiveWindow(&frame);
        QApplication::processEvents();
    }
    QMdiSubWindow* SubOf(QWidget* content)
    {
        for (QMdiSubWindow* sub : frame.MdiArea()->subWindowList())
            if (sub->widget() == content)
                return sub;
        return nullptr;
    }
};

// How the window before the new one is left.
enum class Before { None, Maximised, Normal };

struct Kind {
    const char* what;
    std::function<QWidget*(FrameWindow&)> open; ///< returns the new window's content
    bool opensMaximised;                        ///< asked to open maximised on its own (logbooks)
    QSize normalContent;                        ///< its content size when normal
};

std::vector<Kind> Kinds()
{
    return {
        {"File > New (logbook)", [](FrameWindow& f) { f.ExecuteCommand(24331); return f.ActiveChild(); }, true,
         QSize(640, 400)},
        {"text file (Ctrl+F12 amateur.txt)",
         [](FrameWindow& f) { return f.OpenDocument("amateur.txt", DocumentKind::PlainText); }, false,
         QSize(640, 400)},
        {"Utility > Modify TARVIK.INI", [](FrameWindow& f) { f.ExecuteCommand(214); return f.ActiveChild(); },
         false, QSize(640, 400)},
        {"large text viewer", [](FrameWindow& f) { return f.OpenDocument("BIG.TXT", DocumentKind::PlainText); },
         false, QSize()},
        {"report window",
         [](FrameWindow& f) {
             f.OpenReportWindow("Ao-7").reset();
             return f.ActiveChild();
         },
         false, QSize(640, 400)},
        {"map-sized child",
         [](FrameWindow& f) {
             auto* child = new test::FakeChild(f, {});
             child->resize(700, 450);
             f.AddChildWindow(child, false);
             return child;
         },
         false, QSize(700, 450)},
    };
}

// Every kind of child over no window, a maximised one and a normal one: the
// new window is active and framed, it is maximised when it asks to be or when
// the window before it was, at most one window is maximised, and restoring
// gives every window its own size inside the client area.
TEST_F(WindowState, ChildOpenedOverAnyStateFollowsOneRule)
{
    test::WriteText(dir / "amateur.txt", "AO-7\r\n1 07530U\r\n");
    test::WriteText(dir / "BIG.TXT", std::string(40000, 'x') + "\r\n");
    test::WriteText(dir / "TARVIK.INI", "[Tarvik for Windows]\r\n");
    for (const Before before : {Before::None, Before::Maximised, Before::Normal}) {
        for (const Kind& kind : Kinds()) {
            SCOPED_TRACE(std::string(kind.what) + (before == Before::None        ? " over nothing"
                                                   : before == Before::Maximised ? " over a maximised window"
                                                                                 : " over a normal window"));
            frame.MdiArea()->closeAllSubWindows();
            QApplication::processEvents();
            ASSERT_TRUE(frame.MdiArea()->subWindowList().isEmpty());
            QMdiSubWindow* first = nullptr;
            if (before != Before::None) {
                auto* behind = new TextFileWindow(frame, DocumentKind::PlainText);
                frame.AddChildWindow(behind, before == Before::Maximised);
                first = SubOf(behind);
            }
            QWidget* content = kind.open(frame);
            QApplication::processEvents();
            ASSERT_NE(content, nullptr);
            QMdiSubWindow* sub = SubOf(content);
            ASSERT_NE(sub, nullptr);
            EXPECT_EQ(frame.MdiArea()->activeSubWindow(), sub);

            const bool wantMaximised = kind.opensMaximised || before == Before::Maximised;
            EXPECT_EQ(sub->isMaximized(), wantMaximised);
            int maximised = 0;
            for (QMdiSubWindow* w : frame.MdiArea()->subWindowList())
                maximised += w->isMaximized();
            EXPECT_LE(maximised, 1);
            const QRect area = frame.MdiArea()->viewport()->rect();
            if (wantMaximised) {
                EXPECT_EQ(sub->size(), area.size());
                sub->showNormal();
                QApplication::processEvents();
            }
            // Normal: a frame with a title bar round the content, inside the area.
            for (QMdiSubWindow* w : frame.MdiArea()->subWindowList()) {
                if (w->isMaximized())
                    continue;
                EXPECT_LT(w->widget()->height(), w->height()) << "no title bar";
                EXPECT_LT(w->widget()->width(), w->width()) << "no border";
                EXPECT_TRUE(area.contains(w->geometry())) << w->geometry().x() << "," << w->geometry().y();
                EXPECT_GE(w->widget()->width(), 300);
                EXPECT_GE(w->widget()->height(), 200);
            }
            if (kind.normalContent.isValid()) {
                EXPECT_EQ(sub->widget()->size(), kind.normalContent);
            }
            if (first) {
                EXPECT_FALSE(first->isMaximized());
                EXPECT_EQ(first->widget()->size(), QSize(640, 400));
            }
        }
    }
}

// Window > Cascade leaves every window a useful size inside the client area.
TEST_F(WindowState, CascadeGivesTextWindowsAUsefulSize)
{
    for (int i = 0; i < 3; ++i)
        frame.AddChildWindow(new TextFileWindow(frame, DocumentKind::PlainText), false);
    frame.ExecuteCommand(24337);
    QApplication::processEvents();
    const QRect area = frame.MdiArea()->viewport()->rect();
    for (QMdiSubWindow* sub : frame.MdiArea()->subWindowList()) {
        EXPECT_TRUE(area.contains(sub->geometry()));
        EXPECT_GE(sub->width(), std::min(area.width() * 3 / 5, area.width() - sub->x()));
        EXPECT_GE(sub->height(), std::min(area.height() * 3 / 5, area.height() - sub->y()));
        EXPECT_GE(sub->widget()->width(), 640);
        EXPECT_GE(sub->widget()->height(), 400);
    }
}

} // namespace
} // namespace tarvik::shell

namespace tarvik::shell {
namespace {

// A window is moved onto the room, and shrunk only when it is larger; sizes
// chosen for 96 dpi grow with the resolution and never shrink below it.
TEST(ScreenFit, WindowsKeptInsideAndSizesFollowTheResolution)
{
    const QRect room(0, 0, 1920, 1080);
    struct Case {
        QRect outer;
        QRect kept;
    };
    const Case cases[] = {
        {QRect(100, 100, 800, 600), QRect(100, 100, 800, 600)},  // inside: unchanged
        {QRect(-1, -20, 1922, 1105), QRect(0, 0, 1920, 1080)},   // frame around a full-screen client
        {QRect(1500, 900, 860, 620), QRect(1060, 460, 860, 620)}, // past the right and bottom edges
        {QRect(-300, -50, 400, 300), QRect(0, 0, 400, 300)},      // past the left and top
    };
    for (const Case& c : cases)
        EXPECT_EQ(KeptInside(c.outer, room), c.kept) << c.outer.x();
    EXPECT_DOUBLE_EQ(ScaleForDpi(96), 1.0);
    EXPECT_DOUBLE_EQ(ScaleForDpi(144), 1.5);
    EXPECT_DOUBLE_EQ(ScaleForDpi(72), 1.0);
    EXPECT_DOUBLE_EQ(ScaleForDpi(0), 1.0);
    EXPECT_EQ(Scaled(160, 1.5), 240);
}

// A message box with a short text is still wide enough for its caption.
TEST(ScreenFit, MessageBoxIsWideEnoughForItsCaption)
{
    int width = 0;
    int wanted = 0;
    QTimer::singleShot(0, [&] {
        if (QWidget* box = QApplication::activeModalWidget()) {
            width = box->width();
            wanted = WholeTitleWidth(*box);
            box->close();
        }
    });
    ShowMessage(nullptr, QStringLiteral("\"zzz\" not found."), QStringLiteral("Find error"), BoxIcon::Warning);
    EXPECT_GT(wanted, 0);
    EXPECT_GE(width, wanted);
}

} // namespace
} // namespace tarvik::shell
