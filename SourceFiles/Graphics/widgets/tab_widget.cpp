/*
 * Keeps the tab strip, the stack of canvas views and the outgoing streams in step. The strip is
 * the authority: each tab's data holds the address of its view, the current view is looked up
 * through the strip, and the stack follows it. Opening goes through Impl::addTab(), which builds
 * scene and view, adds page and tab and then forwards the view's streams while its tab is current.
 * Closing goes through closeClicked(), which removes the tab at once or asks first; a save started
 * from there ends in saveEnded(). Since tabs can move, waiting steps remember the view and search
 * for its index again.
 */
#include "Graphics/widgets/tab_widget.h"

#include "Database/global.h"
#include "Graphics/widgets/Scene/scene.h"
#include "Graphics/widgets/Template/template.h"
#include "Graphics/widgets/view.h"
#include "Printer/do_printing.h"
#include "Printer/printer_records.h"
#include "Printer/usb_printer.h"
#include "core/dots_per_millimetre.h"
#include "Workspace/editor_host.h"
#include "Workspace/prompts.h"
#include "Workspace/tab_strip.h"
#include "Workspace/canvas_factory.h"
#include "base/assertion.h"
#include "crl/crl_guards.h"
#include "lang/lang_keys.h"
#include "rpl/with_next.h"
#include "ui/widgets/menu_widget.h"

#include <QtWidgets/QStackedWidget>

