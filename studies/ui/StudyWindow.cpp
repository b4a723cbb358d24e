#include "studies/ui/StudyWindow.h"

#include <QApplication>
#include <QMdiSubWindow>
#include <QPaintEvent>
#include <QPainter>
#include <QPalette>
#include <QPrinter>
#include <algorithm>

#include "orbit/Voice.h"
#include "shell/base/CommandIds.h"
#include "shell/base/FrameServices.h"
#include "shell/base/MessageBoxes.h"
#include "shell/base/ScreenFit.h"
#include "shell/base/ShellState.h"
#include "studies/RadiationDiagram.h"
#include "studies/ui/QtStudyCanvas.h"
#include "studies/ui/StudyIcons.h"

namespace tarvik::studies::ui {

namespace {

const char* ClassName(StudyKind kind)
{
    switch (kind) {
    case StudyKind::Diagram: return "3D Radiation Diagram";
    case StudyKind::GainStudy: return "Gain Study";
    case StudyKind::Propagation: break;
    }
    return "Flat Earth Study";
}

int HelpContextOf(StudyKind kind)
{
    switch (kind) {
    case StudyKind::Diagram: return shell::help::kRadiationDiagram;
    case StudyKind::GainStudy: return shell::help::kGainStudies;
    case StudyKind::Propagation: break;
    }
    return shell::help::kGroundWave;
}

// The announcement a new study window asks for: 3d.wav under option 8 for
// the diagram, ant-stud.wav and propag.wav under option 7 for the others.
void Announce(shell::FrameServices& frame, StudyKind kind)
{
    const auto& voice = frame.State().voice;
    if (!voice)
        return;
    if (kind == StudyKind::Diagram)
        voice->RadiationDiagram();
    else
        voice->StudyStarted(kind == StudyKind::Propagation);
}

class HourglassCursor {
public:
    HourglassCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~HourglassCursor() { QApplication::restoreOverrideCursor(); }
    HourglassCursor(const HourglassCursor&) = delete;
    HourglassCursor& operator=(const HourglassCursor&) = delete;
};

// A new study window: 4 by 3, nearly half as wide as the frame, and never
// smaller than 480 x 360 at the screen's resolution.
QSize OpeningSize(const QWidget* frame)
{
    QSize size(shell::Scaled(480, frame), shell::Scaled(360, frame));
    if (frame) {
        const int width = std::min(frame->width() * 9 / 20, frame->height() * 4 / 5 * 4 / 3);
        if (width > size.width())
            size = QSize(width, width * 3 / 4);
    }
    return size;
}

} // namespace

StudyWindow::StudyWindow(shell::FrameServices& frame, StudyKind kind, const QString& title,
                         const StudySettings& settings, bool announce)
    : BaseChildWindow(frame), m_settings(settings), m_kind(kind), m_bitmap(10, 10)
{
    setObjectName(ClassName(kind));
    setWindowTitle(title);
    setWindowIcon(kind == StudyKind::Diagram ? DiagramIcon() : GraphIcon());
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_bitmap.fill(palette().color(QPalette::Base));
    resize(OpeningSize(frame.FrameWidget()));
    frame.SetHelpContext(HelpContextOf(kind));
    if (announce)
        Announce(frame, kind);
}

StudyWindow::~StudyWindow()
{
    Frame().SetHelpContext(shell::help::kFrame);
}

void StudyWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (rect() == m_drawnRect) {
        painter.drawPixmap(0, 0, m_bitmap);
        return;
    }
    // Not drawn for this size yet: the next tick draws it.
    painter.fillRect(rect(), palette().color(QPalette::Base));
    m_redrawPending = true;
}

void StudyWindow::showEvent(QShowEvent* event)
{
    // The class icon goes on the frame the window is shown in.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        sub->setWindowIcon(windowIcon());
    BaseChildWindow::showEvent(event);
}

void StudyWindow::TimerTick()
{
    if (!m_redrawPending || m_drawing)
        return;
    ComputeAndDraw();
    m_redrawPending = false;
}

void StudyWindow::ComputeAndDraw()
{
    m_drawing = true;
    HourglassCursor hourglass;
    m_drawnRect = rect();
    QPixmap bitmap(std::max(1, width()), std::max(1, height()));
    bitmap.fill(palette().color(QPalette::Base));
    if (width() > 0 && height() > 0) {
        QPainter painter(&bitmap);
        QtStudyCanvas canvas(painter, Frame().TextFont(), Frame().SmallTextFont());
        DrawStudy(canvas, width(), height());
    }
    m_bitmap = bitmap;
    ++m_drawings;
    m_drawing = false;
    update();
}

bool StudyWindow::PrintOn(QPrinter& printer)
{
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    const int w = std::max(width(), 1), h = std::max(height(), 1);
    const QRect page = painter.viewport();
    const double scale = std::min(double(page.width()) / w, double(page.height()) / h);
    painter.scale(scale, scale);
    QtStudyCanvas canvas(painter, Frame().TextFont(), Frame().SmallTextFont());
    DrawStudy(canvas, w, h);
    return painter.end();
}

void StudyWindow::Print()
{
    shell::TrackingPause pause(Frame());
    QPrinter* printer = Frame().ChoosePrinter();
    if (!printer)
        return;
    HourglassCursor hourglass;
    if (!PrintOn(*printer))
        shell::ShowError(this, QStringLiteral("Unable to print"));
}

bool StudyWindow::HandleCommand(int id)
{
    if (id == shell::cmd::kPrint) {
        Print();
        return true;
    }
    return BaseChildWindow::HandleCommand(id);
}

