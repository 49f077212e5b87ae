/*
 * Drives a real main window the way a user or the menu would: key events sent to the window, JSON
 * handed to loadTemplateFromJson, and menu numbers fired on Ui::Platform::TriggeredAction. The
 * effects are read back from the tabs, the layer stack, the toast, the settings, the clipboard or
 * the request count of the test server. The fixture builds on Tests::EditorWindowSuite, shares its
 * _application, _main, _tabs and _server, and adds helpers that stack dialogs, press keys and open
 * documents. Much of the work finishes in the event loop, so many checks first poll with SpinUntil
 * or qWaitFor.
 */
#include "MainWindow/main_window.h"

#include "Dialog/about_app.h"
#include "Dialog/layer_stack_widget.h"
#include "Dialog/dialog_layer_widget.h"
#include "Dialog/layer_widget.h"
#include "Dialog/login.h"
#include "Dialog/privacy_settings.h"
#include "Dialog/rename_label.h"
#include "Dialog/tip_box.h"
#include "Storage/file_download.h"
#include "TabBar/tab_bar.h"
#include "ToolBar/align_view.h"
#include "ToolBar/tool_bar.h"
#include "Workspace/canvas_factory.h"
#include "Graphics/widgets/Scene/scene.h"
#include "Graphics/widgets/Template/template.h"
#include "Graphics/widgets/excel_preview.h"
#include "Graphics/widgets/tab_widget.h"
#include "Graphics/widgets/view.h"
#include "MainWindow/home_page.h"
#include "MainWindow/main_widget.h"
#include "Net/event_tracking.h"
#include "RightBar/sticker_control.h"
#include "application/application.h"
#include "core/core_settings.h"
#include "ui/platform/menu_streams.h"
#include "ui/widgets/toast.h"
#include "window/window_controller.h"
#include "support/dialog_body.h"
#include "support/editor_window.h"
#include "support/scoped_waits.h"
#include "support/test_integration.h"

#include "rpl/with_next.h"
#include "support/child_check.h"

#include <QtCore/QEventLoop>
#include <QtCore/QTimer>
#include <QtGui/QClipboard>
#include <QtGui/QCloseEvent>
#include <QtGui/QGuiApplication>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QUndoStack>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace {

using Ui::Platform::MenuActionType;

// The label id fills the single %1. The page is 40 by 30 and has no layers, so a test that needs
// an item or an undo step must add it itself.
[[nodiscard]] QString Document(const QString &labelId = QString()) {
	return QString(
		"{\"direct\": 0, \"editorType\": 3, \"height\": 30, "
		"\"layers\": [], \"pageDirect\": 0, \"size\": {\"direction\": 0, "
		"\"height\": 30, \"isCustom\": true, \"labelId\": \"%1\", "
		"\"labelName\": \"stock\", \"width\": 40}, \"version\": 1000, "
		"\"width\": 40}").arg(labelId);
}

class MainWindowTest : public Tests::EditorWindowSuite {
protected:
	[[nodiscard]] MainWindow *window() const {
		return _application.app().windowController()->widget();
	}
	[[nodiscard]] object_ptr<Dialog::Content> box() const {
		return Tests::NewDialogBody();
	}
	// The instant type leaves no animation to wait for, so callers count the layers right after
	// the call.
	void show(int count) {
		for (auto i = 0; i != count; ++i) {
			window()->showBoxOrLayer(
				box(),
				Dialog::LayerOption::Push,
				anim::type::instant);
		}
	}
	// Sends a standard key to the window; true when it was handled.
	bool press(QKeySequence::StandardKey key) {
		const auto sequence = QKeySequence(key);
		// The first entry packs key and modifiers into one integer, which the masks split again:
		// Ctrl+Z is 0x04000000 | 0x5A and gives Key_Z with ControlModifier.
		const auto combined = sequence[0];
		auto event = QKeyEvent(
			QEvent::KeyPress,
			combined & ~Qt::KeyboardModifierMask,
			Qt::KeyboardModifiers(combined & Qt::KeyboardModifierMask));
		QApplication::sendEvent(window(), &event);
		// A key event starts out accepted, so false means that a handler ignored it, as QWidget
		// does by default.
		return event.isAccepted();
	}
	// When this returns without a failure no layer is left on top, so callers can check for
	// dialogs without meeting the loading one. A timeout is recorded, but the test goes on.
	void openJson(const QString &name, int id = -1) {
		window()->loadTemplateFromJson(name, Document(), id);
		// An unknown stock is asked of the server behind a loading layer,
		// as for a file; the server here has none.
		EXPECT_TRUE(Tests::SpinUntil([&] { return topLayer() == nullptr; }));
	}

};

} // namespace

