#include "settings/SoundOptionsDialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "shell/base/ControlIds.h"
#include "settings/DialogButtons.h"

namespace tarvik::shell::settings {

namespace {

constexpr int kFirstBox = 101;
constexpr int kNoticeSoonBox = 109;
constexpr int kNoticeAosBox = 110;
constexpr int kCommandEdit = 111;
constexpr int kLimitEdit = 112;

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
    boxes->addWidget(NoticeGroup());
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

QGroupBox* SoundOptionsDialog::NoticeGroup()
{
    auto* group = new QGroupBox(QStringLiteral("Desktop notices and pass command"), this);
    m_noticeSoon = new QCheckBox(QStringLiteral("Desktop notice at AOS in 3 m&inutes"), group);
    SetControlId(m_noticeSoon, kNoticeSoonBox);
    m_noticeAos = new QCheckBox(QStringLiteral("Desktop notice at A&OS"), group);
    SetControlId(m_noticeAos, kNoticeAosBox);
    m_command = new QLineEdit(group);
    SetControlId(m_command, kCommandEdit);
    m_command->setMinimumWidth(320);
    m_command->setPlaceholderText(QStringLiteral("none"));
    auto* commandLabel = new QLabel(QStringLiteral("Co&mmand at AOS and LOS:"), group);
    commandLabel->setBuddy(m_command);
    m_limit = new QSpinBox(group);
    SetControlId(m_limit, kLimitEdit);
    m_limit->setRange(1, orbit::kMaxPassCommandLimit);
    m_limit->setValue(orbit::kDefaultPassCommandLimit);
    m_limit->setSuffix(QStringLiteral(" s"));
    auto* limitLabel = new QLabel(QStringLiteral("Stop it af&ter"), group);
    limitLabel->setBuddy(m_limit);
    auto* note = new QLabel(QStringLiteral("The program and its arguments, run without a shell; double quotes keep "
                                           "blanks in an argument. The pass is in TARVIK_... variables (Help)."),
                            group);
    note->setWordWrap(true);

    auto* grid = new QGridLayout(group);
    grid->addWidget(m_noticeSoon, 0, 0, 1, 2);
    grid->addWidget(m_noticeAos, 1, 0, 1, 2);
    grid->addWidget(commandLabel, 2, 0, 1, 2);
    grid->addWidget(m_command, 3, 0, 1, 2);
    grid->addWidget(limitLabel, 4, 0);
    grid->addWidget(m_limit, 4, 1, Qt::AlignLeft);
    grid->addWidget(note, 5, 0, 1, 2);
    return group;
}

void SoundOptionsDialog::SetNoticeSettings(const orbit::PassNoticeSettings& settings, const QString& command)
{
    m_noticeSoon->setChecked(settings.noticeAosSoon);
    m_noticeAos->setChecked(settings.noticeAos);
    m_command->setText(command);
    m_limit->setValue(settings.commandLimitSeconds);
}

orbit::PassNoticeSettings SoundOptionsDialog::NoticeSettings() const
{
    orbit::PassNoticeSettings s;
    s.noticeAosSoon = m_noticeSoon->isChecked();
    s.noticeAos = m_noticeAos->isChecked();
    s.commandLimitSeconds = m_limit->value();
    return s;
}

QString SoundOptionsDialog::Command() const
{
    return m_command->text().trimmed();
}

const char* WelcomePhraseValue(const orbit::AnnouncementSwitches& switches)
{
    return switches[0] != 0 ? "1" : "0";
}

} // namespace tarvik::shell::settings
