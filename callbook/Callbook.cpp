#include "callbook/Callbook.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <system_error>

#include "callbook/LetterCase.h"
#include "stream/Text.h"

namespace tarvik::callbook {

namespace fs = std::filesystem;

namespace {

struct RecordFile {
    const char* name;
    std::size_t length;
};

constexpr std::array<RecordFile, 3> kFiles{{
    {kCallsFileName, kCallLength},
    {kNamesFileName, kNameLength},
    {kAddressesFileName, kAddressLength},
}};

stream::StreamError Error(const char* file, const std::string& reason, std::size_t offset = 0)
{
    return stream::StreamError(offset, file, reason);
}

std::string Reason(const char* what)
{
    return std::string(what) + " (" + std::strerror(errno) + ")";
}

/// A C stream that closes itself.
class File {
public:
    File(const fs::path& path, const char* mode) : m_file(std::fopen(path.c_str(), mode)) {}
    ~File()
    {
        if (m_file)
            std::fclose(m_file);
    }
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    explicit operator bool() const { return m_file != nullptr; }
    std::FILE* get() const { return m_file; }
    /// Closes and reports whether everything written reached the file.
    bool Close()
    {
        const int r = std::fclose(m_file);
        m_file = nullptr;
        return r == 0;
    }

private:
    std::FILE* m_file;
};

/// Reads record `index` of one file.
stream::Result<std::string> ReadRecord(const fs::path& dir, const RecordFile& f, std::size_t index)
{
    File file(dir / f.name, "rb");
    if (!file)
        return Error(f.name, Reason("cannot be opened"));
    const std::size_t offset = index * f.length;
    std::string record(f.length, ' ');
    if (std::fseek(file.get(), long(offset), SEEK_SET) != 0
        || std::fread(record.data(), 1, f.length, file.get()) != f.length)
        return Error(f.name, "record " + std::to_string(index + 1) + " is missing: the file is cut short", offset);
    return record;
}

/// Scans one file in blocks of 50 records; `visit(index, record)` returns
/// false to stop after the current block.
template <class Visit>
std::optional<stream::StreamError> ScanRecords(const fs::path& dir, const RecordFile& f, Visit visit)
{
    File file(dir / f.name, "rb");
    if (!file)
        return Error(f.name, Reason("cannot be opened"));
    std::string block(f.length * kBlockRecords, ' ');
    std::size_t index = 0;
    for (;;) {
        const std::size_t got = std::fread(block.data(), 1, block.size(), file.get());
        if (std::ferror(file.get()))
            return Error(f.name, Reason("could not be read"), index * f.length);
        const std::size_t records = got / f.length;
        bool goOn = true;
        for (std::size_t r = 0; r < records; ++r)
            goOn = visit(index + r, std::string_view(block).substr(r * f.length, f.length)) && goOn;
        index += records;
        if (!goOn || got < block.size())
            return std::nullopt;
    }
}

/// A letter that stands in a word written in capitals: a capital, or ß,
/// which has no capital of its own ("STRAßE").
bool InCapitalWord(char c)
{
    return IsCapitalLetter(c) || c == '\xDF';
}

std::optional<std::uintmax_t> FileSize(const fs::path& path)
{
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(path, ec);
    if (ec)
        return std::nullopt;
    return size;
}

} // namespace

std::size_t TypedLimit(SearchField field)
{
    return field == SearchField::Address ? 45 : 30;
}

std::size_t KeyLength(SearchField field)
{
    switch (field) {
    case SearchField::Call: return kCallLength;
    case SearchField::Name: return kNameLength;
    case SearchField::Address: return kAddressLength;
    }
    return kCallLength;
}

std::string SearchKey(SearchField field, std::string_view typed)
{
    return InCapitals(typed.substr(0, KeyLength(field)));
}

std::string PadRecord(std::string_view text, std::size_t length)
{
    std::string s(text.substr(0, length));
    s.resize(length, ' ');
    return s;
}

bool CallbookPresent(const fs::path& dir)
{
    for (const RecordFile& f : kFiles) {
        std::error_code ec;
        if (!fs::is_regular_file(dir / f.name, ec))
            return false;
    }
    return true;
}

std::string ResultLine(const CallbookEntry& entry)
{
    return entry.call + '\t' + entry.name + '\t' + entry.address;
}

std::string ResultFileName(int counter)
{
    return kResultFilePrefix + std::to_string(counter);
}

stream::Result<std::vector<CallbookEntry>> SearchCallbook(const fs::path& dir, SearchField field, std::string_view key)
{
    const std::size_t searched = field == SearchField::Call ? 0 : field == SearchField::Name ? 1 : 2;
    std::vector<std::size_t> matches;
    std::vector<std::string> found;
    if (auto error = ScanRecords(dir, kFiles[searched], [&](std::size_t index, std::string_view record) {
            if (record.find(key) != std::string_view::npos) {
                matches.push_back(index);
                found.emplace_back(record);
            }
            return true;
        }))
        return *error;
    std::vector<CallbookEntry> entries(matches.size());
    for (std::size_t f = 0; f < kFiles.size(); ++f) {
        if (f == searched)
            continue;
        if (matches.empty())
            break;
        File file(dir / kFiles[f].name, "rb");
        if (!file)
            return Error(kFiles[f].name, Reason("cannot be opened"));
        const std::size_t length = kFiles[f].length;
        for (std::size_t m = 0; m < matches.size(); ++m) {
            std::string record(length, ' ');
            const std::size_t offset = matches[m] * length;
            if (std::fseek(file.get(), long(offset), SEEK_SET) != 0
                || std::fread(record.data(), 1, length, file.get()) != length)
                return Error(kFiles[f].name,
                             "record " + std::to_string(matches[m] + 1) + " is missing: the file is cut short", offset);
            (f == 0 ? entries[m].call : f == 1 ? entries[m].name : entries[m].address) = std::move(record);
        }
    }
    for (std::size_t m = 0; m < matches.size(); ++m)
        (searched == 0 ? entries[m].call : searched == 1 ? entries[m].name : entries[m].address) = std::move(found[m]);
    return entries;
}

std::optional<stream::StreamError> WriteResultFile(const fs::path& path, const std::vector<CallbookEntry>& entries)
{
    const std::string name = path.filename().string();
    File file(path, "wb");
    if (!file)
        return Error(name.c_str(), Reason("cannot be created"));
    for (const CallbookEntry& e : entries) {
        const std::string line = ResultLine(e) + "\r\n";
        if (std::fwrite(line.data(), 1, line.size(), file.get()) != line.size())
            return Error(name.c_str(), Reason("could not be written"));
    }
    if (!file.Close())
        return Error(name.c_str(), Reason("could not be written"));
    return std::nullopt;
}

stream::Result<std::size_t> CountEntries(const fs::path& dir)
{
    std::array<std::uintmax_t, 3> counts{};
    for (std::size_t f = 0; f < kFiles.size(); ++f) {
        const auto size = FileSize(dir / kFiles[f].name);
        if (!size)
            return Error(kFiles[f].name, "cannot be opened (the file is missing)");
        if (*size % kFiles[f].length != 0)
            return Error(kFiles[f].name,
                         "its length (" + std::to_string(*size) + " bytes) is not a whole number of "
                             + std::to_string(kFiles[f].length) + "-byte records",
                         std::size_t(*size));
        counts[f] = *size / kFiles[f].length;
    }
    if (counts[0] != counts[1] || counts[0] != counts[2])
        return Error(kFiles[counts[0] != counts[1] && counts[1] == counts[2] ? 0 : counts[0] != counts[1] ? 1 : 2].name,
                     "the callbook files hold different numbers of entries (" + std::to_string(counts[0]) + " calls, "
                         + std::to_string(counts[1]) + " names, " + std::to_string(counts[2]) + " addresses)");
    return std::size_t(counts[0]);
}

std::optional<stream::StreamError> AddCallbookEntry(const fs::path& dir, std::string_view call, std::string_view name,
                                                    std::string_view address)
{
    const auto count = CountEntries(dir);
    if (!count.ok())
        return count.error();
    const std::array<std::string, 3> records{PadRecord(call, kCallLength), PadRecord(name, kNameLength),
                                             PadRecord(address, kAddressLength)};
    std::optional<stream::StreamError> failure;
    std::size_t written = 0;
    for (; written < kFiles.size(); ++written) {
        File file(dir / kFiles[written].name, "ab");
        if (!file) {
            failure = Error(kFiles[written].name, Reason("cannot be opened for writing"));
            break;
        }
        const std::string& r = records[written];
        if (std::fwrite(r.data(), 1, r.size(), file.get()) != r.size() || !file.Close()) {
            failure = Error(kFiles[written].name, Reason("could not be written"));
            ++written; // may hold part of the record
            break;
        }
    }
    if (!failure)
        return std::nullopt;
    // Back to the old lengths, so that the three files stay parallel.
    for (std::size_t f = 0; f < written; ++f) {
        std::error_code ec;
        fs::resize_file(dir / kFiles[f].name, count.value() * kFiles[f].length, ec);
    }
    return failure;
}

stream::Result<std::optional<EditMatch>> FindEntryForEdit(const fs::path& dir, std::string_view key)
{
    std::optional<std::size_t> match;
    if (auto error = ScanRecords(dir, kFiles[0], [&](std::size_t index, std::string_view record) {
            if (record.substr(0, key.size()) == key)
                match = index;
            return !match; // stop after the block that holds a match
        }))
        return *error;
    if (!match)
        return std::optional<EditMatch>{};
    EditMatch m;
    m.index = *match;
    auto call = ReadRecord(dir, kFiles[0], m.index);
    auto name = ReadRecord(dir, kFiles[1], m.index);
    auto address = ReadRecord(dir, kFiles[2], m.index);
    for (auto* r : {&call, &name, &address}) {
        if (!r->ok())
            return r->error();
    }
    m.entry = {call.value(), name.value(), address.value()};
    return std::optional<EditMatch>{m};
}

std::optional<stream::StreamError> WriteCallbookEntry(const fs::path& dir, std::size_t index, std::string_view call,
                                                      std::string_view name, std::string_view address)
{
    const auto count = CountEntries(dir);
    if (!count.ok())
        return count.error();
    if (index >= count.value())
        return Error(kCallsFileName, "entry " + std::to_string(index + 1) + " is no longer in the callbook");
    const std::array<std::string, 3> records{PadRecord(call, kCallLength), PadRecord(name, kNameLength),
                                             PadRecord(address, kAddressLength)};
    // Open all three first, so that a read-only file stops the command before anything is written.
    std::array<std::unique_ptr<File>, 3> files;
    for (std::size_t f = 0; f < kFiles.size(); ++f) {
        files[f] = std::make_unique<File>(dir / kFiles[f].name, "r+b");
        if (!*files[f])
            return Error(kFiles[f].name, Reason("cannot be opened for writing"));
    }
    for (std::size_t f = 0; f < kFiles.size(); ++f) {
        const std::string& r = records[f];
        const std::size_t offset = index * kFiles[f].length;
        if (std::fseek(files[f]->get(), long(offset), SEEK_SET) != 0
            || std::fwrite(r.data(), 1, r.size(), files[f]->get()) != r.size() || !files[f]->Close())
            return Error(kFiles[f].name, Reason("could not be written"), offset);
    }
    return std::nullopt;
}

stream::Result<std::optional<CallbookLookup>> LookUpCallbook(const fs::path& dir, std::string_view call)
{
    const std::string key = PadRecord(call.substr(0, kCallLength), kCallLength);
    std::optional<std::size_t> match;
    if (auto error = ScanRecords(dir, kFiles[0], [&](std::size_t index, std::string_view record) {
            if (record == key)
                match = index;
            return true;
        }))
        return *error;
    if (!match)
        return std::optional<CallbookLookup>{};
    auto name = ReadRecord(dir, kFiles[1], *match);
    if (!name.ok())
        return name.error();
    auto address = ReadRecord(dir, kFiles[2], *match);
    if (!address.ok())
        return address.error();
    return std::optional<CallbookLookup>{CallbookLookup{LogbookName(name.value()), LogbookLocation(address.value())}};
}

std::string LogbookName(std::string_view nameRecord)
{
    std::string_view name = stream::TrimRight(nameRecord, " ");
    const std::size_t blank = name.rfind(' ');
    if (blank != std::string_view::npos)
        name = name.substr(blank + 1);
    if (name.size() > 12)
        name = name.substr(name.size() - 12);
    std::string s(name);
    for (std::size_t i = 1; i < s.size(); ++i)
        s[i] = ToSmallLetter(s[i]);
    return s;
}

std::string LogbookLocation(std::string_view addressRecord)
{
    std::string_view address = stream::TrimRight(addressRecord, " ");
    if (address.size() > 44)
        address = address.substr(address.size() - 44);
    std::string s(address);
    for (std::size_t i = s.size() >= 2 ? s.size() - 2 : 0; i >= 1 && i < s.size(); --i) {
        if (IsCapitalLetter(s[i]) && InCapitalWord(s[i - 1]))
            s[i] = ToSmallLetter(s[i]);
    }
    return s;
}

} // namespace tarvik::callbook
