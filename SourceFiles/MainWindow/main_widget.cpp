/*
 * Runs the workspace inside the main window: the home page, the tabs, and one set of panels for
 * each of the general and cable editors. Events from tabs, bars, menus, login and the clipboard
 * are passed to the current view's scene or to the panels of the editor kind in use. A panel set
 * is built when first asked for, or soon after the first paint. What is shown follows from
 * _homePageShown and _editorKind, so both must be set before applyWorkspaceLayout turns them into
 * active panels and geometry.
 */
#include "MainWindow/main_widget.h"

#include "Data/data_login.h"
#include "Database/database.h"
#include "Database/global.h"
#include "Dialog/confirm.h"
#include "Dialog/identify_images.h"
#include "Dialog/label_list_task.h"
#include "Dialog/home_page_guide.h"
#include "Dialog/newbie_guide.h"
#include "Dialog/print_preview.h"
#include "Dialog/login.h"
#include "Dialog/rename_label.h"
#include "Editors/Cable/cable_canvas_factory.h"
#include "Editors/Cable/cable_chrome.h"
#include "Editors/Cable/cable_left_bar.h"
#include "Editors/General/general_canvas_factory.h"
#include "Editors/General/general_chrome.h"
#include "Graphics/widgets/Scene/scene.h"
#include "Graphics/widgets/Template/template.h"
#include "MainWindow/home/feedback.h"
#include "MainWindow/home_page.h"
#include "MainWindow/home/right_view.h"
#include "Graphics/widgets/tab_widget.h"
#include "Graphics/widgets/view.h"
#include "Graphics/widgets/zoom_view.h"
#include "LeftBar/left_bar.h"
#include "Printer/do_printing.h"
#include "MainWindow/label_check.h"
#include "MainWindow/main_window.h"
#include "LeftBar/left_bar_button.h"
#include "RightBar/label_info.h"
#include "RightBar/property_change.h"
#include "RightBar/right_bar.h"
#include "RightBar/sticker_control.h"
#include "TabBar/tab_bar.h"
#include "ToolBar/device_state.h"
#include "ToolBar/device_view.h"
#include "ToolBar/tool_bar.h"
#include "Workspace/canvas_factory.h"
#include "Workspace/editor_chrome.h"
#include "base/assertion.h"
#include "base/debug_log.h"
#include "core/core_settings.h"
#include "crl/crl_on_main.h"
#include "lang/lang_keys.h"
#include "ui/abstract_button.h"
#include "ui/platform/menu_streams.h"
#include "ui/widgets/popup_host.h"
#include "ui/widgets/menu_widget.h"

#include "rpl/with_next.h"

#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtGui/QPaintEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QGraphicsItem>
#include <QtWidgets/QUndoStack>

#include <algorithm>
#include <cstring>
#include <tuple>
#include <cmath>

namespace {

// The workspace behind the panels.
const auto kBackground = QColor(230, 235, 233);

[[nodiscard]] RightBar::Config GeneralRightBarConfig() {
	return RightBar::Config::All(1000);
}

// Sets just the label info and text flags and the font limit; the other settings keep the defaults
// of a new Config.
[[nodiscard]] RightBar::Config CableRightBarConfig() {
	auto result = RightBar::Config();
	result.labelInfo = true;
	result.text = true;
	result.maxFontSize = 150;
	return result;
}

} // namespace

// The list mixes two kinds of id. A document with template id 12 and record id 7 gives 12, one
// with template id 0 and record id 7 gives 7, and one with neither is left out. A view being
// closed is skipped, so it no longer counts as open.
std::vector<int> MainWidget::openTemplateIds() const {
	auto result = std::vector<int>();
	for (auto i = 0; i != _tabWidget->count(); ++i) {
		const auto view = _tabWidget->viewAt(i);
		if (!view || _tabWidget->closingView() == view) {
			continue;
		}
		const auto &stock = *view->labelScene()->labelTemplate();
		if (stock.templateId() != 0) {
			result.push_back(stock.templateId());
		} else if (stock.recordId() > 0) {
			result.push_back(stock.recordId());
		}
	}
	return result;
}

// The order of the steps matters: the tab widget takes the tab bar, the subscriptions need the tab
// widget, and the canvas factories must exist before a panel set is built, since each set is
// handed its factory.
MainWidget::MainWidget(
	QWidget *parent,
	std::function<void(Graphics::View*)> updateTitleMenuBar)
