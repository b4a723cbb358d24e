#include "orbit/ui/SatelliteSelectionDialog.h"

#include <QApplication>
#include <algorithm>
#include <QCheckBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QScreen>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include "orbit/ui/UiSupport.h"

namespace tarvik::orbit::ui {

namespace {

constexpr int kListId = 101;
constexpr int kOneMapId = 113;
constexpr int kVisibleRole = Qt::UserRole + 1;
constexpr int kDecayedRole = Qt::UserRole + 2;
constexpr int kTextInset = 2;
constexpr int kColumnChars = 16;
constexpr int kVisibleColumns = 6;
constexpr int kVisibleRowsShown = 20;

const QColor kVisibleColour(0, 128, 0);
/// Gray, yet as readable on white as plain text should be.
const QColor kDecayedColour(105, 105, 105);

int RowHeight(const QFontMetrics& metrics)
{
    const int height = metrics.height() - 2;
    return height > 0 ? height : 20;
}

/// Draws a row as the list box of the dialog did: window or highlight
/// background, the text in the window text colour or green when visible.
class SelectionDelegate : public QStyledItemDelegate {
public:
    SelectionDelegate(QObject* parent, int columnWidth) : QStyledItemDelegate(parent), m_columnWidth(columnWidth) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        SelectionRow row;
        row.visible = index.data(kVisibleRole).toBool();
        row.decayed = index.data(kDecayedRole).toBool();
        const SelectionRowColours colours = RowColours(option.palette, row, option.state & QStyle::State_Selected);
        painter->save();
        painter->fillRect(option.rect, colours.background);
        painter->setPen(colours.text);
        painter->setFont(option.font);
        const QRect textRect = option.rect.adjusted(kTextInset, 0, -kTextInset, 0);
        painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                          index.data(Qt::DisplayRole).toString());
        if (option.state & QStyle::State_HasFocus) {
            QPen focusPen(colours.text, 1, Qt::DotLine);
            painter->setPen(focusPen);
            painter->drawRect(option.rect.adjusted(0, 0, -1, -1));
        }
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override
    {
        const QFontMetrics metrics(option.font);
        return {m_columnWidth, RowHeight(metrics)};
    }

private:
    int m_columnWidth;
};

/// 16 average characters, or the widest entry with its marks and a little room.
int ColumnWidth(const QFontMetrics& metrics, const std::vector<SelectionRow>& rows)
{
    int width = metrics.averageCharWidth() * kColumnChars;
    for (const SelectionRow& row : rows)
        width = std::max(width, metrics.horizontalAdvance(row.text) + 2 * kTextInset + metrics.averageCharWidth());
    return width;
}

} // namespace

SelectionRowColours RowColours(const QPalette& palette, const SelectionRow& row, bool selected)
{
    if (row.visible)
        return selected ? SelectionRowColours{kVisibleColour, Qt::white}
                        : SelectionRowColours{palette.base().color(), kVisibleColour};
    if (selected)
        return {palette.highlight().color(), palette.highlightedText().color()};
    if (row.decayed)
        return {palette.base().color(), kDecayedColour};
    return {palette.base().color(), palette.text().color()};
}

