/*
 * Drives dialogs through the real main window: Dialog::show and the message box and loading
 * helpers put layers on the window's stack, and the tests close them by Escape, buttons or direct
 * calls, then count the layers left. Closing can delete a layer together with a toast or loading
 * box on it, so those two are held in QPointer and the top layer is fetched again from stack().
 * Expected positions and pictures assume a 1000 x 700 window.
 */
#include "Dialog/content.h"

#include "Dialog/dialog_layer_widget.h"
#include "Dialog/label_library.h"
#include "Dialog/label_list.h"
#include "Dialog/layer_stack_widget.h"
#include "Dialog/loading.h"
#include "Dialog/rename_label.h"
#include "Dialog/tip_box.h"
#include "Dialog/title.h"
#include "MainWindow/main_window.h"
#include "application/application.h"
#include "support/dialog_body.h"
#include "support/dialog_window.h"
#include "support/find_child.h"
#include "support/press_button.h"
#include "support/qt_print.h"
#include "support/test_application.h"
#include "support/test_artifacts.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/toast.h"
#include "window/window_controller.h"
#include "styles/palette.h"

#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QGraphicsOpacityEffect>

#include <gtest/gtest.h>

namespace {

using Dialog::LayerOption;

// The program started as it starts, with its main window shown.
class DialogWindowTest : public Tests::DialogWindowSuite {
protected:
	// The current toast is reached through a static call, so one left over could be seen by the
	// next test. Deleting null does nothing, which covers tests without a toast.
	void TearDown() override {
		delete Ui::Toast::Current();
	}