TEST_F(MainWindowTest, EmptyRequestsCloseOnlyTheTopLayer) {
	const auto w = window();
	// Nothing has been shown yet: an empty request must not create the stack just to close
	// something in it.
	w->showBoxOrLayer({}, Dialog::LayerOption::Push, anim::type::instant);
	EXPECT_EQ(w->layerStack(), nullptr);

	show(3);
	const auto stack = w->layerStack();
	ASSERT_NE(stack, nullptr);
	ASSERT_EQ(stack->layers().size(), 3U);
	// The two lower layers are remembered by pointer, so the checks below prove that the third one
	// went and the order stayed, not just that the count fell.
	const auto bottom = stack->layers()[0];
	const auto middle = stack->layers()[1];
	w->showBoxOrLayer({}, Dialog::LayerOption::Push, anim::type::instant);
	ASSERT_EQ(stack->layers().size(), 2U);
	EXPECT_EQ(stack->layers()[0], bottom);
	EXPECT_EQ(stack->layers()[1], middle);

	// A body whose widget is gone before it is shown is dropped.
	auto gone = box();
	// The box is then handed over with no widget behind it and acts like an empty request: it
	// closes the top layer, taking the count from 2 to 1.
	delete gone.data();
	w->showBoxOrLayer(std::move(gone), Dialog::LayerOption::Push, anim::type::instant);
	EXPECT_EQ(stack->layers().size(), 1U);

	w->showBoxOrLayer({}, Dialog::LayerOption::Push, anim::type::instant);
	EXPECT_TRUE(stack->layers().empty());
	// The list of layers empties at once, while the stack widget may take until later to hide.
	ASSERT_TRUE(QTest::qWaitFor([&] { return stack->isHidden(); }, 5000));

	// The hidden stack is the one the next dialog uses.
	show(1);
	EXPECT_EQ(w->layerStack(), stack);
	EXPECT_FALSE(stack->isHidden());
}

TEST_F(MainWindowTest, HideDialogsAndThenRunsLaterAndOnce) {
	const auto w = window();
	auto runs = 0;
	// Even with no dialog to hide, the callback must not run inside the call; it comes from the
	// event loop.
	w->hideDialogsAndThen([&] { ++runs; });
	EXPECT_EQ(runs, 0);
	ASSERT_TRUE(QTest::qWaitFor([&] { return runs == 1; }, 5000));

	show(2);
	const auto stack = w->layerStack();
	ASSERT_NE(stack, nullptr);
	runs = 0;
	w->hideDialogsAndThen([&] { ++runs; });
	EXPECT_EQ(runs, 0);
	ASSERT_TRUE(QTest::qWaitFor([&] { return runs == 1; }, 5000));
	EXPECT_TRUE(stack->layers().empty());
	// Later hides of other dialogs do not run it again.
	show(1);
	w->showBoxOrLayer({}, Dialog::LayerOption::Push, anim::type::instant);
	// A stray second run could arrive from the event loop, so it gets 100 ms to show up before the
	// count is checked.
	QTest::qWait(100);
	EXPECT_EQ(runs, 1);
}

TEST_F(MainWindowTest, KeysFollowTheTabsAndTheHomePage) {
	// No tab is open yet, so neither key has anything to act on and both come back unhandled.
	EXPECT_FALSE(press(QKeySequence::Undo));
	EXPECT_FALSE(press(QKeySequence::Close));

	openJson("one");
	openJson("two");
	ASSERT_EQ(_tabs->count(), 2);
	const auto view = _tabs->currentView();
	ASSERT_FALSE(_main->isHomePageShown());
	EXPECT_TRUE(_main->editorShown());

	// Undo with nothing to undo is handled all the same.
	EXPECT_TRUE(press(QKeySequence::Undo));
	const auto stack = view->undoStack();
	// The stack takes ownership of the command and moves its index up by one. A plain QUndoCommand
	// changes nothing else, so the index alone tells below whether a key worked.
	stack->push(new QUndoCommand("edit"));
	ASSERT_TRUE(stack->canUndo());
	const auto index = stack->index();

	// With the home page in front the editing keys do nothing.
	_main->showHomePage(true, false);
	EXPECT_FALSE(_main->editorShown());
	// The index is what counts here; whether the key was reported as handled is left open.
	press(QKeySequence::Undo);
	EXPECT_EQ(stack->index(), index);

	_main->showHomePage(false, false);
	EXPECT_TRUE(press(QKeySequence::Undo));
	EXPECT_EQ(stack->index(), index - 1);
	EXPECT_TRUE(press(QKeySequence::Redo));
	EXPECT_EQ(stack->index(), index);

	// Close works in front of the home page too, and is left unhandled.
	_main->showHomePage(true, false);
	view->setSaved(true);
	// The tab count proves the close, going from 2 to 1, since the return value is false just as
	// when there was nothing to close.
	EXPECT_FALSE(press(QKeySequence::Close));
	EXPECT_EQ(_tabs->count(), 1);
}

