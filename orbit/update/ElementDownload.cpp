/*
 * Fetches element sets over HTTP and imports them in three stages: all URLs are downloaded, all
 * bodies are read, and only then does one import run. The first two stages end at their first
 * failure with an error text, so a bad second URL also leaves the first one's data unused.
 * DownloadAll blocks its caller but keeps a local event loop running, from which the progress
 * callback is called; the callback's return value decides whether the transfer goes on.
 */
#include "orbit/update/ElementDownload.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

#include "orbit/TwoLineReader.h"
#include "orbit/omm/OmmReader.h"
#include "shell/core/SettingsFile.h"

namespace tarvik::orbit::update {

QStringList DefaultElementUrls()
{
    return {QStringLiteral("https://celestrak.org/NORAD/elements/gp.php?GROUP=amateur&FORMAT=csv"),
            QStringLiteral("https://celestrak.org/NORAD/elements/gp.php?GROUP=amateur&FORMAT=tle")};
}

QStringList ElementUrlsFromSettings(std::string_view settingsText)
{
    QStringList urls;
    for (int i = 1;; ++i) {
        const std::string key = kElementUrlKeyPrefix + std::to_string(i);
        const std::string value = shell::ReadSettingValue(settingsText, key);
        // The first gap or empty value ends the list: with ElementUrl1 and ElementUrl3 set, only
        // the first is used.
        if (value == shell::kMissingValue || value.empty())
            break;
        urls.append(QString::fromLatin1(value.data(), qsizetype(value.size())).trimmed());
    }
    return urls.isEmpty() ? DefaultElementUrls() : urls;
}

DownloadOutcome DownloadAll(const QStringList& urls, const DownloadProgress& progress,
                            std::chrono::milliseconds timeout)
{
    DownloadOutcome outcome;
    QNetworkAccessManager manager;
    for (int i = 0; i < urls.size(); ++i) {
        const QUrl url(urls[i]);
        if (!url.isValid() || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https"))) {
            outcome.error = QStringLiteral("%1 is not an http or https address").arg(urls[i]);
            return outcome;
        }
        QNetworkRequest request(url);
        // Redirects are followed, except from https down to plain http.
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
        request.setTransferTimeout(static_cast<int>(timeout.count()));
        QNetworkReply* reply = manager.get(request);
        QEventLoop loop;
        bool cancelled = false;
        // The loop is the receiver of these connections, so they end with it. The lambdas hold
        // references to locals of this round, while the reply itself lives on until its deferred
        // deletion.
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        QObject::connect(reply, &QNetworkReply::downloadProgress, &loop,
                         [&, i](qint64 received, qint64 total) {
                             if (progress && !progress(i, received, total)) {
                                 cancelled = true;
                                 // Aborting makes the reply emit finished, which ends the loop
                                 // below.
                                 reply->abort();
                             }
                         });
        // The cancel button is also looked at while no data comes.
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &loop, [&, i] {
            // Nothing is read from the reply before the loop ends, so bytesAvailable is the amount
            // received so far. The poll does not know the total and passes -1.
            if (progress && !progress(i, reply->bytesAvailable(), -1)) {
                cancelled = true;
                reply->abort();
            }
        });
        poll.start(100);
        // A reply that has already finished will not emit the signal again, and the loop would
        // then wait for ever.
        if (!reply->isFinished())
            loop.exec();
        poll.stop();
        const QByteArray body = reply->readAll();
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        const QNetworkReply::NetworkError error = reply->error();
        const QString errorText = reply->errorString();
        reply->deleteLater();
        // Looked at before the error, because an aborted reply also carries a network error; a
        // cancel by the user leaves the error text empty.
        if (cancelled) {
            outcome.cancelled = true;
            return outcome;
        }
        // Without an HTTP answer the attribute is missing and converts to 0; that case falls
        // through to the network's own error text. A 404 is reported here by its number.
        if (status != 0 && status != 200) {
            outcome.error = QStringLiteral("%1: the server answered %2").arg(urls[i]).arg(status);
            return outcome;
        }
        if (error != QNetworkReply::NoError || status != 200) {
            outcome.error = QStringLiteral("%1: %2").arg(urls[i], errorText);
            return outcome;
        }
        // A cut body can still come with status 200: 5000 bytes announced and 3000 received is
        // refused. Without the header there is nothing to compare, and the body is accepted.
        if (length.isValid() && length.toLongLong() != body.size()) {
            outcome.error = QStringLiteral("%1: the download stopped after %2 of %3 bytes")
                                .arg(urls[i])
                                .arg(body.size())
                                .arg(length.toLongLong());
            return outcome;
        }
        outcome.bodies.push_back(body);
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
        if (format == omm::OmmFormat::None) {
            // Two-line reading is the fallback for whatever is not recognised as OMM; if the text
            // yields no valid set, the check below refuses it.
            sets = ReadTwoLineSets(text);
        } else {
            omm::OmmReading reading = omm::ReadOmmSets(text, format);
            if (!reading.complete) {
                if (error)
                    *error = QStringLiteral("%1: the element sets end in the middle of a set").arg(url);
                return std::nullopt;
            }
            sets = std::move(reading.sets);
        }
        // One valid set is enough for a body to count. Its invalid sets are passed on as well, so
        // they are still there when the import gets its reportInvalid callback.
        const bool any = std::any_of(sets.begin(), sets.end(), [](const ElementSetReading& s) { return s.valid; });
        if (!any) {
            if (error)
                *error = QStringLiteral("%1 holds no element sets").arg(url);
            return std::nullopt;
        }
        all.insert(all.end(), sets.begin(), sets.end());
    }
    return all;
}

UpdateOutcome UpdateElementsFromInternet(const QStringList& urls, int currentYear,
                                         const InvalidSetReporter& reportInvalid, ActiveSatellite* active,
                                         const std::filesystem::path& folder, const DownloadProgress& progress,
                                         std::chrono::milliseconds lockWait)
{
    UpdateOutcome outcome;
    outcome.download = DownloadAll(urls, progress);
    if (!outcome.download.ok) {
        outcome.error = outcome.download.error;
        return outcome;
    }
    // On failure the error text has already been written into the outcome, and the summary stays
    // empty to show that no import ran.
    const auto sets = SetsOfDownloads(outcome.download.bodies, urls, &outcome.error);
    if (!sets)
        return outcome;
    outcome.summary =
        ImportElementSets(*sets, true, ImportMode::Update, currentYear, reportInvalid, active, folder, lockWait);
    return outcome;
}

} // namespace tarvik::orbit::update
