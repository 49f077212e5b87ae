#pragma once

#include <QtCore/QEvent>
#include <QtCore/QPoint>

#include <gsl/pointers>

class QWidget;

namespace Ui {

// Repaints the whole widget by showing and deleting a child over it.
void ForceFullRepaint(gsl::not_null<QWidget*> widget);

// Sends a mouse event made by the application to the widget's window.
void SendSynteticMouseEvent(
	QWidget *widget,
	QEvent::Type type,
	Qt::MouseButton button,
	const QPoint &globalPoint);

// Creates the native state of a widget that was never shown and delivers
// its pending move and resize events, and those of its children.
void SendPendingMoveResizeEvents(gsl::not_null<QWidget*> target);

// The widget that input sent to `receiver` acts in: the widget itself, a
// shortcut's owner, an action's first widget; null for anything else.
[[nodiscard]] QWidget *InputTargetWidget(QObject *receiver);

// Whether `widget` is `ancestor` or lies under it, windows opened over it
// (its menus and popups) included.
[[nodiscard]] bool WidgetWithin(QWidget *widget, QWidget *ancestor);

// Whether `e` is input from the user: keys, shortcuts, mouse buttons,
// the wheel, touches and context-menu requests.
[[nodiscard]] bool IsUserInput(const QEvent *e);

} // namespace Ui
