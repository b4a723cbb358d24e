#include "map/PassListRecord.h"

#include "orbit/SatelliteRecord.h"

namespace tarvik::map {

namespace {

constexpr std::size_t kNameCapacity = orbit::SatelliteRecord::kNameCapacity;

/// What is wrong with one value, or nothing.
const char* SourceProblem(int source)
{
    return source >= int(PassListSource::All) && source <= int(PassListSource::Map)
        ? nullptr
        : "the source is not 1 (all), 2 (chosen) or 3 (a map's)";
}
const char* FollowedProblem(int index) { return index >= -1 ? nullptr : "the followed map is below -1"; }
const char* ElevationProblem(int degrees)
{
    return degrees >= 0 && degrees <= kPassListMinElevationLimit ? nullptr
                                                                 : "the minimum elevation is not 0..90 degrees";
}
const char* LookAheadProblem(int hours)
{
    return hours >= kPassListLookAheadMin && hours <= kPassListLookAheadMax ? nullptr
                                                                           : "the look-ahead is not 1..168 hours";
}
const char* ColumnProblem(int column)
{
    return column >= 0 && column < kPassListColumnCount ? nullptr : "the sort column is not 0..10";
}
const char* OrderProblem(int order) { return order == 0 || order == 1 ? nullptr : "the sort order is not 0 or 1"; }
const char* CountProblem(PassListSource source, int count)
{
    if (count < 0 || std::size_t(count) > kPassListMaxSatellites)
        return "the satellite count is not 0..2000";
    if (source == PassListSource::All && count != 0)
        return "a list of all satellites names none";
    return nullptr;
}
const char* NameProblem(const std::string& name)
{
    return !name.empty() && name.size() <= kNameCapacity ? nullptr : "a name is not 1..30 characters";
}

} // namespace

void WritePassListRecord(stream::ByteWriter& writer, const PassListRecord& r)
{
    const auto check = [](const char* problem, const char* field) {
        if (problem)
            throw stream::StreamError(0, field, problem);
    };
    check(SourceProblem(int(r.source)), "source");
    check(FollowedProblem(r.followedMap), "followed map");
    check(ElevationProblem(r.minElevation), "minimum elevation");
    check(LookAheadProblem(r.lookAheadHours), "look-ahead");
    check(ColumnProblem(r.sortColumn), "sort column");
    check(OrderProblem(r.sortOrder), "sort order");
    check(CountProblem(r.source, int(r.names.size())), "satellite count");
    for (const std::string& name : r.names)
        check(NameProblem(name), "satellite name");
    writer.WriteI16(std::int16_t(r.source));
    writer.WriteI16(r.followedMap);
    writer.WriteI16(r.minElevation);
    writer.WriteI16(r.lookAheadHours);
    writer.WriteI16(r.sortColumn);
    writer.WriteI16(r.sortOrder);
    writer.WriteI16(std::int16_t(r.names.size()));
    for (const std::string& name : r.names)
        writer.WriteText16(name, "satellite name");
}

PassListRecord ReadPassListRecord(stream::ByteReader& reader)
{
    PassListRecord r;
    const auto field = [&reader](const char* name, const auto& problem) {
        const std::size_t at = reader.offset();
        const std::int16_t value = reader.ReadI16(name);
        if (const char* why = problem(value))
            reader.FailAt(at, name, why);
        return value;
    };
    r.source = PassListSource(field("source", SourceProblem));
    r.followedMap = field("followed map", FollowedProblem);
    r.minElevation = field("minimum elevation", ElevationProblem);
    r.lookAheadHours = field("look-ahead", LookAheadProblem);
    r.sortColumn = field("sort column", ColumnProblem);
    r.sortOrder = field("sort order", OrderProblem);
    const PassListSource source = r.source;
    const std::int16_t count = field("satellite count", [source](int n) { return CountProblem(source, n); });
    r.names.reserve(std::size_t(count));
    for (int i = 0; i < count; ++i) {
        const std::size_t at = reader.offset();
        std::string name = reader.ReadText16("satellite name");
        if (const char* why = NameProblem(name))
            reader.FailAt(at, "satellite name", why);
        r.names.push_back(std::move(name));
    }
    return r;
}

} // namespace tarvik::map