std::optional<bool> StudyWindow::CommandEnabled(int id) const
{
    if (id == shell::cmd::kPrint)
        return true;
    return BaseChildWindow::CommandEnabled(id);
}

int StudyWindow::ActiveHelpContext() const
{
    return HelpContextOf(m_kind);
}

void StudyWindow::Activated()
{
    Frame().SetHelpContext(HelpContextOf(m_kind));
}

void StudyWindow::Deactivated()
{
    Frame().SetHelpContext(shell::help::kFrame);
}

// ---- diagram window ----

DiagramWindow::DiagramWindow(shell::FrameServices& frame, const StudySettings& settings, bool announce)
    : StudyWindow(frame, StudyKind::Diagram, DiagramTitle(), settings, announce)
{
}

void DiagramWindow::DrawStudy(StudyCanvas& canvas, int width, int height)
{
    DrawDiagram(ComputeDiagram(m_settings, width, height), canvas);
}

void DiagramWindow::StoreDesktop(stream::ByteWriter& writer) const
{
    WriteDiagramPayload(writer, m_settings);
}

DiagramWindow* DiagramWindow::Load(shell::FrameServices& frame, stream::ByteReader& reader)
{
    return Restore(frame, ReadDiagramPayload(reader));
}

DiagramWindow* DiagramWindow::Restore(shell::FrameServices& frame, const StudySettings& settings)
{
    return new DiagramWindow(frame, settings, false);
}

// ---- gain-study window ----

GainStudyWindow::GainStudyWindow(shell::FrameServices& frame, const StudySettings& settings, GainMode mode)
    : StudyWindow(frame, StudyKind::GainStudy, GainStudyTitle(mode), settings, true)
{
    HourglassCursor hourglass;
    m_sweep = ComputeGainSweep(settings, mode);
    m_settings = m_sweep.settings;
}

GainStudyWindow::GainStudyWindow(shell::FrameServices& frame, GainSweep sweep)
    : StudyWindow(frame, StudyKind::GainStudy, GainStudyTitle(sweep.mode), sweep.settings, false),
      m_sweep(std::move(sweep))
{
}

void GainStudyWindow::DrawStudy(StudyCanvas& canvas, int width, int height)
{
    DrawGainStudy(m_sweep, width, height, canvas);
}

void GainStudyWindow::StoreDesktop(stream::ByteWriter& writer) const
{
    WriteGainStudyPayload(writer, m_sweep);
}

GainStudyWindow* GainStudyWindow::Load(shell::FrameServices& frame, stream::ByteReader& reader)
{
    return Restore(frame, ReadGainStudyPayload(reader));
}

GainStudyWindow* GainStudyWindow::Restore(shell::FrameServices& frame, const GainSweep& sweep)
{
    return new GainStudyWindow(frame, sweep);
}

// ---- propagation window ----

PropagationWindow::PropagationWindow(shell::FrameServices& frame, const StudySettings& settings,
                                     GroundWaveMode mode)
    : StudyWindow(frame, StudyKind::Propagation, PropagationTitle(mode), settings, true)
{
    {
        HourglassCursor hourglass;
        m_record.run = ComputeGroundWave(settings, mode);
    }
    m_settings = m_record.run.settings;
    if (m_record.run.overflow) {
        shell::TrackingPause pause(frame);
        shell::ShowMessage(frame.FrameWidget(), QStringLiteral("Ooppsss! Overflow error."),
                           QStringLiteral("Error"), shell::BoxIcon::Warning);
    }
}

PropagationWindow::PropagationWindow(shell::FrameServices& frame, PropagationRecord record)
    : StudyWindow(frame, StudyKind::Propagation, PropagationTitle(record.run.mode), record.run.settings, false),
      m_record(std::move(record))
{
}

void PropagationWindow::DrawStudy(StudyCanvas& canvas, int width, int height)
{
    DrawGroundWave(m_record.run, width, height, canvas);
}

void PropagationWindow::StoreDesktop(stream::ByteWriter& writer) const
{
    PropagationRecord record = m_record;
    const QRect drawn = DrawnRect();
    record.drawnRect = {std::int16_t(drawn.left()), std::int16_t(drawn.top()),
                        std::int16_t(drawn.isNull() ? 0 : drawn.right() + 1),
                        std::int16_t(drawn.isNull() ? 0 : drawn.bottom() + 1)};
    WritePropagationPayload(writer, record);
}

PropagationWindow* PropagationWindow::Load(shell::FrameServices& frame, stream::ByteReader& reader)
{
    return Restore(frame, ReadPropagationPayload(reader));
}

PropagationWindow* PropagationWindow::Restore(shell::FrameServices& frame, const PropagationRecord& record)
{
    return new PropagationWindow(frame, record);
}

QString DiagramTitle()
{
    return QStringLiteral("3D Radiation diagram");
}

QString GainStudyTitle(GainMode mode)
{
    return mode == GainMode::FixedLength ? QStringLiteral("Fixed length antenna's gain study")
                                         : QStringLiteral("Variable length antenna's gain study");
}

QString PropagationTitle(GroundWaveMode mode)
{
    switch (mode) {
    case GroundWaveMode::RoundEarth: return QStringLiteral("Propagation over a round earth");
    case GroundWaveMode::Diffraction: return QStringLiteral("Propagation by diffraction over a round earth");
    case GroundWaveMode::FlatEarth: break;
    }
    return QStringLiteral("Propagation over a flat earth");
}

} // namespace tarvik::studies::ui