: RpWidget(parent)
, _impl(std::make_unique<Impl>(this))
, _labelCheck(std::make_unique<LabelCheck>(this, LabelCheck::DefaultSeams()))
, _editorKind(Workspace::EditorKind::General) {
	_tabBar = new TabBar::TabBar(this);
	_tabWidget = new Graphics::TabWidget(this, _tabBar);
	_homePage = new Graphics::HomePage(this);
	_pendingLabelTimer.setSingleShot(true);
	connect(&_pendingLabelTimer, &QTimer::timeout, this, [=] {
		applyPendingLabel();
	});
	ToolBar::DeviceView::openChanges(
	) | rpl::with_next([=](bool open) {
		setDeviceListOpen(open);
	}, lifetime());
	{
		auto host = Graphics::HomePage::Host();
		// Read when the page asks, so the answer is the state at that moment and not the one at
		// construction.
		host.homeShown = [=] { return _homePageShown; };
		host.guideLayerShown = [] {
			return Dialog::NewbieGuide::layerVisible()
				|| Dialog::NewbieGuide::shownHomePageGuide();
		};
		host.showHomeGuide = Dialog::NewbieGuide::showHomePageGuide;
		host.closeCloudTemplates = [=] { closeCloudTemplatesAfterLogin(); };
		host.openTemplateIds = [=] { return openTemplateIds(); };
		_homePage->setHost(std::move(host));
	}
	{
		auto dialogs = Graphics::HomePage::Dialogs();
		// This slot uses no member of the widget, so it does without the weak pointer that the two
		// slots after it test.
		dialogs.confirm = [=](
				const QString &heading,
				const QString &text,
				const QString &checkBox,
				Fn<void(bool)> confirmed,
				Fn<void()> cancelled) {
			auto args = Dialog::ConfirmArgs();
			args.text = heading;
			args.subText = text;
			args.okText = tr::lng_ok(tr::now);
			args.cancelText = tr::lng_cancel(tr::now);
			args.checkBoxText = checkBox;
			args.confirmStyle = st::clearConfirm;
			args.confirmTitle = true;
			args.okLoading = true;
			args.options = Dialog::LayerOption::Push;
			Dialog::showConfirm(
				args,
				std::move(confirmed),
				std::move(cancelled));
		};
		// The slots are the process's and stay after this widget goes
		// (a second one beside the program's, in a bench or a test):
		// then they open nothing.
		const auto weak = QPointer<MainWidget>(this);
		dialogs.login = [=](int option) {
			if (!weak) {
				return;
			}
			Dialog::show(
				object_ptr<Dialog::Login>(weak->window()),
				(option == 1)
					? Dialog::LayerOption::ReplaceAll
					: Dialog::LayerOption::Push);
		};
		dialogs.rename = [=](
				int source,
				int id,
				int index,
				const QString &name) {
			if (!weak) {
				return;
			}
			Dialog::show(
				object_ptr<Dialog::RenameLabel>(
					source,
					id,
					index,
					name,
					weak->window()),
				Dialog::LayerOption::Push);
		};
		Graphics::HomePage::SetDialogs(std::move(dialogs));
	}
	// The home page's left bar shows the printer card.
	_homePage->leftView().setDeviceState(
		new ToolBar::LeftBarDeviceState(&_homePage->leftView()));
	// The feedback record names the connected printer.
	Graphics::SetFeedbackPrinterSource([] {
		auto result = Graphics::FeedbackPrinter();
		const auto worker = Dialog::SessionWorker();
		if (!worker || !worker->connected()) {
			return result;
		}
		const auto record = worker->connectedPrinter();
		// The copy below takes the whole source field, so its size must match the length of the
		// target array. If either changes, the build stops here instead of the copy running past
		// the target.
		static_assert(sizeof(record.name) == std::tuple_size_v<
			decltype(result.name)>);
		result.connected = (record.connected != 0);
		std::memcpy(result.name.data(), record.name, sizeof(record.name));
		return result;
	});

	_updateTitleMenuBar = std::move(updateTitleMenuBar);
	FillMethods();
	_generalFactory
		= std::make_shared<Editors::General::GeneralCanvasFactory>();
	_cableFactory = std::make_shared<Editors::Cable::CableCanvasFactory>();
	_tabWidget->impl()->setCanvasFactory(_generalFactory);
	// The scene's align command opens the popup of the shown editor's
	// tool bar.
	Graphics::SetAlignPopupOpener(this, [weak = QPointer<MainWidget>(this)] {
		const auto toolBar = weak ? weak->activeToolBar() : nullptr;
		if (toolBar) {
			toolBar->alignView();
		}
	});

	_tabBar->homeRequests(
	) | rpl::with_next([=](std::pair<bool, bool> request) {
		showHomePage(request.first, request.second);
	}, lifetime());

	subscribeToTabs();
	subscribeToApplication();

	// Set before the layout call: with the home page in front, applyWorkspaceLayout asks just for
	// panels that are already built, so the constructor creates none.
	_homePageShown = true;
	applyWorkspaceLayout();
	// The home page lists what the database holds: the window shows at
	// once, and the lists fill in when the file, keyed beside the start,
	// is open.
	Database::Database::WhenOpen(crl::guard(this, [=] {
		_homePage->rightView().gridView()->reloadData();
	}));
	_homePage->raise();
	Ui::Platform::_notifyMenuOption.fire(Ui::Platform::kMenuOptionNoDocument);

	startConsentRequest();
	// The filter sees the events of the whole application. The flag pairs this call with the
	// removal in the destructor.
	if (!_eventFilterInstalled) {
		QCoreApplication::instance()->installEventFilter(this);
		_eventFilterInstalled = true;
	}
}

void MainWidget::setDeviceListOpen(bool open) {
	if (_labelCheck) {
		_labelCheck->setDeviceListOpen(open);
	}
}

bool MainWidget::deviceListOpen() const {
	return _labelCheck && _labelCheck->deviceListOpen();
}

// Called once for each tool bar, by its builder. The handlers look up the current view at click
// time, so one tool bar serves all tabs of its editor. Create and Open work without a tab; other
// buttons do nothing then.
void MainWidget::wireToolBar(ToolBar::ToolBar *toolBar) {
	if (!toolBar) {
		return;
	}
	toolBar->update();
	toolBar->printButton()->setClickHandler([=] { print(); });
	toolBar->clicked(
	) | rpl::with_next([=](ToolBar::Index index) {
		if (index == ToolBar::Create) {
			newFile();
		} else if (index == ToolBar::Open) {
			openFile();
		} else if (const auto view = _tabWidget->currentView()) {
			view->labelScene()->onToolBarClicked(index);
		}
	}, lifetime());
	toolBar->alignClicked(
	) | rpl::with_next([=](std::tuple<ToolBar::Index, int> choice) {
		if (const auto view = _tabWidget->currentView()) {
			view->labelScene()->onToolBarAlignClicked(choice);
		}
	}, lifetime());
}

