#include "settings/FirstElementsDialog.h"

#include <QApplication>
#include <QDate>
#include <QFont>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "orbit/SatelliteList.h"
#include "shell/base/CommandIds.h"
#include "shell/base/FrameServices.h"
#include "shell/base/ScreenFit.h"

namespace tarvik::shell::settings {

namespace {

constexpr int kStartDelayMs = 300;

QPushButton* ChoiceButton(QDialog* dialog, const QString& text, const QString& name)
{
    auto* button = new QPushButton(text, dialog);
    button->setObjectName(name);
    button->setAutoDefault(false);
    button->setMinimumHeight(Scaled(30, dialog));
    return button;
}

} // namespace

FirstElementsDialog::FirstElementsDialog(const QStringList& sources, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FIRSTELEMENTSDLG"));
    setWindowTitle(QStringLiteral("Tarvik"));
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(Scaled(8, this));

    auto* title = new QLabel(QStringLiteral("No satellites to track yet"), this);
    QFont big = title->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.25);
    title->setFont(big);
    layout->addWidget(title);

    const QString from = sources.isEmpty() ? QString() : QStringLiteral(" (from %1)").arg(sources.join(", "));
    auto* text = new QLabel(
        QStringLiteral("The satellite database holds no satellites, so the maps can show only the sun. Tarvik "
                       "computes where a satellite is from its element set: load current sets now%1, or from an "
                       "element file (two-line sets or OMM) that you have.\n\nYou can do either later from "
                       "Satellites | \"Update elements from the Internet...\" and Satellites | Satellite "
                       "elements.")
            .arg(from),
        this);
    text->setWordWrap(true);
    layout->addWidget(text);

    QPushButton* internet =
        ChoiceButton(this, QStringLiteral("&Get current element sets from the Internet now"), QStringLiteral("Internet"));
    QPushButton* file = ChoiceButton(this, QStringLiteral("&Import an element file..."), QStringLiteral("ImportFile"));
    QPushButton* later = ChoiceButton(this, QStringLiteral("&Later"), QStringLiteral("Later"));
    internet->setDefault(true);
    for (QPushButton* button : {internet, file, later})
        layout->addWidget(button);
    connect(internet, &QPushButton::clicked, this, [this] {
        m_choice = FirstElementsChoice::Internet;
        accept();
    });
    connect(file, &QPushButton::clicked, this, [this] {
        m_choice = FirstElementsChoice::ImportFile;
        accept();
    });
    connect(later, &QPushButton::clicked, this, [this] {
        m_choice = FirstElementsChoice::Later;
        reject();
    });
    internet->setFocus();
    const int width = Scaled(480, this);
    setFixedWidth(width);
    setFixedHeight(heightForWidth(width) > 0 ? heightForWidth(width) : sizeHint().height());
}

bool SatelliteDatabaseEmpty(const FrameServices& frame)
{
    const orbit::SatelliteList list = orbit::LoadSatelliteList(QDate::currentDate().year(), frame.DataDirectory());
    if (list.origin() == orbit::ListOrigin::UnreadableFile)
        return false; // there, but not readable: that has been said, and importing would not help
    for (std::size_t i = 0; i < list.size(); ++i)
        if (!list[i].IsSun() && !list[i].name.empty())
            return false;
    return true;
}

FirstElementsChoice OfferFirstElements(FrameServices& frame, const QStringList& sources)
{
    FirstElementsChoice choice = FirstElementsChoice::Later;
    {
        DialogScope scope(frame, help::kFrame);
        QApplication::setOverrideCursor(Qt::ArrowCursor);
        FirstElementsDialog dialog(sources, frame.FrameWidget());
        dialog.exec();
        QApplication::restoreOverrideCursor();
        choice = dialog.Choice();
    }
    switch (choice) {
    case FirstElementsChoice::Internet: frame.ExecuteCommand(cmd::kUpdateFromInternet); break;
    case FirstElementsChoice::ImportFile: frame.ExecuteCommand(cmd::kUpdateNasa); break;
    case FirstElementsChoice::Later: return choice;
    }
    // The sets are in: the first satellite becomes the active one, so that
    // the next map or tracker shows it rather than the sun.
    const orbit::SatelliteRecord* active = frame.ActiveSatellite();
    if (!active || active->IsSun()) {
        const orbit::SatelliteList list = orbit::LoadSatelliteList(QDate::currentDate().year(), frame.DataDirectory());
        for (std::size_t i = 0; i < list.size(); ++i)
            if (!list[i].IsSun() && !list[i].name.empty()) {
                frame.SetActiveSatellite(list[i]);
                break;
            }
    }
    return choice;
}

bool ScheduleFirstElementsOffer(FrameServices& frame, const QStringList& sources)
{
    if (!SatelliteDatabaseEmpty(frame))
        return false;
    QTimer::singleShot(kStartDelayMs, frame.FrameWidget(), [&frame, sources] { OfferFirstElements(frame, sources); });
    return true;
}

} // namespace tarvik::shell::settings
