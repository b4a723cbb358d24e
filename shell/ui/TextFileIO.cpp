#include "shell/ui/TextFileIO.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "shell/base/Cp1252.h"
#include "stream/FileIO.h"

namespace tarvik::shell {

QString ReadTextFile(const QString& path, bool* opened)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (opened)
            *opened = false;
        return {};
    }
    if (opened)
        *opened = true;
    const QByteArray bytes = file.readAll();
    QString text = FromCp1252(std::string_view(bytes.constData(), std::size_t(bytes.size())));
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

std::string LinesToFileBytes(const QStringList& lines)
{
    std::string out;
    for (const QString& line : lines) {
        out += ToCp1252(line);
        out += "\r\n";
    }
    return out;
}

std::string TextToFileBytes(const QString& text)
{
    QStringList lines = text.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();
    return LinesToFileBytes(lines);
}

QString BackupName(const QString& path)
{
    const QString name = QFileInfo(path).fileName();
    if (name.size() >= 3)
        return path.left(path.size() - 3) + QStringLiteral("BAK");
    return path + QStringLiteral(".BAK");
}

bool WriteTextFileSafely(const QString& path, const std::string& bytes, bool keepBackup,
                         QString* error)
{
    const std::filesystem::path target(path.toStdString());
    const std::span<const std::uint8_t> data(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    std::string why;
    const bool ok = keepBackup
        ? stream::ReplaceFileKeepingBackup(target, data, BackupName(path).toStdString(), &why)
        : stream::WriteFileAtomically(target, data, &why);
    if (!ok && error)
        *error = QString::fromStdString(why);
    return ok;
}

} // namespace tarvik::shell
