#include "MainWindow/main_widget.h"
#include "Dialog/sticker_list.h"

#include "Database/global.h"
#include "Dialog/dialog_layer_widget.h"
#include "Dialog/label_list.h"
#include "Dialog/label_list_task.h"
#include "Dialog/login.h"
#include "Dialog/open_template.h"
#include "Dialog/open_template_list.h"
#include "Dialog/template_save_as.h"
#include "Data/data_login.h"
#include "Dialog/layer_stack_widget.h"
#include "Dialog/usage_policy.h"
#include "Editors/Cable/cable_chrome.h"
#include "Editors/Cable/cable_left_bar.h"
#include "Graphics/widgets/Scene/scene.h"
#include "Graphics/items/item_shape.h"
#include "Graphics/widgets/Template/template.h"
#include "Graphics/widgets/excel_preview.h"
#include "MainWindow/home/right_view.h"
#include "MainWindow/home_page.h"
#include "Graphics/widgets/tab_widget.h"
#include "Graphics/widgets/view.h"
#include "LeftBar/left_bar.h"
#include "LeftBar/left_bar_button.h"
#include "MainWindow/main_window.h"
#include "RightBar/label_info.h"
#include "RightBar/property_change.h"
#include "RightBar/right_bar.h"
#include "RightBar/right_bar_title_bar.h"
#include "TabBar/tab_bar.h"
#include "application/sandbox.h"
#include "styles/style_TabBar.h"
#include "ToolBar/device_view.h"
#include "ToolBar/tool_bar.h"
#include "Workspace/canvas_factory.h"
#include "Workspace/editor_chrome.h"
#include "application/application.h"
#include "ui/abstract_button.h"
#include "MainWindow/menu_bar.h"
#include "ui/platform/menu_streams.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/custom_line_edit.h"
#include "ui/widgets/progress_widget.h"
#include "ui/widgets/toast.h"
#include "window/window_controller.h"
#include "support/editor_window.h"
#include "support/save_dialog.h"
#include "support/test_artifacts.h"
#include "support/test_integration.h"

#include "rpl/with_next.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QMimeData>
#include <QtCore/QStandardPaths>
#include <QtCore/QUrl>
#include <QtGui/QDragEnterEvent>
#include <QtGui/QDropEvent>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtWidgets/QApplication>
#include <QtWidgets/QPushButton>
#include <QtCore/QThread>
#include <QtCore/QTimer>
#include <QtTest/QTest>
#include "ui/widgets/menu_widget.h"
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QUndoStack>

#include <gtest/gtest.h>

#include <thread>

namespace {

// The stock's label type is read from "editorType".
[[nodiscard]] QByteArray Document(int labelType = 0) {
	return QString(
		"{\"direct\": 0, \"editorType\": %1, \"height\": 30, "
		"\"layers\": [], \"pageDirect\": 0, \"size\": {\"direction\": 0, "
		"\"height\": 30, \"isCustom\": true, \"labelId\": \"\", "
		"\"labelName\": \"stock\", \"width\": 40}, "
		"\"version\": 1000, \"width\": 40}").arg(labelType).toUtf8();
}

[[nodiscard]] ToolBar::ToolBar *ToolBarOf(Workspace::EditorChrome *chrome) {
	return static_cast<ToolBar::ToolBar*>(chrome->panels().toolBar);
}

[[nodiscard]] RightBar::RightBar *RightBarOf(
		Workspace::EditorChrome *chrome) {
	return static_cast<RightBar::RightBar*>(chrome->panels().rightBar);
}

[[nodiscard]] LeftBar::Inner *PaletteOf(Workspace::EditorChrome *chrome) {
	return static_cast<LeftBar::LeftBar*>(chrome->panels().leftBar)
		->inner();
}

[[nodiscard]] LeftBar::Button *ButtonOf(
		LeftBar::Inner *palette,
		Core::GraphicsType type) {
	for (const auto button : palette->buttons()) {
		if (button->graphicsType() == type) {
			return button;
		}
	}
	return nullptr;
}

// The consent dialogs in the window (the class has no meta-object of its
// own, so a cast finds them).
[[nodiscard]] std::vector<Dialog::UsagePolicy*> ConsentDialogs(QWidget *w) {
	auto result = std::vector<Dialog::UsagePolicy*>();
	for (const auto child : w->findChildren<QWidget*>()) {
		if (const auto dialog = dynamic_cast<Dialog::UsagePolicy*>(child)) {
			result.push_back(dialog);
		}
	}
	return result;
}

class MainWidgetAssembly : public Tests::EditorWindowSuite {
protected:
	[[nodiscard]] MainWindow *window() const {
		return _application.app().windowController()->widget();
	}
	[[nodiscard]] Graphics::View *openFile(int labelType = 0) {
		const auto path = write(
			QString("doc%1.tavrio").arg(++_files),
			Document(labelType));
		_main->loadTemplateFromFile(path, -1, QString());
		return _tabs->currentView();
	}

	int _files = 0;

};

} // namespace

TEST_F(MainWidgetAssembly, StartsOnTheHomePageWithHiddenEditors) {
	EXPECT_TRUE(_main->isHomePageShown());
	EXPECT_EQ(_main->editorKind(), Workspace::EditorKind::General);
	EXPECT_FALSE(_main->editorShown());
	for (const auto chrome : { _main->generalChrome(), _main->cableChrome() }) {
		const auto panels = chrome->panels();
		EXPECT_TRUE(panels.toolBar->isHidden());
		EXPECT_TRUE(panels.leftBar->isHidden());
		EXPECT_TRUE(panels.rightBar->isHidden());
	}
	EXPECT_EQ(_main->generalChrome()->kind(), Workspace::EditorKind::General);
	EXPECT_EQ(_main->cableChrome()->kind(), Workspace::EditorKind::Cable);
	const auto &general = ToolBarOf(_main->generalChrome())->config();
	EXPECT_TRUE(general.showSave && general.showAlign && general.showMirror);
	const auto &cable = ToolBarOf(_main->cableChrome())->config();
	EXPECT_FALSE(cable.showSave
		|| cable.showAlign
		|| cable.showRotate
		|| cable.showLock);
	EXPECT_EQ(RightBarOf(_main->generalChrome())->config().maxFontSize, 1000);
	EXPECT_EQ(RightBarOf(_main->cableChrome())->config().maxFontSize, 150);
	const auto &generalPages = RightBarOf(_main->generalChrome())->config();
	const auto &cablePages = RightBarOf(_main->cableChrome())->config();
	for (auto type = 0; type != RightBar::kPageTypeCount; ++type) {
		const auto page = RightBar::PageType(type);
		EXPECT_TRUE(generalPages.has(page)) << type;
		EXPECT_EQ(
			cablePages.has(page),
			(type == RightBar::LabelInfoPage || type == RightBar::TextPage))
			<< type;
	}

	// The home page lies over everything below the tab strip.
	const auto home = _main->homePage();
	ASSERT_NE(home, nullptr);
	EXPECT_EQ(_main->children().back(), home);
	EXPECT_GE(home->rightView().gridView()->reloads(), 1);

	// New tabs are general ones until an editor switch.
	const auto view = openFile();
	ASSERT_NE(view, nullptr);
	EXPECT_EQ(view->editorKind(), 1);
	EXPECT_FALSE(_main->isHomePageShown());
	EXPECT_FALSE(_main->generalChrome()->panels().toolBar->isHidden());
	EXPECT_TRUE(_main->cableChrome()->panels().toolBar->isHidden());
}

