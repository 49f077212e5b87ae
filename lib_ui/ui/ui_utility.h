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

} // namespace Ui
