// "Update elements from the Internet" against a small HTTP server that the
// test runs on 127.0.0.1 (a free port): a whole download, an HTTP error, a
// connection cut halfway, a cancel and a page without element sets. Only a
// complete download with element sets changes SATELLIT.DAT.

#include <QByteArray>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QVariant>
#include <gtest/gtest.h>

#include <filesystem>

#include "orbit/ElementImportFrame.h"
#include "orbit/SatelliteList.h"
#include "orbit/Sgp4Companion.h"
#include "orbit/update/ElementDownload.h"
#include "stream/FileIO.h"
#include "tests/support/TestSupport.h"

using namespace tarvik::orbit;
using namespace tarvik::orbit::update;
using tarvik::test::Fixture;
using tarvik::test::TempDir;

namespace {

// Given to both the update and the later load, so that the two work with the same year.
constexpr int kYear = 2026;

QByteArray FileBytes(const std::filesystem::path& path)
{
    // QByteArray copies the bytes, so the result stays good after this local buffer is gone.
    const auto bytes = tarvik::stream::ReadWholeFile(path).value();
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
}

/// Serves a few canned answers by path.
class ElementServer {
public:
    ElementServer()
    {
        // Port 0 lets the system pick a free port, which Url reads back, so runs side by side
        // don't collide. A constructor can't use ASSERT_TRUE, since that macro returns a
        // value-less result, hence EXPECT_TRUE.
        EXPECT_TRUE(m_server.listen(QHostAddress::LocalHost, 0));
        QObject::connect(&m_server, &QTcpServer::newConnection, [this] {
            // One signal may stand for several waiting connections, so the queue is emptied each
            // time.
            while (QTcpSocket* socket = m_server.nextPendingConnection())
                Serve(socket);
        });
    }
    QString Url(const char* path) const
    {
        return QStringLiteral("http://127.0.0.1:%1/%2").arg(m_server.serverPort()).arg(QLatin1String(path));
    }

private:
    void Serve(QTcpSocket* socket)
    {
        // The request is kept with its socket (a new socket may reuse a
        // deleted one's address).
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
            // A request may arrive in pieces, and each readyRead brings only the new bytes, so
            // they are joined to what came before.
            QByteArray request = socket->property("request").toByteArray() + socket->readAll();
            socket->setProperty("request", request);
            // Waits for the blank line that ends the request header. The answered mark keeps later
            // bytes on the same socket from causing a second reply.
            if (!request.contains("\r\n\r\n") || socket->property("answered").toBool())
                return;
            socket->setProperty("answered", true);
            // The second word of "GET /omm.csv HTTP/1.1" is the path. If there is none, value(1)
            // gives an empty array, which ends in the 404 branch.
            Answer(socket, request.split(' ').value(1));
        });
        // Deletion is put off to the event loop because the socket is still sending its own signal
        // at this point.
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }

    // The length is passed in apart from the body, so that an answer can promise more bytes than
    // it sends. That is how a client can tell a cut body from a whole one.
    static QByteArray Head(int status, qint64 length)
    {
        return QByteArray("HTTP/1.1 ") + QByteArray::number(status) + (status == 200 ? " OK" : " Not Found")
            + "\r\nContent-Type: text/plain\r\nConnection: close\r\nContent-Length: " + QByteArray::number(length)
            + "\r\n\r\n";
    }

    void Answer(QTcpSocket* socket, const QByteArray& path)
    {
        const auto whole = [socket](int status, const QByteArray& body) {
            socket->write(Head(status, body.size()) + body);
            // Closes only after the waiting bytes are written, unlike abort, which drops them.
            socket->disconnectFromHost();
        };
        if (path == "/omm.csv") {
            whole(200, FileBytes(Fixture("import/omm.csv")));
        } else if (path == "/sets.tle") {
            whole(200, FileBytes(Fixture("import/alpha5.tle")));
        } else if (path == "/page") {
            whole(200, "<html>no sets here</html>\r\n");
        } else if (path == "/cut") {
            const QByteArray body = FileBytes(Fixture("import/alpha5.tle"));
            socket->write(Head(200, body.size()) + body.left(body.size() / 2));
            // Pushes the half body out first, because abort throws away whatever is still in the
            // socket's write buffer.
            socket->flush();
            socket->abort(); // the connection is cut halfway
        } else if (path == "/slow") {
            // Half the body now, the rest never: only a cancel ends it.
            const QByteArray body = FileBytes(Fixture("import/omm.csv"));
            socket->write(Head(200, body.size()) + body.left(body.size() / 2));
            // The socket is left open on purpose: the client sees some bytes but neither an end
            // nor an error, so its progress callback gets the chance to cancel.
            socket->flush();
        } else {
            whole(404, "not here\r\n");
        }
    }

    QTcpServer m_server;
};