void MainWidget::subscribeToTabs() {
	_tabWidget->tabAddedEvents(
	) | rpl::with_next([=] {
		const auto view = _tabWidget->currentView();
		bindGeneralCanvasUi(view);
		// The tab's page was shown before its document was read: the
		// layout bar shows the layout the document holds.
		if (view) {
			bindCableLayout(view);
		}
	}, lifetime());
	// Subscribed ahead of the second currentTabChanges handler below. This one sets the editor
	// kind, and the later one fills the panels of that kind. The other way round, going from a
	// general to a cable tab would refresh the general panels with the cable view.
	_tabWidget->currentTabChanges(
	) | rpl::with_next([=] {
		const auto view = _tabWidget->currentView();
		if (!_homePageShown && view) {
			setEditorKind(Workspace::EditorKind(view->editorKind()));
		}
	}, lifetime());

	setFocusPolicy(Qt::StrongFocus);
	setAcceptDrops(true);

	_tabWidget->selectionChanges(
	) | rpl::with_next([=](const QList<QGraphicsItem*> &items) {
		selectionChanged(items);
	}, lifetime());
	_tabWidget->itemCountChanges(
	) | rpl::with_next([=] {
		viewChanged();
	}, lifetime());
	_tabWidget->undoStateChanges(
	) | rpl::with_next([=](int state) {
		if (const auto toolBar = activeToolBar()) {
			toolBar->updateUndoOrRedo(state);
		}
	}, lifetime());
	_tabWidget->tabCountChanges(
	) | rpl::with_next([=](int count) {
		// Reads the pointer directly and not through generalChrome(), which would build the whole
		// panel set just because a tab was opened or closed.
		const auto palette = _generalChrome
			? _generalChrome->panels().leftBar
			: nullptr;
		if (palette) {
			palette->setEnabled(count != 0);
		}
		viewChanged();
	}, lifetime());
	_tabWidget->viewRefreshes(
	) | rpl::with_next([=] {
		viewChanged();
	}, lifetime());
	_tabWidget->labelSizeChanges(
	) | rpl::with_next([=](QSizeF size) {
		if (const auto right = activeRightBar()) {
			right->setLabelSize(size);
		}
	}, lifetime());
	_tabWidget->currentTabChanges(
	) | rpl::with_next([=] {
		if (const auto view = _tabWidget->currentView()) {
			refreshActiveChrome(view);
		}
	}, lifetime());
	// A zoom made with the wheel, a pinch or a menu command does not pass
	// through the view's zoom box: the box is told without firing again.
	_tabWidget->zoomChanges(
	) | rpl::with_next([=](int percent) {
		const auto view = _tabWidget->currentView();
		if (const auto box = view ? view->zoomView() : nullptr) {
			box->setValue(false, percent);
		}
	}, lifetime());
}

// Needs _generalChrome to be set already, since the pointer is used without a test;
// buildGeneralChrome stores it before calling this.
void MainWidget::subscribeToPalette() {
	const auto left = static_cast<Editors::General::Chrome*>(
		_generalChrome.get())->leftBar();
	const auto inner = left ? left->inner() : nullptr;
	if (!inner) {
		return;
	}
	inner->buttonClicks(
	) | rpl::with_next([=](LeftBar::Button *button) {
		const auto type = button->graphicsType();
		// A sticker click opens the list to choose from instead of inserting something at once.
		// The other types go straight to the current view and are dropped when there is none.
		if (type == Core::GraphicsType::Sticker) {
			showStickerList(ShowType(0), nullptr);
		} else if (const auto view = _tabWidget->currentView()) {
			view->onGraphicsApplies(type, QString(), false);
		}
	}, lifetime());
	inner->graphicsTypeEvents(
	) | rpl::with_next([=](Core::GraphicsType type) {
		const auto view = _tabWidget->currentView();
		if (!view) {
			return;
		}
		const auto scene = view->labelScene();
		scene->setInsertKind(int(type));
		if (type == Core::GraphicsType::Picture) {
			scene->addLocalImage();
		}
	}, lifetime());
}

