#include "shell/ui/NormalGeometry.h"

#include <QEvent>
#include <QWindowStateChangeEvent>
#include <QMdiSubWindow>
#include <QVariant>

namespace tarvik::shell {

namespace {

constexpr const char* kNormalGeometry = "tarvikNormalGeometry";
constexpr const char* kKeeperName = "tarvikNormalGeometryKeeper";

constexpr Qt::WindowStates kNotNormal = Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen;

/// Follows a child's moves and sizes while it is normal. From the moment it
/// is maximised or minimised until it is restored the kept place stays as
/// it was: the area lays out a maximised child again (when the toolbar comes
/// or goes, say) and drops its maximised state for a moment while it does.
class NormalGeometryKeeper : public QObject {
public:
    explicit NormalGeometryKeeper(QMdiSubWindow* sub) : QObject(sub), m_sub(sub)
    {
        setObjectName(kKeeperName);
        m_held = (sub->windowState() & kNotNormal) != 0;
        if (!m_held)
            Keep();
        sub->installEventFilter(this);
    }

    bool Held() const { return m_held; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != m_sub)
            return false;
        switch (event->type()) {
        case QEvent::WindowStateChange: {
            // Seen before the child acts on it: the geometry is still the old one.
            const bool wasNormal = !(static_cast<QWindowStateChangeEvent*>(event)->oldState() & kNotNormal);
            const bool isNormal = !(m_sub->windowState() & kNotNormal);
            if (wasNormal && !isNormal)
                m_held = true;
            else if (!wasNormal && isNormal)
                m_held = false;
            break;
        }
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
            if (!m_held && !(m_sub->windowState() & kNotNormal))
                Keep();
            break;
        default: break;
        }
        return false;
    }

private:
    void Keep() { m_sub->setProperty(kNormalGeometry, m_sub->geometry()); }

    QMdiSubWindow* m_sub;
    bool m_held = false;
};

const NormalGeometryKeeper* KeeperOf(const QMdiSubWindow* sub)
{
    // Only this file names a child so; the cast is safe.
    return static_cast<const NormalGeometryKeeper*>(sub->findChild<QObject*>(kKeeperName, Qt::FindDirectChildrenOnly));
}

} // namespace

void TrackNormalGeometry(QMdiSubWindow* sub)
{
    if (sub && !KeeperOf(sub))
        new NormalGeometryKeeper(sub);
}

QRect NormalGeometry(const QMdiSubWindow* sub)
{
    const NormalGeometryKeeper* keeper = KeeperOf(sub);
    const bool normal = !(sub->windowState() & kNotNormal) && !(keeper && keeper->Held());
    if (normal)
        return sub->geometry();
    const QVariant kept = sub->property(kNormalGeometry);
    return kept.isValid() ? kept.toRect() : sub->geometry();
}

} // namespace tarvik::shell
