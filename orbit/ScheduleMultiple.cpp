#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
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
/// The scan goes in blocks of minutes, each satellite through a whole block
/// while its model is at hand: about this many satellite-minutes a block, at
/// least an hour, at most a week. The lines of a block are written once every
/// satellite is through it.
constexpr long kBlockSatelliteMinutes = 2000000;
constexpr long kMaxBlockMinutes = 7 * 1440;
/// How long the scanning thread waits for the others before it asks whether
/// to go on, milliseconds.
constexpr int kAskEveryMs = 5;
/// Chunks of satellites per thread: each chunk goes through the blocks as
/// one task; many more chunks than threads even out the work.
constexpr std::size_t kChunksPerThread = 8;
/// How many blocks a chunk may run ahead of the lines written.
constexpr std::size_t kBlocksAhead = 2;
/// One thread scans blocks of at least this many minutes.
constexpr long kOneThreadBlockMinutes = 1440;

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

/// One pass line found: its scan minute and satellite.
struct FoundPass {
    long minute;
    std::size_t satellite;
    std::string line;
    friend bool operator<(const FoundPass& a, const FoundPass& b)
    {
        return a.minute != b.minute ? a.minute < b.minute : a.satellite < b.satellite;
    }
};

/// The minutes [first, first + length) of the scan, with their times and day
/// numbers (DayNumberOf), computed once for all satellites.
struct Block {
    std::size_t first = 0, length = 0;
    std::vector<CalendarTime> times;
    std::vector<double> days;

    const CalendarTime& Time(std::size_t minute) const { return times[minute - first]; }
};

/// The scan's blocks of minutes; their times are filled in order, block by
/// block (a long scan keeps only the blocks at work).
class ScanBlocks {
public:
    ScanBlocks(const ScheduleRequest& request, long blockMinutes) : m_clock(request.start)
    {
        ScanClock count(request.start);
        std::size_t minutes = 0;
        for (; count.elapsedDays() < request.days; count.Advance(1))
            ++minutes;
        const std::size_t step = static_cast<std::size_t>(std::max(blockMinutes, 1L));
        for (std::size_t first = 0; first < minutes; first += step)
            m_blocks.push_back({first, std::min(step, minutes - first), {}, {}});
    }

    std::size_t size() const { return m_blocks.size(); }
    Block& operator[](std::size_t b) { return m_blocks[b]; }

    /// Fills the times of the blocks up to b (in order).
    void FillTo(std::size_t b)
    {
        for (; m_filled <= b && m_filled < m_blocks.size(); ++m_filled) {
            Block& block = m_blocks[m_filled];
            block.times.reserve(block.length);
            block.days.reserve(block.length);
            for (std::size_t m = 0; m < block.length; ++m) {
                block.times.push_back(m_clock.time());
                block.days.push_back(DayNumberOf(m_clock.time()));
                m_clock.Advance(1);
            }
        }
    }

    /// A block written: its times are no longer needed.
    void Release(std::size_t b)
    {
        std::vector<CalendarTime>().swap(m_blocks[b].times);
        std::vector<double>().swap(m_blocks[b].days);
    }

private:
    ScanClock m_clock;
    std::vector<Block> m_blocks;
    std::size_t m_filled = 0;
};

/// Satellite i through every minute of the block; false when `keepGoing`
/// said stop during a set search (the line under construction is dropped).
template <typename KeepGoing>
bool ScanThroughBlock(MultipleScan& scan, std::size_t i, const Block& block, std::vector<FoundPass>& found,
                      std::string& line, const KeepGoing& keepGoing)
{
    for (std::size_t k = 0; k < block.length; ++k) {
        const std::size_t m = block.first + k;
        if (!scan.Rises(i, static_cast<long>(m), block.times[k], block.days[k], line))
            continue;
        if (!scan.CompleteLine(i, block.times[k], line, keepGoing))
            return false;
        found.push_back({static_cast<long>(m), i, line});
    }
    return true;
}

