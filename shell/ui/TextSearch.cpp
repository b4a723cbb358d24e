#include "shell/ui/TextSearch.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextDocument>
#include <QVBoxLayout>

#include "shell/base/ControlIds.h"

namespace tarvik::shell {
namespace {

QTextDocument::FindFlags Flags(const SearchSettings& s)
{
    return s.caseSensitive ? QTextDocument::FindCaseSensitively : QTextDocument::FindFlags();
}

} // namespace

bool FindNextMatch(QPlainTextEdit& edit, const SearchSettings& settings)
{
    if (settings.findText.isEmpty())
        return false;
    QTextCursor from = edit.textCursor();
    from.setPosition(from.selectionEnd());
    const QTextCursor found = edit.document()->find(settings.findText, from, Flags(settings));
    if (found.isNull())
        return false;
    edit.setTextCursor(found);
    return true;
}

int ReplaceMatches(QPlainTextEdit& edit, const SearchSettings& settings,
                   const std::function<PromptAnswer()>& prompt)
{
    if (settings.findText.isEmpty())
        return 0;
    QTextDocument* doc = edit.document();
    QTextCursor from = edit.textCursor();
    from.setPosition(from.selectionStart());
    int found = 0;
    QTextCursor edits(doc);
    const bool grouped = !settings.promptOnReplace;
    if (grouped)
        edits.beginEditBlock();
    for (;;) {
        QTextCursor match = doc->find(settings.findText, from, Flags(settings));
        if (match.isNull())
            break;
        ++found;
        PromptAnswer answer = PromptAnswer::Yes;
        if (settings.promptOnReplace && prompt) {
            edit.setTextCursor(match);
            edit.ensureCursorVisible();
            answer = prompt();
        }
        if (answer == PromptAnswer::Cancel)
            break;
        if (answer == PromptAnswer::Yes) {
            // The cursor ends after the inserted text: the next search starts there.
            match.insertText(settings.replaceText);
        }
        from = match;
        from.clearSelection();
        if (answer == PromptAnswer::No)
            from.setPosition(match.selectionEnd());
        edit.setTextCursor(from);
        if (!settings.allOccurrences)
            break;
    }
    if (grouped)
        edits.endEditBlock();
    return found;
}

QString NotFoundMessage(const QString& findText)
{
    return QStringLiteral("\"%1\" not found.").arg(findText.left(60));
}

SearchDialog::SearchDialog(bool replace, const SearchSettings& initial, QWidget* parent)
    : QDialog(parent), m_replace(replace)
{
    setObjectName(replace ? QStringLiteral("32529") : QStringLiteral("32528"));
    setWindowTitle(replace ? QStringLiteral("Replace") : QStringLiteral("Search"));
    auto* form = new QFormLayout;
    m_find = new QLineEdit(initial.findText);
    SetControlId(m_find, 101);
    form->addRow(QStringLiteral("&Search for:"), m_find);
    if (replace) {
        m_replaceWith = new QLineEdit(initial.replaceText);
        SetControlId(m_replaceWith, 102);
        form->addRow(QStringLiteral("&Replace with:"), m_replaceWith);
    }
    m_case = new QCheckBox(QStringLiteral("&Case Sensitive"));
    m_case->setChecked(initial.caseSensitive);
    SetControlId(m_case, 103);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_case);
    if (replace) {
        m_all = new QCheckBox(QStringLiteral("&All Occurrences"));
        m_all->setChecked(initial.allOccurrences);
        SetControlId(m_all, 104);
        m_prompt = new QCheckBox(QStringLiteral("&Prompt On Replace"));
        m_prompt->setChecked(initial.promptOnReplace);
        SetControlId(m_prompt, 105);
        layout->addWidget(m_all);
        layout->addWidget(m_prompt);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    SetControlId(buttons->button(QDialogButtonBox::Ok), 1);
    SetControlId(buttons->button(QDialogButtonBox::Cancel), 2);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto enableOk = [this, buttons] {
        buttons->button(QDialogButtonBox::Ok)->setEnabled(!m_find->text().isEmpty());
    };
    connect(m_find, &QLineEdit::textChanged, this, enableOk);
    enableOk();
    m_find->selectAll();
    m_find->setFocus();
    setMinimumWidth(340);
}

SearchSettings SearchDialog::Settings() const
{
    SearchSettings s;
    s.findText = m_find->text();
    s.caseSensitive = m_case->isChecked();
    s.isReplace = m_replace;
    if (m_replace) {
        s.replaceText = m_replaceWith->text();
        s.allOccurrences = m_all->isChecked();
        s.promptOnReplace = m_prompt->isChecked();
    }
    return s;
}

} // namespace tarvik::shell
