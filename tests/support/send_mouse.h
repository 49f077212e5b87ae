#pragma once

#include <QtCore/QPoint>
#include <QtGui/QMouseEvent>
#include <QtGui/QWheelEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

namespace Tests {

// Sends a mouse event of `type` at `pos` of `widget` straight to it, as
// the left button makes it: a move changes no button, a press and a
// release change the left one, and `buttons` are held but after a release.
inline void SendMouse(
		QWidget *widget,
		QEvent::Type type,
		QPoint pos,
		Qt::MouseButtons buttons = Qt::LeftButton) {
	auto event = QMouseEvent(
		type,
		pos,
		widget->mapToGlobal(pos),
		(type == QEvent::MouseMove) ? Qt::NoButton : Qt::LeftButton,
		(type == QEvent::MouseButtonRelease) ? Qt::MouseButtons() : buttons,
		Qt::NoModifier);
	QApplication::sendEvent(widget, &event);
}

// The same at the centre of `widget`.
inline void SendMouse(QWidget *widget, QEvent::Type type) {
	SendMouse(widget, type, widget->rect().center());
}

// A left click at the centre of `widget`, the pointer moved there first.
inline void ClickCentre(QWidget *widget) {
	SendMouse(widget, QEvent::MouseMove);
	SendMouse(widget, QEvent::MouseButtonPress);
	SendMouse(widget, QEvent::MouseButtonRelease);
}

// A turn of a mouse's wheel by `delta` (120 a notch, up positive) at
// `pos` of `widget`, as the window system makes it; the caller sends it.
[[nodiscard]] inline QWheelEvent WheelAt(
		QWidget *widget,
		QPoint pos,
		int delta,
		Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
	return QWheelEvent(
		QPointF(pos),
		QPointF(widget->mapToGlobal(pos)),
		QPoint(),
		QPoint(0, delta),
		Qt::NoButton,
		modifiers,
		Qt::NoScrollPhase,
		false);
}

} // namespace Tests
