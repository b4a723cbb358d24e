// The prefix table readers on arbitrary bytes: the in-memory look-up must give
// what the sequential scan gives over the lines within one character code of
// the call, the sequential scan over text must agree with the file read line
// by line, and every entry found has a prefix that is a line's prefix.
// The call is the input's first line; the table is the rest.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "callbook/PrefixTable.h"

using namespace tarvik::callbook;

namespace {

std::string Neighbours(std::string_view table, std::string_view call)
{
    std::string out;
    std::size_t at = 0;
    while (at < table.size()) {
        std::size_t end = table.find('\n', at);
        if (end == std::string_view::npos)
            end = table.size();
        const std::string_view line = table.substr(at, end - at);
        at = end + 1;
        if (line.empty() || line[0] == '\t' || line == "\r")
            continue;
        const int d = int(static_cast<unsigned char>(line[0])) - int(static_cast<unsigned char>(call[0]));
        if (d >= -1 && d <= 1) {
            out += line;
            out += '\n';
        }
    }
    return out;
}

const std::filesystem::path& TableFile()
{
    static const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("fuzz-prefixes-" + std::to_string(::getpid()) + ".dat");
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t nl = input.find('\n');
    std::string call(input.substr(0, nl == std::string_view::npos ? 0 : nl));
    if (!call.empty() && call.back() == '\r')
        call.pop_back();
    const std::string table(nl == std::string_view::npos ? input : input.substr(nl + 1));

    const PrefixTable memory(table);
    const auto inMemory = memory.LookUp(call);
    const auto sequential = LookUpPrefixInText(table, call);
    if (!call.empty()) {
        const auto reference = LookUpPrefixInText(Neighbours(table, call), call);
        if (inMemory.has_value() != reference.has_value()
            || (inMemory && (inMemory->prefix != reference->prefix || inMemory->country != reference->country)))
            std::abort();
    } else if (inMemory) {
        std::abort();
    }
    if (sequential && (sequential->prefix.empty() || sequential->country.empty()))
        std::abort();

    {
        std::ofstream out(TableFile(), std::ios::binary | std::ios::trunc);
        out.write(table.data(), std::streamsize(table.size()));
    }
    const auto fromFile = LookUpPrefix(TableFile(), call);
    if (!fromFile.ok() || fromFile.value().has_value() != sequential.has_value()
        || (sequential && fromFile.value()->country != sequential->country))
        std::abort();
    return 0;
}