	[[nodiscard]] Dialog::LayerStackWidget *stack() const {
		return window()->layerStack();
	}
	void pressEscape() {
		// The key goes where a user's would, to the focused widget, and climbs to its parents if
		// ignored. The window takes it when nothing has focus.
		const auto focused = QApplication::focusWidget();
		QTest::keyClick(focused ? focused : window(), Qt::Key_Escape);
	}

};

TEST_F(DialogWindowTest, MessageBoxDimsTheWindowUntilEscape) {
	const auto before = window()->grab().toImage();
	auto option = Dialog::TipBox::Option();
	option.kind = 4;
	option.title = "Restore?";
	option.text = "Some windows remained open.";
	option.okText = "Restore Windows";
	option.cancelText = "Don't Restore";
	// Both buttons share one counter, so zero after Escape shows that it ran neither callback.
	auto calls = 0;
	Dialog::showTipBox(
		std::make_unique<Dialog::TipBox>(
			option,
			window(),
			[&] { ++calls; },
			[&] { ++calls; },
			nullptr),
		LayerOption::Push);
	ASSERT_EQ(layers(), 1);
	const auto box = stack()->topLayer();
	EXPECT_TRUE(box->isVisible());
	const auto shot = Tests::CheckWidgetShot(
		*window(),
		"dialog_window_message_box",
		QSize(1000, 700),
		{ {
			option.title,
			"Restore?",
			st::color101->color,
			box->geometry(),
		} });
	// The window around the card is dimmed to half its brightness.
	const auto corner = QPoint(3, 650);
	const auto plain = before.pixelColor(corner);
	const auto dimmed = shot.pixelColor(corner);
	// Half is rounded down and 3 levels of difference are allowed: a plain value of 255 gives 127,
	// so 124 to 130 pass. After Escape the colour has to match exactly.
	EXPECT_NEAR(dimmed.red(), plain.red() / 2, 3);
	EXPECT_NEAR(dimmed.blue(), plain.blue() / 2, 3);

	pressEscape();
	EXPECT_EQ(layers(), 0);
	EXPECT_TRUE(stack()->isHidden());
	EXPECT_EQ(calls, 0);
	const auto after = window()->grab().toImage();
	EXPECT_EQ(after.pixelColor(corner), plain);
}

// Escape clears the whole stack, not just its top layer: two layers become none. The stack is
// hidden and kept, so the next dialog gets the same object.
TEST_F(DialogWindowTest, EscapedStackIsHiddenAndServesTheNextDialog) {
	Dialog::show(Tests::NewDialogBody(), LayerOption::Push);
	Dialog::show(Tests::NewDialogBody(), LayerOption::Push);
	const auto first = stack();
	ASSERT_NE(first, nullptr);
	ASSERT_EQ(layers(), 2);
	pressEscape();
	EXPECT_EQ(layers(), 0);
	EXPECT_TRUE(first->isHidden());

	Dialog::show(Tests::NewDialogBody(QSize(320, 180)), LayerOption::Push);
	EXPECT_EQ(stack(), first);
	EXPECT_FALSE(first->isHidden());
	ASSERT_EQ(layers(), 1);
	const auto layer = stack()->topLayer();
	EXPECT_EQ(layer->size(), QSize(320, 180));
	// The new layer is centred in the window, at 340, 260.
	EXPECT_EQ(layer->pos(), QPoint((1000 - 320) / 2, (700 - 180) / 2));
}

TEST_F(DialogWindowTest, ToastSitsOnTheTopLayerAndFollowsANewOne) {
	Ui::Toast::showToast(window(), "Before", Ui::Toast::Normal);
	const auto toast = QPointer<Ui::Toast>(Ui::Toast::Current());
	ASSERT_TRUE(toast);
	EXPECT_EQ(toast->parentWidget(), window());

	Dialog::show(Tests::NewDialogBody(), LayerOption::Push);
	ASSERT_TRUE(toast);
	// The toast shown on the window is moved to each new top layer, not recreated: the same
	// QPointer stays set through both pushes.
	EXPECT_EQ(toast->parentWidget(), stack()->topLayer());

	Dialog::show(Tests::NewDialogBody(), LayerOption::Push);
	const auto top = stack()->topLayer();
	ASSERT_TRUE(toast);
	EXPECT_EQ(toast->parentWidget(), top);
	EXPECT_TRUE(toast->isVisible());

	// A new toast over anything of the window goes onto the top layer.
	Ui::Toast::showToast(window()->mainWidget(), "Saved", Ui::Toast::Success);
	const auto saved = QPointer<Ui::Toast>(Ui::Toast::Current());
	ASSERT_TRUE(saved);
	EXPECT_EQ(saved->parentWidget(), top);
	EXPECT_TRUE(top->rect().contains(saved->geometry()));
	// Once faded in, for the picture.
	ASSERT_TRUE(QTest::qWaitFor([&] {
		// `saved` is read again on each poll, because the toast could be deleted while the wait
		// runs the event loop.
		const auto effect = saved
			? qobject_cast<QGraphicsOpacityEffect*>(saved->graphicsEffect())
			: nullptr;
		return effect && effect->opacity() >= 1.;
	}, 2000));
	Tests::CheckWidgetShot(
		*window(),
		"dialog_window_toast_on_layer",
		QSize(1000, 700));

	// Closing the top layer takes its toast; nothing is left behind.
	Dialog::hideDialog();
	// The toast is a child of the closed layer and is deleted with it, and the current pointer is
	// already null when hideDialog returns. The lower layer stays.
	EXPECT_EQ(Ui::Toast::Current(), nullptr);
	EXPECT_EQ(layers(), 1);
}

TEST_F(DialogWindowTest, TitleButtonsCloseTheLayerBeforeTheirCallbacks) {
	auto seen = QStringList();
	const auto record = [&](QString name) {
		// `name` is copied because the callback runs after record() has returned, while `seen` is
		// shared. The layers are counted when the button is pressed: "back 0" means the layer was
		// already gone, and a callback run before closing would give "back 1".
		return [=, &seen] {
			seen.push_back(QString("%1 %2").arg(name).arg(layers()));
		};
	};
	const auto open = [&] {
		Dialog::show(
			object_ptr<Tests::DialogBody>(
				static_cast<QWidget*>(nullptr),
				[&](Dialog::Delegate &frame) {
					frame.setTitle(object_ptr<Dialog::IdentifySubTitle>(
						"Results",
						nullptr,
						record("back"),
						record("close")));
					frame.setSize(QSize(400, 200));
				}),
			LayerOption::Push);
		const auto title = Tests::FindChild<Dialog::IdentifySubTitle>(
			stack()->topLayer());
		// An ASSERT cannot be used in a lambda that returns a value, so the caller checks the
		// pointer again before clicking.
		EXPECT_NE(title, nullptr);
		return title;
	};
	const auto first = open();
	ASSERT_NE(first, nullptr);
	QTest::mouseClick(
		Tests::FindChild<Ui::IconButton>(first),
		Qt::LeftButton);
	const auto second = open();
	ASSERT_NE(second, nullptr);
	QTest::mouseClick(
		Tests::FindChild<Ui::IconButtonOld>(second),
		Qt::LeftButton);
	EXPECT_EQ(seen, (QStringList{ "back 0", "close 0" }));
}

TEST_F(DialogWindowTest, ExistingBodiesOpenAtTheirSizesAndClose) {
	struct Case {
		const char *name;
		std::function<object_ptr<Dialog::Content>()> make;
		QSize size;
	};
	const auto parent = static_cast<QWidget*>(window());
	const auto cases = std::vector<Case>{
		{ "label_list", [=] {
			return object_ptr<Dialog::LabelList>(parent);
		}, QSize(640, 480) },
		{ "label_library", [=] {
			return object_ptr<Dialog::LabelLibrary>(
				Dialog::LabelLibrary::Option(),
				parent);
		}, QSize(840, 540) },
		{ "rename_label", [=] {
			return object_ptr<Dialog::RenameLabel>(
				-1,
				0,
				-1,
				QString("Shelf"),
				parent);
		}, QSize(500, 212) },
	};
	for (const auto &test : cases) {
		SCOPED_TRACE(test.name);
		// ReplaceAll leaves one layer whatever was open before, so a case does not depend on the
		// previous one.
		Dialog::show(test.make(), LayerOption::ReplaceAll);
		ASSERT_EQ(layers(), 1);
		const auto layer = stack()->topLayer();
		EXPECT_EQ(layer->size(), test.size);
		EXPECT_TRUE(layer->isVisible());
		Tests::CheckWidgetShot(
			*window(),
			QString("dialog_window_%1").arg(test.name),
			QSize(1000, 700));
		const auto body = dynamic_cast<Dialog::DialogLayerWidget*>(layer);
		// The body's type decides how it is closed: the two label dialogs by their own close
		// button, the rename dialog by Cancel. A failed cast gives null and falls through to the
		// next way.
		const auto library = body
			? dynamic_cast<Dialog::LabelLibrary*>(body->content())
			: nullptr;
		const auto chooser = body
			? dynamic_cast<Dialog::LabelList*>(body->content())
			: nullptr;
		if (library) {
			// The library closes by its close icon.
			QTest::mouseClick(library->closeButton(), Qt::LeftButton);
		} else if (chooser) {
			QTest::mouseClick(chooser->closeButton(), Qt::LeftButton);
		} else {
			Tests::PressButton(*layer, "Cancel");
		}
		// Closing may finish later in the event loop, so the count is polled for up to two
		// seconds.
		EXPECT_TRUE(QTest::qWaitFor([&] { return layers() == 0; }, 2000));
	}
}

TEST_F(DialogWindowTest, LoadingFinishesThroughItsPointer) {
	const auto first = Dialog::showLoading(window(), LayerOption::Push);
	ASSERT_TRUE(first);
	EXPECT_EQ(stack()->topLayer()->size(), QSize(200, 100));
	Tests::CheckWidgetShot(
		*window(),
		"dialog_window_loading",
		QSize(1000, 700));
	first->finish();
	// finish() closes the layer and deletes the loading box before it returns. Escape below does
	// the same without finish(), so a holder of the pointer has to check it before calling.
	EXPECT_TRUE(first.isNull());
	EXPECT_EQ(layers(), 0);

	const auto second = Dialog::showLoading(window(), LayerOption::Push);
	ASSERT_TRUE(second);
	pressEscape();
	EXPECT_TRUE(second.isNull());
	EXPECT_EQ(layers(), 0);
}

} // namespace