void MainWidget::subscribeToApplication() {
	Ui::Platform::TriggeredAction.events(
	) | rpl::with_next([=](Ui::Platform::MenuActionType type) {
		// The lookup gives a pointer to a member function, called on this widget. A menu action
		// without a method is ignored.
		if (const auto method = MethodFor(type)) {
			(this->*method)();
		}
	}, lifetime());
	_tabWidget->labelChanges(
	) | rpl::with_next([=](const Core::Label &label) {
		if (const auto right = activeRightBar()) {
			right->setLabel(label);
		}
	}, lifetime());
	Global::createLabelChanged(
	) | rpl::with_next([=](const Core::Label &label) {
		createLabel(label);
	}, lifetime());
	Global::switchLabelChanged(
	) | rpl::with_next([=](const std::tuple<Core::Label, bool> &value) {
		switchLabel(std::get<0>(value), std::get<1>(value));
	}, lifetime());
	Global::saveTemplateDialogClosed(
	) | rpl::with_next([=](int token) {
		saveDialogClosed(token);
	}, lifetime());
	Data::Login::getInstance()->loginEvents(
	) | rpl::with_next([=](int event) {
		if (event == Data::Login::kLoggedOut) {
			closeALLCloudTemplate();
		} else if (event == Data::Login::kSessionEnded) {
			// The server ended the session: the edited cloud labels are
			// asked about, to be kept here or let go.
			closeCloudTemplatesThen(nullptr);
		}
	}, lifetime());

	QObject::connect(
		QGuiApplication::clipboard(),
		&QClipboard::dataChanged,
		this,
		[=] { clipboardDataChanged(); });
	RightBar::Sticker::Control::instance().checkVersion(false);

	// The task may tell from its worker thread: only the post happens
	// there.
	const auto weak = QPointer<MainWidget>(this);
	Dialog::LabelListTask::getInstance()->labelDetailEvents.events(
	) | rpl::with_next([=] {
		// The weak pointer is tested inside the posted call, on the main thread, because the
		// widget may be destroyed between the post and its run.
		crl::post_main([=] {
			if (weak) {
				weak->checkLabel();
			}
		});
	}, lifetime());
}

// From here to resolveCableLabel the methods hand their work to _labelCheck, which the
// constructor's initializer list creates. Callbacks are moved along, so the caller's copies are
// not to be used afterwards.
void MainWidget::checkLabel() {
	_labelCheck->checkLabel();
}

int MainWidget::checkLabelRequests() const {
	return _labelCheck->checkLabelRequests();
}

QString MainWidget::currentInstalledLabelName() const {
	return _labelCheck->currentInstalledLabelName();
}

void MainWidget::closeLabelCheckDialog() {
	_labelCheck->closeLabelCheckDialog();
}

void MainWidget::checkCableLabel(
		Graphics::View *view,
		const QString &name,
		std::function<void(Core::Label, bool)> onResolved,
		std::function<void(bool)> onFinished) {
	_labelCheck->checkCableLabel(
		view,
		name,
		std::move(onResolved),
		std::move(onFinished));
}

void MainWidget::finishCableLabelCheck(
		std::shared_ptr<CableLabelCheck> check,
		bool ok) {
	_labelCheck->finishCableLabelCheck(std::move(check), ok);
}

void MainWidget::showCableLabelMismatch(
		const std::shared_ptr<CableLabelCheck> &check,
		const Core::Label &label) {
	_labelCheck->showCableLabelMismatch(check, label);
}

void MainWidget::resolveCableLabel(
		const QString &name,
		std::function<void(Core::Label, bool)> resolved,
		std::function<void(bool answered)> failed) {
	_labelCheck->resolveCableLabel(
		name,
		std::move(resolved),
		std::move(failed));
}

MainWidget::~MainWidget() {
	// Comes first because the panel builders and applyWorkspaceLayout test it. Without it, an
	// event raised during the teardown could reach activeChrome() and build a new panel set inside
	// a dying widget.
	_destroying = true;
	// A child that the pointer owns: gone before the children are.
	_stickerList = nullptr;
	Graphics::ForgetAlignPopupOpener(this);
	if (_eventFilterInstalled) {
		QCoreApplication::instance()->removeEventFilter(this);
		_eventFilterInstalled = false;
	}
	_cableChrome = nullptr;
	_generalChrome = nullptr;
	// Deleted by hand while the members of this class still exist. Left to Qt, the children would
	// go in the base class destructor, after those members, and a signal sent on their way out
	// would reach handlers that use destroyed fields.
	delete _homePage.data();
	delete _tabWidget.data();
	delete _tabBar.data();
}

// Const for the caller, yet the first call for an editor kind creates its panels and runs the
// layout again. Code that must not cause this uses activeChromeBuilt() and accepts null. During
// destruction the result can be null here too.
Workspace::EditorChrome *MainWidget::activeChrome() const {
	return (_editorKind == Workspace::EditorKind::Cable)
		? cableChrome()
		: generalChrome();
}

Workspace::EditorChrome *MainWidget::generalChrome() const {
	return const_cast<MainWidget*>(this)->buildGeneralChrome();
}

Workspace::EditorChrome *MainWidget::cableChrome() const {
	return const_cast<MainWidget*>(this)->buildCableChrome();
}

Workspace::EditorChrome *MainWidget::buildGeneralChrome() {
	if (_generalChrome || _destroying) {
		return _generalChrome.get();
	}
	const auto left = new LeftBar::LeftBar(this);
	const auto toolBar = new ToolBar::ToolBar(this);
	const auto right = new RightBar::RightBar(this, GeneralRightBarConfig());
	// Stored before the wiring that follows. subscribeToPalette reads this pointer, and
	// placeBuiltChrome runs the layout, which may call activeChrome(). If the pointer were still
	// empty then, the builder would enter itself again and never finish.
	_generalChrome = std::make_unique<Editors::General::Chrome>(
		left,
		toolBar,
		right,
		_generalFactory);
	toolBar->applyConfig({ true, true, true, true, true });
	wireToolBar(toolBar);
	bindSharedRightBar(right);
	subscribeToPalette();
	placeBuiltChrome(_generalChrome.get());
	return _generalChrome.get();
}

