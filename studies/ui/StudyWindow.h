#pragma once

// The study windows: an MDI child that computes and draws its picture into an
// off-screen bitmap on the first timer tick after it has been shown or
// resized, and repaints from that bitmap otherwise. Three kinds: the 3D
// radiation diagram, the gain study (two modes) and the propagation study
// (three modes).

#include <QPixmap>
#include <QRect>
#include <memory>

#include "shell/base/BaseChildWindow.h"
#include "studies/GainStudy.h"
#include "studies/GroundWave.h"
#include "studies/StudyRecords.h"
#include "studies/StudySettings.h"

class QPainter;
class QPrinter;

namespace tarvik::studies {
class StudyCanvas;
}

namespace tarvik::studies::ui {

enum class StudyKind { Diagram, GainStudy, Propagation };

class StudyWindow : public shell::BaseChildWindow {
    Q_OBJECT
public:
    ~StudyWindow() override;

    StudyKind Kind() const { return m_kind; }
    const StudySettings& Settings() const { return m_settings; }

    void TimerTick() override;
    bool HandleCommand(int id) override;
    std::optional<bool> CommandEnabled(int id) const override;
    int ActiveHelpContext() const override;
    void Activated() override;
    void Deactivated() override;

    /// The picture as last drawn (10 × 10 before the first drawing), the client
    /// rectangle it was drawn for (empty before), and whether a drawing waits
    /// for the next tick.
    const QPixmap& CachedBitmap() const { return m_bitmap; }
    QRect DrawnRect() const { return m_drawnRect; }
    bool RedrawPending() const { return m_redrawPending; }
    /// Number of compute-and-draw runs so far.
    int Drawings() const { return m_drawings; }

    /// Draws the study on a printer page, scaled to fit the page with the
    /// window's proportions. False when the page could not be started.
    bool PrintOn(QPrinter& printer);

protected:
    /// `announce`: a new window asks for its announcement; one restored from
    /// the desktop does not.
    StudyWindow(shell::FrameServices& frame, StudyKind kind, const QString& title, const StudySettings& settings,
                bool announce);

    /// The study's own drawing for a client area of width × height.
    virtual void DrawStudy(StudyCanvas& canvas, int width, int height) = 0;

    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

    StudySettings m_settings;

private:
    void ComputeAndDraw();
    void Print();

    StudyKind m_kind;
    QPixmap m_bitmap;
    QRect m_drawnRect;
    bool m_redrawPending = false;
    bool m_drawing = false;
    int m_drawings = 0;
};

/// Command 240: the 3D radiation diagram.
class DiagramWindow : public StudyWindow {
    Q_OBJECT
public:
    DiagramWindow(shell::FrameServices& frame, const StudySettings& settings, bool announce = true);
    std::uint16_t DesktopTypeNumber() const override { return kDiagramWindowType; }
    void StoreDesktop(stream::ByteWriter& writer) const override;
    /// A window read from its desktop payload, or made from the payload's
    /// values; not announced.
    static DiagramWindow* Load(shell::FrameServices& frame, stream::ByteReader& reader);
    static DiagramWindow* Restore(shell::FrameServices& frame, const StudySettings& settings);

protected:
    void DrawStudy(StudyCanvas& canvas, int width, int height) override;
};

/// Commands 241 and 242: the gain studies; the sweep runs once, when the
/// window is created.
class GainStudyWindow : public StudyWindow {
    Q_OBJECT
public:
    GainStudyWindow(shell::FrameServices& frame, const StudySettings& settings, GainMode mode);
    std::uint16_t DesktopTypeNumber() const override { return kGainStudyWindowType; }
    void StoreDesktop(stream::ByteWriter& writer) const override;
    static GainStudyWindow* Load(shell::FrameServices& frame, stream::ByteReader& reader);
    static GainStudyWindow* Restore(shell::FrameServices& frame, const GainSweep& sweep);
    const GainSweep& Sweep() const { return m_sweep; }

protected:
    void DrawStudy(StudyCanvas& canvas, int width, int height) override;

private:
    GainStudyWindow(shell::FrameServices& frame, GainSweep sweep);
    GainSweep m_sweep;
};

/// Commands 243 to 245: the ground-wave studies; the run happens once, when
/// the window is created. Mode 3 shows "Ooppsss! Overflow error." when the
/// range would overflow and then draws both curves at zero.
class PropagationWindow : public StudyWindow {
    Q_OBJECT
public:
    PropagationWindow(shell::FrameServices& frame, const StudySettings& settings, GroundWaveMode mode);
    std::uint16_t DesktopTypeNumber() const override { return kPropagationWindowType; }
    void StoreDesktop(stream::ByteWriter& writer) const override;
    static PropagationWindow* Load(shell::FrameServices& frame, stream::ByteReader& reader);
    static PropagationWindow* Restore(shell::FrameServices& frame, const PropagationRecord& record);
    const GroundWaveRun& Run() const { return m_record.run; }

protected:
    void DrawStudy(StudyCanvas& canvas, int width, int height) override;

private:
    PropagationWindow(shell::FrameServices& frame, PropagationRecord record);
    PropagationRecord m_record;
};

/// The window title of each command's study ("3D Radiation diagram", ...).
QString DiagramTitle();
QString GainStudyTitle(GainMode mode);
QString PropagationTitle(GroundWaveMode mode);

} // namespace tarvik::studies::ui
