#pragma once

#include "orbit/ui/DialogFrame.h"

class QCheckBox;
class QLineEdit;

namespace tarvik::orbit::ui {

/// What the schedule dialogs hand back; every field read as an integer, text
/// that does not convert giving 0.
struct ScheduleDialogValues {
    int day = 1;
    int month = 1;
    int year = 0;           ///< two digits
    int daysAhead = 1;
    int detailStep = 10;    ///< single schedule only
    bool detailed = false;  ///< single schedule only
};

/// SCHDLSINGLEDLG ("Satellite schedule") and SCHDLMULTIDLG ("Multiple
/// satellite schedule"): start date with "<" and ">" steppers, days to look
/// ahead, and for the single schedule the detailed listing.
class ScheduleDialog : public DialogFrame {
    Q_OBJECT
public:
    enum class Kind { Single, Multiple };

    /// today: the UTC date the fields start with (year with two or four digits).
    ScheduleDialog(QWidget* parent, Kind kind, int todayDay, int todayMonth, int todayYear);

    ScheduleDialogValues Values() const;
    Kind DialogKind() const { return m_kind; }

private:
    void Step(QLineEdit* field, int direction);

    Kind m_kind;
    QLineEdit* m_day = nullptr;
    QLineEdit* m_month = nullptr;
    QLineEdit* m_year = nullptr;
    QLineEdit* m_days = nullptr;
    QLineEdit* m_step = nullptr;
    QCheckBox* m_detailed = nullptr;
};

/// Integer conversion of a dialog field: surrounding blanks are ignored, any
/// other text that is not a whole number gives 0.
int DialogInteger(const QString& text);

} // namespace tarvik::orbit::ui
