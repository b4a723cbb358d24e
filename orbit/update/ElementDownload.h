#pragma once

// Fetching current element sets from the Internet: one or more URLs (OMM CSV,
// XML or JSON, or two-line sets, told apart by their content), all fetched
// whole before anything is imported, so that a failed, cut or cancelled
// download changes nothing.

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

namespace tarvik::orbit::update {

/// The settings keys of the URL list: "ElementUrl1", "ElementUrl2", ... in
/// TARVIK.INI, read in order until the first missing one.
inline constexpr const char* kElementUrlKeyPrefix = "ElementUrl";

/// Without keys: the amateur group of CelesTrak, as OMM CSV and as two-line sets.
QStringList DefaultElementUrls();

/// The URL list of a settings file's text (the defaults when it names none).
QStringList ElementUrlsFromSettings(std::string_view settingsText);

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

/// Fetches the URLs one after another (HTTP and HTTPS, redirects followed),
/// running a local event loop; a URL that answers with anything but 200, an
/// error, a body shorter than its Content-Length or a cancel ends it.
/// `timeout` limits each URL.
DownloadOutcome DownloadAll(const QStringList& urls, const DownloadProgress& progress = {},
                            std::chrono::milliseconds timeout = std::chrono::seconds(60));

/// The sets of the bodies, each read by its content. Nothing when a body
/// holds no element set, or an OMM body was cut (the download is then not
/// trusted): `error` says which.
std::optional<std::vector<ElementSetReading>> SetsOfDownloads(const std::vector<QByteArray>& bodies,
                                                               const QStringList& urls, QString* error);

/// Download and import in update mode. Nothing is changed unless every URL
/// came whole and held element sets. `summary` is set when an import ran.
struct UpdateOutcome {
    DownloadOutcome download;
    QString error;                        ///< the download's or the contents' problem
    std::optional<ImportSummary> summary; ///< the import, when it ran
};
UpdateOutcome UpdateElementsFromInternet(const QStringList& urls, int currentYear,
                                         const InvalidSetReporter& reportInvalid, ActiveSatellite* active,
                                         const std::filesystem::path& folder, const DownloadProgress& progress = {},
                                         std::chrono::milliseconds lockWait = kDatabaseLockWait);

} // namespace tarvik::orbit::update