// The editors' panels lie under the home page at start: a window builds
// them only after its first paint, and one asked for before that comes at
// once, placed and working.
TEST_F(MainWidgetAssembly, EditorsComeAfterTheFirstPaintOrAtOnceWhenAsked) {
	// The panel class has no meta-object of its own: a cast finds them.
	const auto panels = [](const MainWidget &widget) {
		const auto &children = widget.children();
		return std::count_if(children.begin(), children.end(), [](QObject *c) {
			return dynamic_cast<RightBar::RightBar*>(c) != nullptr;
		});
	};
	// A label opened before the first paint gets its editor at once,
	// placed and answering clicks.
	{
		auto fresh = MainWidget(nullptr, nullptr);
		fresh.resize(900, 600);
		ASSERT_EQ(panels(fresh), 0);
		const auto path = write("first.tavrio", Document());
		ASSERT_NE(fresh.loadTemplateFromFile(path, -1, QString()), nullptr);
		const auto general = fresh.generalChrome()->panels();
		EXPECT_TRUE(general.leftBar->isVisibleTo(&fresh));
		EXPECT_EQ(general.leftBar->x(), 0);
		EXPECT_EQ(general.rightBar->geometry().right(), fresh.width() - 1);
		EXPECT_EQ(general.toolBar->width(), fresh.width());

		fresh.show();
		ASSERT_TRUE(QTest::qWaitForWindowExposed(&fresh));
		const auto sticker = ButtonOf(
			PaletteOf(fresh.generalChrome()),
			Core::GraphicsType::Sticker);
		ASSERT_NE(sticker, nullptr);
		ASSERT_TRUE(sticker->isVisible());
		QTest::mouseClick(sticker, Qt::LeftButton, {}, sticker->rect().center());
		ASSERT_NE(fresh.stickerList(), nullptr);
		EXPECT_TRUE(fresh.stickerList()->isVisible());

		fresh.setEditorKind(Workspace::EditorKind::Cable);
		const auto cable = fresh.cableChrome()->panels();
		EXPECT_TRUE(cable.toolBar->isVisible());
		EXPECT_EQ(cable.toolBar->width(), fresh.width());
		EXPECT_TRUE(general.toolBar->isHidden());
	}
	// A window left on its home page builds them after its first paint,
	// under the page and hidden.
	{
		auto fresh = MainWidget(nullptr, nullptr);
		fresh.resize(900, 600);
		QCoreApplication::processEvents();
		EXPECT_EQ(panels(fresh), 0);
		fresh.show();
		ASSERT_TRUE(QTest::qWaitForWindowExposed(&fresh));
		ASSERT_TRUE(QTest::qWaitFor([&] { return panels(fresh) == 2; }, 5000));
		// Under the home page, as if made before it.
		const auto &children = fresh.children();
		const auto home = children.indexOf(fresh.homePage());
		for (const auto chrome : { fresh.generalChrome(), fresh.cableChrome() }) {
			const auto panels = chrome->panels();
			for (const auto panel : { panels.toolBar, panels.leftBar, panels.rightBar }) {
				EXPECT_LT(children.indexOf(panel), home);
				EXPECT_TRUE(panel->isHidden());
			}
		}
	}
}

TEST_F(MainWidgetAssembly, WindowShowsTheHomePageOverTheWorkspace) {
	const auto w = window();
	w->show();
	ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
	const auto shot = w->grab().toImage().convertToFormat(
		QImage::Format_RGB32);
	Tests::SaveArtifact(shot, "main_widget_home");
	const auto strip = _main->tabBar()->geometry();
	const auto corner = _main->mapTo(w, QPoint(2, strip.height() / 2));
	// The tab strip paints its own band beside its buttons.
	EXPECT_EQ(QColor(shot.pixel(corner)), st::defaultTabBar.bg->color);
	const auto &right = _main->homePage()->rightView();
	// Above its header, where no row of the right side paints.
	const auto inside = right.mapTo(w, QPoint(right.width() / 2, 10));
	EXPECT_EQ(QColor(shot.pixel(inside)), QColor(0xF7, 0xF7, 0xF9));

	// An editor in front: the tool bar, the palette and the panel.
	ASSERT_NE(openFile(), nullptr);
	const auto editor = w->grab().toImage();
	Tests::SaveArtifact(editor, "main_widget_editor");
	const auto palette = _main->generalChrome()->panels().leftBar;
	EXPECT_FALSE(palette->isHidden());
	EXPECT_EQ(palette->x(), 0);
	EXPECT_EQ(
		_main->generalChrome()->panels().rightBar->geometry().right(),
		_main->width() - 1);
}

TEST_F(MainWidgetAssembly, MenuNoticesFollowHomeAndEditor) {
	auto notices = std::vector<int>();
	auto lifetime = rpl::lifetime();
	Ui::Platform::_notifyMenuOption.events(
	) | rpl::with_next([&](int value) {
		notices.push_back(value);
	}, lifetime);
	ASSERT_NE(openFile(), nullptr);
	EXPECT_FALSE(_main->isHomePageShown());
	ASSERT_FALSE(notices.empty());
	EXPECT_EQ(notices.back(), 2);

	_main->tabBar()->homeClicks(true, false);
	EXPECT_TRUE(_main->isHomePageShown());
	EXPECT_EQ(notices.back(), 1);
	_main->tabBar()->homeClicks(false, false);
	EXPECT_FALSE(_main->isHomePageShown());
	EXPECT_EQ(notices.back(), 2);

	// Closing the last tab brings the home page back.
	_tabs->currentView()->setSaved(true);
	_tabs->requestCloseTab(0);
	EXPECT_EQ(_tabs->count(), 0);
	EXPECT_TRUE(_main->isHomePageShown());
	EXPECT_EQ(notices.back(), 1);
}

