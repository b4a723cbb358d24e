#pragma once

#include <QDialog>

namespace tarvik::shell::settings {

/// The welcome dialog of the first start, "FIRSTTIMEDLG": caption "Tarvik",
/// the notation of the coordinates and the time zone, OK only.
class FirstTimeDialog : public QDialog {
    Q_OBJECT
public:
    explicit FirstTimeDialog(QWidget* parent = nullptr);
};

} // namespace tarvik::shell::settings
