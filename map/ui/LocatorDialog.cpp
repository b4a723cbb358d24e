#include "map/ui/LocatorDialog.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "map/LocatorTexts.h"
#include "shell/base/CommandIds.h"
#include "shell/base/CommandRegistry.h"
#include "shell/base/ControlIds.h"
#include "shell/base/Cp1252.h"
#include "shell/base/FrameServices.h"
#include "shell/base/MessageBoxes.h"
#include "shell/base/ScreenFit.h"

namespace tarvik::map::ui {

namespace {

using namespace locator_dialog;

QLineEdit* Edit(QWidget* parent, int id, int maxLength)
{
    auto* edit = new QLineEdit(parent);
    edit->setMaxLength(maxLength);
    shell::SetControlId(edit, id);
    return edit;
}

QPushButton* Button(QWidget* parent, const QString& text, int id)
{
    auto* button = new QPushButton(text, parent);
    // Keeps Enter in an edit from pressing this button, which leaves the key to OK, the one button
    // made default.
    button->setAutoDefault(false);
    shell::SetControlId(button, id);
    return button;
}

std::string Text(const QLineEdit* edit)
{
    return shell::ToCp1252(edit->text());
}

} // namespace

LocatorDialog::LocatorDialog(LocationMapOpener openMap, QWidget* parent)
    : QDialog(parent), m_openMap(std::move(openMap))
{
    setObjectName(QStringLiteral("LocatorDLG"));
    setWindowTitle(QStringLiteral("LOCATOR"));
    m_latitude = Edit(this, kLatitude, 7);
    m_longitude = Edit(this, kLongitude, 7);
    m_locator = Edit(this, kLocator, 8);
    for (QLineEdit* e : {m_latitude, m_longitude, m_locator})
        e->setFixedWidth(shell::Scaled(90, this));

    auto* grid = new QGridLayout;
    auto* latLabel = new QLabel(QStringLiteral("L&atitude:"), this);
    latLabel->setBuddy(m_latitude);
    auto* lonLabel = new QLabel(QStringLiteral("L&ongitude:"), this);
    lonLabel->setBuddy(m_longitude);
    auto* locLabel = new QLabel(QStringLiteral("Lo&cator:"), this);
    locLabel->setBuddy(m_locator);
    QPushButton* toLocator = Button(this, QStringLiteral("--&>"), kToLocator);
    QPushButton* toPosition = Button(this, QStringLiteral("&<--"), kToPosition);
    grid->addWidget(latLabel, 0, 0);
    grid->addWidget(m_latitude, 0, 1);
    grid->addWidget(lonLabel, 1, 0);
    grid->addWidget(m_longitude, 1, 1);
    grid->addWidget(toLocator, 0, 2);
    grid->addWidget(toPosition, 1, 2);
    grid->addWidget(locLabel, 0, 3);
    grid->addWidget(m_locator, 0, 4);

    auto* notes = new QLabel(QStringLiteral("Enter SOUTH Latitude as a negative number\n"
                                            "Enter NORTH Latitude as a positive number\n"
                                            "Enter WEST Longitude as a negative number\n"
                                            "Enter EAST Longitude as a positive number"),
                             this);

    QPushButton* show = Button(this, QStringLiteral("&Show on Map"), kShowOnMap);
    QPushButton* ok = Button(this, QStringLiteral("OK"), 1);
    ok->setDefault(true);
    QPushButton* help = Button(this, QStringLiteral("&?"), 1038);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(show);
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(help);

    auto* outer = new QVBoxLayout(this);
    outer->addLayout(grid);
    outer->addWidget(notes);
    outer->addLayout(buttons);

    // Tab: the position, the two conversions, the locator, then the rest.
    QWidget* const order[] = {m_latitude, m_longitude, toLocator, toPosition, m_locator, show, ok, help};
    for (std::size_t i = 1; i < std::size(order); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);

    connect(toLocator, &QPushButton::clicked, this, &LocatorDialog::ToLocator);
    connect(toPosition, &QPushButton::clicked, this, &LocatorDialog::ToPosition);
    connect(show, &QPushButton::clicked, this, &LocatorDialog::ShowOnMap);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(help, &QPushButton::clicked, this, &LocatorDialog::helpRequested);
}

LocatorDialog::~LocatorDialog() = default;

bool LocatorDialog::ToLocator()
{
    if (const auto problem = PositionProblem(Text(m_latitude), Text(m_longitude))) {
        Tell(*problem, PositionProblem(Text(m_latitude), "0") ? m_latitude : m_longitude);
        return false;
    }
    if (const auto locator = LocatorFromEdits(Text(m_latitude), Text(m_longitude)))
        m_locator->setText(QString::fromStdString(*locator));
    return true;
}

bool LocatorDialog::ToPosition()
{
    if (const auto problem = LocatorProblem(Text(m_locator))) {
        Tell(*problem, m_locator);
        return false;
    }
    if (const auto at = PositionFromLocator(Text(m_locator))) {
        m_latitude->setText(QString::fromStdString(FormatDecimal(at->latitude)));
        m_longitude->setText(QString::fromStdString(FormatDecimal(at->longitude)));
        m_locator->setText(QString::fromStdString(CleanLocator(Text(m_locator))));
    }
    return true;
}

void LocatorDialog::Tell(const std::string& problem, QLineEdit* edit)
{
    shell::ShowMessage(this, shell::FromCp1252(problem), windowTitle(), shell::BoxIcon::Warning);
    edit->setFocus();
    edit->selectAll();
}

void LocatorDialog::ShowOnMap()
{
    // Nothing is shown for what is not a position: the box has said why.
    if (!m_locator->text().trimmed().isEmpty() ? !ToPosition() : !ToLocator())
        return;
    const DecimalPosition at = ShowOnMapPosition(Text(m_latitude), Text(m_longitude));
    if (m_map)
        m_map->close();
    delete m_map;
    if (m_openMap)
        m_map = m_openMap(shell::FromCp1252(LocatorMapTitle(Text(m_locator), at)), at.latitude, at.longitude);
    if (QWidget* map = m_map.data()) {
        // Above this dialog, which stays open beside it.
        const QPoint pos = map->pos();
        map->setParent(this, map->windowFlags());
        map->move(pos);
        map->show();
        map->raise();
    }
}

// Hands an open map over to another parent so that it outlives this dialog. Call it before the
// dialog is destroyed, because a QWidget deletes its children.
void LocatorDialog::ReleaseMap(QWidget* owner)
{
    QWidget* map = m_map.data();
    if (map == nullptr)
        return;
    const QPoint pos = map->pos();
    map->setParent(owner, map->windowFlags());
    map->move(pos);
    map->show();
    // The map belongs to the new owner from here on, so a later ShowOnMap would not close it.
    m_map = nullptr;
}

void InstallLocatorCommand(shell::FrameServices& frame, LocationMapOpener openMap)
{
    // The opener is copied into the command, but the frame is held by reference and must outlive
    // it.
    frame.Commands().Install(shell::cmd::kLocator, {[&frame, openMap] {
                                                        shell::DialogScope scope(frame, shell::help::kLocator);
                                                        LocatorDialog dialog(openMap, frame.FrameWidget());
                                                        QObject::connect(&dialog, &LocatorDialog::helpRequested,
                                                                         &dialog, [&frame] {
                                                                             frame.ShowHelpTopic(shell::help::kLocator);
                                                                         });
                                                        dialog.exec();
                                                        // exec() returns once the dialog is closed, while
                                                        // the object itself lives until the end of this
                                                        // block. This is the last point at which the map can
                                                        // be moved to the frame.
                                                        dialog.ReleaseMap(frame.FrameWidget());
                                                    },
                                                    {},
                                                    {}});
}

} // namespace tarvik::map::ui
