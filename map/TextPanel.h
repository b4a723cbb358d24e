#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "map/MapTracker.h"
#include "orbit/CalendarTime.h"
#include "orbit/SatelliteState.h"

namespace tarvik::map {

/// The degree sign of the Windows character set.
inline constexpr const char* kDegreeSign = "\xB0";

/// A printf-formatted piece of a panel or text tracker line (at most 95
/// characters).
std::string FormatText(const char* format, ...) __attribute__((format(printf, 1, 2)));

/// Which of the display colours a piece of panel text uses.
enum class PanelColour { Normal, Visible, Invisible };

/// The next-pass search as the panel shows it.
struct NextPassReadout {
    enum class Countdown {
        Off,          ///< the next-rise preference is off: no time is shown
        Searching,    ///< " --:-- hrs      "
        Found,        ///< hours:minutes to the next rise (or set)
        NotWithin24h, ///< " >24 hrs        "
    };
    enum class Visible {
        Computing,    ///< " --:-- hrs     "
        Known,        ///< visibleHours:visibleMinutes
        Beyond12h,    ///< " >12 hrs        "
    };
    Countdown countdown = Countdown::Off;
    int hours = 0;
    int minutes = 0;
    Visible visible = Visible::Computing;
    int visibleHours = 0;
    int visibleMinutes = 0;
};

/// The readout of a satellite's next-pass search and countdown.
NextPassReadout ReadNextPass(const NextPassSearch& search, int countdownHours, int countdownMinutes,
                             bool nextRiseEnabled);

/// The formatting preferences the panel follows.
struct PanelFormat {
    bool dayMonthDate = true; ///< "ddy/mm/yr" (else "mm/dd/yr")
    bool kilometres = true;   ///< km (else nautical miles, km / 1.852)
};

/// One text line of the panel: two parts, in Windows characters. Label and
/// value lines put the second part at the panel's tab position; the rise and
/// visibility lines write their value right after their label.
struct PanelLine {
    int slot = 0;  ///< stable identity of the line (0..19), whatever is shown
    int row = 0;   ///< line position from the top of the panel, 0-based
    std::string first;
    std::string second;
    PanelColour firstColour = PanelColour::Normal;
    PanelColour secondColour = PanelColour::Normal;
    bool secondInline = false;

    friend bool operator==(const PanelLine&, const PanelLine&) = default;
};

/// What the panel adds when it has room for more than its ten pairs: the
/// station's local time beside UTC and the age of the primary's elements.
struct PanelExtras {
    orbit::CalendarTime localTime; ///< the clock's instant in the station's zone
    double elementAgeDays = 0;     ///< days from the primary's epoch to the clock
    bool hasElements = true;       ///< false for the sun: no age is shown
};

/// Sets older than this many days are shown in the warning colour.
inline constexpr double kOldElementDays = 30;

/// Number of label/value pairs that fit: min(10, (client height - 23) div 30).
int PanelPairCount(int clientHeight);

/// The panel's lines for the primary satellite at the clock's instant, in
/// drawing order. Pairs 3 to 8 appear as the pair count allows; date, azimuth,
/// position and the next-pass lines always. With `extras` and room for an
/// eleventh pair, the local time and the elements' age follow the UTC line.
std::vector<PanelLine> BuildPanelLines(const orbit::CalendarTime& clock, const orbit::SatelliteState& state,
                                       const NextPassReadout& next, const PanelFormat& format, int clientHeight,
                                       const PanelExtras* extras = nullptr);

/// Whether a panel of this client height has room for the extra pair.
bool PanelHasExtraRoom(int clientHeight);

/// "3287 d" or "5.2 d": the age of a set as the panel shows it.
std::string ElementAgeText(double days);

/// "dd/mm/yy" or "mm/dd/yy" and "hh:mm:ss" of a clock reading.
std::string PanelDate(const orbit::CalendarTime& clock, bool dayMonthDate);
std::string PanelTime(const orbit::CalendarTime& clock);

/// Remembers what each line showed when it was drawn last, so that only lines
/// whose text (or colour) changed are drawn again.
class TextPanel {
public:
    static constexpr int kSlotCount = 22;

    /// The lines to draw now: all of them when forced, otherwise those that
    /// differ from what was drawn in their slot. They are taken as drawn.
    std::vector<PanelLine> LinesToDraw(const std::vector<PanelLine>& lines, bool force);

    /// Forgets everything drawn (a full repaint follows).
    void Clear();

private:
    std::vector<PanelLine> m_drawn = std::vector<PanelLine>(kSlotCount);
    std::vector<bool> m_valid = std::vector<bool>(kSlotCount, false);
};

} // namespace tarvik::map
