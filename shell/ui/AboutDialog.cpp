#include "shell/ui/AboutDialog.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSysInfo>
#include <QVBoxLayout>
#include <QVersionNumber>

#include "platform/Version.h"
#include "shell/base/ControlIds.h"
#include "shell/ui/Artwork.h"

namespace tarvik::shell {
namespace {

QString ReadProcFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLatin1(f.readAll());
}

int RunningInstances()
{
    int count = 0;
    const QDir proc(QStringLiteral("/proc"));
    for (const QString& entry : proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool numeric = false;
        entry.toInt(&numeric);
        if (numeric && ReadProcFile(proc.filePath(entry + QStringLiteral("/comm"))).trimmed()
                           == QLatin1String("tarvik"))
            ++count;
    }
    return std::max(count, 1);
}

QString MajorMinor(const QString& version)
{
    const QVersionNumber v = QVersionNumber::fromString(version);
    return QStringLiteral("%1.%2").arg(v.majorVersion()).arg(v.minorVersion());
}

QString CpuInfoField(const QString& cpuinfo, const QString& field)
{
    for (const QString& line : cpuinfo.split(QLatin1Char('\n'))) {
        if (line.startsWith(field)) {
            const qsizetype colon = line.indexOf(QLatin1Char(':'));
            if (colon > 0)
                return line.mid(colon + 1).trimmed();
        }
    }
    return {};
}

QString FreeMemory()
{
    const QString meminfo = ReadProcFile(QStringLiteral("/proc/meminfo"));
    for (const QString& line : meminfo.split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String("MemAvailable:"))) {
            const QStringList parts = line.simplified().split(QLatin1Char(' '));
            if (parts.size() >= 2)
                return parts[1] + QStringLiteral("K");
        }
    }
    return QStringLiteral("Unknown");
}

} // namespace

std::vector<std::pair<QString, QString>> SystemInformationRows()
{
    const QString cpuinfo = ReadProcFile(QStringLiteral("/proc/cpuinfo"));
    QString cpu = CpuInfoField(cpuinfo, QStringLiteral("model name"));
    if (cpu.isEmpty())
        cpu = QSysInfo::currentCpuArchitecture();
    if (cpu.isEmpty())
        cpu = QStringLiteral("Unknown");
    const QString arch = QSysInfo::currentCpuArchitecture();
    const bool fpu = CpuInfoField(cpuinfo, QStringLiteral("flags")).split(QLatin1Char(' ')).contains(QLatin1String("fpu"))
        || arch == QLatin1String("x86_64") || arch == QLatin1String("arm64");
    return {
        {QStringLiteral("Number Of Instances"), QString::number(RunningInstances())},
        {QStringLiteral("Window's Version"), MajorMinor(QString::fromLatin1(qVersion()))},
        {QStringLiteral("Mode Of Operation"),
         QSysInfo::WordSize >= 32 ? QStringLiteral("Enhanced") : QStringLiteral("Standard")},
        {QStringLiteral("CPU Type"), cpu},
        {QStringLiteral("Coprocessor Present"), fpu ? QStringLiteral("Yes") : QStringLiteral("No")},
        {QStringLiteral("Free Global Memory"), FreeMemory()},
        {QStringLiteral("Dos Version"), MajorMinor(QSysInfo::kernelVersion())},
    };
}

QString VersionAndDataFolderText(const std::filesystem::path& dataFolder)
{
    QString text = QString::fromStdString(platform::VersionLine("Version"));
    if (!dataFolder.empty())
        text += QStringLiteral("\nData folder: ") + QString::fromStdString(dataFolder.string());
    return text;
}

AboutDialog::AboutDialog(QWidget* parent, const std::filesystem::path& dataFolder) : QDialog(parent)
{
    setObjectName(QStringLiteral("ABOUTDLG"));
    setWindowTitle(QStringLiteral("About Tarvik"));

    auto* icon = new QLabel;
    icon->setPixmap(WorldIcon().pixmap(48, 48));
    auto* product = new QLabel(QStringLiteral("Tarvik v3.0 for Windows"));
    SetControlId(product, 200);
    QFont bold = product->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.3);
    product->setFont(bold);
    auto* note = new QLabel(QStringLiteral("Satellite tracking, QSO log and antenna studies\n"
                                           "for the radio amateur station"));
    auto* version = new QLabel(VersionAndDataFolderText(dataFolder));
    version->setObjectName(QStringLiteral("versionAndDataFolder"));
    version->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* head = new QHBoxLayout;
    head->addWidget(icon, 0, Qt::AlignTop);
    auto* headText = new QVBoxLayout;
    headText->addWidget(product);
    headText->addWidget(note);
    headText->addWidget(version);
    head->addLayout(headText, 1);

    auto* group = new QGroupBox(QStringLiteral("System information"));
    auto* grid = new QGridLayout(group);
    int row = 0;
    for (const auto& [label, value] : SystemInformationRows()) {
        auto* valueLabel = new QLabel(value);
        valueLabel->setFrameShape(QFrame::Panel);
        valueLabel->setFrameShadow(QFrame::Sunken);
        valueLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
        SetControlId(valueLabel, 201 + row);
        grid->addWidget(new QLabel(label), row, 0);
        grid->addWidget(valueLabel, row, 1);
        ++row;
    }
    grid->setColumnStretch(1, 1);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok);
    SetControlId(buttons->button(QDialogButtonBox::Ok), 1);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(head);
    layout->addWidget(group);
    layout->addWidget(buttons);
    setMinimumWidth(380);
}

} // namespace tarvik::shell
