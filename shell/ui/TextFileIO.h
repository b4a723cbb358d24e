#pragma once

// Reading and writing the text files of the text windows: cp1252 on disk, CR LF
// line ends, and the safe replacement of a file (new text under a temporary
// name first, the old file kept as backup where the kind asks for it).

#include <QString>
#include <QStringList>
#include <string>

namespace tarvik::shell {

/// The file's text (cp1252 decoded, CR LF and lone CR read as line breaks);
/// false in *opened when it cannot be opened (the text is then empty).
QString ReadTextFile(const QString& path, bool* opened = nullptr);

/// The stored form of a text: every line followed by CR LF, leaving out only a
/// final empty line (the one after a last line break).
std::string TextToFileBytes(const QString& text);
/// The same for lines that are already split.
std::string LinesToFileBytes(const QStringList& lines);

/// Name of the backup of a file: its last three characters replaced by "BAK"
/// ("LOGBOOK.LOG" -> "LOGBOOK.BAK").
QString BackupName(const QString& path);

/// Replaces path with bytes: they are written under a temporary name in the
/// same folder and flushed; when keepBackup is set and the file exists, the
/// old file is kept as its backup (an older backup is replaced) before the new
/// file takes the name, so that the name always has a complete file behind it
/// (stream::ReplaceFileKeepingBackup). On failure nothing of the old file is
/// lost, the temporary is removed and error says what went wrong.
bool WriteTextFileSafely(const QString& path, const std::string& bytes, bool keepBackup,
                         QString* error);

} // namespace tarvik::shell
