// The callbook files on arbitrary contents: the input is split into the three
// files (its first two bytes give the lengths of CALLS.DAT and NAMES.DAT, the
// rest is ADDRS.DAT). Searches, the logbook look-up and edit call never crash;
// add call either reports an error and leaves the three files as they were, or
// appends exactly one record to each; every search result holds the key.

#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "callbook/Callbook.h"
#include "callbook/CallbookImport.h"

using namespace tarvik::callbook;
namespace fs = std::filesystem;

namespace {

const fs::path& Dir()
{
    static const fs::path dir = [] {
        fs::path d = fs::temp_directory_path() / ("fuzz-callbook-" + std::to_string(::getpid()));
        fs::create_directories(d);
        return d;
    }();
    return dir;
}

void Write(const char* name, std::string_view bytes)
{
    std::ofstream out(Dir() / name, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
}

std::string Read(const char* name)
{
    std::ifstream in(Dir() / name, std::ios::binary);
    std::string bytes;
    char buffer[4096];
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0)
        bytes.append(buffer, std::size_t(in.gcount()));
    return bytes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    const std::string_view input(reinterpret_cast<const char*>(data) + 2, size - 2);
    const std::size_t callsLength = std::min<std::size_t>(data[0], input.size());
    const std::size_t namesLength = std::min<std::size_t>(data[1], input.size() - callsLength);
    Write(kCallsFileName, input.substr(0, callsLength));
    Write(kNamesFileName, input.substr(callsLength, namesLength));
    Write(kAddressesFileName, input.substr(callsLength + namesLength));
    const std::string key(input.substr(0, std::min<std::size_t>(2, input.size())));

    for (SearchField field : {SearchField::Call, SearchField::Name, SearchField::Address}) {
        const auto found = SearchCallbook(Dir(), field, key);
        if (!found.ok())
            continue;
        for (const CallbookEntry& e : found.value()) {
            const std::string& searched = field == SearchField::Call ? e.call : field == SearchField::Name ? e.name : e.address;
            if (searched.find(key) == std::string::npos || e.call.size() != kCallLength
                || e.name.size() != kNameLength || e.address.size() != kAddressLength)
                std::abort();
        }
    }
    (void)LookUpCallbook(Dir(), key);
    const auto edit = FindEntryForEdit(Dir(), key);
    if (edit.ok() && edit.value() && edit.value()->entry.call.compare(0, key.size(), key) != 0)
        std::abort();

    const std::string before[3] = {Read(kCallsFileName), Read(kNamesFileName), Read(kAddressesFileName)};
    const auto error = AddCallbookEntry(Dir(), "F1ZZ", "FUZZ", "NOWHERE");
    const std::string after[3] = {Read(kCallsFileName), Read(kNamesFileName), Read(kAddressesFileName)};
    const std::size_t lengths[3] = {kCallLength, kNameLength, kAddressLength};
    for (int f = 0; f < 3; ++f) {
        if (error ? after[f] != before[f]
                  : after[f].size() != before[f].size() + lengths[f] || after[f].compare(0, before[f].size(), before[f]) != 0)
            std::abort();
    }

    // The import parser on the same bytes: everything it keeps fits the records.
    const ImportedEntries imported = ParseCallbookImport(std::string_view(reinterpret_cast<const char*>(data), size));
    for (const CallbookEntry& e : imported.entries) {
        if (e.call.empty() || e.call.size() > kCallLength || e.name.size() > kNameLength
            || e.address.size() > kAddressLength)
            std::abort();
    }
    return 0;
}
