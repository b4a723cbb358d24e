#pragma once

#include <QDialog>
#include <QString>
#include <utility>
#include <vector>

namespace tarvik::shell {

/// The seven "System information" rows, label and value, with this
/// machine's equivalents of the values.
std::vector<std::pair<QString, QString>> SystemInformationRows();

/// "ABOUTDLG", caption "About Tarvik". Values are controls 201..207.
class AboutDialog : public QDialog {
    Q_OBJECT
public:
    explicit AboutDialog(QWidget* parent = nullptr);
};

} // namespace tarvik::shell
