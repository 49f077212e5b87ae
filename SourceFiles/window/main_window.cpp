/*
 * Sets up the top-level window and keeps its body laid out and its background in step with the
 * palette. The constructor subscribes to palette and body size changes; init() then creates the
 * native window, connects to its signals and applies the minimum size and start geometry. Several
 * hooks do nothing here and are called at fixed points of that sequence.
 */
#include "window/main_window.h"

#include "window/window_start_geometry.h"
#include "ui/platform/basic_window_helper.h"
#include "ui/ui_utility.h"
#include "base/debug_log.h"
#include "styles/palette.h"
#include "styles/style_window.h"

#include "rpl/distinct_until_changed.h"
#include "rpl/with_next.h"

#include <QtGui/QScreen>
#include <QtGui/QWindow>
#include <QtWidgets/QApplication>

#include <algorithm>

namespace Window {

MainWindow::MainWindow(gsl::not_null<Controller*> controller)
: _controller(controller)
, _body(windowHelper().body()) {
	style::PaletteChanged() | rpl::with_next([=] {
		updatePalette();
	}, lifetime());

	windowHelper().body()->sizeValue()
		| rpl::distinct_until_changed()
		| rpl::with_next([=] {
		updateControlsGeometry();
	}, lifetime());
}

// Subscribers of leaveEvents() get the end of the stream before the body is deleted, and the body
// goes while the window's other members still exist.
MainWindow::~MainWindow() {
	hide();
	_leaveEvents.fire_done();
	delete _body.release();
}

void MainWindow::init() {
	// windowHandle() is null until the native window exists, so this precedes the connections
	// below.
	createWinId();

	initHook();

	const auto handle = windowHandle();
	// Queued, so the check runs from the event loop and not inside the activation change itself.
	connect(handle, &QWindow::activeChanged, this, [=] {
		checkActivation();
	}, Qt::QueuedConnection);
	connect(handle, &QWindow::windowStateChanged, this, [=](
			Qt::WindowState state) {
		stateChangedHook(state);
		updateControlsGeometry();
	});
	connect(handle, &QWindow::visibleChanged, this, [=](bool visible) {
		handleVisibleChangedHook(visible);
	});

	updatePalette();

	auto &helper = windowHelper();
	// Set before frameMargins() is read for the minimum size and the start geometry.
	helper.setNativeFrame(false);
	helper.setMinimumSize(FitMinimumSize(
		PrimaryStartScreen(),
		helper.frameMargins(),
		minimumWindowSize()));

	if (!initGeometryFromSystem()) {
		initStartGeometry();
	}

	updateWindowIcon();
}

void MainWindow::initStartGeometry() {
	auto &helper = windowHelper();
	const auto screen = PrimaryStartScreen();
	// A missing screen is only logged; the geometry is still computed, with a null screen.
	if (!screen) {
		LOG(("Window Pos: No primary screen, using the minimum size."));
	}
	const auto rect = ComputeStartGeometry(
		screen,
		helper.frameMargins(),
		StartGeometryCaps(),
		FitMinimumSize(
			screen,
			helper.frameMargins(),
			minimumWindowSize()));
	DEBUG_LOG(("Window Pos: Setting first %1, %2, %3, %4"
		).arg(rect.x()
		).arg(rect.y()
		).arg(rect.width()
		).arg(rect.height()));
	helper.setGeometry(rect);
}

rpl::producer<> MainWindow::leaveEvents() const {
	return _leaveEvents.events();
}

void MainWindow::updatePalette() {
	Ui::ForceFullRepaint(this);

	auto p = palette();
	p.setBrush(QPalette::Window, QBrush(st::windowBg->color));
	setPalette(p);
}

// Besides answering, this refreshes the stored _isActive.
bool MainWindow::isActiveForTrayMenu() {
	_isActive = isActiveWindow() && isVisible() && !isMinimized();
	return !isHidden() && _isActive;
}

void MainWindow::fixOrder() {
}

void MainWindow::setInnerFocus() {
	setFocus(Qt::OtherFocusReason);
}

// The space above the body is added on top, so the body itself keeps its minimum height.
QSize MainWindow::minimumWindowSize() const {
	return QSize(st::windowMinWidth, st::windowMinHeight + bodyTop());
}

void MainWindow::updateControlsGeometry() {
	const auto body = windowHelper().body();
	if (_body) {
		// Limits the top to the available height: with a top of 30 and a height of 20, the body
		// gets height 0 and not -10.
		const auto top = std::min(bodyTop(), body->height());
		_body->setGeometry(0, top, body->width(), body->height() - top);
	}
}

void MainWindow::checkActivation() {
}

void MainWindow::closeWithoutDestroy() {
	hide();
}

void MainWindow::updateGlobalMenuHook() {
}

void MainWindow::createGlobalMenu() {
}

void MainWindow::workmodeUpdated(Core::Settings::WorkMode /*mode*/) {
}

// False makes init() compute a start geometry; true means the geometry is already set.
bool MainWindow::initGeometryFromSystem() {
	return false;
}

// Before the native window exists the primary screen stands in. With no screen at all the result
// is an empty rectangle.
QRect MainWindow::computeDesktopRect() const {
	const auto screen = windowHandle()
		? windowHandle()->screen()
		: QGuiApplication::primaryScreen();
	return screen ? screen->availableGeometry() : QRect();
}

int MainWindow::bodyTop() const {
	return 0;
}

void MainWindow::leaveEventHook(QEvent */*e*/) {
	_leaveEvents.fire({});
}

void MainWindow::initHook() {
}

void MainWindow::handleVisibleChangedHook(bool /*visible*/) {
}

void MainWindow::clearWidgetsHook() {
}

void MainWindow::stateChangedHook(Qt::WindowState /*state*/) {
}

void MainWindow::unreadCounterChangedHook() {
}

} // namespace Window
