/*
 * Clears a command's long hint from the status bar when the toolkit would leave it standing. An
 * application-wide event filter records each status tip as it is announced. Afterwards, while that
 * same hint is still the bar's message, a key press, a menu hiding, leaving a toolbar or menu, or
 * pointer movement over any other widget clears it. Events are never consumed. The object is a
 * child of the bar and removes its filter when destroyed.
 */
#include "app/ui/StatusHints.h"

#include <QApplication>
#include <QEvent>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QToolBar>

namespace quillet {

namespace {

// A widget whose entries show hints while the pointer rests on them.
bool ShowsHints(const QObject* object)
{
    // Walks up the parents until a toolbar, menu or menu bar is found, or a top-level window ends
    // the search.
    for (; object != nullptr; object = object->parent()) {
        if (qobject_cast<const QToolBar*>(object) != nullptr || qobject_cast<const QMenu*>(object) != nullptr
            || qobject_cast<const QMenuBar*>(object) != nullptr) {
            return true;
        }
        if (const auto* widget = qobject_cast<const QWidget*>(object); widget != nullptr && widget->isWindow()) {
            return false;
        }
    }
    return false;
}

} // namespace

TStatusHints::TStatusHints(QStatusBar& bar)
    : QObject(&bar)
    , m_bar(bar)
{
    // Application-wide, so events on every widget reach the filter.
    qApp->installEventFilter(this);
}

TStatusHints::~TStatusHints()
{
    qApp->removeEventFilter(this);
}

void TStatusHints::Clear()
{
    m_hint.clear();
    m_bar.clearMessage();
}

bool TStatusHints::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::StatusTip) {
        // Only remembered; returning false lets the toolkit still show the tip.
        m_hint = static_cast<QStatusTipEvent*>(event)->tip();
        return false;
    }
    // Only a hint is taken away: other messages keep their own time.
    if (m_hint.isEmpty() || m_bar.currentMessage() != m_hint || !watched->isWidgetType()) {
        return false;
    }
    switch (event->type()) {
    case QEvent::KeyPress:
        Clear();
        break;
    case QEvent::Hide:
        if (qobject_cast<QMenu*>(watched) != nullptr) {
            Clear();
        }
        break;
    case QEvent::Leave:
        if (ShowsHints(watched)) {
            Clear();
        }
        break;
    // Movement over a widget that shows no hints means the pointer is elsewhere, even when no
    // leave event came.
    case QEvent::MouseMove:
    case QEvent::HoverMove:
        if (!ShowsHints(watched)) {
            Clear();
        }
        break;
    default:
        break;
    }
    return false;
}

} // namespace quillet