/// Writes a block's passes in the order of a scan minute by minute: by
/// minute, then in selection order. False once the report window is gone.
bool WriteSorted(ReportWriter& out, PassLineWriter& days, const Block& block, std::vector<FoundPass>& lines)
{
    std::sort(lines.begin(), lines.end());
    for (const FoundPass& pass : lines) {
        if (!out.open())
            break;
        days.NewDayHeader(block.Time(static_cast<std::size_t>(pass.minute)));
        out.Write(pass.line);
    }
    lines.clear();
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
/// minute. A block is at least a day: one satellite after the other, a
/// shorter one would only fetch each model again more often. Asks
/// `keepGoing` after each satellite's share of a block and after every step
/// of a set search.
ScheduleOutcome ScanOnOneThread(MultipleScan& scan, const ScheduleRequest& request, ReportWriter& out,
                                const ContinueScan& keepGoing, const ScanOptions& options)
{
    const long blockMinutes = options.blockMinutes > 0
        ? options.blockMinutes
        : std::max(BlockMinutes(scan.size(), options), kOneThreadBlockMinutes);
    ScanBlocks blocks(request, blockMinutes);
    PassLineWriter days(out, request.start.day);
    std::vector<FoundPass> found;
    std::string line;
    for (std::size_t b = 0; b < blocks.size(); ++b) {
        blocks.FillTo(b);
        for (std::size_t i = 0; i < scan.size(); ++i) {
            if (!ScanThroughBlock(scan, i, blocks[b], found, line, keepGoing) || !keepGoing())
                return FinishReport(out, true);
        }
        if (!WriteSorted(out, days, blocks[b], found))
            return ScheduleOutcome::SinkClosed;
        blocks.Release(b);
    }
    return FinishReport(out, false);
}

/// The work of the threads: the satellites in chunks, each chunk through the
/// blocks in order. A thread takes whichever chunk is ready for its next
/// block, so no thread waits for the others at the end of a block; a chunk
/// runs at most kBlocksAhead blocks ahead of the lines written.
class ChunkQueue {
public:
    struct Task {
        std::size_t chunk = 0, block = 0;
    };

    ChunkQueue(std::size_t chunks, std::size_t blocks)
        : m_blocks(blocks), m_total(chunks * blocks), m_waiting(blocks), m_left(blocks, chunks)
    {
        for (std::size_t c = 0; c < chunks; ++c)
            m_ready.push_back({c, 0});
    }

    /// The next task, waiting for one; nothing once all are done or on stop.
    std::optional<Task> Next()
    {
        std::unique_lock lock(m_mutex);
        m_wake.wait(lock, [this] { return m_stop || !m_ready.empty() || m_started == m_total; });
        if (m_stop || m_ready.empty())
            return std::nullopt;
        const Task task = m_ready.front();
        m_ready.pop_front();
        ++m_started;
        return task;
    }

    /// A task is done: its chunk's next block becomes ready (or waits for
    /// the writer), and the block is complete once every chunk is through.
    void Done(const Task& task)
    {
        {
            std::lock_guard lock(m_mutex);
            if (task.block + 1 < m_blocks)
                Offer({task.chunk, task.block + 1});
            --m_left[task.block];
        }
        m_wake.notify_all();
    }

    /// Waits at most `milliseconds` for every chunk to be through `block`.
    bool WaitForBlock(std::size_t block, int milliseconds)
    {
        std::unique_lock lock(m_mutex);
        return m_wake.wait_for(lock, std::chrono::milliseconds(milliseconds),
                               [&] { return m_stop || m_left[block] == 0; })
            && m_left[block] == 0;
    }

    /// The lines of `block` are written: chunks may go on further.
    void Written(std::size_t block)
    {
        {
            std::lock_guard lock(m_mutex);
            m_written = block + 1;
            // One more block may be started now.
            const std::size_t allowed = m_written + kBlocksAhead - 1;
            if (allowed < m_blocks) {
                for (const Task& t : m_waiting[allowed])
                    m_ready.push_back(t);
                m_waiting[allowed].clear();
            }
        }
        m_wake.notify_all();
    }

    void Stop()
    {
        {
            std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_all();
    }

    bool stopped() const { return m_stop.load(std::memory_order_relaxed); }

private:
    void Offer(const Task& task)
    {
        if (task.block < m_written + kBlocksAhead)
            m_ready.push_back(task);
        else
            m_waiting[task.block].push_back(task);
    }
    std::mutex m_mutex;
    std::condition_variable m_wake;
    const std::size_t m_blocks;
    const std::size_t m_total; ///< tasks in all
    std::deque<Task> m_ready;
    std::vector<std::vector<Task>> m_waiting; ///< by block, until the writer is close enough
    std::vector<std::size_t> m_left;          ///< chunks not yet through each block
    std::size_t m_written = 0;
    std::size_t m_started = 0; ///< tasks handed out
    std::atomic<bool> m_stop{false};
};

/// The threads scan the satellites in chunks through the blocks of minutes
/// (ChunkQueue); this thread writes each block's lines, once every chunk is
/// through it, in the order of one thread (by minute, then selection order),
/// and asks whether to go on while it waits. Each satellite's steps depend
/// only on its own earlier steps, so the lines are the same.
ScheduleOutcome ScanOnThreads(MultipleScan& scan, const ScheduleRequest& request, ReportWriter& out,
                              const ContinueScan& keepGoing, int threads, const ScanOptions& options)
{
    const std::size_t count = scan.size();
    ScanBlocks blocks(request, BlockMinutes(count, options));
    if (blocks.size() == 0)
        return FinishReport(out, false);
    blocks.FillTo(kBlocksAhead - 1);
    const std::size_t chunks = std::min(count, static_cast<std::size_t>(threads) * kChunksPerThread);
    const auto chunkBegin = [&](std::size_t c) { return c * count / chunks; };

    ChunkQueue queue(chunks, blocks.size());
    // The passes found, by chunk, for the blocks at work: block b's in slot
    // b % slots (at most kBlocksAhead blocks are scanned while one is written).
    constexpr std::size_t slots = kBlocksAhead + 1;
    std::vector<std::vector<std::vector<FoundPass>>> found(slots, std::vector<std::vector<FoundPass>>(chunks));
    const auto notStopped = [&queue] { return !queue.stopped(); };

    WorkerPool pool(threads);
    pool.Start([&](int) {
        std::string line;
        try {
            while (const auto task = queue.Next()) {
                std::vector<FoundPass>& mine = found[task->block % slots][task->chunk];
                for (std::size_t i = chunkBegin(task->chunk); i < chunkBegin(task->chunk + 1); ++i) {
                    if (!ScanThroughBlock(scan, i, blocks[task->block], mine, line, notStopped))
                        return;
                }
                queue.Done(*task);
            }
        } catch (...) {
            // The others would wait for this chunk for ever; the pool
            // passes the failure on.
            queue.Stop();
            throw;
        }
    });
    const auto stopThreads = [&] {
        queue.Stop();
        pool.Wait();
    };

    PassLineWriter days(out, request.start.day);
    std::vector<FoundPass> lines;
    for (std::size_t b = 0; b < blocks.size(); ++b) {
        while (!queue.WaitForBlock(b, kAskEveryMs)) {
            if (queue.stopped() || !keepGoing()) {
                stopThreads();
                return FinishReport(out, true);
            }
        }
        for (auto& chunk : found[b % slots]) {
            std::move(chunk.begin(), chunk.end(), std::back_inserter(lines));
            chunk.clear();
        }
        // The times of the block the chunks may now go on to, before they may.
        blocks.FillTo(b + kBlocksAhead);
        queue.Written(b);
        const bool written = WriteSorted(out, days, blocks[b], lines);
        blocks.Release(b);
        if (!written) {
            stopThreads();
            return ScheduleOutcome::SinkClosed;
        }
        if (!keepGoing()) {
            stopThreads();
            return FinishReport(out, true);
        }
    }
    pool.Wait();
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
