#pragma once

// The text protocol of Hamlib's rotctld and rigctld, as a client speaks it:
// one command a line; a setting is answered "RPRT n" (0 done, else minus
// Hamlib's error code), a query by its values one a line, or "RPRT n" when
// it failed. Everything here is pure: the daemon's bytes come in, a result or
// a reason comes out, and nothing a peer sends can make a line, a reply or a
// number larger than the limits below.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarvik::platform::daemon {

/// The longest reply line taken, without its line end.
inline constexpr std::size_t kMaxLine = 256;
/// The most lines in one reply (rotctld's state is the longest we ask for).
inline constexpr std::size_t kMaxLines = 64;
/// The most bytes one reply may take, line ends included.
inline constexpr std::size_t kMaxReply = kMaxLines * (kMaxLine + 2);

inline constexpr int kRotctldPort = 4533;
inline constexpr int kRigctldPort = 4532;

struct Address {
    std::string host;
    int port = 0;
};

/// "host:port", "host", "[v6 address]:port", "[v6 address]", a bare v6
/// address, or empty (127.0.0.1); `defaultPort` where none is given. Nothing
/// with `error` set when the text is no address.
std::optional<Address> ParseAddress(std::string_view text, int defaultPort, std::string* error = nullptr);

/// What a command is answered with.
enum class ReplyKind {
    Report,      ///< a setting: "RPRT n"
    Values,      ///< a query: its value lines (or "RPRT n" on failure)
    RotatorState ///< rotctld's "\dump_state": its protocol version, then lines up to "done"
};

struct Reply {
    enum class Status {
        Partial, ///< more bytes are needed
        Done,    ///< complete and good
        Refused, ///< the daemon reported an error (`code`)
        Garbled  ///< not a reply of this kind (`why`)
    };
    Status status = Status::Partial;
    int code = 0;                   ///< Refused: the reported code, never 0
    std::vector<std::string> lines; ///< Done: the value lines (Values, RotatorState)
    std::size_t used = 0;           ///< Done, Refused: the bytes the reply took
    std::string why;                ///< Garbled: what was wrong, one line
};

/// The reply to one command, from the bytes received since it was sent.
/// `values`: the value lines a Values query has (1 or more).
Reply ParseReply(std::string_view received, ReplyKind kind, std::size_t values = 1);

/// A decimal number as a daemon writes it ("145800000", "-3.01", " 1.5e3 "),
/// blanks around it allowed; nothing for anything else, or for infinities.
std::optional<double> ParseNumber(std::string_view text);

/// `value` with six decimals and a point, whatever the locale; nothing when
/// it is not finite or too large for any device (1e15 or more).
std::optional<std::string> FormatNumber(double value);

} // namespace tarvik::platform::daemon
