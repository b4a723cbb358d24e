#include "map/ui/SkyPlotWindow.h"

#include <QDateTime>
#include <QPainter>
#include <QPainterPath>
#include <QPrinter>
#include <QResizeEvent>
#include <cmath>

#include "map/SkyPlot.h"
#include "shell/base/Cp1252.h"
#include "shell/base/CommandIds.h"
#include "shell/base/FrameServices.h"
#include "shell/base/MessageBoxes.h"

namespace tarvik::map::ui {

namespace {

constexpr double kLiveEverySeconds = 1;

QPointF At(const SkyPlotLayout& l, double az, double el)
{
    const PlotPoint p = l.At(az, el);
    return {p.x, p.y};
}

const SkySample& Nearest(const PassTrack& pass, UnixSeconds t)
{
    std::size_t best = 0;
    for (std::size_t i = 1; i < pass.samples.size(); ++i)
        if (std::fabs(pass.samples[i].time - t) < std::fabs(pass.samples[best].time - t))
            best = i;
    return pass.samples[best];
}

} // namespace

SkyPlotWindow::SkyPlotWindow(shell::FrameServices& frame, const orbit::SatelliteRecord& satellite,
                             const orbit::StationInfo& station, QWidget* parent, orbit::OrbitModelKind model)
    : BaseChildWindow(frame, parent), m_model(satellite, model), m_station(station), m_name(satellite.name)
{
    setWindowTitle(shell::FromCp1252(satellite.name) + QStringLiteral(" - Sky plot"));
    setMinimumSize(120, 140);
    m_clock = [] { return QDateTime::currentMSecsSinceEpoch() / 1000.0; };
    FindPass(m_clock());
}

void SkyPlotWindow::SetClock(std::function<UnixSeconds()> clock)
{
    m_clock = std::move(clock);
    m_pass.reset();
    m_searchedUntil = -1e18;
    FindPass(m_clock());
}

void SkyPlotWindow::ShowPassFrom(UnixSeconds aos)
{
    // A second before the rise the satellite is still below the horizon: the
    // search finds this rise, not an earlier one.
    const UnixSeconds now = m_clock();
    FindPass(aos > now ? aos - 1 : now);
}

void SkyPlotWindow::FindPass(UnixSeconds now)
{
    m_pass = FindNextPass(m_model, m_station, now, 48, 5);
    m_searchedUntil = m_pass ? m_pass->los : now + 3600; // no pass: look again in an hour
    m_dirty = true;
    update();
}

void SkyPlotWindow::TimerTick()
{
    const UnixSeconds now = m_clock();
    if (now > m_searchedUntil) {
        FindPass(now);
        return;
    }
    if (now - m_lastLiveUpdate < kLiveEverySeconds)
        return;
    m_lastLiveUpdate = now;
    const bool wasLive = m_live.has_value();
    if (m_pass && now >= m_pass->aos && now <= m_pass->los) {
        m_live = SampleSky(m_model, m_station, now);
        update();
    } else if (wasLive) {
        m_live.reset();
        update();
    }
}

void SkyPlotWindow::Draw(QPainter& painter, const QRectF& box) const
{
    painter.save();
    painter.fillRect(box, Qt::white);
    painter.setRenderHint(QPainter::Antialiasing);
    const double textHeight = std::max(10.0, std::min(box.width(), box.height()) / 28.0);
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(int(textHeight));
    QFont small = font;
    small.setPixelSize(std::max(8, int(textHeight * 0.8)));
    painter.setFont(font);
    const double textBlock = textHeight * 5.2;
    const double plotHeight = std::max(20.0, box.height() - textBlock);
    const SkyPlotLayout l = SkyPlotLayout::InBox(box.width(), plotHeight, SkyPlotMargin(textHeight));
    const QPointF origin = box.topLeft();
    const auto at = [&](double az, double el) { return At(l, az, el) + origin; };

    const double unit = std::max(1.0, textHeight / 12.0);
    painter.setPen(QPen(QColor(128, 128, 128), 1.5 * unit));
    for (double ring : kSkyPlotRings) {
        const double r = l.radius * (90 - ring) / 90;
        painter.drawEllipse(QPointF(l.centreX, l.centreY) + origin, r, r);
    }
    painter.setPen(QPen(QColor(192, 192, 192), unit));
    for (int az = 0; az < 360; az += 30)
        painter.drawLine(at(az, 90), at(az, 0));

    QString title = shell::FromCp1252(m_name);
    QStringList lines;
    const PassTrack none;
    const PassTrack& pass = m_pass && !m_pass->samples.empty() ? *m_pass : none;
    if (!pass.samples.empty()) {
        QPainterPath path;
        for (std::size_t i = 0; i < pass.samples.size(); ++i) {
            const SkySample& s = pass.samples[i];
            const QPointF p = at(s.azimuth, std::max(0.0, s.elevation));
            if (i == 0)
                path.moveTo(p);
            else
                path.lineTo(p);
        }
        painter.setPen(QPen(QColor(0, 0, 192), 2.5 * unit));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(path);
        painter.setBrush(QColor(0, 0, 192));
        for (UnixSeconds t : SkyPlotTickTimes(pass)) {
            const SkySample& s = Nearest(pass, t);
            painter.drawEllipse(at(s.azimuth, std::max(0.0, s.elevation)), 3 * unit, 3 * unit);
        }
        for (const std::string& line : SkyPlotEventLines(pass))
            lines << QString::fromStdString(line);
    } else {
        lines << QStringLiteral("Does not rise within 48 hours");
    }
    // Every text where the layout puts it, so that none covers another.
    const QFontMetricsF metrics(font), smallMetrics(small);
    const auto width = [&](const std::string& text, bool isSmall) {
        return (isSmall ? smallMetrics : metrics).horizontalAdvance(QString::fromStdString(text));
    };
    painter.setBrush(Qt::NoBrush);
    for (const PlotLabel& label :
         SkyPlotLabels(l, pass, box.width(), plotHeight, metrics.height(), smallMetrics.height(), width)) {
        const QRectF r = QRectF(label.x, label.y, label.width, label.height).translated(origin);
        QColor colour = Qt::black;
        int align = Qt::AlignCenter;
        painter.setFont(font);
        switch (label.kind) {
        case PlotLabel::Kind::Compass: break;
        case PlotLabel::Kind::Ring: colour = QColor(128, 128, 128); break;
        case PlotLabel::Kind::Aos: colour = QColor(0, 128, 0); break;
        case PlotLabel::Kind::Los: colour = QColor(192, 0, 0); break;
        case PlotLabel::Kind::Tick:
            colour = QColor(0, 0, 192);
            align = Qt::AlignLeft | Qt::AlignVCenter;
            painter.setFont(small);
            break;
        }
        painter.setPen(colour);
        painter.drawText(r, align | Qt::TextDontClip, QString::fromStdString(label.text));
    }
    if (m_live) {
        painter.setPen(QPen(Qt::black, unit));
        painter.setBrush(Qt::red);
        painter.drawEllipse(at(m_live->azimuth, m_live->elevation), 6 * unit, 6 * unit);
        lines << QStringLiteral("Now: az %1\u00B0  el %2\u00B0  range %3 km")
                     .arg(m_live->azimuth, 0, 'f', 1)
                     .arg(m_live->elevation, 0, 'f', 1)
                     .arg(m_live->rangeKm, 0, 'f', 0);
    }
    painter.setBrush(Qt::NoBrush);
    painter.setPen(Qt::black);
    double y = box.top() + plotHeight + textHeight * 0.2;
    QFont bold = font;
    bold.setBold(true);
    painter.setFont(bold);
    painter.drawText(QRectF(box.left() + textHeight, y, box.width() - 2 * textHeight, textHeight * 1.3),
                     Qt::AlignLeft | Qt::AlignVCenter, title);
    painter.setFont(font);
    for (const QString& line : lines) {
        y += textHeight * 1.2;
        painter.drawText(QRectF(box.left() + textHeight, y, box.width() - 2 * textHeight, textHeight * 1.3),
                         Qt::AlignLeft | Qt::AlignVCenter, line);
    }
    painter.restore();
}

void SkyPlotWindow::paintEvent(QPaintEvent*)
{
    // The plot without the live mark is kept as a bitmap; only the mark moves.
    if (m_dirty || m_cache.size() != size()) {
        m_cache = QImage(size(), QImage::Format_RGB32);
        QPainter cache(&m_cache);
        const auto live = m_live;
        const_cast<SkyPlotWindow*>(this)->m_live.reset();
        Draw(cache, QRectF(QPointF(0, 0), QSizeF(size())));
        m_live = live;
        m_dirty = false;
    }
    QPainter painter(this);
    if (!m_live) {
        painter.drawImage(0, 0, m_cache);
        return;
    }
    Draw(painter, QRectF(QPointF(0, 0), QSizeF(size())));
}

void SkyPlotWindow::resizeEvent(QResizeEvent* event)
{
    m_dirty = true;
    BaseChildWindow::resizeEvent(event);
}

bool SkyPlotWindow::HandleCommand(int id)
{
    if (id == shell::cmd::kPrint) {
        Print();
        return true;
    }
    return BaseChildWindow::HandleCommand(id);
}

std::optional<bool> SkyPlotWindow::CommandEnabled(int id) const
{
    if (id == shell::cmd::kPrint)
        return true;
    return BaseChildWindow::CommandEnabled(id);
}

int SkyPlotWindow::ActiveHelpContext() const
{
    return shell::help::kSkyPlot;
}

QSize SkyPlotWindow::sizeHint() const
{
    return {520, 620};
}

void SkyPlotWindow::Print()
{
    QPrinter* printer = Frame().ChoosePrinter();
    if (!printer)
        return;
    QPainter painter;
    if (!painter.begin(printer)) {
        shell::ShowMessage(this, QStringLiteral("The printer could not be started."), QStringLiteral("Print"),
                           shell::BoxIcon::Stop);
        return;
    }
    const QRectF page = printer->pageLayout().paintRectPixels(printer->resolution());
    const double side = std::min(page.width(), page.height() * 0.8);
    Draw(painter, QRectF(0, 0, side, side * 1.2));
    painter.end();
}

SkyPlotWindow* OpenSkyPlot(shell::FrameServices& frame, const orbit::SatelliteRecord& satellite,
                           const orbit::StationInfo& station, orbit::OrbitModelKind model)
{
    auto* window = new SkyPlotWindow(frame, satellite, station, nullptr, model);
    frame.AddChildWindow(window);
    return window;
}

} // namespace tarvik::map::ui
