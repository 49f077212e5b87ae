/*
 * Runs the top-level editor window: pages fill the body, a dialog stack lies over them, and
 * documents handed over by the template services open as tabs. TemplateEditor is the bridge those
 * services call; the constructor registers it and the destructor withdraws it before the widgets
 * go. Dialogs enter through showBoxOrLayer, which makes the stack on demand and notes the focus
 * that destroyLayer later restores. Undo and redo arrive by two routes, an application-wide filter
 * and keyPressEvent, and both end in undoOrRedo.
 */
#include "MainWindow/main_window.h"

#include "MainWindow/main_widget.h"
#include "Data/data_login.h"
#include "Dialog/content.h"
#include "Dialog/layer_widget.h"
#include "Database/global.h"
#include "Graphics/widgets/Scene/scene.h"
#include "Graphics/widgets/Template/template.h"
#include "Graphics/widgets/tab_widget.h"
#include "Graphics/widgets/view.h"
#include "Net/event_tracking.h"
#include "Storage/storage.h"
#include "Util/template_util.h"
#include "Workspace/canvas_factory.h"
#include "base/debug_log.h"
#include "base/invoke_queued.h"
#include "core/core_settings.h"
#include "lang/lang_keys.h"
#include "rpl/filter.h"
#include "rpl/take.h"
#include "rpl/with_next.h"
#include "ui/widgets/toast.h"
#include "crl/crl_wait.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QTimer>
#include <QtGui/QCloseEvent>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QUndoStack>

#include <utility>

namespace {

// Usage reporting starts a while after the window first appears, so that
// it never competes with the start-up.
constexpr auto kEventTrackingDelay = crl::time(10000);
constexpr auto kMaxTabs = 10;

} // namespace

// Adapts the window to the interface the template services use. Views travel as plain QObject
// pointers, so both marking methods cast back to Graphics::View and do nothing for null or another
// type; a caller may pass on the result of a refused open unchecked. The window owns this object,
// so the plain pointer to it stays valid.
class TemplateEditor final : public TemplateUtil::Editor {
public:
	explicit TemplateEditor(gsl::not_null<MainWindow*> window) : _window(window) {
	}

	QPointer<QObject> openFile(
			const QString &path,
			int recordId,
			const QString &name) override {
		return _window->mainWidget()->loadTemplateFromFile(
			path,
			recordId,
			name).data();
	}
	QPointer<QObject> openJson(
			const QString &name,
			const QString &json,
			int id) override {
		return _window->loadTemplateFromJson(name, json, id).data();
	}
	void markStored(QObject *view, int storageKind) override {
		const auto canvas = dynamic_cast<Graphics::View*>(view);
		if (!canvas) {
			return;
		}
		const auto stock = canvas->labelScene()->labelTemplate();
		const auto kind = Graphics::StorageKind(storageKind);
		// Opened from the cloud of the account signed in now.
		const auto owner = (kind == Graphics::StorageKind::Cloud)
			? Data::Login::getInstance()->userInfo().userId
			: 0;
		stock->markOpenedFrom(kind, owner);
		canvas->setSaved(true);
	}
	void markRecord(QObject *view, int recordId, bool saved) override {
		const auto canvas = dynamic_cast<Graphics::View*>(view);
		if (!canvas) {
			return;
		}
		canvas->labelScene()->labelTemplate()->setRecordId(recordId);
		canvas->setSaved(saved);
	}
	QWidget *toastParent() override {
		return _window->mainWidget();
	}

private:
	const gsl::not_null<MainWindow*> _window;

};