TEST_F(MainWidgetAssembly, SelectionReachesToolBarPanelAndMenuBar) {
	const auto view = openFile();
	ASSERT_NE(view, nullptr);
	const auto toolBar = ToolBarOf(_main->generalChrome());
	const auto right = RightBarOf(_main->generalChrome());
	const auto menu = window()->menuBar();
	const auto scene = view->labelScene();

	const auto shape = scene->addShape(QPointF(5, 5));
	ASSERT_NE(shape, nullptr);
	scene->clearSelection();
	scene->selectAll();
	ASSERT_TRUE(QTest::qWaitFor([&] {
		return toolBar->selectedItems().size() == 1;
	}, 5000));
	EXPECT_FALSE(toolBar->rfidSelected());
	EXPECT_EQ(right->currentType(), RightBar::ShapePage);
	EXPECT_EQ(menu->currentView(), view);

	window()->updateTitleMenuBar(nullptr);
	scene->clearSelection();
	ASSERT_TRUE(QTest::qWaitFor([&] {
		return toolBar->selectedItems().isEmpty();
	}, 5000));
	EXPECT_FALSE(toolBar->rfidSelected());
	EXPECT_TRUE(right->tileBar()->labelTab()->isChecked());
	// The view callback runs for an empty selection too.
	EXPECT_EQ(menu->currentView(), view);
}

TEST_F(MainWidgetAssembly, TabCountSwitchesThePaletteAndTheCallback) {
	const auto palette = _main->generalChrome()->panels().leftBar;
	const auto view = openFile();
	EXPECT_TRUE(palette->isEnabled());
	EXPECT_EQ(window()->menuBar()->currentView(), view);
	view->setSaved(true);
	_tabs->requestCloseTab(0);
	EXPECT_FALSE(palette->isEnabled());
	EXPECT_EQ(window()->menuBar()->currentView(), nullptr);
	ASSERT_NE(openFile(), nullptr);
	EXPECT_TRUE(palette->isEnabled());
}

TEST_F(MainWidgetAssembly, PaletteClicksNeedATabExceptTheSticker) {
	const auto palette = PaletteOf(_main->generalChrome());
	Tests::Log().clear();
	ButtonOf(palette, Core::GraphicsType::Sticker)->clicked();
	ASSERT_NE(_main->stickerList(), nullptr);
	EXPECT_TRUE(_main->stickerList()->isVisible());
	EXPECT_EQ(_main->stickerList()->boundImage(), nullptr);
	// Without a tab the others do nothing.
	ButtonOf(palette, Core::GraphicsType::Text)->clicked();
	EXPECT_EQ(_tabs->count(), 0);

	const auto view = openFile();
	const auto scene = view->labelScene();
	const auto before = scene->itemList(false).size();
	ButtonOf(palette, Core::GraphicsType::Shape)->clicked();
	EXPECT_EQ(scene->itemList(false).size(), before + 1);

	// The Excel entry ends a pending placement; with no workbook listed it
	// asks for a file, answered here as cancelled.
	Graphics::SetImageFileChooserForTests([](
			QWidget*,
			const QString&,
			const QString&,
			const QString&) {
		return QString();
	});
	const auto restore = gsl::finally([] {
		Graphics::SetImageFileChooserForTests(nullptr);
	});
	scene->setInsertKind(int(Core::GraphicsType::Text));
	palette->excelButton()->clicked();
	EXPECT_EQ(scene->insertKind(), Graphics::Scene::kNoInsertKind);
}

// Each element the palette adds is the one selected, its page in front,
// a serial number (which is never edited in place) as well.
TEST_F(MainWidgetAssembly, APaletteElementIsSelectedWhenAdded) {
	const auto palette = PaletteOf(_main->generalChrome());
	const auto view = openFile();
	const auto scene = view->labelScene();
	for (const auto kind : {
			Core::GraphicsType::Text,
			Core::GraphicsType::SerialNumber,
			Core::GraphicsType::BarCode,
			Core::GraphicsType::SerialNumber }) {
		const auto before = scene->itemList(false);
		ButtonOf(palette, kind)->clicked();
		QTest::qWait(150);
		const auto selected = scene->selectedItems();
		ASSERT_EQ(selected.size(), 1) << int(kind);
		EXPECT_FALSE(before.contains(selected.front())) << int(kind);
	}
}

TEST_F(MainWidgetAssembly, MirrorFollowsTheCurrentLabelType) {
	const auto middle = ToolBarOf(_main->generalChrome())->middleBar();
	ASSERT_NE(openFile(1), nullptr);
	EXPECT_FALSE(middle->isVisibled(ToolBar::Mirror));
	ASSERT_NE(openFile(0), nullptr);
	EXPECT_TRUE(middle->isVisibled(ToolBar::Mirror));
	_main->tabBar()->tabBar()->setCurrentIndex(0);
	EXPECT_FALSE(middle->isVisibled(ToolBar::Mirror));
	ASSERT_NE(openFile(2), nullptr);
	EXPECT_TRUE(middle->isVisibled(ToolBar::Mirror));
}

TEST_F(MainWidgetAssembly, TabSwitchRefreshesTheChromeOfItsEditor) {
	const auto general = openFile();
	const auto info = dynamic_cast<RightBar::LabelInfo*>(
		RightBarOf(_main->generalChrome())->getPage(RightBar::LabelInfoPage));
	ASSERT_NE(info, nullptr);
	EXPECT_EQ(info->labelInfo().labelName, "stock");
	EXPECT_EQ(
		RightBarOf(_main->generalChrome())->propertyChange()->scene(),
		general->labelScene());

	_main->setEditorKind(Workspace::EditorKind::Cable);
	_tabs->impl()->addTab(
		"Cable",
		std::make_shared<Graphics::Template>(
			"Cable",
			general->labelScene()->currentLabel(),
			Graphics::Direction::Normal),
		json11::Json());
	const auto cable = _tabs->currentView();
	ASSERT_EQ(cable->editorKind(), 2);
	const auto chrome = static_cast<Editors::Cable::Chrome*>(
		_main->cableChrome());
	EXPECT_EQ(_main->activeChrome(), _main->cableChrome());
	EXPECT_EQ(chrome->leftBar()->boundScene(), cable->labelScene());
	EXPECT_FALSE(chrome->panels().toolBar->isHidden());
	EXPECT_TRUE(_main->generalChrome()->panels().toolBar->isHidden());

	// Back on the general tab: the kind switches before the refresh.
	_main->tabBar()->tabBar()->setCurrentIndex(0);
	EXPECT_EQ(_main->activeChrome(), _main->generalChrome());
	EXPECT_EQ(chrome->leftBar()->boundScene(), nullptr);

	// With the home page in front the kind stays, the chrome refreshes.
	_main->showHomePage(true, false);
	_main->tabBar()->tabBar()->setCurrentIndex(1);
	EXPECT_EQ(_main->editorKind(), Workspace::EditorKind::General);
	EXPECT_EQ(
		RightBarOf(_main->generalChrome())->propertyChange()->scene(),
		cable->labelScene());
}

