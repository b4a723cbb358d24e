#include <algorithm>
#include <atomic>
#include <optional>
#include <span>
#include <vector>

#include "orbit/OrbitModel.h"
#include "orbit/PassPrediction.h"
#include "orbit/SatelliteState.h"
#include "orbit/Schedule.h"
#include "orbit/ScheduleSkip.h"
#include "orbit/WorkerPool.h"

namespace tarvik::orbit::detail {

namespace {

constexpr std::string_view kMultiTitle = "       Multiple satellites schedule for: ";
constexpr std::string_view kMultiRule = "+----------------  AOS  ---------------- + ---- LOS ---- +";
constexpr std::string_view kMultiColumns =
    " UTC Date  Time  | Satellite       Azm   | Time    Azm   | Duration";
constexpr std::string_view kNameIndent = "       ";
constexpr std::size_t kNameListWidth = 50;
constexpr std::size_t kNameColumnWidth = 12;
/// A set search ends once more than this many hours have been summed.
constexpr int kSetSearchHours = 24;
constexpr std::string_view kLongPassDuration = " > 25:00 hrs";
constexpr int kMinutesPerDay = 1440;
/// Threads share the scan in blocks of minutes: about this many
/// satellite-minutes a block, at least an hour, at most a week. Each block
/// ends with a wait for the slowest thread, so blocks are long: on a busy
/// machine a thread can be held up for a time slice at any moment.
constexpr long kBlockSatelliteMinutes = 2000000;
constexpr long kMaxBlockMinutes = 7 * 1440;
/// How long the scanning thread waits for the others before it asks whether
/// to go on, milliseconds.
constexpr int kAskEveryMs = 5;
/// A thread takes this fraction, per thread, of the satellites still left in
/// a block at a time.
constexpr std::size_t kBatchesPerThread = 4;

std::string NameColumn(const std::string& name)
{
    std::string column = name.substr(0, kNameColumnWidth);
    column.resize(kNameColumnWidth, ' ');
    return column;
}

/// One picked satellite during the scan.
struct ScanSatellite {
    ScanSatellite(const SatelliteRecord& record, OrbitModelKind kind) : model(record, kind) {}
    OrbitModel model;
    bool inPass = false;
    /// The scan minute at which it is next evaluated: minutes in which it
    /// certainly stays below the horizon are passed over (they would only
    /// clear its in-pass flag, which is already clear), and so are minutes in
    /// which it certainly stays in view during a pass (it is in pass already).
    long nextMinute = 0;
};

/// The scan of the multiple schedule, one satellite at a time: the same steps
/// whichever thread takes them. A satellite's model is built at its first
/// step, by the thread that takes it.
class MultipleScan {
public:
    MultipleScan(const ScheduleRequest& request, std::span<const SatelliteRecord> picked, const ScanOptions& options)
        : m_station(request.station), m_format(request.dateFormat), m_options(options), m_kind(request.model),
          m_picked(picked), m_satellites(picked.size())
    {
    }

    std::size_t size() const { return m_satellites.size(); }

    /// The satellite's step at a scan minute (`day` is DayNumberOf(t)). True
    /// when it rises there: the start of its line (date, time, name,
    /// azimuth) is then in `line`.
    bool Rises(std::size_t i, long minute, const CalendarTime& t, double day, std::string& line)
    {
        std::optional<ScanSatellite>& slot = m_satellites[i];
        if (!slot)
            slot.emplace(m_picked[i], m_kind);
        ScanSatellite& sat = *slot;
        if (minute < sat.nextMinute)
            return false;
        OrbitModel& model = sat.model;
        double elevation;
        double azimuth = 0;
        if (m_options.visibilityOnly) {
            const VisibilityState v = ComputeVisibility(model, day, m_station);
            elevation = PassElevation(v);
            if (!IsVisible(elevation)) {
                Hidden(sat, minute, v, day);
                return false;
            }
            InView(sat, minute, v, day);
            if (sat.inPass)
                return false;
            azimuth = ComputeLookAngles(model, day, m_station).azimuth;
        } else {
            const SatelliteState s = ComputeSatelliteState(model, t, m_station);
            elevation = PassElevation(s);
            const VisibilityState v{s.elevation, s.rangeKm, s.heightKm};
            if (!IsVisible(elevation)) {
                Hidden(sat, minute, v, day);
                return false;
            }
            InView(sat, minute, v, day);
            if (sat.inPass)
                return false;
            azimuth = s.azimuth;
        }
        sat.inPass = true;
        line = " " + FormatReportDate(t, m_format) + "  " + FormatReportTime(t) + " | "
            + NameColumn(m_picked[i].name) + "   " + FormatAzimuth(azimuth) + " | ";
        return true;
    }

