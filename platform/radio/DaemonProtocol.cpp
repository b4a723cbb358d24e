#include "platform/radio/DaemonProtocol.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "stream/Text.h"

namespace tarvik::platform::daemon {

namespace {

constexpr std::string_view kBlanks = " \t";


bool IsControl(char c)
{
    const auto u = static_cast<unsigned char>(c);
    return (u < 0x20 && c != '\t') || u == 0x7f;
}

std::optional<int> ParseInteger(std::string_view text)
{
    text = stream::Trim(text);
    if (text.empty())
        return std::nullopt;
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

/// A line as it may appear in an error text: short, and it has no control
/// characters (those were refused before).
std::string Shown(std::string_view line)
{
    constexpr std::size_t kShown = 40;
    return "\"" + std::string(line.substr(0, kShown)) + (line.size() > kShown ? "...\"" : "\"");
}

/// Takes the reply's lines one by one, refusing an overlong line, control
/// characters and too many lines.
class LineReader {
public:
    explicit LineReader(std::string_view received) : m_received(received) {}

    enum class Got { Line, More, Bad };

    Got Next(std::string_view& line, std::string& why)
    {
        if (m_lines == kMaxLines) {
            why = "a reply of more than " + std::to_string(kMaxLines) + " lines";
            return Got::Bad;
        }
        const std::size_t end = m_received.find('\n', m_position);
        std::string_view text = m_received.substr(m_position, end == std::string_view::npos ? end : end - m_position);
        // The line end may be CR LF; a CR that ends what has come so far may be its first half.
        const bool cr = !text.empty() && text.back() == '\r';
        if (cr)
            text.remove_suffix(1);
        if (text.size() > kMaxLine) {
            why = "a reply line longer than " + std::to_string(kMaxLine) + " bytes";
            return Got::Bad;
        }
        if (std::any_of(text.begin(), text.end(), IsControl)) {
            why = "control characters in the reply";
            return Got::Bad;
        }
        if (end == std::string_view::npos)
            return Got::More;
        line = text;
        m_position = end + 1;
        ++m_lines;
        return Got::Line;
    }

    std::size_t Position() const { return m_position; }

private:
    std::string_view m_received;
    std::size_t m_position = 0;
    std::size_t m_lines = 0;
};

Reply Garbled(std::string why)
{
    Reply r;
    r.status = Reply::Status::Garbled;
    r.why = std::move(why);
    return r;
}

/// "RPRT n": nothing when the line is no report; Garbled in `bad` when it
/// begins as one and is not.
std::optional<int> Report(std::string_view line, std::optional<Reply>& bad)
{
    constexpr std::string_view kReport = "RPRT";
    if (line.substr(0, kReport.size()) != kReport)
        return std::nullopt;
    const std::string_view rest = line.substr(kReport.size());
    const std::optional<int> code = rest.empty() || kBlanks.find(rest.front()) == std::string_view::npos
                                        ? std::nullopt
                                        : ParseInteger(rest);
    if (!code)
        bad = Garbled("a malformed report " + Shown(line));
    return code;
}

} // namespace

std::optional<Address> ParseAddress(std::string_view text, int defaultPort, std::string* error)
{
    const auto fail = [&](const std::string& why) -> std::optional<Address> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    text = stream::Trim(text);
    std::string_view host = text, port;
    if (!text.empty() && text.front() == '[') {
        const std::size_t close = text.find(']');
        if (close == std::string_view::npos)
            return fail("no ] after the address in " + Shown(text));
        host = text.substr(1, close - 1);
        const std::string_view after = text.substr(close + 1);
        if (!after.empty()) {
            if (after.front() != ':')
                return fail("no : before the port in " + Shown(text));
            port = after.substr(1);
            if (port.empty())
                return fail("no port after : in " + Shown(text));
        }
        if (host.empty())
            return fail("no address between [ and ] in " + Shown(text));
    } else if (std::count(text.begin(), text.end(), ':') == 1) {
        const std::size_t colon = text.find(':');
        host = text.substr(0, colon);
        port = text.substr(colon + 1);
        if (port.empty())
            return fail("no port after : in " + Shown(text));
    }
    if (std::any_of(host.begin(), host.end(), [](char c) { return IsControl(c) || c == ' ' || c == '\t'; }))
        return fail("blanks or control characters in the host name " + Shown(host));
    Address address{host.empty() ? "127.0.0.1" : std::string(host), defaultPort};
    if (!port.empty()) {
        const bool digits = port.size() <= 5 && std::all_of(port.begin(), port.end(), [](char c) {
            return c >= '0' && c <= '9';
        });
        const std::optional<int> number = digits ? ParseInteger(port) : std::nullopt;
        if (!number || *number < 1 || *number > 65535)
            return fail("the port " + Shown(port) + " is no number from 1 to 65535");
        address.port = *number;
    }
    return address;
}

Reply ParseReply(std::string_view received, ReplyKind kind, std::size_t values)
{
    values = std::clamp<std::size_t>(values, 1, kMaxLines);
    LineReader reader(received);
    std::string why;
    std::string_view line;
    const auto next = [&]() -> std::optional<Reply> {
        switch (reader.Next(line, why)) {
        case LineReader::Got::Line:
            return std::nullopt;
        case LineReader::Got::More:
            return Reply{};
        case LineReader::Got::Bad:
            break;
        }
        return Garbled(why);
    };
    const auto done = [&](std::vector<std::string> lines) {
        Reply r;
        r.status = Reply::Status::Done;
        r.lines = std::move(lines);
        r.used = reader.Position();
        return r;
    };

    if (auto early = next())
        return *early;
    std::optional<Reply> bad;
    if (const std::optional<int> code = Report(line, bad)) {
        if (*code == 0) {
            if (kind == ReplyKind::Report)
                return done({});
            return Garbled("no value where one was asked for");
        }
        Reply r;
        r.status = Reply::Status::Refused;
        r.code = *code;
        r.used = reader.Position();
        return r;
    }
    if (bad)
        return *bad;
    if (kind == ReplyKind::Report)
        return Garbled("no report but " + Shown(line));

    std::vector<std::string> lines{std::string(line)};
    if (kind == ReplyKind::Values) {
        while (lines.size() < values) {
            if (auto early = next())
                return *early;
            lines.emplace_back(line);
        }
        return done(std::move(lines));
    }

    // rotctld's state: version 0 has five lines after it (model, then the
    // azimuth and elevation limits); later versions end with "done".
    const std::optional<int> version = ParseInteger(line);
    if (!version || *version < 0)
        return Garbled("no protocol version but " + Shown(line));
    for (;;) {
        if (*version == 0 && lines.size() == 6)
            return done(std::move(lines));
        if (auto early = next())
            return *early;
        if (*version > 0 && stream::Trim(line) == "done")
            return done(std::move(lines));
        lines.emplace_back(line);
    }
}

std::optional<double> ParseNumber(std::string_view text)
{
    text = stream::Trim(text);
    if (text.empty())
        return std::nullopt;
    double value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<std::string> FormatNumber(double value)
{
    if (!std::isfinite(value) || std::fabs(value) >= 1e15)
        return std::nullopt;
    char buffer[48];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6);
    if (ec != std::errc())
        return std::nullopt;
    return std::string(buffer, end);
}

} // namespace tarvik::platform::daemon
