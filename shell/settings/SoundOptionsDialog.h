#pragma once

#include <QDialog>
#include <array>

#include "orbit/Voice.h"

class QCheckBox;

namespace tarvik::shell::settings {

/// The sound options dialog "SOUNDDLG", caption "Sound Options": one check
/// box (101..108) per announcement switch.
class SoundOptionsDialog : public QDialog {
    Q_OBJECT
public:
    SoundOptionsDialog(const orbit::AnnouncementSwitches& switches, QWidget* parent = nullptr);

    /// The switches as the boxes show them: checked 1, unchecked 0.
    orbit::AnnouncementSwitches Switches() const;

signals:
    void helpRequested();

private:
    std::array<QCheckBox*, orbit::kSoundOptionCount> m_boxes{};
};

/// The value of "WelcomePhrase" for a set of switches: "1" or "0" from option 1.
const char* WelcomePhraseValue(const orbit::AnnouncementSwitches& switches);

} // namespace tarvik::shell::settings
