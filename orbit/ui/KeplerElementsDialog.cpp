#include "orbit/ui/KeplerElementsDialog.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "orbit/ui/UiSupport.h"

namespace tarvik::orbit::ui {

namespace {

constexpr int kEditLength = 17;

} // namespace

KeplerElementsDialog::KeplerElementsDialog(QWidget* parent)
    : DialogFrame(parent, "PRIMARYELEMDLG", tr("Keplerian Elements"))
{
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(12);
    const int width = fontMetrics().horizontalAdvance(QLatin1Char('0')) * 19;
    for (std::size_t i = 0; i < kElementFieldCount; ++i) {
        QLineEdit* edit = MakeEdit(this, kElementFieldControls[i].id, kEditLength);
        edit->setMinimumWidth(width);
        auto* label = new QLabel(QString::fromLatin1(kElementFieldControls[i].label), this);
        label->setBuddy(edit);
        // The name across the top; the year and the nine numbers in two
        // columns of five below it.
        const int row = i == 0 ? 0 : 1 + static_cast<int>((i - 1) % 5);
        const int column = i <= 5 ? 0 : 2;
        grid->addWidget(label, row, column);
        grid->addWidget(edit, row, column + 1);
        m_edits[i] = edit;
    }
    layout->addLayout(grid);
    AddStandardButtons(layout);
}

void KeplerElementsDialog::SetTexts(const ElementFieldTexts& texts)
{
    for (std::size_t i = 0; i < kElementFieldCount; ++i)
        m_edits[i]->setText(FromCp1252(texts.*kElementFieldControls[i].text));
}

ElementFieldTexts KeplerElementsDialog::Texts() const
{
    ElementFieldTexts texts;
    for (std::size_t i = 0; i < kElementFieldCount; ++i)
        texts.*kElementFieldControls[i].text = ToCp1252(m_edits[i]->text());
    return texts;
}

void KeplerElementsDialog::SetAcceptCheck(std::function<bool(const ElementFieldTexts&)> check)
{
    m_check = std::move(check);
}

void KeplerElementsDialog::accept()
{
    if (m_check && !m_check(Texts()))
        return;
    QDialog::accept();
}

} // namespace tarvik::orbit::ui
