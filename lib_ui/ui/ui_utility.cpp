/*
 * Helpers that make widgets act ahead of Qt's own timing, and helpers that sort input events. The
 * first group forces a repaint, sends an application-made mouse event, and delivers the move and
 * resize events Qt holds back until a widget is shown. That last path creates the missing parents
 * from the top down, then walks the children. The second group finds the widget behind an event
 * receiver, tests ancestry and recognises input by event type.
 */
#include "ui/ui_utility.h"

#include "base/assertion.h"
#include "crl/crl_time.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QMouseEvent>
#include <QtGui/QWindow>
#include <QtWidgets/QAction>
#include <QtWidgets/QShortcut>
#include <QtWidgets/QWidget>

namespace Ui {
namespace {

// Exists only to reach the protected QWidget::create().
class WidgetCreator : public QWidget {
public:
	static void Create(gsl::not_null<QWidget*> widget) {
		// The protected member, named through this class, is called on
		// the widget as it is: casting it to this class would not be.
		const auto create = &WidgetCreator::create;
		(widget.get()->*create)(0, true, true);
	}

};

// Parents come first, and the walk stops at a window or at a widget already created. A widget that
// is not a window has a parent, so the recursive call never gets null.
void CreateWidgetStateRecursive(gsl::not_null<QWidget*> target) {
	if (target->testAttribute(Qt::WA_WState_Created) || target->isWindow()) {
		return;
	}
	CreateWidgetStateRecursive(target->parentWidget());
	WidgetCreator::Create(target);
}

void SendPendingEventsRecursive(QWidget *target, bool parentHiddenFlag) {
	// The visible flag is raised so that handlers run as if the widget were shown; it is lowered
	// at the end if the widget or a parent is hidden.
	const auto wasVisible = target->testAttribute(Qt::WA_WState_Visible);
	if (!wasVisible) {
		target->setAttribute(Qt::WA_WState_Visible, true);
	}
	if (target->testAttribute(Qt::WA_PendingMoveEvent)) {
		// The flag is cleared before sending, so a nested call from a handler does not deliver the
		// same event twice.
		target->setAttribute(Qt::WA_PendingMoveEvent, false);
		QMoveEvent e(target->pos(), QPoint());
		QCoreApplication::sendEvent(target, &e);
	}
	if (target->testAttribute(Qt::WA_PendingResizeEvent)) {
		target->setAttribute(Qt::WA_PendingResizeEvent, false);
		QResizeEvent e(target->size(), QSize());
		QCoreApplication::sendEvent(target, &e);
	}

	// Read after the events, since a handler may have hidden or shown the widget.
	const auto hiddenFlag = parentHiddenFlag
		|| target->testAttribute(Qt::WA_WState_Hidden);
	for (const auto child : target->children()) {
		if (const auto widget = qobject_cast<QWidget*>(child)) {
			if (!widget->isWindow()) {
				if (!widget->testAttribute(Qt::WA_WState_Created)) {
					WidgetCreator::Create(widget);
				}
				SendPendingEventsRecursive(widget, hiddenFlag);
			}
		}
	}

	if (hiddenFlag) {
		target->setAttribute(Qt::WA_WState_Visible, false);
	}
}

} // namespace

void ForceFullRepaint(gsl::not_null<QWidget*> widget) {
	// A child covering the whole widget is shown and deleted at once, which leaves the entire area
	// beneath it to be painted again.
	const auto refresher = new QWidget(widget);
	refresher->setGeometry(0, 0, widget->width(), widget->height());
	refresher->show();
	delete refresher;
}

void SendSynteticMouseEvent(
		QWidget *widget,
		QEvent::Type type,
		Qt::MouseButton button,
		const QPoint &globalPoint) {
	// The widget only serves to find its native window. The event goes to that window, so Qt picks
	// the receiver by position, which may be another widget.
	const auto windowHandle = widget->window()->windowHandle();
	if (!windowHandle) {
		return;
	}
	const auto localPoint = windowHandle->mapFromGlobal(globalPoint);
	QMouseEvent ev(
		type,
		localPoint,
		localPoint,
		globalPoint,
		button,
		QGuiApplication::mouseButtons() | button,
		QGuiApplication::keyboardModifiers(),
		Qt::MouseEventSynthesizedByApplication);
	ev.setTimestamp(ulong(crl::now()));
	QGuiApplication::sendEvent(windowHandle, &ev);
}

void SendPendingMoveResizeEvents(gsl::not_null<QWidget*> target) {
	CreateWidgetStateRecursive(target);
	// Visibility has to be read before the walk, which changes the flag that isVisible() reports.
	SendPendingEventsRecursive(target, !target->isVisible());
}

QWidget *InputTargetWidget(QObject *receiver) {
	if (const auto widget = qobject_cast<QWidget*>(receiver)) {
		return widget;
	} else if (const auto shortcut = qobject_cast<QShortcut*>(receiver)) {
		return shortcut->parentWidget();
	} else if (const auto action = qobject_cast<QAction*>(receiver)) {
		const auto widgets = action->associatedWidgets();
		// An action may sit in several widgets; the first one stands for it.
		return widgets.isEmpty() ? nullptr : widgets.front();
	}
	return nullptr;
}

// A widget counts as within itself, and the walk continues past window borders to the parent of a
// dialog. Null on either side gives false.
bool WidgetWithin(QWidget *widget, QWidget *ancestor) {
	for (auto w = widget; w; w = w->parentWidget()) {
		if (w == ancestor) {
			return true;
		}
	}
	return false;
}

// Only the type is examined, so events sent by the application count too, while mouse moves do
// not.
bool IsUserInput(const QEvent *e) {
	switch (e->type()) {
	case QEvent::KeyPress:
	case QEvent::KeyRelease:
	case QEvent::Shortcut:
	case QEvent::ShortcutOverride:
	case QEvent::MouseButtonPress:
	case QEvent::MouseButtonRelease:
	case QEvent::MouseButtonDblClick:
	case QEvent::Wheel:
	case QEvent::TouchBegin:
	case QEvent::TouchUpdate:
	case QEvent::TouchEnd:
	case QEvent::ContextMenu:
		return true;
	default:
		return false;
	}
}

} // namespace Ui
