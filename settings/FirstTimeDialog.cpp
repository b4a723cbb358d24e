#include "settings/FirstTimeDialog.h"

#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "shell/base/ControlIds.h"
#include "shell/base/ScreenFit.h"

namespace tarvik::shell::settings {

namespace {

QLabel* Text(QWidget* parent, const QString& text, int indent = 0)
{
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setIndent(indent);
    return label;
}

} // namespace

FirstTimeDialog::FirstTimeDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FIRSTTIMEDLG"));
    setWindowTitle(QStringLiteral("Tarvik"));
    setCursor(Qt::ArrowCursor);

    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(8);

    QLabel* title = Text(this, QStringLiteral("Welcome to Tarvik Windows"));
    QFont big = title->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.4);
    title->setFont(big);
    title->setAlignment(Qt::AlignHCenter);
    layout->addWidget(title);

    layout->addWidget(Text(this, QStringLiteral(
        "This is the first time you're running the program. You'll be asked to enter the coordinates and "
        "height above sea level (in meters) of your station, and some information regarding time.")));
    layout->addWidget(Text(this, QStringLiteral("Please use the following notation for the Latitude and Longitude:")));
    layout->addWidget(Text(this,
                           QStringLiteral("Enter NORTH Latitude as a positive number\n"
                                          "Enter SOUTH Latitude as a negative number\n"
                                          "Enter EAST Longitude as a positive number\n"
                                          "Enter WEST Longitude as a negative number"),
                           24));
    layout->addWidget(Text(this, QStringLiteral(
        "These coordinates are entered in dd.mm where dd are the degrees and mm the minutes.")));
    layout->addWidget(Text(this, QStringLiteral(
        "You will be asked for your time zone: enter the hours you are ahead (positive) or behind (negative) "
        "relative to Greenwich. If you're using day light savings time then check the appropriate box. The "
        "other options can be left as they are.")));

    auto* row = new QHBoxLayout;
    row->addStretch(1);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setDefault(true);
    SetControlId(ok, 1);
    row->addWidget(ok);
    row->addStretch(1);
    layout->addLayout(row);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    const int width = Scaled(460, this);
    setFixedWidth(width);
    setFixedHeight(heightForWidth(width) > 0 ? heightForWidth(width) : sizeHint().height());
}

} // namespace tarvik::shell::settings