TEST_F(MainWidgetAssembly, ClosedSaveDialogWithoutQuitDoesNothing) {
	const auto view = openFile();
	view->labelScene()->addShape(QPointF(5, 5));
	view->setSaved(false);
	const auto before = topLayer();
	Global::notifySaveTemplateDialogClosed(0);
	Global::notifySaveTemplateDialogClosed(9999);
	// No exit runs: nothing asks about the unsaved label.
	EXPECT_EQ(topLayer(), before);
	EXPECT_EQ(_tabs->count(), 1);
}

TEST_F(MainWidgetAssembly, LookedUpLabelIsCheckedOnTheMainThread) {
	const auto before = _main->checkLabelRequests();
	auto thread = std::thread([] {
		Dialog::LabelListTask::getInstance()->labelDetailEvents.fire({});
	});
	thread.join();
	EXPECT_EQ(_main->checkLabelRequests(), before);
	ASSERT_TRUE(QTest::qWaitFor([&] {
		return _main->checkLabelRequests() == before + 1;
	}, 5000));
	QTest::qWait(50);
	EXPECT_EQ(_main->checkLabelRequests(), before + 1);
}

TEST_F(MainWidgetAssembly, RenameNoticeRenamesOnlyADifferentName) {
	const auto view = openFile();
	const auto scene = view->labelScene();
	Global::setGeneralNotificationEvents(3, 0, 0, "Renamed");
	EXPECT_EQ(scene->currentLabel().templateName, "Renamed");
	EXPECT_EQ(_main->tabBar()->tabBar()->tabText(0), "Renamed");

	view->setSaved(false);
	Global::setGeneralNotificationEvents(3, 0, 0, "Renamed");
	EXPECT_FALSE(view->isSaved());
	// Other kinds and tabs that do not exist change nothing.
	Global::setGeneralNotificationEvents(4, 0, 0, "Other");
	Global::setGeneralNotificationEvents(3, 5, 0, "Other");
	Global::setGeneralNotificationEvents(3, -1, 0, "Other");
	EXPECT_EQ(scene->currentLabel().templateName, "Renamed");
}

TEST_F(MainWidgetAssembly, ConsentIsAskedOnlyWhileNeverAnswered) {
	const auto w = window();
	const auto dialogs = [&] {
		return int(ConsentDialogs(w).size());
	};
	// A widget built while the consent was never answered asks about
	// 50 ms later.
	_application.settings().usagePolicyConsent = -1;
	auto asking = std::make_unique<MainWidget>(_main->parentWidget(), nullptr);
	EXPECT_EQ(dialogs(), 0);
	ASSERT_TRUE(QTest::qWaitFor([&] { return dialogs() == 1; }, 5000));
	EXPECT_EQ(ConsentDialogs(w).front()->mode(), 0);
	asking = nullptr;
	w->layerStack()->hideAll(anim::type::instant);
	ASSERT_TRUE(QTest::qWaitFor([&] { return dialogs() == 0; }, 5000));

	// A widget gone before its timer does not ask.
	ASSERT_EQ(_application.settings().usagePolicyConsent.current(), -1);
	auto gone = std::make_unique<MainWidget>(_main->parentWidget(), nullptr);
	gone = nullptr;
	QTest::qWait(300);
	EXPECT_EQ(dialogs(), 0);

	// Nor does one whose timer comes while the program ends (the
	// application's end runs timers while it waits for its threads).
	auto ending = std::make_unique<MainWidget>(_main->parentWidget(), nullptr);
	Global::SetQuitStartedCheck([] { return true; });
	QTest::qWait(300);
	Global::SetQuitStartedCheck(&Core::Sandbox::QuitStarted);
	EXPECT_EQ(dialogs(), 0);
	ending = nullptr;

	// An answered consent is not asked again.
	for (const auto value : { 0, 2 }) {
		_application.settings().usagePolicyConsent = value;
		auto widget = std::make_unique<MainWidget>(
			_main->parentWidget(),
			nullptr);
		QTest::qWait(300);
		EXPECT_EQ(dialogs(), 0) << value;
	}
}

// Counts the presses that reach one widget.
class PressCounter final : public QObject {
public:
	explicit PressCounter(QWidget *target) {
		target->installEventFilter(this);
	}
	int presses = 0;

protected:
	bool eventFilter(QObject *watched, QEvent *e) override {
		if (e->type() == QEvent::MouseButtonPress) {
			++presses;
		}
		return QObject::eventFilter(watched, e);
	}

};