MainWindow::MainWindow(gsl::not_null<Window::Controller*> controller)
: Platform::MainWindow(controller) {
	_pages = new QStackedWidget(bodyWidget());
	_mainWidget = new MainWidget(_pages, [=](Graphics::View *view) {
		updateTitleMenuBar(view);
	});
	_pages->addWidget(_mainWidget);
	updateControlsGeometry();
	// A focused control that edits no text (a combo box) would keep the
	// undo keys from keyPressEvent: they are taken before it sees them.
	QCoreApplication::instance()->installEventFilter(this);
	_templateEditor = std::make_unique<TemplateEditor>(this);
	TemplateUtil::SetEditor(_templateEditor.get());
	// The callback captures nothing and gets the window as an argument, so it holds no pointer to
	// this object. The top layer is preferred while visible; a stack that is visible before its
	// top layer serves as the fallback.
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

// Emptying the stream drops its subscribers, so a resize during teardown reaches none of them. The
// main widget is a child of the pages: deleting it first detaches it from them, so deleting the
// pages cannot delete it twice. A pointer that is already null makes its delete a no-op.
MainWindow::~MainWindow() {
	TemplateUtil::SetEditor(nullptr);
	_resizeEvents = {};
	delete _layer.data();
	delete _mainWidget.data();
	delete _pages.data();
}

MainWidget *MainWindow::mainWidget() const {
	Expects(_mainWidget != nullptr);

	return _mainWidget.data();
}

void MainWindow::updateControlsGeometry() {
	Platform::MainWindow::updateControlsGeometry();
	if (_pages) {
		_pages->setGeometry(bodyWidget()->rect());
	}
	if (_layer) {
		_layer->setGeometry(rect());
	}
}

void MainWindow::showEvent(QShowEvent *e) {
	Platform::MainWindow::showEvent(e);
	// With `this` as the context the call is dropped if the window is destroyed first. The quit
	// checks run when the timer fires, because a quit can begin during the wait.
	QTimer::singleShot(
		int(crl::wait(kEventTrackingDelay)),
		Qt::CoarseTimer,
		this,
		[=] {
			if (QCoreApplication::closingDown()
				|| Global::quitStarted()
				|| Global::isQuitingApp()) {
				return;
			}
			Network::EventTracking::instance().initEventTracking(this);
		});
}

void MainWindow::resizeEvent(QResizeEvent *e) {
	Platform::MainWindow::resizeEvent(e);
	_resizeEvents.fire({});
}

void MainWindow::closeEvent(QCloseEvent *e) {
	// The window never closes by itself: the quit sequence decides.
	e->ignore();
	Network::EventTracking::instance().stopEventTracking();
	mainWidget()->requestQuitApp();
}

// Gets the keys that the focused child left unhandled. Print, undo and redo need an editor in
// front, while the close key works whenever a tab is open. An undo key is accepted even when the
// stack has nothing to undo.
void MainWindow::keyPressEvent(QKeyEvent *e) {
	const auto main = mainWidget();
	const auto tabs = main->tabWidget();
	if (!tabs || !tabs->count()) {
		e->ignore();
		return;
	}
	if (main->editorShown()) {
		if (e->matches(QKeySequence::Print)) {
			main->print();
			e->accept();
		} else if (e->matches(QKeySequence::Redo)
			|| e->matches(QKeySequence::Undo)) {
			undoOrRedo(e->matches(QKeySequence::Redo));
			e->accept();
		}
	}
	if (!e->matches(QKeySequence::Close)) {
		return;
	}
	if (const auto impl = main->impl()) {
		impl->closeCurrentTab();
	}
	e->ignore();
}

// Installed on the application, so it sees events of other windows too; the comparison with
// focusWidget() narrows them to key presses sent to this window's focused widget. Returning true
// stops delivery, so keyPressEvent does not undo again for the same press.
bool MainWindow::eventFilter(QObject *object, QEvent *e) {
	if (e->type() == QEvent::KeyPress
		&& object == focusWidget()
		&& takeEditingKey(static_cast<QKeyEvent*>(e))) {
		return true;
	}
	return Platform::MainWindow::eventFilter(object, e);
}

bool MainWindow::takeEditingKey(QKeyEvent *e) {
	const auto redo = e->matches(QKeySequence::Redo);
	if ((!redo && !e->matches(QKeySequence::Undo))
		|| !editingKeysApply()
		// The label under a dialog stays as it is.
		|| (_layer && _layer->isVisible() && _layer->topLayer())) {
		return false;
	}
	// A field that edits text claims the key for its own undo, as it
	// would before a shortcut.
	auto claim = QKeyEvent(
		QEvent::ShortcutOverride,
		e->key(),
		e->modifiers(),
		e->text(),
		e->isAutoRepeat(),
		e->count());
	// A new event starts out accepted, so the flag is cleared first; only then does an accepted
	// claim mean that the field wants the key.
	claim.ignore();
	QCoreApplication::sendEvent(focusWidget(), &claim);
	if (claim.isAccepted()) {
		return false;
	}
	undoOrRedo(redo);
	return true;
}

bool MainWindow::editingKeysApply() const {
	const auto main = mainWidget();
	const auto tabs = main->tabWidget();
	return tabs && tabs->count() && main->editorShown();
}

void MainWindow::undoOrRedo(bool redo) {
	if (!editingKeysApply()) {
		return;
	}
	const auto tabs = mainWidget()->tabWidget();
	const auto view = tabs->currentView();
	const auto stack = view ? view->undoStack() : nullptr;
	if (stack && redo && stack->canRedo()) {
		stack->redo();
	} else if (stack && !redo && stack->canUndo()) {
		stack->undo();
	}
}

void MainWindow::showBoxOrLayer(
		BoxOrLayer &&layer,
		Dialog::LayerOptions options,
		anim::type animated) {
	// Read before the stack is made or shown. Only the first dialog records the focus: a second
	// one would record a field of the first, and that field is gone or hidden once everything
	// closes.
	const auto first = (!_layer || _layer->isHidden());
	const auto showing = [&] {
		if (first) {
			_focusBeforeLayer = focusWidget();
		}
	};
	if (const auto box = std::get_if<object_ptr<Dialog::Content>>(&layer)) {
		if (*box) {
			ensureLayerCreated();
			// Making the stack may not take a body whose owner went.
			if (*box) {
				showing();
				_layer->raise();
				_layer->showBox(std::move(*box), options, animated);
				Ui::Toast::syncCurrentToastToParent(this);
				return;
			}
		}
	} else if (const auto widget
			= std::get_if<std::unique_ptr<Dialog::LayerWidget>>(&layer)) {
		if (*widget) {
			ensureLayerCreated();
			showing();
			_layer->raise();
			_layer->showLayer(std::move(*widget), options, animated);
			Ui::Toast::syncCurrentToastToParent(this);
			return;
		}
	}
	// Reached by the empty alternative and also by a body or layer that holds null. With 3 layers
	// the last one closes and 2 stay; with 1 the whole stack hides.
	if (!_layer) {
		return;
	}
	const auto &layers = _layer->layers();
	if (layers.size() >= 2) {
		_layer->closeLayer(layers.back());
	} else {
		_layer->hideAll(animated);
	}
}

void MainWindow::ensureLayerCreated() {
	if (_layer) {
		return;
	}
	const auto layer = new Dialog::LayerStackWidget(this);
	layer->setGeometry(rect());
	layer->hide();
	_layer = layer;
	layer->hideFinishedEvents(
	) | rpl::filter([=] {
		return _layer != nullptr;
	}) | rpl::with_next([=] {
		destroyLayer();
	}, layer->lifetime());
}

void MainWindow::destroyLayer() {
	if (!_layer) {
		return;
	}
	// An emptied stack hides and stays for the next dialog. Hiding it
	// would hand its focus to the next field of the window (the label
	// page's width): the keys go back to where they went before. Focus
	// that went elsewhere meanwhile stays there.
	const auto focused = focusWidget();
	const auto inLayers = !focused
		|| (focused == _layer.data())
		|| _layer->isAncestorOf(focused);
	_layer->hide();
	// Taken once and cleared. A field deleted while the dialogs were open reads as null here, and
	// one that is now hidden or disabled gets no focus.
	const auto before = std::exchange(_focusBeforeLayer, nullptr);
	if (inLayers && before && before->isVisible() && before->isEnabled()) {
		before->setFocus(Qt::OtherFocusReason);
	}
	if (!QCoreApplication::closingDown()) {
		base::QueueInvoke(this, [=] {
			checkActivation();
		});
	}
	activateWindow();
}

// With no dialog up the callback is scheduled at once. Otherwise take(1) ties it to a single
// hiding, so later dialogs do not run it again, and subscribing before hideAll also catches a hide
// that finishes inside that call.
void MainWindow::hideDialogsAndThen(std::function<void()> callback) {
	const auto schedule = [=] {
		QTimer::singleShot(0, this, callback);
	};
	const auto stack = _layer.data();
	const auto top = stack ? stack->topLayer() : nullptr;
	if (!stack || stack->layers().empty() || !top) {
		schedule();
		return;
	}
	stack->hideFinishedEvents(
	) | rpl::take(1) | rpl::with_next([=] {
		schedule();
	}, stack->lifetime());
	stack->hideAll(anim::type::normal);
}

QPointer<Graphics::View> MainWindow::loadTemplateFromJson(
		const QString &name,
		const QString &json,
		int id) {
	const auto main = mainWidget();
	const auto tabs = main->tabWidget();
	// The count is taken before the new tab: with 9 open a tenth is allowed (9 > 9 is false), with
	// 10 open the request is refused.
	if (tabs->count() > kMaxTabs - 1) {
		Ui::Toast::showToast(
			main,
			tr::lng_tabbar_tab_limits(tr::now),
			Ui::Toast::Warning);
		return nullptr;
	}
	const auto loaded = Graphics::Template::loadFromJson(name, json);
	if (!loaded) {
		LOG(("Editor Info: the fetched template %1 holds no document."
			).arg(name));
		return nullptr;
	}
	const auto &[labelTemplate, document] = *loaded;
	if (const auto refusal = Graphics::Template::longTextRefusal(document)
		; !refusal.isEmpty()) {
		Ui::Toast::showToast(main, refusal, Ui::Toast::Failure);
		return nullptr;
	}
	// The administered cards pass -1 here, so their templates get no identifier from this call.
	if (id > 0) {
		labelTemplate->setTemplateId(id);
	}
	return main->openLoadedTemplate(labelTemplate, document, name);
}
