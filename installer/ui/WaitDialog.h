#pragma once

#include <QWidget>
#include <cstdint>

#include "installer/ui/InstallDialogs.h"

class QLabel;

namespace tarvik::installer {

/// Bar 105: the left part (the percentage of the width, inset by one pixel)
/// light grey, the rest white, the percentage and " %" centred over it.
class PercentBar : public QWidget {
    Q_OBJECT
public:
    explicit PercentBar(QWidget* parent = nullptr) : QWidget(parent) {}
    void SetPercent(int percent);
    int percent() const { return m_percent; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_percent = 0;
};

/// "WAIT": shown modelessly while files are copied. Its Cancel asks "CANCEL"
/// first; a confirmed cancel is seen by the copy at its next step.
class WaitDialog : public InstallDialog {
    Q_OBJECT
public:
    WaitDialog(const QString& caption, QWidget* parent);

    void SetFile(const QString& line, const QString& description);
    void SetDestination(const QString& destination);
    void SetProgress(std::uint64_t copied, std::uint64_t percent);
    bool cancelRequested() const { return m_cancelRequested; }
    /// Esc asks like the Cancel button; closing at the end of the copy does not.
    void reject() override
    {
        if (!m_finished)
            ButtonClicked(kIdCancel);
    }
    void Finish()
    {
        m_finished = true;
        close();
    }

protected:
    void ButtonClicked(int id) override;

private:
    QLabel* m_file;
    QLabel* m_description;
    QLabel* m_destination;
    QLabel* m_copied;
    PercentBar* m_bar;
    bool m_cancelRequested = false;
    bool m_finished = false;
};

} // namespace tarvik::installer