Workspace::EditorChrome *MainWidget::buildCableChrome() {
	if (_cableChrome || _destroying) {
		return _cableChrome.get();
	}
	const auto left = new Editors::Cable::LeftBar(this);
	const auto toolBar = new ToolBar::ToolBar(this);
	// From here the steps follow buildGeneralChrome, without the palette subscription, which
	// belongs to the general left bar. The chrome is again stored before the layout can ask for
	// it.
	const auto right = new RightBar::RightBar(this, CableRightBarConfig());
	_cableChrome = std::make_unique<Editors::Cable::Chrome>(
		left,
		toolBar,
		right,
		_cableFactory);
	toolBar->applyConfig({ false, false, false, false, false });
	wireToolBar(toolBar);
	bindSharedRightBar(right);
	placeBuiltChrome(_cableChrome.get());
	return _cableChrome.get();
}

void MainWidget::placeBuiltChrome(Workspace::EditorChrome *chrome) {
	// Stacked as if made before the home page, which covers them.
	const auto panels = chrome->panels();
	for (const auto panel : { panels.leftBar, panels.toolBar, panels.rightBar }) {
		if (panel && _homePage) {
			panel->stackUnder(_homePage);
		}
	}
	applyWorkspaceLayout();
}

// Gives null when the panels of the current kind have not been built, and never builds them.
Workspace::EditorChrome *MainWidget::activeChromeBuilt() const {
	return (_editorKind == Workspace::EditorKind::Cable)
		? _cableChrome.get()
		: _generalChrome.get();
}

// Both builders return at once when their panels exist, so it does no harm if a tab was opened,
// and a set built on demand, before these calls run.
void MainWidget::buildChromesLater() {
	// One chrome a turn, the one a new label opens in first, so input
	// between them is not held up.
	crl::post_main(this, [=] {
		buildGeneralChrome();
		crl::post_main(this, [=] {
			buildCableChrome();
		});
	});
}

ToolBar::ToolBar *MainWidget::activeToolBar() const {
	const auto chrome = activeChrome();
	// The cast is unchecked. It holds because both builders pass a ToolBar::ToolBar to their
	// chrome, and a further editor kind would have to do the same. The cast in activeRightBar
	// rests on the same rule.
	return chrome
		? static_cast<ToolBar::ToolBar*>(chrome->panels().toolBar)
		: nullptr;
}

void MainWidget::enableSaveButton(bool enabled) {
	const auto bar = activeToolBar();
	const auto group = bar ? bar->leftBar() : nullptr;
	if (!group || group->buttons().size() <= ToolBar::Save) {
		return;
	}
	const auto button = group->buttons()[ToolBar::Save];
	// isVisibleTo asks whether the button would show if its group did, so the test also works
	// while the window is hidden. A button that the bar's setup hides is left as it is.
	if (button->isVisibleTo(group)) {
		button->setDisabled(!enabled);
	}
}

RightBar::RightBar *MainWidget::activeRightBar() const {
	const auto chrome = activeChrome();
	return chrome
		? static_cast<RightBar::RightBar*>(chrome->panels().rightBar)
		: nullptr;
}

Graphics::HomePage *MainWidget::homePage() const {
	return _homePage.data();
}

void MainWidget::startHomePageGuide() {
	if (_homePage) {
		_homePage->startHomePageGuide();
	}
}

void MainWidget::hideDialogsAndThen(std::function<void()> then) {
	// If the host window is missing or is not a MainWindow, the callback is dropped without being
	// run, so callers cannot count on it.
	if (const auto window = dynamic_cast<MainWindow*>(Ui::HostMainWindow())) {
		window->hideDialogsAndThen(std::move(then));
	}
}

bool MainWidget::editorShown() const {
	return !_homePageShown && _tabWidget && !_tabWidget->isHidden();
}

void MainWidget::viewChanged() {
	if (_updateTitleMenuBar) {
		_updateTitleMenuBar(_tabWidget ? _tabWidget->currentView() : nullptr);
	}
}

void MainWidget::clipboardDataChanged() {
	viewChanged();
}

// An empty selection, or no current view, clears both bars. Otherwise the RFID flag is true as
// soon as one selected item is of that type: two texts and one RFID item give true. The title menu
// is refreshed in either case.
void MainWidget::selectionChanged(const QList<QGraphicsItem*> &items) {
	const auto toolBar = activeToolBar();
	const auto right = activeRightBar();
	const auto view = _tabWidget->currentView();
	if (items.isEmpty() || !view) {
		if (toolBar) {
			toolBar->onSelectedItemsChanged({}, false);
		}
		if (right) {
			right->onSelectedItemsChanged({});
		}
	} else {
		const auto selected = view->labelScene()->selectedItemList(true);
		const auto rfid = std::any_of(
			selected.begin(),
			selected.end(),
			[](QGraphicsItem *item) {
				return item->type() == Core::GraphicsType::Rfid;
			});
		if (toolBar) {
			toolBar->onSelectedItemsChanged(selected, rfid);
		}
		if (right) {
			right->onSelectedItemsChanged(items);
		}
	}
	viewChanged();
}

// Brings the panels in line with a view that has just become current. The view must not be null,
// and the editor kind must already match it, since activeRightBar() and refreshToolBar choose the
// panels by that kind.
void MainWidget::refreshActiveChrome(Graphics::View *view) {
	const auto scene = view->labelScene();
	Expects(scene != nullptr);

	const auto label = scene->labelTemplate()->label();
	if (const auto right = activeRightBar()) {
		right->propertyChange()->setScene(scene);
		const auto page = dynamic_cast<RightBar::LabelInfo*>(
			right->getPage(RightBar::LabelInfoPage));
		// The page is looked up but not created here, so a right bar without one is passed over.
		if (page) {
			page->setLabelInfo(label);
		}
	}
	bindCableLayout(view);
	refreshToolBar(view);
	if (_updateTitleMenuBar) {
		_updateTitleMenuBar(view);
	}
}