TEST_F(MainWidgetAssembly, BrowseOnlyConsentHoldsPressesForItsDialog) {
	const auto w = window();
	_main->resize(_main->parentWidget()->size());
	w->show();
	ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
	const auto dialogs = [&] {
		return int(ConsentDialogs(w).size());
	};
	ASSERT_EQ(dialogs(), 0);
	_application.settings().usagePolicyConsent = 1;
	const auto target = _main->homePage();
	auto counter = PressCounter(target);
	const auto at = target->mapTo(w, target->rect().center());
	const auto handle = w->windowHandle();

	// A real press through the window opens the dialog and stops there.
	QTest::mousePress(handle, Qt::LeftButton, {}, at);
	QTest::mouseRelease(handle, Qt::LeftButton, {}, at);
	EXPECT_EQ(dialogs(), 1);
	EXPECT_TRUE(_main->usagePolicyShown());
	EXPECT_EQ(counter.presses, 0);

	// While it lives presses pass and no second dialog opens.
	QTest::mousePress(target, Qt::LeftButton);
	QTest::mouseRelease(target, Qt::LeftButton);
	EXPECT_EQ(counter.presses, 1);
	EXPECT_EQ(dialogs(), 1);

	// Once it is gone the next press asks again.
	w->layerStack()->hideAll(anim::type::instant);
	ASSERT_TRUE(QTest::qWaitFor([&] {
		return dialogs() == 0 && !_main->usagePolicyShown();
	}, 5000));
	QTest::mousePress(target, Qt::LeftButton);
	QTest::mouseRelease(target, Qt::LeftButton);
	EXPECT_EQ(counter.presses, 1);
	EXPECT_EQ(dialogs(), 1);
	w->layerStack()->hideAll(anim::type::instant);
	ASSERT_TRUE(QTest::qWaitFor([&] {
		return dialogs() == 0 && !_main->usagePolicyShown();
	}, 5000));

	// Keys are never held.
	auto keys = 0;
	auto lifetime = rpl::lifetime();
	_main->events() | rpl::with_next([&](QEvent *e) {
		keys += (e->type() == QEvent::KeyPress) ? 1 : 0;
	}, lifetime);
	QTest::keyClick(_main, Qt::Key_A);
	EXPECT_EQ(keys, 1);
	EXPECT_EQ(dialogs(), 0);

	// The window's close button is let through, by a real press too.
	const auto close = new QPushButton(w);
	close->setObjectName("window_close_button");
	close->setGeometry(w->width() - 40, 0, 40, 20);
	close->show();
	close->raise();
	auto closeCounter = PressCounter(close);
	const auto closeAt = close->mapTo(w, close->rect().center());
	QTest::mousePress(handle, Qt::LeftButton, {}, closeAt);
	QTest::mouseRelease(handle, Qt::LeftButton, {}, closeAt);
	EXPECT_EQ(closeCounter.presses, 1);
	EXPECT_EQ(dialogs(), 0);
	delete close;

	// So is a press in an application-modal window of its own.
	auto modal = QWidget();
	modal.setWindowModality(Qt::ApplicationModal);
	modal.resize(120, 60);
	const auto inside = new QPushButton(&modal);
	inside->setGeometry(10, 10, 80, 30);
	modal.show();
	ASSERT_TRUE(QTest::qWaitForWindowExposed(&modal));
	auto modalCounter = PressCounter(inside);
	QTest::mousePress(inside, Qt::LeftButton);
	QTest::mouseRelease(inside, Qt::LeftButton);
	EXPECT_EQ(modalCounter.presses, 1);
	EXPECT_EQ(dialogs(), 0);
	EXPECT_FALSE(_main->usagePolicyShown());
	modal.hide();

	// Another answer clears the flag at the next event, even while the
	// dialog is still there.
	QTest::mousePress(target, Qt::LeftButton);
	QTest::mouseRelease(target, Qt::LeftButton);
	ASSERT_TRUE(_main->usagePolicyShown());
	_application.settings().usagePolicyConsent = 0;
	QTest::mouseMove(target);
	QCoreApplication::sendPostedEvents();
	auto move = QEvent(QEvent::Enter);
	QApplication::sendEvent(target, &move);
	EXPECT_FALSE(_main->usagePolicyShown());
	EXPECT_EQ(dialogs(), 1);
}

TEST_F(MainWidgetAssembly, ResizingClosesTheNewLabelMenu) {
	window()->show();
	ASSERT_TRUE(QTest::qWaitForWindowExposed(window()));
	auto shown = false;
	auto closedByResize = false;
	// Both timers go with the tab widget: the safety one must not fire in
	// a later test of the process.
	QTimer::singleShot(200, _tabs, [&] {
		const auto menu = _tabs->impl()->newMenu();
		shown = menu && menu->isVisible();
		_main->resize(_main->width() - 20, _main->height() - 20);
		closedByResize = menu && !menu->isVisible();
	});
	// A menu left open would keep showMenu from returning.
	QTimer::singleShot(10000, _tabs, [&] {
		if (const auto menu = _tabs->impl()->newMenu()) {
			menu->hide();
		}
	});
	_tabs->impl()->showMenu(window()->mapToGlobal(QPoint(20, 20)));
	EXPECT_TRUE(shown);
	EXPECT_TRUE(closedByResize);
}

TEST_F(MainWidgetAssembly, BothToolBarsReachTheCommandsAndTheCurrentScene) {
	const auto general = ToolBarOf(_main->generalChrome());
	const auto cable = ToolBarOf(_main->cableChrome());
	const auto click = [](ToolBar::ToolBar *bar, ToolBar::Index index) {
		const auto button = (index <= ToolBar::Save)
			? bar->leftBar()->buttons()[index]
			: bar->middleBar()->button(index);
		button->setDisabled(false);
		button->clicked(Qt::NoModifier, Qt::LeftButton);
	};
	for (const auto bar : { general, cable }) {
		// No printer: Print opens the current editor's printer list.
		const auto lists = [] {
			auto result = std::vector<ToolBar::DeviceView*>();
			for (const auto widget : QApplication::allWidgets()) {
				const auto list = dynamic_cast<ToolBar::DeviceView*>(widget);
				if (list) {
					result.push_back(list);
				}
			}
			return result;
		};
		ASSERT_TRUE(lists().empty());
		bar->printButton()->clicked(Qt::NoModifier, Qt::LeftButton);
		const auto opened = lists();
		EXPECT_EQ(opened.size(), 1U);
		for (const auto list : opened) {
			delete list;
		}

		// Without a tab the scene's values and pairs are dropped.
		click(bar, ToolBar::Rotate);
		bar->chooseAlignment(ToolBar::MoveLeft, 1);
		EXPECT_EQ(_tabs->count(), 0);

		// Open runs without a tab: it asks for a file.
		click(bar, ToolBar::Open);
		const auto layer = dynamic_cast<Dialog::DialogLayerWidget*>(
			topLayer());
		ASSERT_NE(layer, nullptr);
		EXPECT_NE(dynamic_cast<Dialog::OpenTemplate*>(layer->content()), nullptr);
		window()->layerStack()->hideAll(anim::type::instant);
		EXPECT_EQ(_tabs->count(), 0);
	}

	// New runs without a tab: in the cable editor it opens a cable tab.
	_main->setEditorKind(Workspace::EditorKind::Cable);
	_main->showHomePage(false, false);
	ASSERT_EQ(_tabs->currentView(), nullptr);
	click(cable, ToolBar::Create);
	ASSERT_EQ(_tabs->count(), 1);
	EXPECT_EQ(_tabs->currentView()->editorKind(), 2);

	// With a tab, buttons and pairs reach its scene.
	const auto view = openFile();
	ASSERT_NE(view, nullptr);
	const auto scene = view->labelScene();
	auto &stack = *view->undoStack();
	const auto first = scene->addShape(QPointF(25, 10));
	ASSERT_NE(first, nullptr);
	scene->clearSelection();
	first->setSelected(true);
	const auto before = stack.count();
	general->chooseAlignment(ToolBar::MoveLeft, 1);
	ASSERT_EQ(stack.count(), before + 1);
	EXPECT_EQ(stack.text(before), "Left-align item");
	EXPECT_FALSE(Graphics::kEnabelElemAlign);

	const auto second = scene->addShape(QPointF(60, 10));
	const auto third = scene->addShape(QPointF(70, 10));
	ASSERT_TRUE(second && third);
	third->setX(second->x() + 80.);
	scene->clearSelection();
	for (const auto item : { first, second, third }) {
		item->setSelected(true);
	}
	general->chooseAlignment(ToolBar::HorizontalEquidistant, 2);
	ASSERT_EQ(stack.count(), before + 2);
	EXPECT_EQ(stack.text(before + 1), "Horizontal equidistant");
	EXPECT_DOUBLE_EQ(
		second->x() - first->x(),
		third->x() - second->x());

	// Undo from the tool bar undoes the spacing.
	click(general, ToolBar::Revocation);
	EXPECT_EQ(stack.index(), before + 1);

	// The label page with several items aligns them to the label, then
	// leaves element alignment as it was.
	general->chooseAlignment(ToolBar::MoveLeft, 1);
	ASSERT_EQ(stack.count(), before + 2);
	EXPECT_EQ(stack.text(before + 1), "Left-align label");
	EXPECT_FALSE(Graphics::kEnabelElemAlign);

	second->setY(first->y() + 40.);
	third->setY(first->y() + 400.);
	general->chooseAlignment(ToolBar::VerticalEquidistant, 2);
	ASSERT_EQ(stack.count(), before + 3);
	EXPECT_EQ(stack.text(before + 2), "Vertical equidistant");
	EXPECT_NEAR(
		second->sceneBoundingRect().top() - first->sceneBoundingRect().bottom(),
		third->sceneBoundingRect().top() - second->sceneBoundingRect().bottom(),
		1e-6);
}

