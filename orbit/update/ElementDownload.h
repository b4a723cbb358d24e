#pragma once

// Fetching current element sets from the Internet: one or more URLs (OMM CSV,
// XML or JSON, or two-line sets, told apart by their content), all fetched
// whole before anything is imported, so that a failed, cut or cancelled
// download changes nothing. What comes from the network is bounded: a size
// per address, a time for the whole update and a time without any data.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "orbit/ElementImportFrame.h"
#include "orbit/transmitters/TransmitterImport.h"

namespace tarvik::orbit::update {

/// The settings keys of the URL list: "ElementUrl1", "ElementUrl2", ... in
/// TARVIK.INI, read in order until the first missing one.
inline constexpr const char* kElementUrlKeyPrefix = "ElementUrl";

/// Settings keys of the limits (TARVIK.INI): the seconds the whole update may
/// take, the seconds an address may send nothing, and the megabytes one
/// address may send. A missing value, or one below 1, keeps the default.
inline constexpr const char* kElementTimeLimitKey = "ElementTimeLimit";
inline constexpr const char* kElementIdleLimitKey = "ElementIdleLimit";
inline constexpr const char* kElementSizeLimitKey = "ElementSizeLimit";

/// The keys of the transmitter lists (SatNOGS DB JSON) the same update
/// fetches after the element sets: "TransmitterUrl1", "TransmitterUrl2", ...,
/// read in order until the first missing one. There are none by default:
/// nothing is fetched for them unless the user names them.
inline constexpr const char* kTransmitterUrlKeyPrefix = "TransmitterUrl";

/// Without keys: the amateur group of CelesTrak, as OMM CSV and as two-line sets.
QStringList DefaultElementUrls();

/// The URL list of a settings file's text (the defaults when it names none).
QStringList ElementUrlsFromSettings(std::string_view settingsText);

/// The bounds of one update.
struct DownloadLimits {
    /// Bytes one address may send (after a gzip or deflate body is unpacked):
    /// as much as an element file read from disk.
    qint64 maxBytes = qint64(kMaxElementTextBytes);
    /// The whole update, every address together.
    std::chrono::milliseconds total = std::chrono::minutes(5);
    /// An address that sends nothing for this long (no answer, or a stall).
    std::chrono::milliseconds idle = std::chrono::seconds(60);
};

/// The transmitter-list URLs of a settings file's text (none without keys).
QStringList TransmitterUrlsFromSettings(std::string_view settingsText);

/// The limits of a settings file's text (the defaults for keys it lacks).
DownloadLimits DownloadLimitsFromSettings(std::string_view settingsText);

/// Called while downloading: the URL's index, bytes received and expected
/// (-1 when the server did not say). Returns false to cancel.
using DownloadProgress = std::function<bool(int index, qint64 received, qint64 total)>;

/// The outcome of fetching every URL.
struct DownloadOutcome {
    bool ok = false;
    bool cancelled = false;
    /// Why not, naming the URL (empty when ok or cancelled).
    QString error;
    /// One body per URL, when ok.
    std::vector<QByteArray> bodies;
};

/// Fetches the URLs one after another (HTTP and HTTPS, redirects followed,
/// gzip and deflate bodies unpacked), running a local event loop. A URL that
/// answers with anything but 200, an error, a body shorter than its
/// Content-Length, a compressed body that is damaged or cut, more than
/// `limits.maxBytes`, nothing for `limits.idle`, the end of `limits.total`
/// or a cancel ends it.
DownloadOutcome DownloadAll(const QStringList& urls, const DownloadProgress& progress = {},
                            const DownloadLimits& limits = {});

/// The sets of the bodies, each read by its content. Nothing when a body
/// holds no element set, or ends in the middle of a set (an OMM cut or not
/// well formed, two-line sets whose last one lacks lines or columns: the
/// download is then not trusted): `error` says which.
std::optional<std::vector<ElementSetReading>> SetsOfDownloads(const std::vector<QByteArray>& bodies,
                                                               const QStringList& urls, QString* error);

/// The transmitters of the bodies, each a whole SatNOGS DB list. Nothing when
/// one is not (damaged, cut, no list, no entry): `error` names its URL and says why.
std::optional<std::vector<transmitters::SatnogsTransmitter>>
TransmittersOfDownloads(const std::vector<QByteArray>& bodies, const QStringList& urls, QString* error);

/// Download and import in update mode: the element sets of `urls`, then the
/// transmitter lists of `transmitterUrls` (fetched in the same run, within the
/// same limits; progress indices count the element URLs first). Nothing is
/// changed unless every URL came whole, each element URL held element sets
/// and each transmitter URL a whole transmitter list. `summary` is set when
/// the element import ran; `transmitters` when, after it had saved, the
/// transmitter import ran.
struct UpdateOutcome {
    DownloadOutcome download;
    QString error;                        ///< the download's or the contents' problem
    std::optional<ImportSummary> summary; ///< the import, when it ran
    std::optional<transmitters::TransmitterImportSummary> transmitters;
};
UpdateOutcome UpdateElementsFromInternet(const QStringList& urls, int currentYear,
                                         const InvalidSetReporter& reportInvalid, ActiveSatellite* active,
                                         const std::filesystem::path& folder, const DownloadProgress& progress = {},
                                         std::chrono::milliseconds lockWait = kDatabaseLockWait,
                                         const DownloadLimits& limits = {}, const QStringList& transmitterUrls = {});

} // namespace tarvik::orbit::update
