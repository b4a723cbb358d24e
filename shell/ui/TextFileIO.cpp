#include "shell/ui/TextFileIO.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "shell/base/Cp1252.h"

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
    auto fail = [&](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    QSaveFile file(path);
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly))
        return fail(file.errorString());
    if (file.write(bytes.data(), qint64(bytes.size())) != qint64(bytes.size())) {
        const QString why = file.errorString();
        file.cancelWriting();
        file.commit();
        return fail(why);
    }
    QString backup;
    if (keepBackup && QFileInfo::exists(path)) {
        backup = BackupName(path);
        if (QFileInfo::exists(backup) && !QFile::remove(backup)) {
            file.cancelWriting();
            file.commit();
            return fail(QStringLiteral("The backup file %1 cannot be replaced.").arg(backup));
        }
        if (!QFile::rename(path, backup)) {
            file.cancelWriting();
            file.commit();
            return fail(QStringLiteral("The old file cannot be kept as %1.").arg(backup));
        }
    }
    if (!file.commit()) {
        const QString why = file.errorString();
        if (!backup.isEmpty() && !QFileInfo::exists(path))
            QFile::rename(backup, path);
        return fail(why);
    }
    return true;
}

} // namespace tarvik::shell