// Quitting leaves a mark on the thread's event loops, so it runs in a
// child process.
TEST_F(MainWindowTest, CloseButtonStartsTheQuitInstead) {
	// The result becomes the exit code of the child: 0 when the quit ended the loop, 1 when the
	// ten seconds ran out, 2 when the close event was accepted or the window vanished.
	const auto run = [&] {
		const auto w = window();
		w->show();
		// Starts as true so that a run in which the close event was never sent ends with 2 and
		// cannot pass.
		auto accepted = true;
		auto loop = QEventLoop();
		QTimer::singleShot(0, [&] {
			auto event = QCloseEvent();
			QApplication::sendEvent(w, &event);
			accepted = event.isAccepted() || !w->isVisible();
		});
		QTimer::singleShot(10000, [&] { loop.exit(1); });
		const auto code = loop.exec();
		return accepted ? 2 : code;
	};
	// run() is evaluated inside the death test statement, so the loop and the quit happen in the
	// child and leave the parent's event loops alone.
	EXPECT_EXIT(Tests::EndChild(run()), ::testing::ExitedWithCode(0), "");
}

TEST_F(MainWindowTest, FetchedTemplatesOpenUpToTenTabs) {
	// Nine tabs stop one short of the limit, so the tenth can be checked by itself: it still
	// opens, at index 9, and carries the id it was given.
	for (auto i = 0; i != 9; ++i) {
		openJson(QString("t%1").arg(i));
	}
	ASSERT_EQ(_tabs->count(), 9);
	openJson("tenth", 42);
	ASSERT_EQ(_tabs->count(), 10);
	EXPECT_EQ(_tabs->currentView()->labelScene()->labelTemplate()->templateId(), 42);
	EXPECT_EQ(_main->tabBar()->tabBar()->tabText(9), "tenth");

	openJson("eleventh");
	EXPECT_EQ(_tabs->count(), 10);
	ASSERT_NE(Ui::Toast::Current(), nullptr);
	EXPECT_EQ(Ui::Toast::Current()->text(), "Maximum 10 tabs allowed!");
	EXPECT_EQ(Ui::Toast::Current()->iconType(), Ui::Toast::Warning);
}

TEST_F(MainWindowTest, FetchedTemplatesKeepTheirIdAndStock) {
	// Called directly because openJson passes a document with an empty label id.
	window()->loadTemplateFromJson("kept", Document("L-77"), -1);
	ASSERT_EQ(_tabs->count(), 1);
	const auto view = _tabs->currentView();
	const auto labelTemplate = view->labelScene()->labelTemplate();
	// The -1 stands for no id, so the template must not end up with a positive one.
	EXPECT_LE(labelTemplate->templateId(), 0);
	EXPECT_EQ(_application.settings().currentLabelId.current(), "L-77");
	// Reading through readSavedSettings() shows that the choice was stored and not just set on the
	// live settings.
	EXPECT_EQ(
		_application.readSavedSettings()->currentLabelId.current(),
		"L-77");
	EXPECT_FALSE(_main->isHomePageShown());
	EXPECT_EQ(_main->editorKind(), Workspace::EditorKind::General);
	// No data rows: the row navigator stays hidden.
	ASSERT_NE(view->excelPreview(), nullptr);
	EXPECT_TRUE(view->excelPreview()->isHidden());
}

