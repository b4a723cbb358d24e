#pragma once

// Find, replace and find next in the edit control of a text window, with the
// "Search" and "Replace" dialogs (resources 32528 and 32529).
//
// Control numbers of the two dialogs: 101 "Search for:", 102 "Replace with:",
// 103 "Case Sensitive", 104 "All Occurrences", 105 "Prompt On Replace",
// 1 OK, 2 Cancel.

#include <QDialog>
#include <QString>
#include <functional>

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;

namespace tarvik::shell {

struct SearchSettings {
    QString findText;
    QString replaceText;
    bool caseSensitive = false;
    bool allOccurrences = false;
    bool promptOnReplace = false;
    bool isReplace = false; ///< the last search was a replacement
};

enum class PromptAnswer { Yes, No, Cancel };

/// Searches forward from the caret and selects the match; false when none.
bool FindNextMatch(QPlainTextEdit& edit, const SearchSettings& settings);

/// Replaces from the caret on. Without allOccurrences only the next match; with
/// it one forward pass to the end of the text, each search resuming after the
/// previous replacement (so a replacement that contains the search text is not
/// found again). prompt is asked before each replacement when promptOnReplace
/// is set (the match is selected): No skips it, Cancel stops. Returns the
/// number of matches found (replaced or skipped).
int ReplaceMatches(QPlainTextEdit& edit, const SearchSettings& settings,
                   const std::function<PromptAnswer()>& prompt);

/// ""%0.60s" not found." for a search text.
QString NotFoundMessage(const QString& findText);

class SearchDialog : public QDialog {
    Q_OBJECT
public:
    /// replace: the "Replace" dialog, otherwise "Search".
    SearchDialog(bool replace, const SearchSettings& initial, QWidget* parent = nullptr);
    SearchSettings Settings() const;

private:
    bool m_replace;
    QLineEdit* m_find = nullptr;
    QLineEdit* m_replaceWith = nullptr;
    QCheckBox* m_case = nullptr;
    QCheckBox* m_all = nullptr;
    QCheckBox* m_prompt = nullptr;
};

} // namespace tarvik::shell
