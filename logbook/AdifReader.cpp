#include "logbook/AdifReader.h"

#include <algorithm>

#include "platform/DosPaths.h"

namespace tarvik::logbook {

namespace {

char UpperAscii(char c)
{
    return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
}

/// True when `text` holds `upperTag` at `at`, letters in either case.
bool TagAt(std::string_view text, std::size_t at, std::string_view upperTag)
{
    if (text.size() - at < upperTag.size())
        return false;
    for (std::size_t i = 0; i < upperTag.size(); ++i)
        if (UpperAscii(text[at + i]) != upperTag[i])
            return false;
    return true;
}

std::size_t FindTag(std::string_view text, std::size_t from, std::string_view upperTag)
{
    for (std::size_t at = text.find('<', from); at != std::string_view::npos; at = text.find('<', at + 1))
        if (TagAt(text, at, upperTag))
            return at;
    return text.size();
}

void AppendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

bool IsControl(char32_t c)
{
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

// The code point of each character of the data, with U+FFFD for what is not one.
template <typename Each>
void ForEachCharacter(std::string_view data, AdifTextEncoding encoding, Each each)
{
    constexpr char32_t kInvalid = 0xFFFD;
    if (encoding == AdifTextEncoding::Cp1252) {
        for (char byte : data) {
            const std::string one(1, byte);
            std::size_t at = 0;
            const std::string utf8 = platform::dos::Cp1252ToUtf8(one);
            each(platform::dos::DecodeUtf8(utf8, at).value_or(kInvalid));
        }
        return;
    }
    for (std::size_t at = 0; at < data.size();)
        each(platform::dos::DecodeUtf8(data, at).value_or(kInvalid));
}

} // namespace

std::string_view AdifRecordView::Get(std::string_view name) const
{
    for (const AdifFieldView& f : fields)
        if (f.name == name)
            return f.data;
    return {};
}

bool AdifRecordView::Has(std::string_view name) const
{
    return std::any_of(fields.begin(), fields.end(), [&](const AdifFieldView& f) { return f.name == name; });
}

AdifReader::AdifReader(std::string_view text) : m_text(text)
{
    // A header is the text before <EOH>; a file without <EOH> has none.
    if (!m_text.empty() && m_text.front() != '<') {
        const std::size_t eoh = FindTag(m_text, 0, "<EOH>");
        if (eoh < m_text.size()) {
            m_header = m_text.substr(0, eoh);
            m_at = eoh + 5;
        }
    }
}

bool AdifReader::Next(AdifRecordView& record)
{
    record.fields.clear();
    record.damage.clear();
    bool begun = false;
    const auto damage = [&](std::string what) {
        if (record.damage.empty())
            record.damage = std::move(what);
    };
    while (m_at < m_text.size()) {
        const std::size_t open = m_text.find('<', m_at);
        if (open == std::string_view::npos) {
            m_at = m_text.size();
            break;
        }
        const std::size_t close = m_text.find('>', open + 1);
        if (close == std::string_view::npos) {
            m_at = m_text.size();
            if (m_text.find(':', open) != std::string_view::npos) {
                begun = true;
                damage("a field is cut by the end of the file");
            }
            break;
        }
        const std::string_view tag = m_text.substr(open + 1, close - open - 1);
        // A '<' in the text between fields is not a tag: look again from the next one.
        if (const std::size_t inner = tag.find('<'); inner != std::string_view::npos) {
            m_at = open + 1 + inner;
            continue;
        }
        m_at = close + 1;
        const std::size_t colon = tag.find(':');
        std::string name(tag.substr(0, colon));
        for (char& c : name)
            c = UpperAscii(c);
        if (colon == std::string_view::npos) {
            if (name == "EOR") {
                record.number = ++m_records;
                return true;
            }
            continue; // <EOH> again, or a marker of another program
        }
        const std::size_t colon2 = tag.find(':', colon + 1);
        const std::string_view lengthText =
            tag.substr(colon + 1, colon2 == std::string_view::npos ? std::string_view::npos : colon2 - colon - 1);
        if (lengthText.empty() || !std::all_of(lengthText.begin(), lengthText.end(),
                                               [](char c) { return c >= '0' && c <= '9'; }))
            continue; // not a field
        begun = true;
        std::size_t length = 0;
        bool huge = false;
        for (char c : lengthText) {
            if (length > (m_text.size() + 10) / 10) {
                huge = true;
                break;
            }
            length = length * 10 + std::size_t(c - '0');
        }
        if (huge || length > m_text.size() - m_at) {
            damage("the length of " + name + " (" + std::string(lengthText.substr(0, 20)) +
                   ") runs past the end of the file");
            continue;
        }
        if (!name.empty())
            record.fields.push_back({std::move(name), m_text.substr(m_at, length)});
        m_at += length;
    }
    if (!begun && record.fields.empty())
        return false;
    record.number = ++m_records;
    damage("the record has no <EOR>: the file ends inside it (is it cut?)");
    return true;
}

AdifTextEncoding DetectAdifEncoding(std::string_view text)
{
    bool high = false;
    for (std::size_t at = 0; at < text.size();) {
        if (static_cast<unsigned char>(text[at]) < 0x80) {
            ++at;
            continue;
        }
        high = true;
        if (platform::dos::DecodeUtf8(text, at))
            return AdifTextEncoding::Utf8;
    }
    return high ? AdifTextEncoding::Cp1252 : AdifTextEncoding::Utf8;
}

bool PlainAscii(std::string_view data)
{
    for (char c : data)
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7E)
            return false;
    return true;
}

std::string AdifToCp1252(std::string_view data, AdifTextEncoding encoding)
{
    // Most data is printable ASCII, which every form writes alike.
    if (PlainAscii(data))
        return std::string(data);
    std::string out;
    out.reserve(data.size());
    if (encoding == AdifTextEncoding::Cp1252) {
        for (char byte : data) {
            const auto b = static_cast<unsigned char>(byte);
            const bool unassigned = b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D;
            out += b < 0x20 || b == 0x7F || unassigned ? ' ' : byte;
        }
        return out;
    }
    for (std::size_t at = 0; at < data.size();) {
        const auto c = platform::dos::DecodeUtf8(data, at);
        if (!c)
            out += '?';
        else if (IsControl(*c))
            out += ' ';
        else
            out += platform::dos::Cp1252Of(*c).value_or('?');
    }
    return out;
}

std::string AdifToUtf8(std::string_view data, AdifTextEncoding encoding)
{
    if (PlainAscii(data))
        return std::string(data);
    std::string out;
    out.reserve(data.size());
    ForEachCharacter(data, encoding, [&](char32_t c) {
        if (c == 0xFFFD)
            out += '?';
        else if (IsControl(c) && c != '\t' && c != '\r' && c != '\n')
            out += ' ';
        else
            AppendUtf8(out, c);
    });
    return out;
}

bool FitsCp1252(std::string_view utf8)
{
    for (std::size_t at = 0; at < utf8.size();) {
        const auto c = platform::dos::DecodeUtf8(utf8, at);
        if (!c || !platform::dos::Cp1252Of(*c))
            return false;
    }
    return true;
}

} // namespace tarvik::logbook
