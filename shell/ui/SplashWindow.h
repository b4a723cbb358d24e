#pragma once

#include <QPixmap>
#include <QWidget>

namespace tarvik::shell {

/// The borderless start-up window: the picture with the product line below.
class SplashWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 320;
    static constexpr int kHeight = 310;
    explicit SplashWindow(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap m_picture;
};

} // namespace tarvik::shell
