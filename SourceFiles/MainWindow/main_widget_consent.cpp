/*
 * Brings up the usage-policy dialog, either from a short timer after start or in place of a mouse
 * press that the event filter swallows. The stored consent value decides which applies: a negative
 * one starts the timer, 1 makes the filter hold presses. _usagePolicyShown ties the filter to the
 * dialog's lifetime, so presses get through while it is open.
 */
#include "MainWindow/main_widget.h"

#include "Dialog/content.h"
#include "Dialog/layer_stack_widget.h"
#include "Database/global.h"
#include "Dialog/usage_policy.h"
#include "core/core_settings.h"
#include "crl/crl_wait.h"
#include "window/main_window.h"

#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtGui/QMouseEvent>
#include <QtGui/QWindow>
#include <QtWidgets/QApplication>

// The usage-policy consent: asked once at start while never answered, and
// again on every click after the user chose to browse only (value 1).

namespace {

constexpr auto kConsentDelay = crl::time(50);
constexpr auto kConsentBrowseOnly = 1;

// Without settings the answer is 0, which is neither negative nor 1, so nothing is asked.
[[nodiscard]] int ConsentValue() {
	return Global::hasSettings()
		? Global::settings().usagePolicyConsent.current()
		: 0;
}

[[nodiscard]] QWidget *WindowBody(QWidget *widget) {
	const auto window = dynamic_cast<Window::MainWindow*>(widget->window());
	return window ? static_cast<QWidget*>(window->bodyWidget()) : nullptr;
}

// The widget a press is meant for. Qt hands a press to the window object
// before the widget: the widget under the pointer stands for it there.
[[nodiscard]] QWidget *PressTarget(QObject *watched, QEvent *e) {
	if (const auto widget = qobject_cast<QWidget*>(watched)) {
		return widget;
	}
	// The cast is unchecked: callers must have made sure that the event is a mouse event, as
	// consentPressHeld() does by testing the type first.
	const auto mouse = static_cast<QMouseEvent*>(e);
	if (const auto window = qobject_cast<QWindow*>(watched)) {
		for (const auto top : QApplication::topLevelWidgets()) {
			if (top->windowHandle() == window) {
				const auto child = top->childAt(mouse->pos());
				return child ? child : top;
			}
		}
	}
	return QApplication::widgetAt(mouse->globalPos());
}

} // namespace

void MainWidget::startConsentRequest() {
	if (ConsentValue() >= 0) {
		return;
	}
	// With this widget as context, the timer is dropped if the widget is destroyed first.
	QTimer::singleShot(int(crl::wait(kConsentDelay)), this, [=] {
		if (Global::quitStarted()) {
			return;
		} else if (auto box = makeUsagePolicy(0)) {
			Dialog::show(std::move(box), Dialog::LayerOption::Push);
		}
	});
}

bool MainWidget::eventFilter(QObject *watched, QEvent *e) {
	if (Global::hasSettings() && !Global::quitStarted()) {
		if (ConsentValue() != kConsentBrowseOnly) {
			_usagePolicyShown = false;
		} else if (consentPressHeld(watched, e)) {
			// Held only when the dialog is there to answer.
			showUsagePolicyDialog();
			// If no dialog came up, the press goes on as usual; swallowing it would leave the user
			// with a window that doesn't react.
			if (_usagePolicyShown) {
				return true;
			}
		}
	}
	return RpWidget::eventFilter(watched, e);
}

bool MainWidget::consentPressHeld(QObject *watched, QEvent *e) {
	const auto type = e->type();
	if ((type != QEvent::MouseButtonPress
			&& type != QEvent::MouseButtonDblClick)
		|| _usagePolicyShown) {
		return false;
	}
	const auto own = window();
	// The whole parent chain is searched, so a press on a child of the close button or of another
	// application-modal window also passes.
	for (auto w = PressTarget(watched, e); w; w = w->parentWidget()) {
		if (w->objectName() == "window_close_button") {
			return false;
		} else if (w->isWindow()
			&& w != own
			&& w->windowModality() == Qt::ApplicationModal) {
			return false;
		}
	}
	return true;
}

void MainWidget::showUsagePolicyDialog() {
	if (_usagePolicyShown
		|| !Global::hasSettings()
		|| Global::quitStarted()
		|| ConsentValue() != kConsentBrowseOnly) {
		return;
	}
	_usagePolicyShown = true;
	auto box = makeUsagePolicy(0);
	// Taken before the move empties box. It tells afterwards whether a dialog exists, and the flag
	// is lowered again if not.
	const auto shown = QPointer<QWidget>(box.data());
	Dialog::show(std::move(box), Dialog::LayerOption::ReplaceAll);
	if (!shown) {
		_usagePolicyShown = false;
		return;
	}
	// Tied to destruction, so every way of closing the dialog lowers the flag.
	QObject::connect(shown.data(), &QObject::destroyed, this, [=] {
		_usagePolicyShown = false;
	});
}

object_ptr<Dialog::Content> MainWidget::makeUsagePolicy(int mode) {
	const auto parent = WindowBody(this);
	if (!parent) {
		return nullptr;
	}
	return object_ptr<Dialog::UsagePolicy>(mode, parent);
}
