#pragma once

// What the logbook windows take from other subsystems, set by the
// composition root (app/InstallSubsystems.cpp): the frequencies station
// control has tuned the radio to, for a satellite QSO in the entry dialog.

#include <functional>
#include <optional>
#include <string>

namespace tarvik::shell {
class FrameServices;
}

namespace tarvik::logbook::ui {

/// The radio as station control last tuned it.
struct TunedRadio {
    std::string satellite;  ///< the satellite followed (Windows character set)
    double uplinkHz = 0;    ///< 0 when not tuned
    double downlinkHz = 0;  ///< 0 when not tuned
};

/// Nothing while station control is not tuned.
using TunedRadioSource = std::function<std::optional<TunedRadio>()>;

struct LogbookHooks {
    TunedRadioSource tunedRadio;
};

void SetTunedRadioSource(shell::FrameServices& frame, TunedRadioSource source);
/// Nothing when no source is set or it has nothing.
std::optional<TunedRadio> TunedRadioOf(shell::FrameServices& frame);

} // namespace tarvik::logbook::ui