namespace Graphics {
namespace {

// Turns tab data back into the view pointer that addTab() stored as an integer. Missing or
// unconvertible data gives null, but nothing here can tell whether the view still lives, so a tab
// must be removed before its view is destroyed.
[[nodiscard]] View *ViewOfData(const QVariant &data) {
	if (!data.isValid()) {
		return nullptr;
	}
	auto converted = data;
	if (converted.userType() != QMetaType::ULongLong
		&& !converted.convert(QMetaType::ULongLong)) {
		return nullptr;
	}
	return reinterpret_cast<View*>(
		quintptr(converted.value<qulonglong>()));
}

// The view must not be null; a view without a scene fails the assertion.
[[nodiscard]] Scene *SceneOf(View *view) {
	const auto scene = view->labelScene();
	AssertCustom(scene != nullptr, "\"ptr_ != nullptr\"");
	return scene;
}

} // namespace

TabWidget::Impl::Impl(TabWidget *widget, Workspace::TabStrip *strip)
: _widget(widget)
, _strip(strip)
, _stack(new QStackedWidget(widget)) {
	_newMenu.menu = new Ui::MenuWidget(widget);
	_newMenuHandlers.emplace(
		NewMenuAction::RecentlyLabel,
		&Impl::newRecentlyLabel);
	_newMenuHandlers.emplace(NewMenuAction::PrinterLabel, &Impl::newPrinterLabel);
	_newMenuHandlers.emplace(NewMenuAction::CustomLabel, &Impl::newCustomLabel);
	_newMenuHandlers.emplace(NewMenuAction::SelectLabel, &Impl::newSelectLabel);
	initMenu();
}

// The streams end as they go, then the stack goes with the widget.
TabWidget::Impl::~Impl() = default;

QStackedWidget *TabWidget::Impl::stack() const {
	return _stack.data();
}

void TabWidget::Impl::setCanvasFactory(
		std::shared_ptr<Workspace::CanvasFactory> factory) {
	_canvasFactory = std::move(factory);
}

void TabWidget::Impl::addTab(
		const QString &name,
		std::shared_ptr<Template> labelTemplate,
		const json11::Json &document) {
	// The view owns the scene: closing the tab frees the label.
	auto owned = _canvasFactory
		? _canvasFactory->createScene(labelTemplate)
		: std::make_unique<Scene>(labelTemplate, nullptr);
	const auto scene = owned.get();
	const auto view = _canvasFactory
		? _canvasFactory->createView(_widget, std::move(owned)).data()
		: new View(std::move(owned), 0, _widget);
	AssertCustom(view != nullptr, "\"ptr_ != nullptr\"");

	// The address is stored as a plain integer, and ViewOfData() has to read it back with the same
	// type.
	const auto index = _strip->appendTab(
		name,
		QVariant::fromValue(qulonglong(quintptr(view))),
		view->editorKind() == int(Workspace::EditorKind::Cable));

	// The stack holds the view before the strip makes it current, so the
	// strip's switch finds its page; the page-change events still come
	// once, after the home page is left.
	{
		const auto blocker = QSignalBlocker(_stack.data());
		_stack->addWidget(view);
		_strip->selectTab(index);
		_strip->homeClicks(false, false);
	}
	// The strip's switch may already have shown the page while the stack's signals were blocked,
	// so the handler is called by hand. Otherwise setCurrentWidget() emits the signal that leads
	// to it. Either way stackPageChanged() runs once.
	if (_stack->currentWidget() == view) {
		_widget->stackPageChanged();
	} else {
		_stack->setCurrentWidget(view);
	}

	// The page change above came first, so the item count and the selection it sent were read
	// before the document was loaded. The tab-added event at the end of this method is the one
	// that follows a finished load.
	scene->init(document, 1.f, 0);
	if (_canvasFactory) {
		_canvasFactory->afterSceneInit(scene);
	}
	if (const auto current = _widget->currentView()) {
		current->setFocus(Qt::OtherFocusReason);
	}

	// Only the view of the current tab speaks for the editor.
	const auto guarded = QPointer<View>(view);
	const auto current = [=] {
		return guarded && (_widget->currentView() == guarded.data());
	};
	// They end with the view, so that a closed tab leaves nothing behind.
	auto &lifetime = view->lifetime();
	view->selectedItemsChanges(
	) | rpl::with_next([=](const QList<QGraphicsItem*> &items) {
		if (current()) {
			_selectedItemsChanges.fire_copy(items);
		}
	}, lifetime);
	view->itemCountChanges(
	) | rpl::with_next([=](int count) {
		if (current()) {
			_itemCountChanges.fire_copy(count);
		}
	}, lifetime);
	view->undoRedoStateChanges(
	) | rpl::with_next([=](int state) {
		if (current()) {
			_undoRedoStateChanges.fire_copy(state);
		}
	}, lifetime);
	view->zoomChanged(
	) | rpl::with_next([=] {
		if (current()) {
			_zoomChanged.fire({});
		}
	}, lifetime);
	view->labelSizeChanges(
	) | rpl::with_next([=](QSizeF size) {
		if (current()) {
			_labelSizeChanges.fire_copy(size);
		}
	}, lifetime);
	view->zoomValueChanges(
	) | rpl::with_next([=](int zoom) {
		if (current()) {
			_zoomValueChanges.fire_copy(zoom);
		}
	}, lifetime);
	// The language panel captions its own tab after a switch.
	view->manageView()->captionChosen(
	) | rpl::with_next([=](const QString &caption) {
		if (!guarded) {
			return;
		}
		// The tab is looked up by its view each time, because an index kept from the opening would
		// go stale once tabs are moved or closed.
		for (auto i = 0; i != _strip->tabCount(); ++i) {
			if (ViewOfData(_strip->tabDataAt(i)) == guarded.data()) {
				_strip->setTabText(i, caption);
			}
		}
	}, lifetime);
	// The template is shared and may outlive the view, so this subscription too is tied to the
	// view's lifetime. The caption is updated for a background tab as well, while the label change
	// is passed on only for the current one.
	labelTemplate->labelBinds(
	) | rpl::with_next([=](const Core::Label &label) {
		if (!guarded) {
			return;
		}
		for (auto i = 0; i != _strip->tabCount(); ++i) {
			if (ViewOfData(_strip->tabDataAt(i)) == guarded.data()) {
				_strip->setTabText(i, label.templateName);
			}
		}
		if (current()) {
			_currentLabelChanges.fire_copy(label);
		}
	}, lifetime);

	_tabCountChanges.fire_copy(_strip->tabCount());
	_tabAdded.fire({});
}

void TabWidget::Impl::checkTabNums() {
	// The strip given to the tab widget is the main window's strip.
	if (_strip->tabCount() == 0) {
		_strip->homeClicks(true, false);
	}
}

TabWidget::TabWidget(QWidget *parent, Workspace::TabStrip *strip)
: RpWidget(parent)
, _impl(std::make_unique<Impl>(this, strip)) {
	strip->newLabelRequests(
	) | rpl::with_next([=] {
		_impl->newLabel();
	}, lifetime());
	strip->newMenuRequests(
	) | rpl::with_next([=](QPoint point) {
		_impl->showMenu(point);
	}, lifetime());
	_impl->_newMenuEvents.events(
	) | rpl::with_next([=](NewMenuAction action) {
		// An action without an entry in the map is ignored.
		const auto i = _impl->_newMenuHandlers.find(action);
		if (i != _impl->_newMenuHandlers.end()) {
			(_impl.get()->*(i->second))();
		}
	}, lifetime());
	strip->currentIndexChanges(
	) | rpl::with_next([=](int index) {
		currentTabChanged(index);
	}, lifetime());
	Global::saveTemplateDialogClosed(
	) | rpl::with_next([=](int value) {
		saveEnded(value);
	}, lifetime());
	strip->closeRequests(
	) | rpl::with_next([=](int index) {
		closeClicked(index);
	}, lifetime());
	strip->renameRequests(
	) | rpl::with_next([=](int index) {
		renameClicked(index);
	}, lifetime());
	Global::generalNotificationEvents(
	) | rpl::with_next([=](const std::tuple<int, int, int, QString> &event) {
		const auto &[kind, index, unused, name] = event;
		generalNotification(kind, index, name);
	}, lifetime());
	// The direct connection runs the handler inside the stack's own page switch, so the streams
	// have fired by the time setCurrentWidget() returns. With the stack as context, the connection
	// ends with it.
	connect(
		_impl->_stack.data(),
		&QStackedWidget::currentChanged,
		_impl->_stack.data(),
		[=](int) { stackPageChanged(); },
		Qt::DirectConnection);

	// The editor of the program; a test's own context stays in place.
	if (!Item::EditorContext::Installed()) {
		Item::EditorContext::Install(this);
	}
}

TabWidget::~TabWidget() {
	// Only its own registration is withdrawn; a context installed by someone else stays.
	if (Item::EditorContext::Installed()
		&& &Item::EditorContext::Current() == this) {
		Item::EditorContext::Install(nullptr);
	}
	_tabClosing = {};
	_impl = nullptr;
}

View *TabWidget::viewAt(int index) const {
	const auto strip = _impl->_strip;
	if (index < 0 || index >= strip->tabCount()) {
		return nullptr;
	}
	return ViewOfData(strip->tabDataAt(index));
}

// Without a current tab the strip's index is outside the bounds that viewAt() checks, which gives
// null.
View *TabWidget::currentView() const {
	return viewAt(_impl->_strip->currentTab());
}

View *TabWidget::closingView() const {
	return _closingView.data();
}

int TabWidget::count() const {
	return _impl->_strip->tabCount();
}

void TabWidget::removeTab(int index) {
	// The view has to be read first, since its address goes away with the tab.
	const auto view = viewAt(index);
	const auto strip = _impl->_strip;
	strip->removeTabAt(index);
	if (view) {
		// QStackedWidget only takes the page out of its layout and stays its parent; the view is
		// freed by the deleteLater() at the end.
		_impl->_stack->removeWidget(view);
	}
	if (const auto current = currentView()) {
		_impl->_stack->setCurrentWidget(current);
	}
	_impl->_tabCountChanges.fire_copy(strip->tabCount());
	// Deletion waits for the event loop because the removal can be reached from a save or a prompt
	// still working with this view. Until then guarded pointers to it remain set.
	if (view) {
		// Its destruction takes its crash copy and its scene along.
		view->deleteLater();
	}
}

void TabWidget::removeTabWithView(View *view) {
	const auto count = this->count();
	for (auto i = 0; i != count; ++i) {
		// Removing a tab shifts the indexes after it, so the loop stops at the first match. A view
		// without a tab changes nothing.
		if (viewAt(i) == view) {
			removeTab(i);
			return;
		}
	}
}

void TabWidget::resizeEvent(QResizeEvent */*e*/) {
	_impl->_strip->fitWidth(width());
	_impl->_stack->setGeometry(0, 0, width(), height());
}

void TabWidget::currentTabChanged(int index) {
	if (index == -1) {
		return;
	}
	if (const auto view = viewAt(index)) {
		_impl->_stack->setCurrentWidget(view);
		if (const auto current = currentView()) {
			current->setFocus(Qt::OtherFocusReason);
		}
	}
}

void TabWidget::stackPageChanged() {
	// The view comes from the strip, not from the stack's page, so the strip must have switched
	// before this runs. That is why addTab() blocks the stack's signals while it adds the page.
	// With no tab left, nothing is sent.
	const auto view = currentView();
	if (!view) {
		return;
	}
	const auto scene = SceneOf(view);
	// Listeners are told of the new view first and then get its values. The undo state, the zoom
	// value and the label are not sent here; they arrive only when the view or its template
	// reports a change.
	_impl->_currentViewChanges.fire({});
	_impl->_zoomChanged.fire({});
	_impl->_selectedItemsChanges.fire(scene->selectedItemList(false));
	_impl->_itemCountChanges.fire(int(view->items().size()));
	const auto size = scene->labelTemplate()->size();
	_impl->_labelSizeChanges.fire(QSizeF(
		float(size.width()),
		float(size.height())));
}

void TabWidget::requestCloseTab(int index) {
	closeClicked(index);
}

void TabWidget::closeClicked(int index) {
	const auto view = viewAt(index);
	if (!view) {
		return;
	}
	const auto labelTemplate = SceneOf(view)->labelTemplate();
	// Sent before the outcome is known, so it does not mean that the tab really closes: the user
	// may still keep it open.
	_tabClosing.fire({
		int(labelTemplate->storageKind()),
		labelTemplate->templateId(),
	});
	// A cable label asks too: it has no Save of its own, but its edits
	// are as much work.
	if (!view->hasUnsavedEdits()) {
		removeTab(index);
		_impl->checkTabNums();
		return;
	}
	const auto prompts = Workspace::Prompts::Current();
	// With nobody to ask, a tab with unsaved edits stays open.
	if (!prompts) {
		return;
	}
	// The answer may come after the view or this widget is gone. The guarded pointer covers the
	// first case and crl::guard the second.
	const auto guarded = QPointer<View>(view);
	prompts->askToSave(
		view,
		window(),
		crl::guard(this, [=] {
			if (!guarded) {
				return;
			}
			// The save reports this token when it ends; the tab is found
			// again by its view, wherever it moved meanwhile.
			const auto token = [&] {
				for (auto i = 0; i != count(); ++i) {
					if (viewAt(i) == guarded.data()) {
						return i;
					}
				}
				return -1;
			}();
			// The pending close is recorded before the save starts, because a save that ends at
			// once would otherwise find nothing waiting in saveEnded().
			_closingIndex = token;
			_closingView = guarded;
			guarded->save(false, token, true);
			_impl->checkTabNums();
		}),
		crl::guard(this, [=] {
			if (guarded) {
				removeTabWithView(guarded.data());
				_impl->checkTabNums();
			}
		}));
}

void TabWidget::saveEnded(int value) {
	// Negative values are turned away first, as -1 is also the idle state of the pending index and
	// would match it. For a tab saved as 2 and moved to 1 meanwhile, the report still says 2, and
	// the view leads to the tab at 1.
	if (value < 0 || value != _closingIndex) {
		return;
	}
	// The pending state is cleared before the tab is removed, so a repeated report closes nothing
	// more. If edits remain after the save, the tab stays open and a new close request is needed.
	const auto view = std::exchange(_closingView, nullptr);
	_closingIndex = -1;
	// A cable view's saved flag never changes: its edits tell.
	if (view && !view->hasUnsavedEdits()) {
		removeTabWithView(view.data());
		_impl->checkTabNums();
	}
}

void TabWidget::generalNotification(
		int kind,
		int index,
		const QString &name) {
	constexpr auto kRenamed = 3;
	const auto view = (kind == kRenamed) ? viewAt(index) : nullptr;
	if (!view) {
		return;
	}
	const auto scene = SceneOf(view);
	auto label = scene->currentLabel();
	// An unchanged name ends here and causes no save.
	if (label.templateName == name) {
		return;
	}
	label.templateName = name;
	scene->setCurrentLabel(label);
	// The index -1 marks a save that no close is waiting for, since saveEnded() ignores negative
	// values.
	view->save(false, -1, false);
}

void TabWidget::renameClicked(int index) {
	const auto view = viewAt(index);
	if (!view) {
		return;
	}
	const auto label = SceneOf(view)->labelTemplate()->label();
	// This only opens the prompt with the present name. The label itself is changed in
	// generalNotification(), when a rename event brings an index and a new name.
	if (const auto prompts = Workspace::Prompts::Current()) {
		prompts->renameLabel(window(), index, label.templateName);
	}
}

rpl::producer<QList<QGraphicsItem*>> TabWidget::selectionChanges() const {
	return _impl->_selectedItemsChanges.events();
}

rpl::producer<int> TabWidget::tabCountChanges() const {
	return _impl->_tabCountChanges.events();
}

rpl::producer<QSizeF> TabWidget::labelSizeChanges() const {
	return _impl->_labelSizeChanges.events();
}

rpl::producer<int> TabWidget::undoStateChanges() const {
	return _impl->_undoRedoStateChanges.events();
}

rpl::producer<> TabWidget::viewRefreshes() const {
	// This stream fires on a change of page as well as on a zoom of the current view, unlike
	// zoomChanges(), which carries only the values the current view reports.
	return _impl->_zoomChanged.events();
}

rpl::producer<int> TabWidget::zoomChanges() const {
	return _impl->_zoomValueChanges.events();
}

rpl::producer<> TabWidget::tabAddedEvents() const {
	return _impl->_tabAdded.events();
}

rpl::producer<int> TabWidget::itemCountChanges() const {
	return _impl->_itemCountChanges.events();
}

rpl::producer<> TabWidget::currentTabChanges() const {
	return _impl->_currentViewChanges.events();
}

rpl::producer<Core::Label> TabWidget::labelChanges() const {
	return _impl->_currentLabelChanges.events();
}

rpl::producer<std::tuple<int, int>> TabWidget::tabClosing() const {
	return _tabClosing.events();
}

Item::SceneContext &TabWidget::scene(QGraphicsScene *scene) {
	// Null or a scene of another class fails the assertion, so callers must pass a scene that
	// belongs to a label view.
	const auto result = dynamic_cast<Scene*>(scene);
	AssertCustom(result != nullptr, "\"ptr_ != nullptr\"");
	return *result;
}

QGraphicsScene *TabWidget::currentScene() const {
	const auto view = currentView();
	return view ? view->labelScene() : nullptr;
}

int TabWidget::currentZoom() const {
	const auto view = currentView();
	// Without a tab the zoom counts as 100, so callers need no case of their own for it.
	return view ? view->zoom() : 100;
}

QPoint TabWidget::currentViewGlobalPoint(QPointF scenePoint) const {
	const auto view = currentView();
	if (!view) {
		// With no view to convert by, the point is taken as a position in this widget.
		return mapToGlobal(scenePoint.toPoint());
	}
	// The viewport sits inside the rulers and the top bar already.
	return view->viewport()->mapToGlobal(view->mapFromScene(scenePoint));
}

void TabWidget::updateContinuousLabelWidth() {
	if (const auto view = currentView()) {
		view->updateContinuousLabelWidth(false);
	}
}

QWidget *TabWidget::mainWindow() const {
	return window();
}

void TabWidget::showStickerList(ShowType type, Item::Image *item) {
	// The direct parent has to be the editor host. Under any other parent, for instance after
	// another widget is put in between, the request is dropped.
	if (const auto main = dynamic_cast<Workspace::EditorHost*>(
			parentWidget())) {
		main->showStickerList(type, item);
	}
}

double TabWidget::printDpi() const {
	// The connected printer's resolution, else the default's.
	const auto session = Ui::Platform::UsbPrinter::existingInstance();
	const auto worker = session ? session->worker() : nullptr;
	// A worker that exists but is not connected also gives the default resolution, so the value
	// can change between calls as a printer comes or goes.
	return (worker && worker->connected())
		? double(Ui::Platform::HeadVariantDpi(worker->headVariant()))
		: Core::kDotsPerInch;
}

} // namespace Graphics
