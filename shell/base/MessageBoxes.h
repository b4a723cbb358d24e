#pragma once

// Message boxes with a fixed caption and icon, as the program words them.
// The box is application-modal over parent. A caller inside a command has
// already paused tracking (DialogScope); a box raised from anywhere else
// should be wrapped in a TrackingPause.

#include <QString>

class QWidget;

namespace tarvik::shell {

enum class BoxIcon { None, Information, Warning, Question, Stop };
enum class BoxButtons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel };
enum class BoxResult { Ok, Cancel, Yes, No, Retry };

/// Shows a box and returns the button chosen (Cancel when closed otherwise).
/// beep sounds the warning beep first. The box's objectName is "MessageBox".
BoxResult ShowMessage(QWidget* parent, const QString& text, const QString& caption,
                      BoxIcon icon = BoxIcon::Warning, BoxButtons buttons = BoxButtons::Ok,
                      bool beep = false);

/// Caption "Error", warning icon, OK.
void ShowError(QWidget* parent, const QString& text);

} // namespace tarvik::shell
