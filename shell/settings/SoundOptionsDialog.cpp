#include "shell/settings/SoundOptionsDialog.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "shell/base/ControlIds.h"
#include "shell/settings/DialogButtons.h"

namespace tarvik::shell::settings {

namespace {

constexpr int kFirstBox = 101;

const char* const kLabels[orbit::kSoundOptionCount] = {
    "&Welcome to Tarvik",
    "&Drawing projection",
    "&AOS in 3 minutes",
    "&Satellite visible at nn\u00B0",
    "&New satellite selected",
    "&Loss of satellite signal",
    "&Propagation && antenna analysis",
    "&Calculating radiation diagram",
};

} // namespace

SoundOptionsDialog::SoundOptionsDialog(const orbit::AnnouncementSwitches& switches, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("SOUNDDLG"));
    setWindowTitle(QStringLiteral("Sound Options"));

    auto* boxes = new QVBoxLayout;
    boxes->addWidget(new QLabel(QStringLiteral("Select the sounds to activate"), this));
    for (int i = 0; i < orbit::kSoundOptionCount; ++i) {
        auto* box = new QCheckBox(QString::fromUtf8(kLabels[i]), this);
        SetControlId(box, kFirstBox + i);
        box->setChecked(switches[std::size_t(i)] != 0);
        boxes->addWidget(box);
        m_boxes[std::size_t(i)] = box;
    }
    boxes->addStretch(1);

    auto* buttons = new QVBoxLayout;
    const DialogButtons b = AddDialogButtons(this, buttons);
    buttons->addStretch(1);
    connect(b.help, &QPushButton::clicked, this, &SoundOptionsDialog::helpRequested);

    auto* layout = new QHBoxLayout(this);
    layout->addLayout(boxes, 1);
    layout->addSpacing(12);
    layout->addLayout(buttons);
}

orbit::AnnouncementSwitches SoundOptionsDialog::Switches() const
{
    orbit::AnnouncementSwitches out{};
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = m_boxes[i]->isChecked() ? 1 : 0;
    return out;
}

const char* WelcomePhraseValue(const orbit::AnnouncementSwitches& switches)
{
    return switches[0] != 0 ? "1" : "0";
}

} // namespace tarvik::shell::settings