void MainWidget::bindCableLayout(Graphics::View *view) {
	// A cable editor not built yet has no scene to let go of.
	const auto cable = static_cast<Editors::Cable::Chrome*>(
		_cableChrome.get());
	if (const auto layout = cable ? cable->leftBar() : nullptr) {
		// A view of another kind passes null, which makes the cable left bar drop the scene of the
		// tab shown before.
		layout->bindScene((Workspace::EditorKind(view->editorKind())
			== Workspace::EditorKind::Cable) ? view->labelScene() : nullptr);
	}
}

void MainWidget::refreshToolBar(Graphics::View *view) {
	const auto toolBar = activeToolBar();
	if (!toolBar) {
		return;
	}
	const auto group = toolBar->leftBar();
	const auto &buttons = group->buttons();
	if (buttons.size() > ToolBar::Save
		&& buttons[ToolBar::Save]->isVisibleTo(group)) {
		buttons[ToolBar::Save]->setDisabled(view->alreadySaved());
	}
	const auto stack = view->undoStack();
	// The state is a sum of two bits, 1 for undo and 2 for redo. After some steps back in the
	// middle of the history both are possible, which gives 3; an empty stack gives 0.
	toolBar->updateUndoOrRedo((stack->canUndo() ? 1 : 0)
		+ (stack->canRedo() ? 2 : 0));
	const auto type = view->labelScene()->labelTemplate()->label().labelType;
	toolBar->middleBar()->setVisibled(
		ToolBar::Mirror,
		(type == 0 || type == 2));
}

void MainWidget::bindGeneralCanvasUi(Graphics::View *view) {
	if (!view) {
		return;
	}
	const auto scene = view->labelScene();
	// The subscriptions hang on the view's lifetime and not on this widget's, so they end with the
	// tab. Calling this twice for one view would make each handler run twice. The handlers look up
	// the right bar when they fire, so the values reach the panels then in use.
	auto &lifetime = view->lifetime();
	scene->excelCodeTypeChanges(
	) | rpl::with_next([=](std::tuple<Core::GraphicsType, int> value) {
		if (const auto right = activeRightBar()) {
			right->setExcelCodeType(std::get<0>(value), std::get<1>(value));
		}
	}, lifetime);
	scene->excelSelectedTextChanges(
	) | rpl::with_next([=](const QString &text) {
		if (const auto right = activeRightBar()) {
			right->setExcelPreviewContent(text);
		}
	}, lifetime);
	scene->codePropertyUndoRequests(
	) | rpl::with_next([=](const Graphics::Scene::CodePropertyUndoRequest &r) {
		const auto right = activeRightBar();
		const auto bridge = right ? right->propertyChange() : nullptr;
		if (!bridge) {
			return;
		}
		// Other item types are ignored. The request carries the old and new selection along with
		// the values, and the bridge of the active right bar receives them all.
		switch (r.kind) {
		case Core::GraphicsType::BarCode:
			bridge->onBarCodeTypeChanged(
				r.items,
				r.oldValues,
				r.newValue,
				r.oldSelected,
				r.newSelected);
			break;
		case Core::GraphicsType::QrCode:
			bridge->onQrCodeFormatChanged(
				r.items,
				r.oldValues,
				r.newValue,
				r.oldSelected,
				r.newSelected);
			break;
		case Core::GraphicsType::Rfid:
			// An RFID edit concerns a single item, so just the first entry is used. A request
			// without items is dropped, and a missing old value is passed as 0.
			if (!r.items.isEmpty()) {
				bridge->onRfidPropertysChanged(
					r.items.front(),
					r.oldValues.isEmpty() ? 0 : r.oldValues.front(),
					r.oldStorageArea,
					r.oldText,
					r.newValue,
					r.newStorageArea,
					r.newText,
					r.oldSelected,
					r.newSelected);
			}
			break;
		}
	}, lifetime);
	view->continuousWidthChanges(
	) | rpl::with_next([=](int width) {
		if (const auto page = labelInfoPage(activeRightBar())) {
			page->inner()->setTemplateWidth(width, false);
		}
	}, lifetime);
	view->adaptiveLengthChanges(
	) | rpl::with_next([=](bool adaptive) {
		if (const auto page = labelInfoPage(activeRightBar())) {
			page->inner()->setLabelWidthAdaptive(adaptive);
		}
	}, lifetime);
}

RightBar::LabelInfo *MainWidget::labelInfoPage(RightBar::RightBar *panel) {
	if (!panel) {
		return nullptr;
	}
	const auto page = panel->getPage(RightBar::LabelInfoPage);
	// Creates the page if the panel has none yet. A page that exists but has another type gives
	// null, so callers test the result.
	return page
		? dynamic_cast<RightBar::LabelInfo*>(page)
		: panel->createPage<RightBar::LabelInfo>(panel);
}

