/*
 * Puts a test window on screen in strict order, exposed first and active second, and moves the
 * pointer only when both succeeded.
 */
#include "show_window.h"

#include <QtGui/QCursor>
#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>
#include <QtTest/QTest>
#include <QtWidgets/QWidget>

namespace Tests {

bool ShowActive(QWidget &window, QRect geometry) {
	window.setGeometry(geometry);
	window.show();
	if (!QTest::qWaitForWindowExposed(&window)) {
		return false;
	}
	window.activateWindow();
	if (!QTest::qWaitForWindowActive(&window)) {
		return false;
	}
	// On a 1920x1080 screen at the origin this gives (1909, 1069).
	const auto screen = QGuiApplication::primaryScreen();
	const auto corner = screen
		? screen->geometry().bottomRight() - QPoint(10, 10)
		: QPoint(790, 590);
	QCursor::setPos(corner);
	return true;
}

} // namespace Tests
