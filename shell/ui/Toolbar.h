#pragma once

// The toolbar (window class "OWLToolbar"): a strip of bitmap push buttons
// along the top of the frame's client area, built from the big ("TOOLBAR_1")
// or small ("TOOLBAR_2") button set, with a yellow help box for the button
// the mouse rests on. A button posts its command to the frame; a button
// whose command is not available is drawn grayed and does nothing.

#include <QPixmap>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <span>
#include <vector>

namespace tarvik::shell {

/// One entry of a button set: a button (bitmap, command, help string) or,
/// with bitmap 0, a separator whose command word is its width in pixels.
struct ToolbarEntry {
    int bitmap = 0;
    int command = 0;
    int helpString = 0;
};

/// The entries of "TOOLBAR_1" (big, bitmaps 200..221) or "TOOLBAR_2" (small,
/// bitmaps 300..321), in order.
std::span<const ToolbarEntry> ToolbarData(bool big);
/// The text of a help string (80..101); empty for another number.
QString ToolbarHelpText(int stringId);
/// A button image: 32 x 30 for 200..221, 24 x 22 for 300..321 (sizes for a
/// 96-dpi screen, grown by `screenScale` on a finer one), drawn at
/// `devicePixelRatio` image pixels per pixel; null for another number.
QPixmap ToolbarBitmap(int bitmap, double devicePixelRatio = 1.0, double screenScale = 1.0);
/// A help text broken at blanks into lines no wider than maxWidth pixels.
QStringList BreakHelpText(const QString& text, const QFont& font, int maxWidth = 117);

/// The help box (window class "ButtonHelp").
class ButtonHelp : public QWidget {
    Q_OBJECT
public:
    explicit ButtonHelp(const QFont& font);
    /// Shows the text below and right of a screen point, kept on the screen.
    void ShowAt(const QString& text, QPoint pointer, int cursorHeight);
    const QStringList& Lines() const { return m_lines; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QFont m_font;
    QStringList m_lines;
};

class FrameToolbar : public QWidget {
    Q_OBJECT
public:
    struct Button {
        QRect rect;
        int command = 0;
        int bitmap = 0;
        QString help;
        QPixmap image;
        QPixmap grayed;
        bool enabled = true;
    };

    /// send: posts a command to the frame; enabled: whether a command is
    /// available now; active: whether the frame is the active window.
    FrameToolbar(bool big, const QFont& helpFont, std::function<void(int)> send,
                 std::function<bool(int)> enabled, std::function<bool()> frameActive, QWidget* parent = nullptr);
    ~FrameToolbar() override;

    bool Big() const { return m_big; }
    const std::vector<Button>& Buttons() const { return m_buttons; }
    /// The button of a command, or null.
    const Button* ButtonOf(int command) const;
    /// Brings the grayed state of the buttons up to date.
    void RefreshEnabled();
    /// The help box (null until first shown).
    ButtonHelp* HelpBox() const { return m_help; }
    /// The milliseconds the pointer must rest before the help box shows.
    static constexpr int kHelpDelayMs = 500;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return {0, sizeHint().height()}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    int ButtonAt(QPoint at) const;
    void HideHelp();

    bool m_big;
    QFont m_helpFont;
    std::function<void(int)> m_send;
    std::function<bool(int)> m_enabled;
    std::function<bool()> m_frameActive;
    std::vector<Button> m_buttons;
    int m_width = 0;
    int m_height = 0;
    int m_pressed = -1;     ///< button held down, or -1
    bool m_pressedIn = false; ///< the pointer is still on it
    int m_hover = -1;
    QPoint m_recorded{-1, -1}; ///< pointer position when the timer was started
    int m_helpTimer = 0;
    double m_imageRatio = 1.0; ///< device pixel ratio the images were drawn at
    QPointer<ButtonHelp> m_help;
};

} // namespace tarvik::shell