// Called once for each right bar, by its builder. These subscriptions last as long as the main
// widget, so a second call for the same panel would apply every edit twice. The handlers act on
// the tab current at the time of the edit.
void MainWidget::bindSharedRightBar(RightBar::RightBar *panel) {
	if (!panel) {
		return;
	}
	if (const auto page = labelInfoPage(panel)) {
		page->inner()->printLengthChanged(
		) | rpl::with_next([=](int width) {
			applyPrintLength(width);
		}, lifetime());
		page->inner()->widthAdaptiveChanged(
		) | rpl::with_next([=](bool adaptive) {
			applyWidthAdaptive(adaptive);
		}, lifetime());
	}
	const auto page = dynamic_cast<RightBar::LabelInfo*>(
		panel->getPage(RightBar::LabelInfoPage));
	if (page) {
		page->inner()->labelInfoChanged(
		) | rpl::with_next([=](const std::tuple<int, Core::Label> &edit) {
			applyLabelEdit(std::get<1>(edit));
		}, lifetime());
	}
	// The panel subscribed first: its page hears the notice before the
	// scene of the tab current now.
	panel->propertyChange()->undoCommandEvents(
	) | rpl::with_next([=](
			const std::tuple<int, RightBar::PropertyChange::Action> &notice) {
		if (const auto view = _tabWidget ? _tabWidget->currentView() : nullptr) {
			view->labelScene()->onUndoCommandCallback(
				std::get<0>(notice),
				std::get<1>(notice));
		}
	}, lifetime());
}

void MainWidget::applyPrintLength(int width) {
	const auto view = _tabWidget ? _tabWidget->currentView() : nullptr;
	if (!view) {
		return;
	}
	const auto scene = view->labelScene();
	auto label = scene->currentLabel();
	// An unchanged length ends here, so a repeated notice does not mark a saved document as
	// unsaved.
	if (label.width == float(width)) {
		return;
	}
	label.width = float(width);
	const auto stock = scene->labelTemplate();
	// Must be read before setCurrentLabel, which overwrites it. For a template 30 high and a new
	// length of 70, the template first takes the scene's size and is then set to 70 by 30.
	const auto height = stock->size().height();
	// Binding the label gives the template the scene's size; the
	// template's own height is put back after it.
	scene->setCurrentLabel(label);
	stock->resize(QSizeF(width, height));
	view->setSaved(false);
	view->updateViewTextItem();
}

void MainWidget::applyWidthAdaptive(bool adaptive) {
	const auto view = _tabWidget ? _tabWidget->currentView() : nullptr;
	if (!view) {
		return;
	}
	const auto scene = view->labelScene();
	// The flag is the reverse of the argument: adaptive gives 0, a fixed length gives 1.
	const auto fixed = adaptive ? 0 : 1;
	auto label = scene->currentLabel();
	if (label.isLockLabel == fixed) {
		return;
	}
	label.isLockLabel = fixed;
	const auto stock = scene->labelTemplate();
	// Saved before the binding replaces it. With a stock of another type whose flag is 1, turning
	// adaptive on gives the scene's label 0, while the template gets its 1 back. A continuous
	// stock takes the 0 as well.
	const auto stockFixed = stock->label().isLockLabel;
	const auto continuous = (stock->label().labelType == 1);
	// Binding the label gives the template the scene's flag: only a
	// continuous stock keeps it.
	scene->setCurrentLabel(label);
	stock->setLengthLock(continuous ? fixed : stockFixed);
	scene->setAdaptiveLength(adaptive);
	view->updateContinuousLabelWidth(false);
}

void MainWidget::applyLabelEdit(const Core::Label &label) {
	const auto view = _tabWidget ? _tabWidget->currentView() : nullptr;
	if (!view) {
		return;
	}
	// A size that is no number reaches neither the template nor the
	// label table.
	if (!std::isfinite(label.width) || !std::isfinite(label.height)) {
		LOG(("Label Error: a label edit without a finite size is dropped."));
		return;
	}
	const auto scene = view->labelScene();
	const auto &current = scene->currentLabel();
	const auto differs = [](float a, float b) {
		// A current size that is NaN equals nothing and so counts as different, which lets a
		// finite edit replace it.
		return !(a == b);
	};
	// Both comparisons are finished before setCurrentLabel runs, because current may refer to the
	// very label that the call replaces.
	const auto resized = differs(label.width, current.width)
		|| differs(label.height, current.height);
	// Leaving a size field reports the label even when nothing was typed:
	// a label saved just now stays saved then.
	const auto changed = resized
		|| (label.direction != current.direction)
		|| (label.labelId != current.labelId)
		|| (label.labelType != current.labelType)
		|| (label.isLockLabel != current.isLockLabel);
	// Binding the label gives the template the exact size: the
	// template's whole millimetres are written after it.
	scene->setCurrentLabel(label);
	if (resized) {
		// A label of 49.6 by 30.2 gives a template of 50 by 30, while the scene and the label
		// table keep 49.6 by 30.2. Halves are rounded away from zero.
		scene->labelTemplate()->resize(
			QSizeF(std::lround(label.width), std::lround(label.height)));
	}
	// A document without items keeps its saved state even when its label changes. The table write
	// below happens for each finite edit, changed or not.
	if (changed && !scene->itemList(false).isEmpty()) {
		view->setSaved(false);
	}
	Global::insertOrReplaceLabel(label);
}

