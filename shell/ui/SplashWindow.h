#pragma once

#include <QPixmap>
#include <QWidget>

namespace tarvik::shell {

/// The borderless start-up window: the picture with the product line below.
/// It shows while the program loads. Nothing may sit over a dialog: as soon
/// as any other window of the program is about to show (the first-time setup,
/// a message box about a damaged file), the splash closes, before that window
/// appears.
class SplashWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 320;
    static constexpr int kHeight = 310;
    explicit SplashWindow(QWidget* parent = nullptr);
    ~SplashWindow() override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPixmap m_picture;
};

} // namespace tarvik::shell
