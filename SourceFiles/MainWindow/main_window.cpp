#include "MainWindow/main_window.h"

#include "MainWindow/main_widget.h"
#include "Dialog/content.h"
#include "Dialog/layer_widget.h"
#include "Database/global.h"
#include "Net/event_tracking.h"
#include "ToolBar/tool_bar.h"
#include "rpl/with_next.h"
#include "ui/widgets/toast.h"
#include "crl/crl_wait.h"

#include <QtCore/QTimer>
#include <QtWidgets/QStackedWidget>

namespace {

// Usage reporting starts a while after the window first appears, so that
// it never competes with the start-up.
constexpr auto kEventTrackingDelay = crl::time(10000);

} // namespace

MainWindow::MainWindow(gsl::not_null<Window::Controller*> controller)
: Platform::MainWindow(controller) {
	_stack = new QStackedWidget(bodyWidget());
	_main = new MainWidget(_stack, [=](Graphics::View *view) {
		updateTitleMenuBar(view);
	});
	_stack->addWidget(_main);
	_generalToolBar = new ToolBar::ToolBar(bodyWidget());
	_generalToolBar->hide();
	_cableToolBar = new ToolBar::ToolBar(bodyWidget());
	_cableToolBar->hide();
	updateControlsGeometry();
	Ui::Toast::SetLayerTarget([](QWidget *window) -> QWidget* {
		const auto main = dynamic_cast<MainWindow*>(window);
		const auto stack = main ? main->layerStack() : nullptr;
		const auto top = stack ? stack->topLayer() : nullptr;
		return !top
			? nullptr
			: top->isVisible()
			? static_cast<QWidget*>(top)
			: stack->isVisible()
			? static_cast<QWidget*>(stack)
			: nullptr;
	});
}

MainWindow::~MainWindow() = default;

ToolBar::ToolBar *MainWindow::generalToolBar() const {
	return _generalToolBar.data();
}

ToolBar::ToolBar *MainWindow::cableToolBar() const {
	return _cableToolBar.data();
}

void MainWindow::updateControlsGeometry() {
	Window::MainWindow::updateControlsGeometry();
	if (_stack) {
		_stack->setGeometry(bodyWidget()->rect());
	}
	if (_layer) {
		_layer->setGeometry(rect());
	}
}

void MainWindow::showEvent(QShowEvent *e) {
	Platform::MainWindow::showEvent(e);
	QTimer::singleShot(
		int(crl::wait(kEventTrackingDelay)),
		Qt::CoarseTimer,
		this,
		[=] {
			if (!QCoreApplication::closingDown() && !Global::isQuitingApp()) {
				Network::EventTracking::instance().initEventTracking(this);
			}
		});
}

void MainWindow::showBoxOrLayer(
		BoxOrLayer &&layer,
		Dialog::LayerOptions options,
		anim::type animated) {
	if (const auto box = std::get_if<object_ptr<Dialog::Content>>(&layer)) {
		if (!*box) {
			return;
		}
		ensureLayerCreated();
		_layer->raise();
		_layer->showBox(std::move(*box), options, animated);
		Ui::Toast::syncCurrentToastToParent(this);
	} else if (const auto widget
			= std::get_if<std::unique_ptr<Dialog::LayerWidget>>(&layer)) {
		if (!*widget) {
			return;
		}
		ensureLayerCreated();
		_layer->raise();
		_layer->showLayer(std::move(*widget), options, animated);
		Ui::Toast::syncCurrentToastToParent(this);
	} else if (_layer) {
		const auto &layers = _layer->layers();
		if (layers.size() >= 2) {
			_layer->closeLayer(layers.back());
		} else {
			_layer->hideAll(animated);
		}
	}
}

void MainWindow::ensureLayerCreated() {
	if (_layer) {
		return;
	}
	_layer = new Dialog::LayerStackWidget(this);
	_layer->setGeometry(rect());
	// An emptied stack hides and stays for the next dialog.
	_layer->hideFinishedEvents() | rpl::with_next([=] {
		if (_layer) {
			_layer->hide();
			activateWindow();
		}
	}, _layer->lifetime());
}
