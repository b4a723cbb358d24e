#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "orbit/CalendarTime.h"
#include "orbit/OrbitModel.h"
#include "orbit/SatelliteRecord.h"
#include "orbit/ScheduleFormat.h"
#include "orbit/StationInfo.h"

namespace tarvik::orbit {

/// The most satellites a multiple-satellite schedule takes.
inline constexpr std::size_t kMaxScheduleSatellites = 13000;

/// What a schedule report is asked for.
struct ScheduleRequest {
    enum class Kind { Single, Multiple };
    Kind kind = Kind::Single;
    /// Single: the first entry (the active satellite). Multiple: the picked
    /// satellites in selection order, at most kMaxScheduleSatellites.
    std::vector<SatelliteRecord> satellites;
    /// The station; its latitude, longitude (degrees) and height (metres) are used.
    StationInfo station;
    /// Scan start, UTC. The schedule dialogs carry the year as two digits.
    CalendarTime start;
    /// Days to look ahead: the scan ends when the scan clock reaches 00:00 UTC
    /// of the start date plus this many days. 0 or less scans nothing.
    int days = 1;
    /// Single only: list every pass step by step, `detailMinutes` apart (a step
    /// below 1 minute is taken as 1).
    bool detailed = false;
    int detailMinutes = 10;
    DateFormat dateFormat = DateFormat::DayMonthYear;
    /// Multiple only: the threads that share the satellites; 0 takes every
    /// core, 1 scans on the calling thread alone. The report is the same.
    int threads = 0;
    /// The orbit model of the satellites (SGP4 where a record carries its terms).
    OrbitModelKind model = OrbitModelKind::J2;
};

/// Receives each report line (Windows character set, no line end). Returns
/// false when the line could not be written because the report window is
/// gone; the scan then ends.
using ReportLineSink = std::function<bool(std::string_view line)>;

/// Asked after every step of the scan (and of a set search): true to go on,
/// false to abort (Esc, or the report window closed). The report window
/// dispatches one message here; the command line just says true. It is always
/// called on the thread that runs the schedule. A multiple schedule scans in
/// blocks of minutes, each satellite through a whole block: on one thread it
/// asks after each satellite's share of a block and every step of a set
/// search, on several threads every few milliseconds while the others scan,
/// and after every block of minutes it has written.
using ContinueScan = std::function<bool()>;

enum class ScheduleOutcome {
    Completed,  ///< the whole scan ran and the closing lines were written
    Aborted,    ///< the caller said stop: "      ABORTED... " and the closing lines followed
    SinkClosed, ///< a line could not be written; nothing more was written
};

/// Runs a single- or multiple-satellite schedule from start to end, writing
/// its lines to `sink` and asking `keepGoing` after each step. An empty
/// satellite list writes nothing and completes.
ScheduleOutcome RunSchedule(const ScheduleRequest& request, const ReportLineSink& sink,
                            const ContinueScan& keepGoing);

/// The scan start of the schedule dialogs: the entered day, month and year,
/// the year carried as two digits (year modulo 100), with the time of day
/// (hour, minute, second, hundredths) of `utcNow`, the PC clock in UTC.
CalendarTime ScheduleStart(int day, int month, int year, const CalendarTime& utcNow);

/// Title of the report window: the satellite's name, or
/// "Multiple satellites schedule".
std::string ScheduleWindowTitle(const ScheduleRequest& request);

namespace detail {

/// Writes lines until the sink refuses one; remembers that it did.
class ReportWriter {
public:
    explicit ReportWriter(const ReportLineSink& sink) : m_sink(sink) {}
    bool Write(std::string_view line)
    {
        if (m_open && !m_sink(line))
            m_open = false;
        return m_open;
    }
    bool open() const { return m_open; }

private:
    const ReportLineSink& m_sink;
    bool m_open = true;
};

/// The closing lines, and "      ABORTED... " before them after an abort.
ScheduleOutcome FinishReport(ReportWriter& out, bool aborted);

/// How the scans of a schedule compute their minutes. The report is the same
/// with every choice; the tests compare them.
struct ScanOptions {
    /// Pass over minutes in which a satellite certainly stays below the
    /// horizon (HiddenMinutesAhead; multiple schedule).
    bool passOverHiddenMinutes = true;
    /// Pass over minutes in which a satellite certainly stays in view during
    /// a pass (VisibleMinutesAhead; multiple schedule).
    bool passOverMinutesInView = true;
    /// Compute only the elevation (ComputeVisibility) where no line is written
    /// and the rules need no more; otherwise the full state at every step.
    bool visibilityOnly = true;
    /// Minutes in one block of the scan (each satellite goes through a whole
    /// block before the next one); 0 chooses by the number of satellites.
    long blockMinutes = 0;
    /// The most satellites the multiple schedule takes (the first ones of
    /// the request).
    std::size_t maxSatellites = kMaxScheduleSatellites;
};

ScheduleOutcome RunSingleSchedule(const ScheduleRequest& request, ReportWriter& out,
                                  const ContinueScan& keepGoing, const ScanOptions& options = {});
/// On request.threads threads (0: all cores); 1 runs on the calling thread.
ScheduleOutcome RunMultipleSchedule(const ScheduleRequest& request, ReportWriter& out,
                                    const ContinueScan& keepGoing, const ScanOptions& options = {});

/// The picked names as list lines: each starts with seven blanks; ", " follows
/// every name but the last; a line is written once longer than 50 characters.
std::vector<std::string> NameListLines(std::span<const SatelliteRecord> satellites);

} // namespace detail

} // namespace tarvik::orbit