    /// The set search from the AOS step on, until the elevation is below 0 or
    /// more than 24 hours have been summed; completes the line. False when
    /// `keepGoing` said stop after one of its steps.
    template <typename KeepGoing>
    bool CompleteLine(std::size_t i, const CalendarTime& t, std::string& line, const KeepGoing& keepGoing)
    {
        OrbitModel& model = m_satellites[i]->model;
        ScanClock set(t);
        Duration duration;
        double elevation = 0;
        double azimuth = 0;
        int step = 1;
        for (;;) {
            set.Advance(step);
            duration.Add(step);
            if (m_options.visibilityOnly) {
                elevation = PassElevation(ComputeVisibility(model, set.time(), m_station));
            } else {
                const SatelliteState s = ComputeSatelliteState(model, set.time(), m_station);
                elevation = PassElevation(s);
                azimuth = s.azimuth;
            }
            if (!keepGoing())
                return false;
            if (elevation < 0 || duration.hours > kSetSearchHours)
                break;
            step = NextStep(StepRule::SetSearch, elevation);
        }
        if (m_options.visibilityOnly)
            azimuth = ComputeLookAngles(model, set.time(), m_station).azimuth;
        line += FormatReportTime(set.time()) + "  " + FormatAzimuth(azimuth) + " |  ";
        if (duration.hours > kSetSearchHours)
            line += kLongPassDuration;
        else
            line += FormatDuration(duration.hours, duration.minutes);
        return true;
    }

private:
    void Hidden(ScanSatellite& sat, long minute, const VisibilityState& v, double day) const
    {
        sat.inPass = false;
        if (m_options.passOverHiddenMinutes)
            sat.nextMinute =
                minute + 1 + HiddenMinutesAhead(sat.model, v, day - sat.model.epochDayNumber(), kMinutesPerDay);
    }

    /// Minutes in which a satellite in a pass certainly stays in view would
    /// change nothing (its in-pass flag is set): they are passed over too.
    void InView(ScanSatellite& sat, long minute, const VisibilityState& v, double day) const
    {
        if (m_options.passOverMinutesInView)
            sat.nextMinute =
                minute + 1 + VisibleMinutesAhead(sat.model, v, day - sat.model.epochDayNumber(), kMinutesPerDay);
    }

    const StationInfo& m_station;
    const DateFormat m_format;
    const ScanOptions m_options;
    const OrbitModelKind m_kind;
    const std::span<const SatelliteRecord> m_picked;
    std::vector<std::optional<ScanSatellite>> m_satellites;
};

/// Writes the pass lines, with " " and the column header again before the
/// first pass of each new day.
class PassLineWriter {
public:
    PassLineWriter(ReportWriter& out, int startDay) : m_out(out), m_headerDay(startDay) {}

    void NewDayHeader(const CalendarTime& t)
    {
        if (t.day != m_headerDay) {
            m_out.Write(" ");
            m_out.Write(kMultiColumns);
            m_headerDay = t.day;
        }
    }

private:
    ReportWriter& m_out;
    int m_headerDay;
};

/// One pass line found in a block: its minute in the block and satellite.
struct FoundPass {
    long minute;
    std::size_t satellite;
    std::string line;
    friend bool operator<(const FoundPass& a, const FoundPass& b)
    {
        return a.minute != b.minute ? a.minute < b.minute : a.satellite < b.satellite;
    }
};

/// A block of scan minutes and the passes found in it (one list for each
/// thread that scans).
struct Block {
    long start = 0; ///< scan minute of its first minute
    std::vector<CalendarTime> times;
    std::vector<double> days; ///< DayNumberOf each of the times
    std::vector<std::vector<FoundPass>> found;

