#pragma once

#include <QDialog>
#include <array>

#include "orbit/PassNotice.h"
#include "orbit/Voice.h"

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QSpinBox;

namespace tarvik::shell::settings {

/// The sound options dialog "SOUNDDLG", caption "Sound Options": one check
/// box (101..108) per announcement switch.
class SoundOptionsDialog : public QDialog {
    Q_OBJECT
public:
    SoundOptionsDialog(const orbit::AnnouncementSwitches& switches, QWidget* parent = nullptr);

    /// The switches as the boxes show them: checked 1, unchecked 0.
    orbit::AnnouncementSwitches Switches() const;

    /// The desktop notices and the pass command, below the sound boxes:
    /// "Desktop notice at AOS in 3 m&inutes" (109), "Desktop notice at
    /// A&OS" (110), "Co&mmand at AOS and LOS:" (111) and "Stop it af&ter"
    /// seconds (112). The command is shown and returned as typed (Unicode).
    void SetNoticeSettings(const orbit::PassNoticeSettings& settings, const QString& command);
    orbit::PassNoticeSettings NoticeSettings() const;
    QString Command() const;

signals:
    void helpRequested();

private:
    QGroupBox* NoticeGroup();

    std::array<QCheckBox*, orbit::kSoundOptionCount> m_boxes{};
    QCheckBox* m_noticeSoon = nullptr;
    QCheckBox* m_noticeAos = nullptr;
    QLineEdit* m_command = nullptr;
    QSpinBox* m_limit = nullptr;
};

/// The value of "WelcomePhrase" for a set of switches: "1" or "0" from option 1.
const char* WelcomePhraseValue(const orbit::AnnouncementSwitches& switches);

} // namespace tarvik::shell::settings
