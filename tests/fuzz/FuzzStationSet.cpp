// The city and tracking-station set readers (CITY.DAT holds one set,
// TRK-STN.DAT a list of sets) on arbitrary bytes. A set or list that reads is
// sorted and unique and finds each of its names; what it writes reads back to
// the same names and writes to the same bytes again (a stored capacity below
// the count is written as the count).

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "map/StationSet.h"

namespace {

std::vector<std::string> Names(const tarvik::map::StationSet& set)
{
    std::vector<std::string> names{set.name()};
    for (const auto& item : set.items())
        names.push_back(item.name);
    return names;
}

std::vector<std::string> Names(const tarvik::map::StationSetList& list)
{
    std::vector<std::string> names;
    for (const auto& set : list.sets()) {
        const auto more = Names(set);
        names.insert(names.end(), more.begin(), more.end());
    }
    return names;
}

template <class T>
void CheckRoundTrip(const T& value)
{
    tarvik::stream::ByteWriter writer;
    try {
        value.Write(writer);
    } catch (const tarvik::stream::StreamError&) {
        return; // a value beyond Real48 cannot come from a Real48
    }
    tarvik::stream::ByteReader reader(writer.bytes());
    const T again = T::Read(reader);
    if (Names(again) != Names(value) || !reader.AtEnd())
        __builtin_trap();
    tarvik::stream::ByteWriter rewritten;
    again.Write(rewritten);
    if (rewritten.bytes() != writer.bytes())
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace tarvik;
    const std::span<const std::uint8_t> bytes(data, size);
    const auto set = map::ParseStationSet(bytes);
    if (!set.ok()) {
        if (set.error().offset() > size)
            __builtin_trap();
    } else {
        for (const auto& item : set.value().items()) {
            if (set.value().Find(item.name) != &item)
                __builtin_trap();
        }
        CheckRoundTrip(set.value());
        map::StationSet edited = set.value();
        edited.Insert({"Fuzz", 1, 2, 3});
        edited.Erase(edited.empty() ? "" : edited.items().front().name);
        CheckRoundTrip(edited);
    }
    stream::ByteReader reader(bytes);
    try {
        const auto list = map::StationSetList::Read(reader);
        for (const auto& s : list.sets()) {
            if (list.Find(s.name()) != &s)
                __builtin_trap();
        }
        CheckRoundTrip(list);
    } catch (const stream::StreamError& error) {
        if (error.offset() > size)
            __builtin_trap();
    }
    return 0;
}
