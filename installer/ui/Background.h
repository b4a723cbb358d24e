#pragma once

#include <QFont>
#include <QWidget>

#include "installer/core/InstallScript.h"

class QPainter;

namespace tarvik::installer {

/// The font a banner font record asks for; Times New Roman, Arial and
/// Courier New become their Liberation look-alikes.
QFont BannerQFont(const BannerFont& font);

/// Windows RGB (red in the low byte) as a QColor.
QColor RgbColour(std::uint32_t rgb);

/// Paints the background: bands of max(H / 256, 1) pixels from the top colour
/// to the bottom colour, the title in the top quarter and the subtitle in the
/// bottom seventh, each shadow first. A height of 0 paints nothing.
void PaintInstallBackground(QPainter& painter, int width, int height, const InstallScript& script);

/// The main window "Install": full screen, painted as above.
class Background : public QWidget {
    Q_OBJECT
public:
    explicit Background(const InstallScript& script, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const InstallScript& m_script;
};

/// The installer's icon "APPICON".
QIcon InstallerIcon();

} // namespace tarvik::installer
