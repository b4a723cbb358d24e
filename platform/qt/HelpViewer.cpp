/*
 * Shows HTML help pages in a text browser beside a searchable list of topics. The constructor
 * builds the widgets, then LoadTopics reads the pages into m_topics once, and Filter rebuilds the
 * list from that store at each change of the search text. List clicks and the public Show calls
 * for pages go through Show, which sets the browser's source and raises the window; the browser
 * keeps the history behind Back and Forward.
 */
#include "platform/qt/HelpViewer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QShortcut>
#include <QSplitter>
#include <QTextBrowser>
#include <QTextDocument>
#include <QVBoxLayout>
#include <algorithm>

namespace tarvik::platform {
namespace {

QString TitleOf(const QString& html, const QString& fallback)
{
    // The lazy group ends at the first closing tag, and the dot also matches line breaks, so a
    // title spread over lines is found. Without a title element the fallback is used.
    static const QRegularExpression title(QStringLiteral("<title>(.*?)</title>"),
                                          QRegularExpression::CaseInsensitiveOption
                                              | QRegularExpression::DotMatchesEverythingOption);
    const auto match = title.match(html);
    return match.hasMatch() ? match.captured(1).trimmed() : fallback;
}

} // namespace

// Qt::Window keeps the viewer a separate window even when it has a parent, which then still owns
// it.
HelpViewer::HelpViewer(QString root, QWidget* parent)
    : QWidget(parent, Qt::Window), m_root(std::move(root))
{
    setObjectName(QStringLiteral("HelpViewer"));
    setWindowTitle(QStringLiteral("Tarvik Help"));
    resize(860, 620);

    auto* contents = new QPushButton(QStringLiteral("&Contents"));
    m_back = new QPushButton(QStringLiteral("&Back"));
    m_forward = new QPushButton(QStringLiteral("&Forward"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(contents);
    buttons->addWidget(m_back);
    buttons->addWidget(m_forward);
    buttons->addStretch();

    m_search = new QLineEdit;
    m_search->setObjectName(QStringLiteral("helpSearch"));
    m_search->setPlaceholderText(QStringLiteral("Words to look for"));
    m_search->setClearButtonEnabled(true);
    m_list = new QListWidget;
    m_list->setObjectName(QStringLiteral("helpTopics"));
    auto* left = new QWidget;
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    auto* searchLabel = new QLabel(QStringLiteral("&Search for:"));
    searchLabel->setBuddy(m_search);
    leftLayout->addWidget(searchLabel);
    leftLayout->addWidget(m_search);
    leftLayout->addWidget(m_list);

    m_browser = new QTextBrowser;
    m_browser->setObjectName(QStringLiteral("helpBrowser"));
    m_browser->setOpenLinks(true);
    // Pages are named relative to the root, as in "12.html"; the browser finds them through this
    // search path.
    m_browser->setSearchPaths({m_root});

    auto* split = new QSplitter;
    split->addWidget(left);
    split->addWidget(m_browser);
    split->setStretchFactor(1, 1);
    split->setSizes({260, 600});

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(split);

    connect(contents, &QPushButton::clicked, this, &HelpViewer::ShowContents);
    connect(m_back, &QPushButton::clicked, m_browser, &QTextBrowser::backward);
    connect(m_forward, &QPushButton::clicked, m_browser, &QTextBrowser::forward);
    // The browser reports when its history can move either way, so the buttons need no bookkeeping
    // here. They start disabled below because no page has been shown yet.
    connect(m_browser, &QTextBrowser::backwardAvailable, m_back, &QWidget::setEnabled);
    connect(m_browser, &QTextBrowser::forwardAvailable, m_forward, &QWidget::setEnabled);
    connect(m_search, &QLineEdit::textChanged, this, &HelpViewer::Filter);
    connect(m_list, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) { Show(item->data(Qt::UserRole).toString()); });
    // A single click opens a topic; itemActivated above also covers the keyboard.
    connect(m_list, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { Show(item->data(Qt::UserRole).toString()); });
    auto* close = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(close, &QShortcut::activated, this, &QWidget::close);
    m_back->setEnabled(false);
    m_forward->setEnabled(false);

    // The topics must be loaded before the first Filter, which lists them all because it gets no
    // words.
    LoadTopics();
    Filter({});
}

void HelpViewer::LoadTopics()
{
    const QDir dir(m_root);
    for (const QString& file : dir.entryList({QStringLiteral("*.html")}, QDir::Files, QDir::Name)) {
        QFile f(dir.filePath(file));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QString html = QString::fromUtf8(f.readAll());
        // Passing the page through a document strips the markup, so a search does not hit tag
        // names. The text is stored in lower case to match the lowered search words.
        QTextDocument doc;
        doc.setHtml(html);
        m_topics.push_back({file, TitleOf(html, file), doc.toPlainText().toLower()});
    }
    // Contents first, then the topics in number order, the rest after.
    std::stable_sort(m_topics.begin(), m_topics.end(), [](const Topic& a, const Topic& b) {
        // Only the contents page has rank 0; the stable sort leaves the others in the name order
        // entryList gave them.
        auto rank = [](const Topic& t) { return t.file == QLatin1String("contents.html") ? 0 : 1; };
        return rank(a) < rank(b);
    });
}

void HelpViewer::Filter(const QString& words)
{
    // Every word must occur in the text or the title, in any order and also inside longer words:
    // "map" finds "bitmap". Blanks alone give no parts, and all_of over none is true, so the full
    // list returns.
    const QStringList parts = words.toLower().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    m_list->clear();
    for (const Topic& topic : m_topics) {
        const bool all = std::all_of(parts.begin(), parts.end(), [&](const QString& w) {
            return topic.text.contains(w) || topic.title.toLower().contains(w);
        });
        if (!all)
            continue;
        auto* item = new QListWidgetItem(topic.title, m_list);
        // The list shows the title; the file name travels with the item for the click handlers to
        // pass to Show.
        item->setData(Qt::UserRole, topic.file);
    }
}

void HelpViewer::Show(const QString& file)
{
    m_browser->setSource(QUrl(file));
    Raise();
}

void HelpViewer::Raise()
{
    show();
    raise();
    activateWindow();
}

// Context 12 looks for 12.html below the root. The check comes first so that an unknown number
// opens the contents instead of a missing page.
void HelpViewer::ShowTopic(int context)
{
    const QString file = QStringLiteral("%1.html").arg(context);
    if (QFile::exists(QDir(m_root).filePath(file)))
        Show(file);
    else
        ShowContents();
}

void HelpViewer::ShowContents()
{
    Show(QStringLiteral("contents.html"));
}

void HelpViewer::ShowHowToUse()
{
    Show(QStringLiteral("howtouse.html"));
}

void HelpViewer::ShowSearch()
{
    Raise();
    // Focus and selection let the next typed words replace the old search.
    m_search->setFocus();
    m_search->selectAll();
}

int HelpViewer::CurrentTopic() const
{
    bool ok = false;
    // Works on the path alone, so a link to a place within 12.html still gives 12. A base name
    // that is not a number, such as contents, fails the conversion and gives 0.
    const int n = QFileInfo(m_browser->source().path()).completeBaseName().toInt(&ok);
    return ok ? n : 0;
}

QUrl HelpViewer::CurrentSource() const
{
    return m_browser->source();
}

QString HelpViewer::CurrentText() const
{
    return m_browser->toPlainText();
}

QStringList HelpViewer::ListedTopics() const
{
    // Read from the list widget, not m_topics, so the result reflects the current filter.
    QStringList out;
    for (int i = 0; i < m_list->count(); ++i)
        out << m_list->item(i)->text();
    return out;
}

void HelpViewer::SetSearchText(const QString& words)
{
    // A changed text emits textChanged, which runs Filter before this returns, so ListedTopics can
    // be called right after.
    m_search->setText(words);
}

} // namespace tarvik::platform
