#pragma once

// The content of every MDI child window of the program (map windows, text
// windows, logbook windows, study windows). The frame wraps it in a
// QMdiSubWindow (FrameServices::AddChildWindow) and talks to it only through
// the virtual operations below.

#include <QWidget>
#include <cstdint>
#include <optional>

namespace tarvik::stream {
class ByteWriter;
}

namespace tarvik::shell {

class FrameServices;
struct WindowCommon;

class BaseChildWindow : public QWidget {
    Q_OBJECT
public:
    explicit BaseChildWindow(FrameServices& frame, QWidget* parent = nullptr);
    ~BaseChildWindow() override;

    FrameServices& Frame() const { return m_frame; }

    /// Called on every 50 ms tick of the frame timer, children in order.
    /// Must return at once when there is nothing to do. Base: nothing.
    virtual void TimerTick();

    /// A command sent to this window while it is the active child. Return true
    /// when handled; false passes it on to the frame. The base handles the
    /// edit commands 24320..24325 through a focused line or text edit, and
    /// Copy (24321) otherwise as a bitmap of the whole window.
    virtual bool HandleCommand(int id);

    /// Whether this window, while active, enables (true) or grays (false) a
    /// command; nullopt leaves the command to the frame's rule. The base
    /// enables Copy (24321).
    virtual std::optional<bool> CommandEnabled(int id) const;

    /// Help context while this window is active; 40000 by default.
    virtual int ActiveHelpContext() const;

    /// True for map windows: the active one becomes the CurrentMap.
    virtual bool IsMapWindow() const { return false; }

    /// Called by the frame when the window becomes / stops being the active child.
    virtual void Activated() {}
    virtual void Deactivated() {}

    /// Close query: false keeps the window open (and stops the program from
    /// closing). Base: true.
    virtual bool CanClose();

    /// Desktop file seam: the window's persistent type number (0 = not stored)
    /// and its stored fields after the type number. Written at shutdown.
    virtual std::uint16_t DesktopTypeNumber() const { return 0; }
    virtual void StoreDesktop(stream::ByteWriter& writer) const;
    /// Adds the window's own part of the common record before it is written:
    /// its controls (children) and its scroll state. Base: nothing.
    virtual void DescribeDesktop(WindowCommon& common) const;
    /// Called by the desktop store once a restored window has its stored size,
    /// place and state: the window takes back what it kept in its common
    /// record (its scroll state). Base: nothing.
    virtual void RestoreDesktop(const WindowCommon& common);

    /// Copies the whole client area as a bitmap to the clipboard, with the
    /// hourglass cursor; "Unable to copy Bitmap" (caption "Error") on failure.
    bool CopyAsBitmap();

signals:
    /// The window has agreed to close (it is deleted soon after).
    void Closed();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    FrameServices& m_frame;
};

} // namespace tarvik::shell
