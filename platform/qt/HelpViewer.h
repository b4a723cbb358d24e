#pragma once

// The program's help: a window over HTML topics, one per help context number
// ("<number>.html"), a contents page ("contents.html") and a page on using
// the viewer ("howtouse.html"), all below one resource folder. Beside the
// topic it shows the list of topics, which the search field filters by words
// found in their text.

#include <QString>
#include <QUrl>
#include <QWidget>
#include <vector>

class QLineEdit;
class QListWidget;
class QPushButton;
class QTextBrowser;

namespace tarvik::platform {

class HelpViewer : public QWidget {
    Q_OBJECT
public:
    /// root is a resource or file folder holding the topics, e.g. ":/help".
    explicit HelpViewer(QString root = QStringLiteral(":/help"), QWidget* parent = nullptr);

    /// Shows the topic of a context number; the contents when there is none.
    void ShowTopic(int context);
    void ShowContents();
    void ShowHowToUse();
    /// Brings the window up with the search field focused.
    void ShowSearch();

    /// The context number of the topic shown, 0 for contents and other pages.
    int CurrentTopic() const;
    QUrl CurrentSource() const;
    /// The plain text of the page shown.
    QString CurrentText() const;
    /// Titles of the topics the search field lets through, in list order.
    QStringList ListedTopics() const;
    /// Sets the search words (as if typed).
    void SetSearchText(const QString& words);

private:
    struct Topic {
        QString file;
        QString title;
        QString text; ///< plain, lower case
    };
    void LoadTopics();
    void Filter(const QString& words);
    void Show(const QString& file);
    void Raise();

    QString m_root;
    std::vector<Topic> m_topics;
    QTextBrowser* m_browser = nullptr;
    QLineEdit* m_search = nullptr;
    QListWidget* m_list = nullptr;
    QPushButton* m_back = nullptr;
    QPushButton* m_forward = nullptr;
};

} // namespace tarvik::platform