    /// The next minutes of the clock, at most `minutes` of them, until the
    /// scan's end; false when there are none.
    bool Take(ScanClock& clock, long& nextStart, long minutes, int scanDays)
    {
        times.clear();
        days.clear();
        start = nextStart;
        while (static_cast<long>(times.size()) < minutes && clock.elapsedDays() < scanDays) {
            times.push_back(clock.time());
            days.push_back(DayNumberOf(clock.time()));
            clock.Advance(1);
        }
        nextStart += static_cast<long>(times.size());
        return !times.empty();
    }

    /// The block's passes in the order of a scan minute by minute: by
    /// minute, then in selection order.
    std::vector<FoundPass> Sorted()
    {
        std::vector<FoundPass> lines;
        for (auto& mine : found) {
            std::move(mine.begin(), mine.end(), std::back_inserter(lines));
            mine.clear();
        }
        std::sort(lines.begin(), lines.end());
        return lines;
    }
};

/// Satellite i through every minute of the block; false when `keepGoing`
/// said stop during a set search (the line under construction is dropped).
template <typename KeepGoing>
bool ScanThroughBlock(MultipleScan& scan, std::size_t i, Block& block, std::vector<FoundPass>& found,
                      std::string& line, const KeepGoing& keepGoing)
{
    for (std::size_t m = 0; m < block.times.size(); ++m) {
        const long minute = block.start + static_cast<long>(m);
        if (!scan.Rises(i, minute, block.times[m], block.days[m], line))
            continue;
        if (!scan.CompleteLine(i, block.times[m], line, keepGoing))
            return false;
        found.push_back({static_cast<long>(m), i, line});
    }
    return true;
}

/// Writes a block's passes; false once the report window is gone.
bool WriteBlock(ReportWriter& out, PassLineWriter& days, Block& block, const std::vector<FoundPass>& lines)
{
    for (const FoundPass& pass : lines) {
        if (!out.open())
            break;
        days.NewDayHeader(block.times[static_cast<std::size_t>(pass.minute)]);
        out.Write(pass.line);
    }
    return out.open();
}

/// Minutes in one block: about kBlockSatelliteMinutes satellite-minutes, at
/// least an hour, at most a week.
long BlockMinutes(std::size_t count, const ScanOptions& options)
{
    return options.blockMinutes > 0
        ? options.blockMinutes
        : std::clamp(kBlockSatelliteMinutes / static_cast<long>(std::max<std::size_t>(count, 1)), 60L,
                     kMaxBlockMinutes);
}

/// On the calling thread: each satellite through a whole block of minutes
/// in turn (its model stays at hand for the block, however many satellites
/// there are), then the block's lines in the order of a scan minute by
/// minute. Asks `keepGoing` after each satellite's share of a block and after
/// every step of a set search.
ScheduleOutcome ScanOnOneThread(MultipleScan& scan, const ScheduleRequest& request, ReportWriter& out,
                                const ContinueScan& keepGoing, const ScanOptions& options)
{
    const long blockMinutes = BlockMinutes(scan.size(), options);
    PassLineWriter days(out, request.start.day);
    ScanClock clock(request.start);
    long nextStart = 0;
    Block block;
    block.found.resize(1);
    std::string line;
    while (out.open() && block.Take(clock, nextStart, blockMinutes, request.days)) {
        for (std::size_t i = 0; i < scan.size(); ++i) {
            if (!ScanThroughBlock(scan, i, block, block.found[0], line, keepGoing) || !keepGoing())
                return FinishReport(out, true);
        }
        WriteBlock(out, days, block, block.Sorted());
    }
    if (!out.open())
        return ScheduleOutcome::SinkClosed;
    return FinishReport(out, false);
}

/// The threads scan a block of minutes, each taking batches of satellites
/// through the whole block; this thread then writes the block's lines in the
/// order of one thread (by minute, then selection order) while the threads
/// go on with the next block, and asks whether to go on while it waits. Each
/// satellite's steps depend only on its own earlier steps, so the lines are
/// the same.
ScheduleOutcome ScanOnThreads(MultipleScan& scan, const ScheduleRequest& request, ReportWriter& out,
                              const ContinueScan& keepGoing, int threads, const ScanOptions& options)
{
    const std::size_t count = scan.size();
    const long blockMinutes = BlockMinutes(count, options);
    // Batches shrink with what is left of the block, so that the threads
    // finish it together however the satellites' work differs.
    const std::size_t share = static_cast<std::size_t>(threads) * kBatchesPerThread;

    WorkerPool pool(threads);
    // Two blocks: the threads scan one while this thread writes the other.
    Block blocks[2];
    for (Block& b : blocks)
        b.found.resize(static_cast<std::size_t>(pool.size()));
    std::atomic<std::size_t> nextBatch{0};
    std::atomic<bool> stop{false};
    const auto notStopped = [&stop] { return !stop.load(std::memory_order_relaxed); };
    const auto start = [&](Block& block) {
        nextBatch.store(0);
        pool.Start([&](int worker) {
            std::vector<FoundPass>& mine = block.found[static_cast<std::size_t>(worker)];
            std::string line;
            for (;;) {
                std::size_t first = nextBatch.load(std::memory_order_relaxed);
                std::size_t take = 0;
                do {
                    if (first >= count || stop.load(std::memory_order_relaxed))
                        return;
                    take = std::max<std::size_t>(1, (count - first) / share);
                } while (!nextBatch.compare_exchange_weak(first, first + take, std::memory_order_relaxed));
                const std::size_t last = first + take;
                for (std::size_t i = first; i < last; ++i)
                    if (!ScanThroughBlock(scan, i, block, mine, line, notStopped))
                        return;
            }
        });
    };
    // Waits for the running block, asking whether to go on meanwhile; false
    // once told to stop (the threads are stopped and done then).
    bool goOn = true;
    const auto finish = [&] {
        while (!pool.WaitFor(kAskEveryMs)) {
            if (goOn && !keepGoing()) {
                goOn = false;
                stop.store(true);
            }
        }
        return goOn;
    };
    const auto stopThreads = [&] {
        stop.store(true);
        pool.Wait();
    };

    PassLineWriter days(out, request.start.day);
    ScanClock clock(request.start);
    long nextStart = 0;
    int current = 0;
    if (!blocks[0].Take(clock, nextStart, blockMinutes, request.days))
        return FinishReport(out, false);
    start(blocks[0]);
    for (;;) {
        if (!finish())
            return FinishReport(out, true);
        Block& done = blocks[current];
        const std::vector<FoundPass> lines = done.Sorted();
        current = 1 - current;
        const bool more = blocks[current].Take(clock, nextStart, blockMinutes, request.days);
        if (more)
            start(blocks[current]);
        if (!WriteBlock(out, days, done, lines)) {
            stopThreads();
            return ScheduleOutcome::SinkClosed;
        }
        if (!keepGoing()) {
            stopThreads();
            return FinishReport(out, true);
        }
        if (!more)
            break;
    }
    return FinishReport(out, false);
}

} // namespace

std::vector<std::string> NameListLines(std::span<const SatelliteRecord> satellites)
{
    std::vector<std::string> lines;
    std::string line(kNameIndent);
    for (std::size_t i = 0; i < satellites.size(); ++i) {
        line += satellites[i].name;
        if (i + 1 < satellites.size())
            line += ", ";
        if (line.size() > kNameListWidth) {
            lines.push_back(line);
            line = kNameIndent;
        }
    }
    lines.push_back(line);
    return lines;
}

ScheduleOutcome RunMultipleSchedule(const ScheduleRequest& request, ReportWriter& out,
                                    const ContinueScan& keepGoing, const ScanOptions& options)
{
    const std::size_t count = std::min(request.satellites.size(), options.maxSatellites);
    const std::span<const SatelliteRecord> picked(request.satellites.data(), count);

    out.Write(kMultiTitle);
    out.Write(" ");
    for (const auto& line : NameListLines(picked))
        out.Write(line);
    out.Write(" ");
    out.Write(kMultiRule);
    out.Write(kMultiColumns);

    MultipleScan scan(request, picked, options);
    const int threads = std::min<long>(request.threads > 0 ? request.threads : AllCoreThreads(),
                                       static_cast<long>(std::max<std::size_t>(count, 1)));
    if (threads <= 1)
        return ScanOnOneThread(scan, request, out, keepGoing, options);
    return ScanOnThreads(scan, request, out, keepGoing, threads, options);
}

} // namespace tarvik::orbit::detail
