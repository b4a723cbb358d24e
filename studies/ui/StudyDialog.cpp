#include "studies/ui/StudyDialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "shell/base/CommandIds.h"
#include "shell/base/ControlIds.h"
#include "shell/base/Cp1252.h"
#include "shell/base/FrameServices.h"
#include "studies/ui/StudyIcons.h"

namespace tarvik::studies::ui {

namespace {

constexpr int kEditLength = 255;

QStringList Explanations(StudyDialogKind kind)
{
    switch (kind) {
    case StudyDialogKind::RadiationDiagram:
        return {"To calculate the radiation diagram of a vertical dipole antenna in free space you must enter "
                "the frequency in MHz it will be used on, the length in meters of one arm of the dipole, and "
                "the diameter in centimeters of the antenna.",
                "You can also choose to remove hidden lines from the diagram or to display it in a wire frame "
                "format.",
                "Finally you should enter the angle by which the Z is tilted. If you enter 0 or 90 degrees, "
                "logarithmic circles will be superimposed on the diagram indicating the gain in dBi."};
    case StudyDialogKind::FixedLength:
        return {"We will analize the behaviour in a given frequency range of a fixed length vertical dipole "
                "antenna in free space.",
                "Please enter the frequency range in MHz in which the antenna is used.",
                "The length in meters of ONE arm of the dipole and its diameter in cm.  are also needed.",
                "Finally, you can change the scales of the three plots, gain, input resistance, and input "
                "reactance, by indicating the value of the spacing between each tick mark."};
    case StudyDialogKind::VariableLength:
        return {"We will analize the behaviour at a given frequency of a variable length vertical dipole "
                "antenna in free space.",
                "Please enter the length range in meters (of ONE arm of the dipole) in which it is analyzed.",
                "The dipole's working frequency in MHz and its diameter in cm.  are also needed.",
                "Finally, you can change the scales of the three plots, gain, input resistance, and input "
                "reactance, by indicating the value of the spacing between each tick mark."};
    case StudyDialogKind::GroundWave: break;
    }
    return {"We will analyze the attenuation factor and electric field of a radio link along the path between "
            "two antennas.",
            "Please enter the working frequency in MHz and the starting and ending ranges in Km. to examine.",
            "Enter the heights (in meters) above sea level of the two antennas and the gain in dBiso and power "
            "in KW of the transmitting antenna.",
            "Indicate the TX antenna's polarization.",
            "If you want to consider atmospheric refraction check the box and enter the excess refraction "
            "index for the troposphere, dN/dh, where N=(n-1)*10^6, n beeing the refracting index of the "
            "troposphere. A typical value for dN/dh is -0.004.",
            "The ground is described by the relative permittivity, or dielectric constant, and by the "
            "conductivity. Tipical values are as follows."};
}

QLabel* Wrapped(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    return label;
}

} // namespace

QString StudyDialogName(StudyDialogKind kind)
{
    switch (kind) {
    case StudyDialogKind::RadiationDiagram: return QStringLiteral("RADDIAGDLG");
    case StudyDialogKind::FixedLength: return QStringLiteral("FIXLENDLG");
    case StudyDialogKind::VariableLength: return QStringLiteral("VARLENDLG");
    case StudyDialogKind::GroundWave: break;
    }
    return QStringLiteral("FLATEARTHDLG");
}

QString StudyDialogCaption(StudyDialogKind kind)
{
    switch (kind) {
    case StudyDialogKind::RadiationDiagram: return QStringLiteral("Antenna description");
    case StudyDialogKind::FixedLength:
    case StudyDialogKind::VariableLength: return QStringLiteral("Gain Study");
    case StudyDialogKind::GroundWave: break;
    }
    return QStringLiteral("Propagation on a flat or round earth");
}

StudyDialog::StudyDialog(StudyDialogKind kind, const StudySettings& current, shell::FrameServices& frame,
                         QWidget* parent)
    : QDialog(parent), m_kind(kind), m_current(current)
{
    setObjectName(StudyDialogName(kind));
    setWindowTitle(StudyDialogCaption(kind));
    setMinimumWidth(kind == StudyDialogKind::GroundWave ? 560 : 440);
    auto* layout = new QVBoxLayout(this);
    // The study's picture beside its heading and explanations: "diagram" for
    // the radiation diagram and the ground wave, "GRAPH" for the gain studies.
    auto* top = new QHBoxLayout;
    layout->addLayout(top);
    const bool diagram = kind == StudyDialogKind::RadiationDiagram || kind == StudyDialogKind::GroundWave;
    auto* picture = new QLabel(this);
    picture->setObjectName(diagram ? QStringLiteral("diagram") : QStringLiteral("GRAPH"));
    picture->setPixmap(diagram ? DiagramPicture(devicePixelRatioF()) : GraphPicture(devicePixelRatioF()));
    picture->setFixedSize(32, 32);
    top->addWidget(picture, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    top->addLayout(texts, 1);
    if (kind == StudyDialogKind::RadiationDiagram) {
        auto* heading = new QLabel(QStringLiteral("Antenna 3D radiation diagram"), this);
        QFont bold = heading->font();
        bold.setBold(true);
        heading->setFont(bold);
        texts->addWidget(heading);
    }
    for (const QString& text : Explanations(kind))
        texts->addWidget(Wrapped(text, this));

    auto* grid = new QGridLayout;
    layout->addLayout(grid);
    const auto fields = StudyDialogFields(kind);
    const auto values = StudyDialogTexts(kind, current);
    const int columns = kind == StudyDialogKind::GroundWave ? 2 : 1;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        auto* label = new QLabel(QString::fromLatin1(fields[i].label), this);
        auto* edit = new QLineEdit(shell::FromCp1252(values[i]), this);
        edit->setMaxLength(kEditLength);
        shell::SetControlId(edit, fields[i].control);
        label->setBuddy(edit);
        const int row = int(i) / columns, column = (int(i) % columns) * 2;
        grid->addWidget(label, row, column);
        grid->addWidget(edit, row, column + 1);
        m_edits[fields[i].control] = edit;
    }
    if (kind == StudyDialogKind::RadiationDiagram)
        AddDiagramChoices(layout);
    if (kind == StudyDialogKind::GroundWave)
        AddGroundWaveChoices(layout);

    auto* buttons = new QHBoxLayout;
    layout->addLayout(buttons);
    auto* ok = new QPushButton(kind == StudyDialogKind::RadiationDiagram ? "Ok" : "OK", this);
    ok->setDefault(true);
    shell::SetControlId(ok, 1);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setAutoDefault(false);
    shell::SetControlId(cancel, 2);
    auto* help = new QPushButton(QStringLiteral("&?"), this);
    help->setAutoDefault(false);
    shell::SetControlId(help, shell::help::kHelpButtonId);
    for (auto* b : {ok, cancel, help})
        buttons->addWidget(b);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(help, &QPushButton::clicked, this, [&frame] { frame.ShowHelpTopic(frame.HelpContext()); });
}

void StudyDialog::AddDiagramChoices(QBoxLayout* layout)
{
    auto* group = new QGroupBox(QStringLiteral("Display"), this);
    auto* box = new QVBoxLayout(group);
    m_hidden = new QRadioButton(QStringLiteral("&Remove hidden lines"), group);
    auto* wire = new QRadioButton(QStringLiteral("&Wire Frame"), group);
    shell::SetControlId(m_hidden, 105);
    shell::SetControlId(wire, 106);
    (m_current.hiddenLines == 1 ? m_hidden : wire)->setChecked(true);
    box->addWidget(m_hidden);
    box->addWidget(wire);
    layout->addWidget(group);
}

void StudyDialog::AddGroundWaveChoices(QBoxLayout* layout)
{
    auto* row = new QHBoxLayout;
    m_vertical = new QRadioButton(QStringLiteral("&Vertical"), this);
    auto* horizontal = new QRadioButton(QStringLiteral("&Horizontal"), this);
    shell::SetControlId(m_vertical, 183);
    shell::SetControlId(horizontal, 184);
    m_vertical->setChecked(true); // always, whatever was chosen last time
    m_refraction = new QCheckBox(QStringLiteral("&Consider refraction"), this);
    shell::SetControlId(m_refraction, 111);
    m_refraction->setChecked(m_current.refraction != 0);
    row->addWidget(m_vertical);
    row->addWidget(horizontal);
    row->addWidget(m_refraction);
    layout->addLayout(row);

    auto* table = new QGridLayout;
    const char* const columns[] = {"", "Sea water", "Fresh water", "Moist soil", "Dry soil", "Forest", "Mountains"};
    const char* const permittivity[] = {"Permittivity", "80", "80", "10", "4", "-", "-"};
    const char* const conductivity[] = {"Conductivity", "4", "10^-3", "10^-2", "10^-3", "10^-3", "7.5^-4"};
    for (int c = 0; c < 7; ++c) {
        table->addWidget(new QLabel(QString::fromLatin1(columns[c]), this), 0, c);
        table->addWidget(new QLabel(QString::fromLatin1(permittivity[c]), this), 1, c);
        table->addWidget(new QLabel(QString::fromLatin1(conductivity[c]), this), 2, c);
    }
    layout->addLayout(table);
}

QLineEdit* StudyDialog::Edit(int control) const
{
    const auto it = m_edits.find(control);
    return it == m_edits.end() ? nullptr : it->second;
}

StudySettings StudyDialog::Edited() const
{
    StudySettings s = m_current;
    std::vector<std::string> texts;
    for (const StudyField& f : StudyDialogFields(m_kind))
        texts.push_back(shell::ToCp1252(Edit(f.control)->text()));
    ApplyStudyDialogTexts(m_kind, texts, s);
    if (m_hidden)
        s.hiddenLines = m_hidden->isChecked() ? 1 : 0;
    if (m_vertical)
        s.vertical = m_vertical->isChecked() ? 1 : 0;
    if (m_refraction)
        s.refraction = m_refraction->isChecked() ? 1 : 0;
    return s;
}

} // namespace tarvik::studies::ui
