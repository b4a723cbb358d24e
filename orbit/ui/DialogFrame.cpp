/*
 * Gives a dialog its name and caption and, on request of the subclass, its row of buttons. The
 * button pointers stay null until the subclass calls AddStandardButtons with its layout.
 */
#include "orbit/ui/DialogFrame.h"

#include <QBoxLayout>
#include <QHBoxLayout>
#include <QPushButton>

#include "orbit/ui/UiSupport.h"

namespace tarvik::orbit::ui {

DialogFrame::DialogFrame(QWidget* parent, const char* resourceName, const QString& caption)
    : QDialog(parent)
{
    setObjectName(QString::fromLatin1(resourceName));
    setWindowTitle(caption);
}

void DialogFrame::AddStandardButtons(QBoxLayout* layout)
{
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    m_ok = new QPushButton(tr("OK"), this);
    m_ok->setDefault(true);
    SetControlId(m_ok, 1);
    m_cancel = new QPushButton(tr("Cancel"), this);
    SetControlId(m_cancel, 2);
    m_help = new QPushButton(tr("&?"), this);
    SetControlId(m_help, 1038);
    // Without auto-default the help button does not take Enter away from OK while it has the
    // focus.
    m_help->setAutoDefault(false);
    row->addWidget(m_ok);
    row->addWidget(m_cancel);
    row->addWidget(m_help);
    layout->addLayout(row);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_help, &QPushButton::clicked, this, &DialogFrame::helpRequested);
}

} // namespace tarvik::orbit::ui
