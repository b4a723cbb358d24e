// A rotctld or rigctld reply on arbitrary bytes, read as each kind of reply:
// nothing past the limits comes out, a decided reply is decided by the bytes
// it used alone and the same however much follows, and a reply still waiting
// for bytes is shorter than a reply may be. The first byte picks the kind and
// the number of values; the rest is also read as an address and a number.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/radio/DaemonProtocol.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace tarvik::platform::daemon;
    if (size == 0)
        return 0;
    const ReplyKind kinds[] = {ReplyKind::Report, ReplyKind::Values, ReplyKind::RotatorState};
    const ReplyKind kind = kinds[data[0] % 3];
    const std::size_t values = 1 + (data[0] >> 2) % 4;
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);

    const Reply r = ParseReply(bytes, kind, values);
    switch (r.status) {
    case Reply::Status::Partial:
        if (bytes.size() >= kMaxReply || !r.lines.empty())
            __builtin_trap();
        // Fewer bytes wait too.
        if (ParseReply(bytes.substr(0, bytes.size() / 2), kind, values).status != Reply::Status::Partial)
            __builtin_trap();
        break;
    case Reply::Status::Garbled:
        if (r.why.empty() || r.why.size() > 200 || r.why.find_first_of("\r\n") != std::string_view::npos)
            __builtin_trap();
        break;
    case Reply::Status::Done:
    case Reply::Status::Refused: {
        if (r.used == 0 || r.used > bytes.size() || r.used > kMaxReply || bytes[r.used - 1] != '\n')
            __builtin_trap();
        if ((r.status == Reply::Status::Refused) != (r.code != 0))
            __builtin_trap();
        if (r.lines.size() > kMaxLines || (kind == ReplyKind::Values && r.status == Reply::Status::Done
                                           && r.lines.size() != values))
            __builtin_trap();
        for (const std::string& line : r.lines) {
            if (line.size() > kMaxLine)
                __builtin_trap();
            for (char c : line)
                if ((static_cast<unsigned char>(c) < 0x20 && c != '\t') || c == 0x7f)
                    __builtin_trap();
        }
        const Reply alone = ParseReply(bytes.substr(0, r.used), kind, values);
        if (alone.status != r.status || alone.used != r.used || alone.lines != r.lines || alone.code != r.code)
            __builtin_trap();
        break;
    }
    }

    if (const auto address = ParseAddress(bytes, kRigctldPort)) {
        if (address->host.empty() || address->port < 1 || address->port > 65535)
            __builtin_trap();
    }
    if (const auto number = ParseNumber(bytes)) {
        // A number read back after writing is the same to six decimals.
        if (const auto text = FormatNumber(*number)) {
            const auto again = ParseNumber(*text);
            if (!again || (*again - *number > 1e-6 || *number - *again > 1e-6))
                __builtin_trap();
        }
    }
    return 0;
}