// Switching the kind refreshes the shown tool bar from the current view,
// and with the home page in front only changes which editor makes tabs.
TEST_F(MainWidgetAssembly, EditorKindRefreshesTheShownToolBar) {
	const auto general = ToolBarOf(_main->generalChrome());
	const auto cable = ToolBarOf(_main->cableChrome());
	const auto save = [](ToolBar::ToolBar *bar) {
		return bar->leftBar()->buttons()[ToolBar::Save];
	};
	const auto undo = [](ToolBar::ToolBar *bar) {
		return bar->middleBar()->button(ToolBar::Revocation);
	};
	const auto redo = [](ToolBar::ToolBar *bar) {
		return bar->middleBar()->button(ToolBar::Restore);
	};

	ASSERT_TRUE(_main->isHomePageShown());
	_main->setEditorKind(Workspace::EditorKind::Cable);
	EXPECT_EQ(_main->editorKind(), Workspace::EditorKind::Cable);
	EXPECT_TRUE(_main->isHomePageShown());
	EXPECT_TRUE(cable->isHidden());
	EXPECT_TRUE(general->isHidden());
	_main->setEditorKind(Workspace::EditorKind::General);

	const auto view = openFile();
	ASSERT_NE(view, nullptr);
	const auto scene = view->labelScene();
	ASSERT_NE(scene->addShape(QPointF(25, 10)), nullptr);
	view->setSaved(true);
	// The buttons are set wrong by hand: only the refresh mends them.
	save(general)->setDisabled(false);
	view->undoStack()->clear();
	view->undoStack()->push(new QUndoCommand("edit"));
	general->updateUndoOrRedo(0);
	_main->setEditorKind(Workspace::EditorKind::General);
	EXPECT_TRUE(save(general)->isDisabled());
	EXPECT_FALSE(undo(general)->isDisabled());
	EXPECT_TRUE(redo(general)->isDisabled());
	view->undoStack()->undo();
	general->updateUndoOrRedo(1);
	_main->setEditorKind(Workspace::EditorKind::General);
	EXPECT_TRUE(undo(general)->isDisabled());
	EXPECT_FALSE(redo(general)->isDisabled());

	// The cable tool bar hides Save, which the refresh leaves alone, and
	// shows no Mirror whatever the stock.
	_main->openCableEditor();
	const auto cableView = _tabs->currentView();
	ASSERT_NE(cableView, nullptr);
	ASSERT_EQ(cableView->editorKind(), 2);
	EXPECT_FALSE(save(cable)->isVisibleTo(cable->leftBar()));
	save(cable)->setDisabled(true);
	_main->setEditorKind(Workspace::EditorKind::Cable);
	EXPECT_TRUE(save(cable)->isDisabled());
	EXPECT_FALSE(cable->middleBar()->isVisibled(ToolBar::Mirror));
	EXPECT_FALSE(cable->isHidden());
	EXPECT_TRUE(general->isHidden());

	// With the home page in front the next tab is made by the kind's
	// editor, and the home page stays up until it opens.
	_main->showHomePage(true, false);
	_main->setEditorKind(Workspace::EditorKind::Cable);
	EXPECT_TRUE(_main->isHomePageShown());
	EXPECT_TRUE(cable->isHidden());
	_tabs->impl()->addTab(
		"Next",
		std::make_shared<Graphics::Template>(
			"Next",
			scene->currentLabel(),
			Graphics::Direction::Normal),
		json11::Json());
	EXPECT_EQ(_tabs->currentView()->editorKind(), 2);
}

