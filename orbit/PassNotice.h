#pragma once

// The desktop notices and the user's pass command: what a tracking window's
// announcement points (three minutes before a rise, the rise, the set) hand
// on besides the voice. The pass an announcement speaks of is found to the
// second (PassWindow.h); what is done with it goes through two ports that the
// platform fills in: a desktop notice and a program run.

#include <cstddef>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "orbit/CalendarTime.h"
#include "orbit/OrbitModel.h"
#include "orbit/PassWindow.h"

namespace tarvik::orbit {

struct StationInfo;

/// The announcement points of a tracking window.
enum class PassEventKind {
    AosSoon, ///< the countdown to a rise reads 3 minutes
    Aos,     ///< the satellite has risen
    Los,     ///< the satellite has set
};

/// The minutes before a rise of the AosSoon point (the voice's warning).
inline constexpr int kAosSoonMinutes = 3;

/// The pass an announcement speaks of, for the home station.
struct PassEvent {
    PassEventKind kind = PassEventKind::Aos;
    std::string satellite;   ///< Windows character set
    std::string station;     ///< the home station's location name, Windows character set
    double latitude = 0;     ///< the station's, degrees
    double longitude = 0;
    UtcSeconds now = 0;      ///< when it was announced
    ElevationWindow pass;    ///< AOS (start) and LOS (end), to the second
    double aosAzimuth = 0;   ///< degrees
    double losAzimuth = 0;
    Culmination highest;     ///< maximum elevation, its time and azimuth
};

/// The pass of an announcement made at `utcNow` (the window's clock): for
/// AosSoon the next pass, for Aos the pass in progress, for Los the pass that
/// has just ended (each searched at most a day away; a satellite that never
/// sets has an open LOS a day on). Nothing when there is no such pass (the
/// satellite's elements are too poor for the minute steps to agree).
std::optional<PassEvent> DescribePassEvent(PassEventKind kind, const OrbitModel& model, const StationInfo& station,
                                           const CalendarTime& utcNow);

/// "AOS", "LOS" or "AOS_SOON".
const char* PassEventName(PassEventKind kind);

/// The environment of the pass command, name and value (the satellite and
/// station names in the Windows character set):
/// TARVIK_EVENT (AOS, LOS), TARVIK_SATELLITE, TARVIK_AOS_UTC, TARVIK_LOS_UTC
/// (yyyy-mm-ddThh:mm:ssZ), TARVIK_AOS_AZIMUTH, TARVIK_LOS_AZIMUTH,
/// TARVIK_MAX_ELEVATION, TARVIK_MAX_AZIMUTH (degrees, one decimal),
/// TARVIK_MAX_UTC, TARVIK_DURATION (seconds from AOS to LOS), TARVIK_STATION,
/// TARVIK_STATION_LAT, TARVIK_STATION_LON (decimal degrees, four decimals).
std::vector<std::pair<std::string, std::string>> PassCommandEnvironment(const PassEvent& event);

/// A desktop notice: a one-line summary and a body, Windows character set.
struct NoticeText {
    std::string summary;
    std::string body;
};

/// "AO-07: AOS in 3 minutes" or "AO-07: AOS", with a body that gives the AOS
/// time and azimuth, the maximum elevation with its time, and the LOS time.
NoticeText PassNoticeText(const PassEvent& event);

/// What shows a desktop notice (the platform's notification service).
class DesktopNoticePort {
public:
    virtual ~DesktopNoticePort() = default;
    /// Returns at once; a notice that cannot be shown is dropped.
    virtual void ShowNotice(const NoticeText& text) = 0;
};

/// What runs the user's pass command (without a shell).
class PassCommandPort {
public:
    virtual ~PassCommandPort() = default;
    /// Starts `command` (program and arguments, as typed) with the variables
    /// added to its environment, to be stopped after `limitSeconds`, and
    /// returns at once.
    virtual void RunPassCommand(const std::string& command,
                                const std::vector<std::pair<std::string, std::string>>& environment,
                                int limitSeconds) = 0;
};

inline constexpr int kDefaultPassCommandLimit = 60;
inline constexpr int kMaxPassCommandLimit = 86400;

/// The preferences of the notices and the command.
struct PassNoticeSettings {
    bool noticeAosSoon = false; ///< a desktop notice 3 minutes before a rise
    bool noticeAos = false;     ///< a desktop notice at the rise
    std::string command;        ///< run at AOS and LOS; empty: none (Windows character set)
    int commandLimitSeconds = kDefaultPassCommandLimit; ///< the command is stopped after this

    friend bool operator==(const PassNoticeSettings&, const PassNoticeSettings&) = default;
};

/// Hands the announcement points on to the ports as the settings ask. Every
/// window that shows a satellite announces it, so the same point of the same
/// pass can come several times: only the first is handed on.
class PassNotices {
public:
    PassNotices(DesktopNoticePort& notices, PassCommandPort& commands);

    const PassNoticeSettings& Settings() const { return m_settings; }
    void SetSettings(PassNoticeSettings settings) { m_settings = std::move(settings); }

    /// Whether an announcement of this kind does anything with the settings.
    bool Wanted(PassEventKind kind) const;

    /// An announcement point of a window, at its clock's time.
    void Announce(PassEventKind kind, const OrbitModel& model, const StationInfo& station,
                  const CalendarTime& utcNow);

    /// The same with the pass already described (tests, and callers that
    /// have it).
    void Announce(const PassEvent& event);

private:
    bool Seen(const PassEvent& event);

    DesktopNoticePort& m_notices;
    PassCommandPort& m_commands;
    PassNoticeSettings m_settings;
    struct Key {
        std::string satellite;
        PassEventKind kind;
        UtcSeconds aos;
    };
    std::deque<Key> m_recent;
};

/// Announcements remembered against repeats.
inline constexpr std::size_t kRecentPassEvents = 64;

} // namespace tarvik::orbit