SatelliteSelectionDialog::SatelliteSelectionDialog(QWidget* parent, const std::vector<SelectionRow>& rows,
                                                   int currentRow)
    : DialogFrame(parent, "SATELLITEDLG", tr("Satellite selection"))
{
    auto* layout = new QVBoxLayout(this);
    auto* hint = new QLabel(tr("Press the CONTROL key for multiple selections."), this);
    layout->addWidget(hint);

    m_list = new QListWidget(this);
    SetControlId(m_list, kListId);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setFlow(QListView::TopToBottom);
    m_list->setWrapping(true);
    m_list->setResizeMode(QListView::Adjust);
    m_list->setUniformItemSizes(true);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    const QFontMetrics metrics(m_list->font());
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const int columnWidth = std::min(ColumnWidth(metrics, rows), screen.width() * 3 / 4);
    m_list->setItemDelegate(new SelectionDelegate(m_list, columnWidth));
    m_list->setGridSize(QSize(columnWidth, RowHeight(metrics)));
    // Six columns where the screen has room for them.
    const int columns = std::clamp(screen.width() * 3 / 4 / columnWidth, 1, kVisibleColumns);
    m_list->setMinimumSize(columnWidth * columns + 8, RowHeight(metrics) * kVisibleRowsShown + 24);
    m_list->installEventFilter(this);
    hint->setBuddy(m_list);

    bool anyPreselected = false;
    for (const SelectionRow& row : rows) {
        auto* item = new QListWidgetItem(row.text, m_list);
        item->setData(kVisibleRole, row.visible);
        item->setData(kDecayedRole, row.decayed);
        item->setToolTip(row.text); // names longer than a column are cut there
        anyPreselected = anyPreselected || row.preselected;
    }
    if (anyPreselected) {
        for (std::size_t i = 0; i < rows.size(); ++i) {
            if (rows[i].preselected)
                m_list->item(static_cast<int>(i))->setSelected(true);
        }
        for (std::size_t i = 0; i < rows.size(); ++i) {
            if (rows[i].preselected) {
                m_list->setCurrentRow(static_cast<int>(i), QItemSelectionModel::NoUpdate);
                break;
            }
        }
    } else if (currentRow >= 0 && currentRow < m_list->count()) {
        m_list->setCurrentRow(currentRow, QItemSelectionModel::ClearAndSelect);
    }
    if (QListWidgetItem* current = m_list->currentItem())
        m_list->scrollToItem(current);
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this] { accept(); });
    layout->addWidget(m_list, 1);
    m_legend = new QLabel(this);
    m_legend->setObjectName(QStringLiteral("SelectionLegend"));
    m_legend->hide();
    layout->addWidget(m_legend);

    auto* windows = new QGridLayout;
    const struct {
        SelectionWindowButton button;
        const char* text;
    } mapButtons[] = {
        {SelectionWindowButton::Mercator, "&Mercator"},
        {SelectionWindowButton::Equidistant, "&Equidistant"},
        {SelectionWindowButton::Sinusoidal, "&Sinusoidal"},
        {SelectionWindowButton::Hammer, "&Hammer"},
        {SelectionWindowButton::Orthographic, "&Orthographic"},
    };
    int column = 0;
    for (const auto& entry : mapButtons) {
        auto* button = new QPushButton(tr(entry.text), this);
        SetControlId(button, static_cast<int>(entry.button));
        button->setAutoDefault(false);
        const SelectionWindowButton id = entry.button;
        connect(button, &QPushButton::clicked, this, [this, id] { WindowButton(id); });
        windows->addWidget(button, 0, column++);
        m_mapButtons.push_back(button);
    }
    m_textButton = new QPushButton(tr("&Text"), this);
    SetControlId(m_textButton, static_cast<int>(SelectionWindowButton::Text));
    m_textButton->setAutoDefault(false);
    connect(m_textButton, &QPushButton::clicked, this, [this] { WindowButton(SelectionWindowButton::Text); });
    windows->addWidget(m_textButton, 1, 0);
    m_addButton = new QPushButton(tr("&Add to map"), this);
    SetControlId(m_addButton, static_cast<int>(SelectionWindowButton::AddToMap));
    m_addButton->setAutoDefault(false);
    connect(m_addButton, &QPushButton::clicked, this, [this] { WindowButton(SelectionWindowButton::AddToMap); });
    windows->addWidget(m_addButton, 1, 1);
    m_oneMap = new QCheckBox(tr("Sho&w selected sats on one map"), this);
    SetControlId(m_oneMap, kOneMapId);
    m_oneMap->setChecked(true);
    windows->addWidget(m_oneMap, 1, 2, 1, 3);
    layout->addLayout(windows);
    EnableWindowButtons(false, false, false);

    AddStandardButtons(layout);
    m_list->setFocus();
}

void SatelliteSelectionDialog::SetLegend(const QString& text)
{
    m_legend->setText(text);
    m_legend->setVisible(!text.isEmpty());
}

QString SatelliteSelectionDialog::Legend() const
{
    return m_legend->text();
}

void SatelliteSelectionDialog::EnableWindowButtons(bool mapWindows, bool textWindows, bool addToMap)
{
    for (QPushButton* button : m_mapButtons)
        button->setEnabled(mapWindows);
    m_textButton->setEnabled(textWindows);
    m_addButton->setEnabled(addToMap);
    m_oneMap->setEnabled(mapWindows || textWindows);
}

std::vector<int> SatelliteSelectionDialog::SelectedRows() const
{
    std::vector<int> rows;
    for (int i = 0; i < m_list->count() && static_cast<int>(rows.size()) < kMaxSelected; ++i) {
        if (m_list->item(i)->isSelected())
            rows.push_back(i);
    }
    return rows;
}

bool SatelliteSelectionDialog::OneMap() const
{
    return m_oneMap->isChecked();
}

void SatelliteSelectionDialog::WindowButton(SelectionWindowButton button)
{
    if (SelectedRows().empty())
        return;
    m_pressed = button;
    done(kWindowsOpened);
}

void SatelliteSelectionDialog::TypeAhead(QChar letter)
{
    const QChar wanted = letter.toUpper();
    for (int i = 0; i < m_list->count(); ++i) {
        const QString text = m_list->item(i)->text();
        if (!text.isEmpty() && text.at(0).toUpper() == wanted) {
            if (QListWidgetItem* previous = m_list->currentItem())
                previous->setSelected(false);
            m_list->setCurrentRow(i, QItemSelectionModel::Select);
            m_list->scrollToItem(m_list->item(i));
            return;
        }
    }
}

bool SatelliteSelectionDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_list && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const QString text = key->text();
        const bool plain = !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
        if (plain && text.size() == 1 && text.at(0).isPrint() && text.at(0) != QLatin1Char(' ')) {
            TypeAhead(text.at(0));
            return true;
        }
    }
    return DialogFrame::eventFilter(watched, event);
}

} // namespace tarvik::orbit::ui