TEST_F(MainWidgetAssembly, DroppedTemplateFilesOpenInDragOrder) {
	const auto mime = [](const QStringList &paths) {
		auto result = std::make_unique<QMimeData>();
		auto urls = QList<QUrl>();
		for (const auto &path : paths) {
			urls.push_back(QUrl::fromLocalFile(path));
		}
		result->setUrls(urls);
		return result;
	};
	const auto send = [&](QMimeData *data, bool entering) {
		const auto at = QPoint(10, 10);
		auto e = std::unique_ptr<QDropEvent>();
		if (entering) {
			e = std::make_unique<QDragEnterEvent>(
				at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
		} else {
			e = std::make_unique<QDropEvent>(
				at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
		}
		QCoreApplication::sendEvent(_main, e.get());
		return e->isAccepted();
	};
	const auto enter = [&](QMimeData *data) { return send(data, true); };
	const auto drop = [&](QMimeData *data) { return send(data, false); };
	const auto text = write("notes.txt", Document());
	const auto gone = _dir.filePath("gone.tavrio");
	const auto refused = mime({ text, gone });
	EXPECT_FALSE(enter(refused.get()));
	EXPECT_FALSE(drop(refused.get()));
	auto plain = QMimeData();
	plain.setText("a.tavrio");
	EXPECT_FALSE(enter(&plain));
	EXPECT_EQ(_tabs->count(), 0);

	// Upper-case suffixes count; refused paths among them are skipped.
	const auto files = mime({
		write("first.tavrio", Document()),
		text,
		write("X.JSON", Document()),
		write("third.tavrio", Document()),
	});
	ASSERT_TRUE(enter(files.get()));
	EXPECT_TRUE(drop(files.get()));
	ASSERT_EQ(_tabs->count(), 3);
	const auto bar = _main->tabBar()->tabBar();
	EXPECT_EQ(bar->tabText(0), "first");
	EXPECT_EQ(bar->tabText(1), "X");
	EXPECT_EQ(bar->tabText(2), "third");
	// The list went with the drop.
	EXPECT_FALSE(drop(files.get()));
	EXPECT_EQ(_tabs->count(), 3);

	// A hostile file among them opens nothing and loses no tab.
	auto noise = QByteArray();
	for (auto i = 0; i != 300; ++i) {
		noise.push_back(char((i * 73 + 11) % 256));
	}
	const auto hostile = mime({ write("noise.tavrio", noise) });
	ASSERT_TRUE(enter(hostile.get()));
	EXPECT_TRUE(drop(hostile.get()));
	EXPECT_EQ(_tabs->count(), 3);
	ASSERT_NE(Ui::Toast::Current(), nullptr);
	EXPECT_EQ(Ui::Toast::Current()->iconType(), Ui::Toast::Failure);

	// Past ten tabs a drop opens nothing and says so.
	for (auto i = 0; i != 7; ++i) {
		ASSERT_NE(openFile(), nullptr);
	}
	ASSERT_EQ(_tabs->count(), 10);
	delete Ui::Toast::Current();
	ASSERT_TRUE(enter(files.get()));
	drop(files.get());
	EXPECT_EQ(_tabs->count(), 10);
	ASSERT_NE(Ui::Toast::Current(), nullptr);
	EXPECT_EQ(Ui::Toast::Current()->text(), "Maximum 10 tabs allowed!");
}

TEST_F(MainWidgetAssembly, NewAsksForAStockUpToTheTenthTab) {
	const auto top = [&] {
		const auto layer = dynamic_cast<Dialog::DialogLayerWidget*>(
			topLayer());
		return layer ? layer->content() : nullptr;
	};
	_main->newFile();
	EXPECT_NE(dynamic_cast<Dialog::LabelList*>(top()), nullptr);
	window()->layerStack()->hideAll(anim::type::instant);

	for (auto i = 0; i != 10; ++i) {
		ASSERT_NE(openFile(), nullptr);
	}
	ASSERT_EQ(_tabs->count(), 10);
	delete Ui::Toast::Current();
	_main->newFile();
	EXPECT_EQ(dynamic_cast<Dialog::LabelList*>(top()), nullptr);
	ASSERT_NE(Ui::Toast::Current(), nullptr);
	EXPECT_EQ(Ui::Toast::Current()->text(), "Maximum 10 tabs allowed!");
	EXPECT_EQ(Ui::Toast::Current()->iconType(), Ui::Toast::Warning);
}

TEST_F(MainWidgetAssembly, SaveRefreshesTheMenuBarOnlyWhenItSaved) {
	const auto view = openFile();
	ASSERT_NE(view, nullptr);
	const auto menu = window()->menuBar();
	window()->updateTitleMenuBar(nullptr);
	// An empty label is not saved, and the menu bar is not told.
	const auto layer = topLayer();
	_main->save();
	EXPECT_EQ(menu->currentView(), nullptr);
	EXPECT_EQ(topLayer(), layer);

	// Save As of a label never stored asks through the save dialog, which
	// has saved nothing yet: the menu bar is not told either.
	_main->saveAs();
	EXPECT_NE(Tests::TopSaveDialog(), nullptr);
	EXPECT_EQ(menu->currentView(), nullptr);
}

TEST_F(MainWidgetAssembly, ClipboardChangesTellTheMenuBarTheCurrentView) {
	const auto menu = window()->menuBar();
	const auto view = openFile();
	ASSERT_NE(view, nullptr);
	window()->updateTitleMenuBar(nullptr);
	ASSERT_EQ(menu->currentView(), nullptr);
	QGuiApplication::clipboard()->setText("changed");
	EXPECT_EQ(menu->currentView(), view);
}

TEST_F(MainWidgetAssembly, EditAndZoomCommandsWorkOnTheCurrentTab) {
	const auto fire = [](int value) {
		Ui::Platform::TriggeredAction.fire(
			Ui::Platform::MenuActionType(value));
	};
	// Without a tab nothing happens, and nothing breaks.
	for (const auto value : { 11, 12, 13, 14, 15, 20, 39, 40, 41, 42, 43,
			44, 45, 46, 47, 48, 50, 51, 52, 53 }) {
		fire(value);
	}
	EXPECT_EQ(_tabs->count(), 0);

	const auto view = openFile();
	ASSERT_NE(view, nullptr);
	struct Zoom {
		int from = 0;
		int command = 0;
		int to = 0;
	};
	const auto zooms = std::vector<Zoom>{
		{ 495, 50, 500 }, { 500, 50, 500 }, { 0, 50, 10 }, { -30, 50, 10 },
		{ 25, 51, 15 }, { 20, 51, 10 }, { 5, 51, 10 }, { 600, 51, 500 },
		{ 250, 52, 100 }, { 30, 53, 100 },
	};
	for (const auto &[from, command, to] : zooms) {
		view->setZoomValue(from);
		fire(command);
		EXPECT_EQ(view->zoom(), to) << from << " " << command;
	}

	const auto scene = view->labelScene();
	auto &stack = *view->undoStack();
	const auto shape = scene->addShape(QPointF(25, 10));
	ASSERT_NE(shape, nullptr);
	scene->clearSelection();
	fire(15);
	EXPECT_TRUE(shape->isSelected());

	// Align left reaches the scene's table, as the tool bar does.
	const auto before = stack.count();
	fire(43);
	ASSERT_EQ(stack.count(), before + 1);
	EXPECT_EQ(stack.text(before), "Left-align item");

	// Arrange commands reach a table without them: nothing changes.
	const auto z = shape->zValue();
	for (const auto value : { 39, 40, 41, 42 }) {
		fire(value);
	}
	EXPECT_EQ(shape->zValue(), z);

	// The other five alignments, in menu order.
	const auto aligned = std::vector<QString>{
		"Horizontally center align item",
		"right-align item",
		"Top-align item",
		"Vertically center align item",
		"Bottom-align item",
	};
	for (auto i = 0; i != 5; ++i) {
		fire(44 + i);
		ASSERT_EQ(stack.count(), before + 2 + i) << (44 + i);
		EXPECT_EQ(stack.text(before + 1 + i), aligned[i]);
	}

	// Copy, paste, cut, paste again, then delete the selection.
	const auto count = scene->itemList(false).size();
	fire(11);
	fire(12);
	EXPECT_EQ(scene->itemList(false).size(), count + 1);
	scene->clearSelection();
	fire(15);
	fire(13);
	EXPECT_EQ(scene->itemList(false).size(), 0);
	fire(12);
	EXPECT_EQ(scene->itemList(false).size(), count + 1);
	scene->clearSelection();
	fire(15);
	fire(14);
	EXPECT_EQ(scene->itemList(false).size(), 0);

	const auto locking = scene->addShape(QPointF(5, 5));
	ASSERT_NE(locking, nullptr);
	scene->clearSelection();
	locking->setSelected(true);
	fire(20);
	EXPECT_TRUE(locking->isLocked());

	// The lock command flips a flag of its own.
	auto &locked = _application.settings().locked;
	const auto was = locked.current();
	fire(49);
	EXPECT_EQ(locked.current(), !was);
	fire(49);
	EXPECT_EQ(locked.current(), was);
}

TEST_F(MainWidgetAssembly, OpenAsksForAFileUpToTheTenthTab) {
	const auto top = [&] {
		const auto layer = dynamic_cast<Dialog::DialogLayerWidget*>(
			topLayer());
		return layer ? layer->content() : nullptr;
	};
	struct Asked {
		QString caption;
		QString folder;
		QString filter;
	};
	auto asked = std::vector<Asked>();
	auto answer = QString();
	Dialog::OpenTemplate::SetFileChooserForTests([&](
			QWidget*,
			const QString &caption,
			const QString &folder,
			const QString &filter) {
		asked.push_back({ caption, folder, filter });
		return answer;
	});
	const auto restore = gsl::finally([] {
		Dialog::OpenTemplate::SetFileChooserForTests(nullptr);
	});

	// The open dialog replaces what was shown, and a cancelled choice
	// opens nothing.
	_main->newFile();
	_main->openFile();
	const auto dialog = dynamic_cast<Dialog::OpenTemplate*>(top());
	ASSERT_NE(dialog, nullptr);
	EXPECT_EQ(window()->layerStack()->layers().size(), 1U);
	dialog->openLocalFile();
	ASSERT_EQ(asked.size(), 1U);
	EXPECT_EQ(asked[0].caption, "Select Template");
	EXPECT_EQ(asked[0].filter, "(*.json *.tavrio)");
	EXPECT_EQ(
		asked[0].folder,
		QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
	EXPECT_EQ(_tabs->count(), 0);

	// A chosen file opens in a new tab, named after the file.
	answer = write("Shelf.x.tavrio", Document());
	QTest::mouseClick(dialog->moreWidget(), Qt::LeftButton);
	ASSERT_TRUE(Tests::SpinUntil([&] { return _tabs->count() == 1; }));
	EXPECT_EQ(_main->tabBar()->tabBar()->tabText(0), "Shelf");

	for (auto i = 0; i != 9; ++i) {
		ASSERT_NE(openFile(), nullptr);
	}
	ASSERT_EQ(_tabs->count(), 10);
	window()->layerStack()->hideAll(anim::type::instant);
	delete Ui::Toast::Current();
	_main->openFile();
	EXPECT_EQ(dynamic_cast<Dialog::OpenTemplate*>(top()), nullptr);
	ASSERT_NE(Ui::Toast::Current(), nullptr);
	EXPECT_EQ(Ui::Toast::Current()->text(), "Maximum 10 tabs allowed!");
}

// The menu bar's Open entry answers its shortcut on the active window.
TEST_F(MainWidgetAssembly, CtrlOOpensTheOpenDialog) {
	window()->show();
	QApplication::setActiveWindow(window());
	ASSERT_TRUE(QTest::qWaitForWindowActive(window()));
	QTest::keyClick(window(), Qt::Key_O, Qt::ControlModifier);
	const auto layer = dynamic_cast<Dialog::DialogLayerWidget*>(topLayer());
	ASSERT_NE(layer, nullptr);
	EXPECT_NE(dynamic_cast<Dialog::OpenTemplate*>(layer->content()), nullptr);
	EXPECT_EQ(_tabs->count(), 0);
}

TEST_F(MainWidgetAssembly, OpenedFileReachesThePanelAndTheRowBar) {
	const auto view = openFile(1);
	ASSERT_NE(view, nullptr);
	const auto right = RightBarOf(_main->generalChrome());
	const auto page = dynamic_cast<RightBar::LabelInfo*>(
		right->getPage(RightBar::LabelInfoPage));
	ASSERT_NE(page, nullptr);
	// The panel shows the tab's name, which the file's stock record did
	// not carry.
	EXPECT_EQ(page->labelInfo().templateName, "doc1");
	EXPECT_EQ(view->labelScene()->currentLabel().templateName, "doc1");
	// No rows are bound: the row bar stays hidden.
	ASSERT_NE(view->excelPreview(), nullptr);
	EXPECT_TRUE(view->excelPreview()->isHidden());
}

TEST_F(MainWidgetAssembly, SaveAsCopiesGoThroughTheirChooserAndTheLogin) {
	const auto top = [&] {
		const auto layer = dynamic_cast<Dialog::DialogLayerWidget*>(
			topLayer());
		return layer ? layer->content() : nullptr;
	};
	const auto layers = [&] {
		return window()->layerStack()->layers().size();
	};
	// Without a tab neither command shows anything.
	_main->saveAsLocal();
	_main->saveAsCloud();
	EXPECT_EQ(top(), nullptr);

	ASSERT_NE(openFile(), nullptr);
	Data::Login::getInstance()->setToken(QString());

	// A local copy: the chooser in mode 1 with the tab's name, pushed over
	// the dialog already shown.
	_main->newFile();
	ASSERT_EQ(layers(), 1U);
	_main->saveAsLocal();
	const auto local = dynamic_cast<Dialog::TemplateSaveAs*>(top());
	ASSERT_NE(local, nullptr);
	EXPECT_EQ(local->mode(), 1);
	EXPECT_EQ(local->field()->text(), "doc1");
	EXPECT_EQ(local->title()->text(), "Save as Local Template");
	EXPECT_EQ(layers(), 2U);

	// A cloud copy with nobody logged in: the login dialog alone.
	_main->saveAsCloud();
	EXPECT_NE(dynamic_cast<Dialog::Login*>(top()), nullptr);
	EXPECT_EQ(layers(), 1U);

	// Logged in: the chooser in mode 2, pushed.
	Data::Login::getInstance()->setToken("session");
	const auto restore = gsl::finally([] {
		Data::Login::getInstance()->setToken(QString());
	});
	_main->saveAsCloud();
	const auto cloud = dynamic_cast<Dialog::TemplateSaveAs*>(top());
	ASSERT_NE(cloud, nullptr);
	EXPECT_EQ(cloud->mode(), 2);
	EXPECT_EQ(cloud->title()->text(), "Save as Cloud Template");
	EXPECT_EQ(layers(), 2U);

	// The cable editor saves no copy.
	window()->layerStack()->hideAll(anim::type::instant);
	_main->openCableEditor();
	ASSERT_EQ(_main->editorKind(), Workspace::EditorKind::Cable);
	_main->saveAsLocal();
	_main->saveAsCloud();
	EXPECT_EQ(top(), nullptr);
}
