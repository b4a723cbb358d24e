#pragma once

// The seam of the desktop file TARVIK.CFG. The frame calls Restore once while
// it is created (after the settings and the active satellite are loaded,
// before the toolbar and the timer start) and Write once at shutdown while
// every child window still exists. Without a store the frame starts with the
// shell defaults and writes nothing.

namespace tarvik::shell {

class FrameServices;

class DesktopStore {
public:
    virtual ~DesktopStore() = default;
    /// Reads the saved state and creates the saved child windows; reports its
    /// own errors.
    virtual void Restore(FrameServices& frame) = 0;
    /// Writes the desktop file; false when it could not be written (the frame
    /// then shows "Unable to write desktop file." and shutdown goes on).
    virtual bool Write(FrameServices& frame) = 0;
};

} // namespace tarvik::shell
