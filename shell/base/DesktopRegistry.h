#pragma once

// What the desktop file knows of each window type: the reader of its own
// fields (plain, shell/core/DesktopFile.h) and the builder that makes the
// window from what was read. Each subsystem registers its own types at
// start-up through DesktopRegistryOf(frame):
//     auto& desktop = shell::DesktopRegistryOf(frame);
//     desktop.Register(154, ReadMyFields, [](FrameServices& f, const StoredWindow& w) { ... });
// A window is written when its DesktopTypeNumber() is not 0: the store writes
// the type number and the common record, then calls StoreDesktop for the own
// fields, which must be what the registered reader reads.

#include <functional>
#include <map>
#include <optional>

#include "map/StationSet.h"
#include "shell/core/DesktopFile.h"

namespace tarvik::shell {

class BaseChildWindow;
class FrameServices;

class DesktopRegistry {
public:
    /// Makes the window of a record read from the file, not yet shown; null
    /// leaves the record out (the toolbar). Throws stream::StreamError when
    /// the record cannot make a window.
    using Builder = std::function<BaseChildWindow*(FrameServices&, const StoredWindow&)>;

    DesktopRegistry();

    /// A type with its reader and builder (a later registration replaces an
    /// earlier one of the same number).
    void Register(std::uint16_t type, DesktopRecordTypes::Reader reader, Builder builder);
    /// A builder for a type whose reader is already known.
    void SetBuilder(std::uint16_t type, Builder builder) { m_builders[type] = std::move(builder); }

    const DesktopRecordTypes& Records() const { return m_records; }
    const Builder* FindBuilder(std::uint16_t type) const;

    /// The current tracking-station set, which the map subsystem holds: read
    /// when the desktop is written, replaced when it is read.
    std::function<std::optional<map::StationSet>()> currentStations;
    std::function<void(std::optional<map::StationSet>)> setCurrentStations;

private:
    DesktopRecordTypes m_records;
    std::map<std::uint16_t, Builder> m_builders;
};

/// The frame's registry (ShellState::desktop), made on first use.
DesktopRegistry& DesktopRegistryOf(FrameServices& frame);

} // namespace tarvik::shell
