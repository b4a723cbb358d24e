#include "orbit/transmitters/SatnogsTransmitters.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QString>

#include <cmath>

#include "orbit/Sgp4TermsData.h"
#include "platform/DosPaths.h"

namespace tarvik::orbit::transmitters {

namespace {

// The longest texts kept: enough for any real description, and a hostile one
// cannot fill a menu or a line.
constexpr qsizetype kMaxDescription = 200;
constexpr qsizetype kMaxShortText = 64;

struct EntryError {
    std::string message;
};

/// A text in the Windows character set, control characters as blanks, cut to `most`.
std::string WindowsText(const QString& text, qsizetype most)
{
    QString cut = text.left(most);
    for (QChar& c : cut)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            c = QLatin1Char(' ');
    const QByteArray utf8 = cut.toUtf8();
    return platform::dos::Utf8ToCp1252(std::string_view(utf8.constData(), std::size_t(utf8.size())));
}

std::string Text(const QJsonObject& o, const char* key, qsizetype most)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isUndefined() || v.isNull())
        return {};
    if (!v.isString())
        throw EntryError{std::string("\"") + key + "\" is not a text"};
    return WindowsText(v.toString(), most);
}

bool Flag(const QJsonObject& o, const char* key, bool missing)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isUndefined() || v.isNull())
        return missing;
    if (!v.isBool())
        throw EntryError{std::string("\"") + key + "\" is neither true nor false"};
    return v.toBool();
}

double Number(const QJsonObject& o, const char* key, double most, const char* what)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isUndefined() || v.isNull())
        return 0;
    if (!v.isDouble())
        throw EntryError{std::string("\"") + key + "\" is not a number"};
    const double value = v.toDouble();
    if (!std::isfinite(value) || value < 0 || value > most)
        throw EntryError{std::string("\"") + key + "\" is not " + what};
    return value;
}

long CatalogueNumber(const QJsonObject& o)
{
    const QJsonValue v = o.value(QLatin1String("norad_cat_id"));
    if (v.isUndefined() || v.isNull())
        return 0;
    const double n = v.isDouble() ? v.toDouble() : -1;
    if (n < 1 || n > double(kMaxCatalogueNumber) || n != std::floor(n))
        throw EntryError{"\"norad_cat_id\" is not a catalogue number from 1 to 339999"};
    return long(n);
}

SatnogsTransmitter ReadEntry(const QJsonObject& o)
{
    SatnogsTransmitter entry;
    entry.catalogueNumber = CatalogueNumber(o);
    entry.alive = Flag(o, "alive", true);
    entry.status = Text(o, "status", kMaxShortText);
    Transmitter& t = entry.transmitter;
    t.uuid = Text(o, "uuid", kMaxShortText);
    t.description = Text(o, "description", kMaxDescription);
    t.type = Text(o, "type", kMaxShortText);
    const char* hz = "a frequency from 0 to 1 THz";
    t.downlinkLowHz = Number(o, "downlink_low", kMaxTransmitterHz, hz);
    t.downlinkHighHz = Number(o, "downlink_high", kMaxTransmitterHz, hz);
    t.uplinkLowHz = Number(o, "uplink_low", kMaxTransmitterHz, hz);
    t.uplinkHighHz = Number(o, "uplink_high", kMaxTransmitterHz, hz);
    t.mode = Text(o, "mode", kMaxShortText);
    t.inverting = Flag(o, "invert", false);
    t.baud = Number(o, "baud", 1e9, "a baud rate");
    // A high edge alone is the one frequency.
    if (t.downlinkLowHz == 0)
        std::swap(t.downlinkLowHz, t.downlinkHighHz);
    if (t.uplinkLowHz == 0)
        std::swap(t.uplinkLowHz, t.uplinkHighHz);
    return entry;
}

} // namespace

std::optional<std::vector<SatnogsTransmitter>> ReadSatnogsTransmitters(std::string_view text, std::string* error)
{
    const auto fail = [&](std::string message) -> std::optional<std::vector<SatnogsTransmitter>> {
        if (error)
            *error = std::move(message);
        return std::nullopt;
    };
    if (text.size() > kMaxTransmitterTextBytes)
        return fail("it is larger than any transmitter list (" + std::to_string(kMaxTransmitterTextBytes / 1024 / 1024)
                    + " MB)");
    QJsonParseError parse;
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray(text.data(), qsizetype(text.size())), &parse);
    if (parse.error != QJsonParseError::NoError)
        return fail("it is no JSON or is cut short (" + parse.errorString().toStdString() + " at byte "
                    + std::to_string(parse.offset) + ")");
    QJsonArray list;
    if (doc.isArray())
        list = doc.array();
    else if (doc.isObject() && doc.object().value(QLatin1String("results")).isArray())
        list = doc.object().value(QLatin1String("results")).toArray();
    else
        return fail("it is no list of transmitters");
    if (list.isEmpty())
        return fail("it holds no transmitters");
    std::vector<SatnogsTransmitter> entries;
    entries.reserve(std::size_t(list.size()));
    for (qsizetype i = 0; i < list.size(); ++i) {
        const QJsonValue item = list.at(i);
        const std::string where = "transmitter " + std::to_string(i + 1);
        if (!item.isObject())
            return fail(where + " is not an object");
        try {
            entries.push_back(ReadEntry(item.toObject()));
        } catch (const EntryError& e) {
            const QString uuid = item.toObject().value(QLatin1String("uuid")).toString().left(kMaxShortText);
            return fail(where + (uuid.isEmpty() ? std::string() : " (" + WindowsText(uuid, kMaxShortText) + ")")
                        + ": " + e.message);
        }
    }
    return entries;
}

} // namespace tarvik::orbit::transmitters