TEST_F(MainWindowTest, UnusableJsonOpensNothingAndSaysNothing) {
	openJson("one");
	// The cases break at different points: no text, a cut-off object, valid JSON whose root is an
	// array or a string, and 200000 nested open arrays, which would exhaust the stack of a parser
	// that recursed without a depth limit.
	const auto cases = {
		QString(),
		QString("{"),
		QString("[1, 2]"),
		QString("\"text\""),
		QString("{\"layers\": ") + QString(200000, '['),
	};
	for (const auto &json : cases) {
		// Cleared for each case, so the one expected log line must come from this call.
		Tests::Log().clear();
		window()->loadTemplateFromJson("bad", json, 5);
		EXPECT_EQ(_tabs->count(), 1) << json.left(20).toStdString();
		EXPECT_EQ(
			Tests::Log().mainLines().filter("holds no document").size(),
			1);
	}
}

TEST_F(MainWindowTest, CommandsRunOnEveryMainWidget) {
	// Each version check, automatic or asked for, is one request.
	const auto checks = [&] {
		return _server.hits("/version");
	};
	// Waits for the count and then checks it again 50 ms later, so that one request too many fails
	// as well as one too few.
	const auto settled = [&](int expected) {
		return Tests::SpinUntil([&] { return checks() == expected; })
			&& (Tests::SpinFor(50), checks() == expected);
	};
	// The check made at the start must have reached the server before the count is taken, or it
	// would be mistaken for one of those below.
	ASSERT_TRUE(Tests::SpinUntil([&] { return checks() >= 1; }));
	const auto before = checks();
	auto notices = std::vector<int>();
	auto lifetime = rpl::lifetime();
	// Subscribed before the second widget is built, because its construction is what sends the
	// notice.
	Ui::Platform::_notifyMenuOption.events(
	) | rpl::with_next([&](int value) {
		notices.push_back(value);
	}, lifetime);
	// Taken while one main widget exists and compared after the second is built: building a widget
	// must not change which method a number leads to.
	const auto table = [] {
		auto result = std::vector<MainWidget::Method>();
		for (auto i = 0; i != 64; ++i) {
			result.push_back(MainWidget::MethodFor(MenuActionType(i)));
		}
		return result;
	}();

	auto second = std::make_unique<MainWidget>(nullptr, nullptr);
	EXPECT_EQ(notices, std::vector<int>{ 1 });
	EXPECT_TRUE(settled(before + 1));
	for (auto i = 0; i != 64; ++i) {
		EXPECT_TRUE(MainWidget::MethodFor(MenuActionType(i)) == table[i]) << i;
	}

	// Unknown numbers pass by; a known one runs on both widgets.
	for (const auto value : { 0, 55, 63, -3, 1000 }) {
		Ui::Platform::TriggeredAction.fire(MenuActionType(value));
	}
	EXPECT_TRUE(settled(before + 1));
	Ui::Platform::TriggeredAction.fire(MenuActionType::Update);
	// One request from each of the two widgets takes the count from before + 1 to before + 3; with
	// the second gone, the next command adds just one.
	EXPECT_TRUE(settled(before + 3));

	second = nullptr;
	Ui::Platform::TriggeredAction.fire(MenuActionType::Update);
	EXPECT_TRUE(settled(before + 4));
}

// The home page's dialogs, set by the main widget built last, open over
// the window while it lives and nothing once it is gone: no dialog reads
// a freed widget.
TEST_F(MainWindowTest, AGoneMainWidgetLeavesNoDialogReadingIt) {
	const auto &dialogs = Graphics::HomePage::dialogs();
	// Each dialog is looked up and hidden before the next is asked for, so the second lookup
	// cannot find the first one's layer.
	const auto open = [&] {
		dialogs.login(2);
		const auto login = topDialog<Dialog::Login>() != nullptr;
		Dialog::hideDialog();
		dialogs.rename(0, 1, 0, "Shelf");
		const auto rename = topDialog<Dialog::RenameLabel>() != nullptr;
		Dialog::hideDialog();
		return std::make_pair(login, rename);
	};
	auto second = std::make_unique<MainWidget>(nullptr, nullptr);
	ASSERT_TRUE(dialogs.login && dialogs.rename);
	EXPECT_EQ(open(), std::make_pair(true, true));

	// The callbacks are called again after the widget is destroyed: they must still be callable
	// and open nothing.
	second = nullptr;
	EXPECT_EQ(open(), std::make_pair(false, false));
	EXPECT_TRUE(Tests::SpinUntil([&] { return topLayer() == nullptr; }));
}

