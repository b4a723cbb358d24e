#pragma once

#include <QDialog>
#include <QString>
#include <filesystem>
#include <utility>
#include <vector>

namespace tarvik::shell {

/// The seven "System information" rows, label and value, with this
/// machine's equivalents of the values.
std::vector<std::pair<QString, QString>> SystemInformationRows();

/// The line under the product name: the version (and commit) of this build
/// and the data folder the program works in.
QString VersionAndDataFolderText(const std::filesystem::path& dataFolder);

/// "ABOUTDLG", caption "About Tarvik". Values are controls 201..207.
class AboutDialog : public QDialog {
    Q_OBJECT
public:
    explicit AboutDialog(QWidget* parent = nullptr, const std::filesystem::path& dataFolder = {});
};

} // namespace tarvik::shell