void MainWidget::setEditorKind(Workspace::EditorKind kind) {
	// Going home leaves _editorKind untouched, so the last editor is still known when the home
	// page closes without an open tab.
	if (kind == Workspace::EditorKind::Home) {
		_homePageShown = true;
		applyWorkspaceLayout();
		_homePage->rightView().gridView()->reloadData();
		_homePage->show();
		_homePage->raise();
		Ui::Platform::_notifyMenuOption.fire(
			Ui::Platform::kMenuOptionNoDocument);
		return;
	}
	// Hidden, not only lowered: the editor's panels leave gaps through
	// which a page below would show.
	_homePage->hide();
	// Set before activeChrome(), which chooses by this field and may build the panels for it.
	_editorKind = kind;
	const auto chrome = activeChrome();
	if (!chrome) {
		return;
	}
	_tabWidget->impl()->setCanvasFactory(chrome->canvasFactory());
	// With the home page still flagged as shown, the kind and the factory are recorded but the
	// layout waits. showHomePage clears the flag before it calls here, so a call from there goes
	// on to the end.
	if (_homePageShown) {
		return;
	}
	applyWorkspaceLayout();
	chrome->raiseBars();
	_tabWidget->raise();
	if (const auto view = _tabWidget->currentView()) {
		refreshToolBar(view);
	}
}

void MainWidget::applyWorkspaceLayout() {
	if (_destroying) {
		return;
	}
	// The number 0 means the home page here, so an editor kind with that number would be treated
	// as the home page.
	const auto layoutKind = _homePageShown ? 0 : int(_editorKind);
	// The editor in front is built now; one behind the home page only
	// when it is.
	const auto active = (layoutKind == 0)
		? activeChromeBuilt()
		: activeChrome();
	for (const auto chrome : { _generalChrome.get(), _cableChrome.get() }) {
		if (chrome && chrome != active) {
			chrome->setActive(false);
		}
	}
	if (active) {
		// With the home page in front even the current editor's panels, if built, are made
		// inactive.
		active->setActive(layoutKind != 0);
	}
	// Behind the home page the tabs keep the general editor's place.
	const auto placed = (layoutKind == 0) ? _generalChrome.get() : active;
	// While no panels are placed the sizes below come out as 0, and the tab widget fills the area
	// under the tab bar.
	const auto panels = placed ? placed->panels() : Workspace::EditorPanels();
	if (_tabWidget) {
		_tabWidget->show();
	}
	const auto W = width();
	const auto H = height();
	const auto T = _tabBar ? _tabBar->resizeGetHeight(W) : 0;
	const auto B = panels.toolBar ? panels.toolBar->height() : 0;
	const auto L = panels.leftBar ? panels.leftBar->width() : 0;
	const auto R = panels.rightBar ? panels.rightBar->width() : 0;
	// For a window of 1200 by 800 with T 40, B 60, L 100 and R 250, this is 700 and the tab widget
	// gets 850 by 700 at (100, 100). The limits at 0 keep sizes from turning negative when the
	// window is smaller than its bars.
	const auto below = std::max(H - T - B, 0);
	if (_homePage) {
		_homePage->setGeometry(0, T, W, std::max(H - T, 0));
	}
	if (_tabBar) {
		_tabBar->setGeometry(0, 0, W, T);
	}
	if (panels.toolBar) {
		panels.toolBar->setGeometry(0, T, W, B);
	}
	if (panels.leftBar) {
		panels.leftBar->setGeometry(0, T + B, L, below);
	}
	if (panels.rightBar) {
		panels.rightBar->setGeometry(W - R, T + B, R, below);
	}
	if (_tabWidget) {
		_tabWidget->setGeometry(L, T + B, std::max(W - L - R, 0), below);
	}
}

void MainWidget::showHomePage(bool show, bool reload) {
	// Changed before anything else, as setEditorKind and the layout below both read it.
	_homePageShown = show;
	if (!_homePage || !_tabWidget) {
		return;
	}
	if (show) {
		applyWorkspaceLayout();
		if (reload) {
			_homePage->rightView().gridView()->reloadData();
		}
		_homePage->show();
		_homePage->raise();
		Ui::Platform::_notifyMenuOption.fire(
			Ui::Platform::kMenuOptionNoDocument);
		return;
	}
	// Hidden, not only lowered: the editor's panels leave gaps through
	// which a page below would show.
	_homePage->hide();
	// The kind comes from the open view, and setEditorKind then does the layout and the stacking.
	// Without a view the last editor kind stays, and the same steps are done here.
	if (const auto view = _tabWidget->currentView()) {
		setEditorKind(Workspace::EditorKind(view->editorKind()));
	} else {
		applyWorkspaceLayout();
		if (const auto chrome = activeChrome()) {
			chrome->raiseBars();
		}
		_tabWidget->raise();
	}
	Ui::Platform::_notifyMenuOption.fire(Ui::Platform::kMenuOptionDocument);
}

void MainWidget::focusInEvent(QFocusEvent *e) {
	RpWidget::focusInEvent(e);
	viewChanged();
}

void MainWidget::resizeEvent(QResizeEvent */*e*/) {
	const auto menu = _tabWidget ? _tabWidget->impl()->newMenu() : nullptr;
	if (menu && menu->isVisible()) {
		menu->hide();
	}
	applyWorkspaceLayout();
}

void MainWidget::paintEvent(QPaintEvent *e) {
	QPainter(this).fillRect(e->rect(), kBackground);
	// The first paint starts the building of both panel sets, so the window is on screen before
	// that work begins. The flag keeps later paints from posting it again.
	if (!_chromesScheduled) {
		_chromesScheduled = true;
		buildChromesLater();
	}
}