// The scene's align command opens the tool bar popup of the main widget
// that shows it, whichever other main widget comes and goes.
TEST_F(MainWindowTest, AGoneMainWidgetLeavesTheAlignPopupToTheLivingOne) {
	openJson("general");
	const auto scene = _tabs->currentView()->labelScene();
	ASSERT_NE(scene->addShape(QPointF(5, 5)), nullptr);
	scene->selectAll();
	const auto bar = _main->activeToolBar();
	// The scene's selection reaches the tool bar through the event loop, and the popup is not
	// asked for before it has arrived.
	ASSERT_TRUE(QTest::qWaitFor([&] {
		return bar->selectedItems().size() == 1;
	}, 5000));
	const auto aligned = [&] {
		scene->onToolBarClicked(5);
		const auto popup = QPointer<QWidget>(bar->latestAlignView());
		if (!popup) {
			return false;
		}
		popup->close();
		// Waiting until the popup is deleted keeps the next call from taking this one for its own.
		return QTest::qWaitFor([&] { return popup.isNull(); }, 5000);
	};
	ASSERT_TRUE(aligned());

	auto second = std::make_unique<MainWidget>(nullptr, nullptr);
	auto third = std::make_unique<MainWidget>(nullptr, nullptr);
	// Gone in the order they came and the other way round.
	third = nullptr;
	second = nullptr;
	EXPECT_TRUE(aligned());
	second = std::make_unique<MainWidget>(nullptr, nullptr);
	third = std::make_unique<MainWidget>(nullptr, nullptr);
	second = nullptr;
	third = nullptr;
	EXPECT_TRUE(aligned());
}

TEST_F(MainWindowTest, CableEditorKeepsItsOwnNewAndSave) {
	openJson("general");
	const auto view = _tabs->currentView();
	view->labelScene()->addShape(QPointF(5, 5));
	// Marked unsaved so that a save which did run would show, either as a dialog or as a changed
	// flag.
	view->setSaved(false);
	_main->setEditorKind(Workspace::EditorKind::Cable);
	// Save and its variants do nothing in the cable editor.
	for (const auto value : { 3, 4, 5, 6 }) {
		Ui::Platform::TriggeredAction.fire(MenuActionType(value));
	}
	EXPECT_EQ(topLayer(), nullptr);
	EXPECT_FALSE(view->isSaved());

	// Its New opens a cable label, with no dialog.
	Ui::Platform::TriggeredAction.fire(MenuActionType::NewFile);
	ASSERT_EQ(_tabs->count(), 2);
	EXPECT_EQ(_tabs->currentView()->editorKind(), 2);
	EXPECT_EQ(topLayer(), nullptr);

	// In the general editor Save asks where to save the new label.
	_main->tabBar()->tabBar()->setCurrentIndex(0);
	ASSERT_EQ(_tabs->currentView(), view);
	ASSERT_EQ(_main->editorKind(), Workspace::EditorKind::General);
	Ui::Platform::TriggeredAction.fire(MenuActionType::Save);
	EXPECT_TRUE(topLayer() != nullptr || view->isSaved());
}

TEST_F(MainWindowTest, ToastStaysAboveANewDialog) {
	window()->show();
	ASSERT_TRUE(QTest::qWaitForWindowExposed(window()));
	Ui::Toast::showToast(_main, "Saved", Ui::Toast::Success);
	const auto toast = Ui::Toast::Current();
	ASSERT_NE(toast, nullptr);
	show(1);
	const auto stack = window()->layerStack();
	ASSERT_NE(stack, nullptr);
	ASSERT_EQ(Ui::Toast::Current(), toast);
	// The toast was shown on _main; the same object must now be a child of the new top layer,
	// which would otherwise cover it.
	EXPECT_EQ(toast->parentWidget(), stack->topLayer());
}

TEST_F(MainWindowTest, BothAboutNumbersShowTheAboutBox) {
	// Counting with dynamic_cast works whether or not the class carries Q_OBJECT, which a typed
	// findChildren needs to tell it from its base.
	const auto abouts = [&] {
		auto result = 0;
		for (const auto child : window()->findChildren<QWidget*>()) {
			result += dynamic_cast<Dialog::AboutApp*>(child) ? 1 : 0;
		}
		return result;
	};
	Ui::Platform::TriggeredAction.fire(MenuActionType(56));
	EXPECT_EQ(abouts(), 1);
	Ui::Platform::TriggeredAction.fire(MenuActionType(62));
	EXPECT_EQ(abouts(), 2);
	// The second number pushes another box over the first instead of replacing it.
	EXPECT_EQ(window()->layerStack()->layers().size(), 2U);
}