/// A database with one satellite, to see that a failed update leaves it.
struct Database {
    TempDir dir;
    Database()
    {
        SatelliteList list;
        SatelliteRecord r;
        r.name = "Old sat";
        r.elements = {18020.5, 10, 14, 98, 0.001, 90, 10, 100, 0};
        list.Insert(r);
        EXPECT_TRUE(SaveSatelliteList(list, dir.path()).ok);
        // Read after the save, so later comparisons are with the exact bytes on disk and not with
        // the record in memory.
        before = FileBytes(dir / kSatelliteFile);
    }
    // A failed update must also leave no SGP4 companion file, which would not show in the bytes of
    // the satellite file.
    bool Unchanged() const
    {
        return FileBytes(dir / kSatelliteFile) == before && !std::filesystem::exists(dir / kSgp4CompanionFile);
    }
    QByteArray before;
};

} // namespace

// Two downloads in different formats go into one import. The summary counts three sets stored from
// both together, and the callback gets the name of the one refused.
TEST(ElementUpdate, AWholeDownloadOfOmmAndTwoLineSetsIsImported)
{
    ElementServer server;
    Database db;
    std::vector<std::string> reported;
    const UpdateOutcome outcome = UpdateElementsFromInternet(
        {server.Url("omm.csv"), server.Url("sets.tle")}, kYear,
        [&](const std::string& name) { reported.push_back(name); }, nullptr, db.dir.path());
    ASSERT_TRUE(outcome.download.ok) << outcome.error.toStdString();
    ASSERT_TRUE(outcome.summary);
    EXPECT_EQ(outcome.summary->inserted, 3);
    EXPECT_EQ(reported, std::vector<std::string>{"Broken sat"});
    // Loaded from disk again, so the checks cover what was saved. The satellite that was there
    // before must still be present, as an update adds to the list.
    const SatelliteList list = LoadSatelliteList(kYear, db.dir.path());
    EXPECT_TRUE(list.Find("Old sat"));
    ASSERT_TRUE(list.Find("Newsat-1"));
    // A number above 99999 does not fit the five digits of the plain two-line format, so it shows
    // that the wider number survives the save and load.
    EXPECT_EQ(list[*list.Find("Newsat-1")].sgp4->catalogueNumber, 100001);
}

TEST(ElementUpdate, AFailedCutCancelledOrEmptyDownloadChangesNothing)
{
    ElementServer server;
    struct Case {
        const char* what;
        QStringList urls;
        bool cancel;
        const char* errorPart;
    };
    // In several cases a good URL comes first and the failure second. Nothing of the good one may
    // be stored, so the update has to have every download in hand before it touches the database.
    // The ftp address is refused for its scheme.
    const Case cases[] = {
        {"HTTP error after a good URL", {server.Url("omm.csv"), server.Url("missing")}, false, "404"},
        {"connection cut halfway", {server.Url("omm.csv"), server.Url("cut")}, false, "/cut"},
        {"cancel", {server.Url("slow")}, true, ""},
        {"no element sets", {server.Url("sets.tle"), server.Url("page")}, false, "no element sets"},
        {"not http", {QStringLiteral("ftp://127.0.0.1/x")}, false, "not an http"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new database for each case, so a change made by one can't affect the next.
        Database db;
        bool asked = false;
        const DownloadProgress progress = [&](int, qint64 received, qint64) {
            asked = true;
            // Returning false cancels. It waits for the first bytes, so the cancel falls in the
            // middle of a body and not before the download has begun.
            return !(c.cancel && received > 0);
        };
        const UpdateOutcome outcome =
            UpdateElementsFromInternet(c.urls, kYear, {}, nullptr, db.dir.path(), progress, {});
        EXPECT_FALSE(outcome.summary);
        EXPECT_TRUE(db.Unchanged());
        // A cancel is told by its own flag, so no error text is expected; the asked check proves
        // that the callback really ran.
        if (c.cancel) {
            EXPECT_TRUE(outcome.download.cancelled);
            EXPECT_TRUE(asked);
        } else {
            EXPECT_TRUE(outcome.error.contains(QLatin1String(c.errorPart), Qt::CaseInsensitive))
                << outcome.error.toStdString();
        }
    }
}

// Without any URL entry the two defaults apply; entries that are present replace them instead of
// adding to them. The blank after the equals sign is dropped. With numbers 1, 2 and 4 given, the
// one after the gap is not taken.
TEST(ElementUpdate, UrlsFromTheSettingsOrTheDefaults)
{
    EXPECT_EQ(ElementUrlsFromSettings("[Tarvik for Windows]\r\nLat= 1\r\n"), DefaultElementUrls());
    EXPECT_EQ(DefaultElementUrls().size(), 2);
    EXPECT_EQ(ElementUrlsFromSettings("[Tarvik for Windows]\r\nElementUrl1= http://a/x.csv\r\n"
                                      "ElementUrl2= http://b/y.tle\r\nElementUrl4= http://skipped\r\n"),
              (QStringList{"http://a/x.csv", "http://b/y.tle"}));
}
