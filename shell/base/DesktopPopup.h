#pragma once

// A pop-up window the frame owns (not an MDI child) that the desktop file
// keeps: a location map. The store writes such windows after the MDI
// children, in the order they were opened; their builders (DesktopRegistry)
// open them again and return no child window.

#include <cstdint>

namespace tarvik::stream {
class ByteWriter;
}

namespace tarvik::shell {

struct WindowCommon;

class DesktopPopup {
public:
    virtual ~DesktopPopup() = default;
    /// The persistent type number; 0 leaves the window out.
    virtual std::uint16_t DesktopTypeNumber() const = 0;
    /// Adds the window's controls (children) to the common record.
    virtual void DescribeDesktop(WindowCommon& common) const = 0;
    /// The own fields after the common record.
    virtual void StoreDesktop(stream::ByteWriter& writer) const = 0;
};

} // namespace tarvik::shell