// The menu's update check is the one the user asked for: it says so when
// the program is already the latest, which the start's check never does.
// Privacy settings go over what is shown.
TEST_F(MainWindowTest, UpdateAsksAsTheUserAndPrivacyIsPushed) {
	const auto checks = [&] {
		return _server.hits("/version");
	};
	ASSERT_TRUE(Tests::SpinUntil([&] { return checks() >= 1; }));
	// Leaves time for the answer to the start's check, so that a box it opened would be caught by
	// the assert below.
	Tests::SpinFor(50);
	const auto tips = [&] {
		auto result = std::vector<Dialog::TipBox*>();
		const auto stack = window()->layerStack();
		// There is no stack until the first dialog is shown.
		if (!stack) {
			return result;
		}
		for (const auto layer : stack->layers()) {
			if (const auto box = dynamic_cast<Dialog::TipBox*>(layer)) {
				result.push_back(box);
			}
		}
		return result;
	};
	ASSERT_TRUE(tips().empty());
	_server.route("/version", Tests::FakeResponse::Reply(json11::Json::object{
		{ "versionNum", "0.0.1" },
	}));
	const auto before = checks();
	Ui::Platform::TriggeredAction.fire(MenuActionType::Update);
	ASSERT_TRUE(Tests::SpinUntil([&] { return !tips().empty(); }));
	EXPECT_EQ(checks(), before + 1);
	EXPECT_EQ(tips().front()->option().kind, 3);
	// Clears the tip box, so the two layers counted below are the plain dialog and the privacy
	// settings.
	window()->layerStack()->hideAll(anim::type::instant);

	show(1);
	Ui::Platform::TriggeredAction.fire(MenuActionType::PrivacySettings);
	const auto &layers = window()->layerStack()->layers();
	ASSERT_EQ(layers.size(), 2U);
	// The stack holds wrapper layers; the dialog itself is the wrapper's content.
	const auto top = dynamic_cast<Dialog::DialogLayerWidget*>(layers.back());
	ASSERT_NE(top, nullptr);
	EXPECT_NE(dynamic_cast<Dialog::PrivacySettings*>(top->content()), nullptr);
}

TEST_F(MainWindowTest, HelpCommandsOpenTheirPagesAndCopyTheAddress) {
	auto opened = std::vector<QUrl>();
	Storage::SetWebAddressOpenerForTests([&](const QUrl &url) {
		opened.push_back(url);
	});
	// The opener refers to the local list, so it must be taken back even when an assert leaves the
	// test early. Declared after the list, this runs before the list is destroyed.
	const auto restore = gsl::finally([] {
		Storage::SetWebAddressOpenerForTests(nullptr);
	});
	auto &settings = _application.settings();
	settings.labelShopWebsite = QString("https://shop.test.example/");
	for (const auto value : { 57, 58, 59 }) {
		Ui::Platform::TriggeredAction.fire(MenuActionType(value));
	}
	// The order matters: 57 opens the shop, 58 the support page and 59 the help page.
	EXPECT_EQ(opened, (std::vector<QUrl>{
		QUrl("https://shop.test.example/"),
		QUrl(settings.supportWebsite.current()),
		QUrl(settings.helpWebsite.current()),
	}));
	// Only web addresses reach the browser.
	settings.helpWebsite = QString("file:///etc/passwd");
	Ui::Platform::TriggeredAction.fire(MenuActionType(59));
	EXPECT_EQ(opened.size(), 3U);

	// Emptied first, so that the address found afterwards must have been put there by the command.
	QGuiApplication::clipboard()->clear();
	Ui::Platform::TriggeredAction.fire(MenuActionType(60));
	EXPECT_EQ(
		QGuiApplication::clipboard()->text(),
		settings.supportEmail.current());
	const auto box = dynamic_cast<Dialog::TipBox*>(topLayer());
	ASSERT_NE(box, nullptr);
	EXPECT_EQ(box->option().kind, 0);
	EXPECT_EQ(box->option().title, "Copied");
	EXPECT_EQ(box->option().text, settings.supportEmail.current());
	EXPECT_EQ(box->option().okText, "Confirm");
	// An empty cancel text goes with a box that just informs and has one button to confirm.
	EXPECT_TRUE(box->option().cancelText.isEmpty());
}
