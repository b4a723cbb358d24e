#include "orbit/update/ElementDownload.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <memory>

#include "orbit/ElementImport.h"
#include "orbit/TwoLineReader.h"
#include "orbit/omm/OmmReader.h"
#include "orbit/update/BodyDecoder.h"
#include "platform/SettingsText.h"
#include "stream/Text.h"

namespace tarvik::orbit::update {

namespace {

constexpr qint64 kMegabyte = 1024 * 1024;
constexpr qint64 kReadBufferBytes = kMegabyte;
// The largest values the limit keys take: a day, and 2 GB per address.
constexpr double kMaxLimitSeconds = 86400;
constexpr double kMaxLimitMegabytes = 2048;

/// A limit key's value, or nothing when it is missing or outside 1..`most`.
std::optional<double> LimitValue(std::string_view settingsText, const char* key, double most)
{
    const std::string text = platform::ReadSettingValue(settingsText, key);
    if (text == platform::kMissingValue)
        return std::nullopt;
    const double value = ParseElementNumber(stream::TrimRight(text)).value_or(0.0);
    if (value < 1 || value > most)
        return std::nullopt;
    return value;
}

std::chrono::milliseconds Milliseconds(double seconds)
{
    return std::chrono::milliseconds(static_cast<qint64>(seconds * 1000));
}

QString Seconds(std::chrono::milliseconds time)
{
    const double seconds = double(time.count()) / 1000;
    return QString::number(seconds, 'g', 6) + (seconds == 1 ? QStringLiteral(" second") : QStringLiteral(" seconds"));
}

QString Megabytes(qint64 bytes) { return QString::number(double(bytes) / double(kMegabyte), 'g', 6) + " MB"; }

QString Bytes(qint64 bytes) { return QString::number(bytes) + (bytes == 1 ? " byte" : " bytes"); }

/// Why a transfer was stopped from this side.
enum class Stop { None, Cancelled, TooLarge, Idle, Deadline, Damaged, Encoding };

} // namespace

QStringList DefaultElementUrls()
{
    return {QStringLiteral("https://celestrak.org/NORAD/elements/gp.php?GROUP=amateur&FORMAT=csv"),
            QStringLiteral("https://celestrak.org/NORAD/elements/gp.php?GROUP=amateur&FORMAT=tle")};
}

namespace {

/// The values of PREFIX1, PREFIX2, ... until the first missing or empty one.
QStringList NumberedUrls(std::string_view settingsText, const char* prefix)
{
    QStringList urls;
    for (int i = 1;; ++i) {
        const std::string key = prefix + std::to_string(i);
        const std::string value = platform::ReadSettingValue(settingsText, key);
        if (value == platform::kMissingValue || value.empty())
            break;
        urls.append(QString::fromLatin1(value.data(), qsizetype(value.size())).trimmed());
    }
    return urls;
}

} // namespace

QStringList ElementUrlsFromSettings(std::string_view settingsText)
{
    const QStringList urls = NumberedUrls(settingsText, kElementUrlKeyPrefix);
    return urls.isEmpty() ? DefaultElementUrls() : urls;
}

QStringList TransmitterUrlsFromSettings(std::string_view settingsText)
{
    return NumberedUrls(settingsText, kTransmitterUrlKeyPrefix);
}

DownloadLimits DownloadLimitsFromSettings(std::string_view settingsText)
{
    DownloadLimits limits;
    if (const auto seconds = LimitValue(settingsText, kElementTimeLimitKey, kMaxLimitSeconds))
        limits.total = Milliseconds(*seconds);
    if (const auto seconds = LimitValue(settingsText, kElementIdleLimitKey, kMaxLimitSeconds))
        limits.idle = Milliseconds(*seconds);
    if (const auto megabytes = LimitValue(settingsText, kElementSizeLimitKey, kMaxLimitMegabytes))
        limits.maxBytes = static_cast<qint64>(*megabytes * double(kMegabyte));
    return limits;
}

DownloadOutcome DownloadAll(const QStringList& urls, const DownloadProgress& progress, const DownloadLimits& limits)
{
    DownloadOutcome outcome;
    QNetworkAccessManager manager;
    const QDeadlineTimer deadline(limits.total);
    for (int i = 0; i < urls.size(); ++i) {
        const QString& address = urls[i];
        const QUrl url(address);
        if (!url.isValid() || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https"))) {
            outcome.error = QStringLiteral("%1 is not an http or https address").arg(address);
            return outcome;
        }
        QNetworkRequest request(url);
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
        // Asking for the encodings ourselves keeps the body as it came, so that
        // a damaged or cut compressed body is seen (Qt's own unpacking passes
        // a cut one as whole).
        request.setRawHeader("Accept-Encoding", "gzip, deflate");
        const std::unique_ptr<QNetworkReply> reply(manager.get(request));
        // Qt keeps what it read from the socket until it is taken; bounded, it
        // stops reading from a server that sends faster than the body is taken.
        reply->setReadBufferSize(kReadBufferBytes);

        Stop stop = Stop::None;
        QString stopDetail;
        std::unique_ptr<BodyDecoder> decoder;
        qint64 received = 0;
        QEventLoop loop;
        QTimer idle, overall, poll;
        idle.setSingleShot(true);
        overall.setSingleShot(true);
        const auto stopWith = [&](Stop why) {
            if (stop != Stop::None)
                return;
            stop = why;
            idle.stop();
            overall.stop();
            poll.stop();
            reply->abort();
        };
        const auto take = [&](const QByteArray& piece) {
            received += piece.size();
            if (!decoder) {
                const QByteArray coding = reply->rawHeader("Content-Encoding");
                const auto known = BodyDecoder::CodingOf(std::string_view(coding.constData(), std::size_t(coding.size())));
                if (!known) {
                    stopDetail = QString::fromLatin1(coding);
                    stopWith(Stop::Encoding);
                    return;
                }
                decoder = std::make_unique<BodyDecoder>(*known, std::size_t(limits.maxBytes));
            }
            if (!decoder->Feed(std::string_view(piece.constData(), std::size_t(piece.size()))))
                stopWith(decoder->tooLarge() ? Stop::TooLarge : Stop::Damaged);
            else if (received > limits.maxBytes)
                stopWith(Stop::TooLarge);
        };
        QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
        QObject::connect(reply.get(), &QNetworkReply::metaDataChanged, &loop, [&] {
            const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
            if (length.isValid() && length.toLongLong() > limits.maxBytes)
                stopWith(Stop::TooLarge);
        });
        QObject::connect(reply.get(), &QNetworkReply::readyRead, &loop, [&] {
            idle.start(limits.idle);
            take(reply->readAll());
        });
        QObject::connect(reply.get(), &QNetworkReply::downloadProgress, &loop,
                         [&, i](qint64 bytes, qint64 total) {
                             if (progress && stop == Stop::None && !progress(i, bytes, total))
                                 stopWith(Stop::Cancelled);
                         });
        QObject::connect(&idle, &QTimer::timeout, &loop, [&] { stopWith(Stop::Idle); });
        QObject::connect(&overall, &QTimer::timeout, &loop, [&] { stopWith(Stop::Deadline); });
        // The cancel button is also looked at while no data comes.
        QObject::connect(&poll, &QTimer::timeout, &loop, [&, i] {
            if (progress && !progress(i, received, -1))
                stopWith(Stop::Cancelled);
        });
        idle.start(limits.idle);
        overall.start(std::chrono::milliseconds(std::max<qint64>(0, deadline.remainingTime())));
        poll.start(100);
        if (!reply->isFinished())
            loop.exec();
        idle.stop();
        overall.stop();
        poll.stop();
        // What is left unread of a transfer that ended by itself.
        if (stop == Stop::None && reply->isOpen() && reply->bytesAvailable() > 0)
            take(reply->readAll());
        if (stop == Stop::None && !decoder)
            decoder = std::make_unique<BodyDecoder>(BodyDecoder::Coding::Identity, std::size_t(limits.maxBytes));

        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        switch (stop) {
        case Stop::None:
            break;
        case Stop::Cancelled:
            outcome.cancelled = true;
            return outcome;
        case Stop::TooLarge:
            outcome.error = QStringLiteral("%1 sent more than %2, far more than any element file: the download was "
                                           "stopped (the limit is %3 in TARVIK.INI)")
                                .arg(address, Megabytes(limits.maxBytes), QLatin1String(kElementSizeLimitKey));
            return outcome;
        case Stop::Idle:
            outcome.error = received == 0
                ? QStringLiteral("%1 did not answer within %2 (the limit is %3 in TARVIK.INI)")
                      .arg(address, Seconds(limits.idle), QLatin1String(kElementIdleLimitKey))
                : QStringLiteral("%1 sent nothing more for %2 after %3 (the limit is %4 in TARVIK.INI)")
                      .arg(address, Seconds(limits.idle), Bytes(received), QLatin1String(kElementIdleLimitKey));
            return outcome;
        case Stop::Deadline:
            outcome.error = QStringLiteral("%1: the update did not end within its time limit of %2 (%3 came from "
                                           "this address; the limit is %4 in TARVIK.INI)")
                                .arg(address, Seconds(limits.total), Bytes(received),
                                     QLatin1String(kElementTimeLimitKey));
            return outcome;
        case Stop::Damaged:
            outcome.error = QStringLiteral("%1: %2").arg(address, QString::fromStdString(decoder->error()));
            return outcome;
        case Stop::Encoding:
            outcome.error = QStringLiteral("%1 sent its answer in the encoding \"%2\", which this program cannot "
                                           "unpack")
                                .arg(address, stopDetail);
            return outcome;
        }
        if (status != 0 && status != 200) {
            outcome.error = QStringLiteral("%1: the server answered %2").arg(address).arg(status);
            return outcome;
        }
        if (reply->error() != QNetworkReply::NoError || status != 200) {
            outcome.error = QStringLiteral("%1: %2").arg(address, reply->errorString());
            return outcome;
        }
        if (length.isValid() && length.toLongLong() != received) {
            outcome.error = QStringLiteral("%1: the download stopped after %2 of %3 bytes")
                                .arg(address)
                                .arg(received)
                                .arg(length.toLongLong());
            return outcome;
        }
        if (!decoder->Finish()) {
            outcome.error = QStringLiteral("%1: %2").arg(address, QString::fromStdString(decoder->error()));
            return outcome;
        }
        const std::string body = decoder->TakeBody();
        outcome.bodies.emplace_back(body.data(), qsizetype(body.size()));
    }
    outcome.ok = true;
    return outcome;
}

std::optional<std::vector<ElementSetReading>> SetsOfDownloads(const std::vector<QByteArray>& bodies,
                                                               const QStringList& urls, QString* error)
{
    std::vector<ElementSetReading> all;
    for (std::size_t i = 0; i < bodies.size(); ++i) {
        const std::string_view text(bodies[i].constData(), static_cast<std::size_t>(bodies[i].size()));
        const QString url = i < std::size_t(urls.size()) ? urls[qsizetype(i)] : QString();
        const omm::OmmFormat format = omm::DetectOmmFormat(text);
        std::vector<ElementSetReading> sets;
        bool complete = true;
        if (format == omm::OmmFormat::None) {
            bool cut = false;
            sets = ReadTwoLineSets(text, &cut);
            complete = !cut;
        } else {
            omm::OmmReading reading = omm::ReadOmmSets(text, format);
            complete = reading.complete;
            sets = std::move(reading.sets);
        }
        const bool any = std::any_of(sets.begin(), sets.end(), [](const ElementSetReading& s) { return s.valid; });
        // A page of plain text is no two-line file cut short, but no element file.
        if (!complete && (format != omm::OmmFormat::None || any)) {
            if (error)
                *error = QStringLiteral("%1: the element sets end in the middle of a set").arg(url);
            return std::nullopt;
        }
        if (!any) {
            if (error)
                *error = QStringLiteral("%1 holds no element sets").arg(url);
            return std::nullopt;
        }
        all.insert(all.end(), sets.begin(), sets.end());
    }
    return all;
}

std::optional<std::vector<transmitters::SatnogsTransmitter>>
TransmittersOfDownloads(const std::vector<QByteArray>& bodies, const QStringList& urls, QString* error)
{
    std::vector<transmitters::SatnogsTransmitter> all;
    for (std::size_t i = 0; i < bodies.size(); ++i) {
        const QString url = i < std::size_t(urls.size()) ? urls[qsizetype(i)] : QString();
        std::string why;
        const auto entries = transmitters::ReadSatnogsTransmitters(
            std::string_view(bodies[i].constData(), std::size_t(bodies[i].size())), &why);
        if (!entries) {
            if (error)
                *error = QStringLiteral("%1 is no SatNOGS transmitter list: %2").arg(url, QString::fromStdString(why));
            return std::nullopt;
        }
        all.insert(all.end(), entries->begin(), entries->end());
    }
    return all;
}

UpdateOutcome UpdateElementsFromInternet(const QStringList& urls, int currentYear,
                                         const InvalidSetReporter& reportInvalid, ActiveSatellite* active,
                                         const std::filesystem::path& folder, const DownloadProgress& progress,
                                         std::chrono::milliseconds lockWait, const DownloadLimits& limits,
                                         const QStringList& transmitterUrls)
{
    UpdateOutcome outcome;
    outcome.download = DownloadAll(urls + transmitterUrls, progress, limits);
    if (!outcome.download.ok) {
        outcome.error = outcome.download.error;
        return outcome;
    }
    std::vector<QByteArray>& bodies = outcome.download.bodies;
    const std::vector<QByteArray> lists(bodies.begin() + urls.size(), bodies.end());
    bodies.resize(std::size_t(urls.size()));
    const auto sets = SetsOfDownloads(bodies, urls, &outcome.error);
    if (!sets)
        return outcome;
    const auto entries = TransmittersOfDownloads(lists, transmitterUrls, &outcome.error);
    if (!entries)
        return outcome;
    outcome.summary =
        ImportElementSets(*sets, true, ImportMode::Update, currentYear, reportInvalid, active, folder, lockWait);
    // After the element sets, so that new satellites' catalogue numbers are there to match.
    if (!transmitterUrls.isEmpty() && outcome.summary->stop == ImportStop::None && outcome.summary->save.ok)
        outcome.transmitters = transmitters::ImportTransmitterEntries(*entries, folder, lockWait);
    return outcome;
}

} // namespace tarvik::orbit::update
