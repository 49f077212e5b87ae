/*
 * Drives the confirm, tip and loading boxes through a real LayerStackWidget on an 800x600 window
 * and checks their look, their keyboard handling and the callbacks they run. The fixture owns the
 * window and the language instance; its helpers build a box, give it to the stack and leave the
 * test a plain pointer. A closed box is deleted, so tests that close one watch it through a
 * QPointer. The order of closing differs: a confirm runs its callback while still open and goes
 * later from the event loop, so tests wait for it, whereas a tip box is gone before its callback
 * runs.
 */
#include "Dialog/confirm.h"

#include "Dialog/dialog_layer_widget.h"
#include "Dialog/layer_stack_widget.h"
#include "Dialog/loading.h"
#include "Dialog/tip_box.h"
#include "Dialog/title.h"
#include "lang/lang_instance.h"
#include "support/dialog_body.h"
#include "support/find_child.h"
#include "support/press_button.h"
#include "support/scale_guard.h"
#include "support/qt_print.h"
#include "support/test_artifacts.h"
#include "ui/image/image_name.h"
#include "ui/style/style_core.h"
#include "ui/style/style_core_font.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/checkbox.h"
#include "styles/palette.h"

#include <QtGui/QMovie>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>

#include <gtest/gtest.h>

namespace {

using Dialog::LayerOption;
using Dialog::LayerStackWidget;

class BoxesTest : public ::testing::Test {
protected:
	// The styles start once for the suite at 100 %, so the pixel numbers in the tests are those of
	// that scale. A test that needs another one holds a ScaleGuard.
	static void SetUpTestSuite() {
		style::internal::StartFonts();
		style::StartManager(100);
	}

	void SetUp() override {
		Lang::SetInstance(&_lang);
		_window.resize(800, 600);
		_stack = new LayerStackWidget(&_window);
		_window.show();
		ASSERT_TRUE(QTest::qWaitForWindowExposed(&_window));
	}
	void TearDown() override {
		// The global pointer refers to a member of the fixture, so it is reset before that member
		// is destroyed.
		Lang::SetInstance(nullptr);
	}

	[[nodiscard]] Dialog::DialogLayerWidget *topDialog() const {
		// Boxes shown through showBox sit inside a layer of this type, and their body is reached
		// with content(). The cast gives null for a top layer of another type.
		return dynamic_cast<Dialog::DialogLayerWidget*>(_stack->topLayer());
	}
	[[nodiscard]] Dialog::TipBox *tip(
			const Dialog::TipBox::Option &option,
			std::function<void()> ok = nullptr,
			std::function<void()> cancel = nullptr,
			std::function<void()> extra = nullptr) {
		auto box = std::make_unique<Dialog::TipBox>(
			option,
			&_window,
			std::move(ok),
			std::move(cancel),
			std::move(extra));
		// The pointer is taken before the move, which leaves box empty. From then on the stack
		// owns the tip box, and the pointer is good until that layer closes.
		const auto raw = box.get();
		_stack->showLayer(
			std::move(box),
			LayerOption::Push,
			anim::type::normal);
		return raw;
	}
	void confirm(
			const Dialog::ConfirmArgs &args,
			std::function<void(bool)> confirmed,
			std::function<void()> cancelled = nullptr) {
		// The body is created without a parent and handed over to the stack. The layer option
		// comes from the arguments here, unlike in tip(), which pushes.
		_stack->showBox(
			object_ptr<Dialog::Confirm>(
				static_cast<QWidget*>(nullptr),
				args,
				std::move(confirmed),
				std::move(cancelled)),
			args.options,
			anim::type::normal);
	}

	// Members are destroyed in reverse order, so _lang outlives the window and the widgets in it.
	Lang::Instance _lang;
	QWidget _window;
	QPointer<LayerStackWidget> _stack;

};

[[nodiscard]] std::vector<Ui::PushButton*> PushButtons(QWidget *parent) {
	auto result = std::vector<Ui::PushButton*>();
	// The cast leaves out buttons of other types, such as the IconButtonOld that closes a title,
	// so the counts below cover the answer buttons alone.
	for (const auto button : Tests::FindChildren<Ui::AbstractButton>(parent)) {
		if (const auto push = dynamic_cast<Ui::PushButton*>(button)) {
			result.push_back(push);
		}
	}
	return result;
}

[[nodiscard]] Ui::PushButton *ButtonWithText(
		QWidget *parent,
		const QString &text) {
	for (const auto button : PushButtons(parent)) {
		// The text must match exactly, and the first match wins; null means that no push button
		// shows it.
		if (button->text() == text) {
			return button;
		}
	}
	return nullptr;
}

TEST(ImageNameTest, PicksTheVariantForScaleTimesRatio) {
	struct Case {
		int scale;
		int ratio;
		QString name;
	};
	// The variant follows scale times ratio: 75 and 100 % take the plain file, 150 % at ratio 1
	// already takes -2x just as 100 % at ratio 2 does, and 150 % at ratio 2 gives 300 %, hence
	// -3x.
	const auto cases = std::vector<Case>{
		{ 75, 1, ":/Toast/success.png" },
		{ 100, 1, ":/Toast/success.png" },
		{ 100, 2, ":/Toast/success-2x.png" },
		{ 150, 1, ":/Toast/success-2x.png" },
		{ 150, 2, ":/Toast/success-3x.png" },
		{ 300, 1, ":/Toast/success-3x.png" },
	};
	for (const auto &test : cases) {
		const auto guard = Tests::ScaleGuard(test.scale, test.ratio);
		EXPECT_EQ(imageName(":/Toast/success"), test.name);
		const auto image = createImage(":/Toast/success");
		EXPECT_FALSE(image.isNull());
		// The image is expected at the pixel size of the chosen file, so loading must not rescale
		// it.
		EXPECT_EQ(image.size(), QImage(test.name).size());
	}
	EXPECT_TRUE(createImage(":/Toast/missing").isNull());
}

TEST_F(BoxesTest, ConfirmRunsTheCallbackBeforeItCloses) {
	struct Case {
		QString checkBox;
		bool tick;
		bool expected;
	};
	// Without a check box the callback gets false; with one it gets the state of the box.
	const auto cases = std::vector<Case>{
		{ QString(), false, false },
		{ "Do not ask again", false, false },
		{ "Do not ask again", true, true },
	};
	for (const auto &test : cases) {
		auto args = Dialog::ConfirmArgs();
		args.text = "Unlink the workbook?";
		args.okText = "Unlink";
		args.cancelText = "Keep";
		args.checkBoxText = test.checkBox;
		// Collecting the answers in a list also shows that the callback ran exactly once for the
		// press.
		auto received = std::vector<bool>();
		auto openDuringCallback = false;
		confirm(args, [&](bool checked) {
			received.push_back(checked);
			// Read inside the callback: the confirm must still be the one layer and be visible at
			// that moment.
			openDuringCallback = (_stack->layers().size() == 1)
				&& !_stack->topLayer()->isHidden();
		});
		const auto layer = topDialog();
		ASSERT_NE(layer, nullptr);
		if (test.tick) {
			const auto box = Tests::FindChild<Ui::CheckBox>(layer);
			ASSERT_NE(box, nullptr);
			// The box learns where its mark is when it paints.
			box->repaint();
			QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, 10));
			ASSERT_TRUE(box->isChecked());
		}
		Tests::PressButton(*layer, "Unlink");
		EXPECT_EQ(received, std::vector<bool>{ test.expected });
		EXPECT_TRUE(openDuringCallback);
		// The press returns with the layer still in the stack, as the close is deferred. The wait
		// lets it finish, and the next pass relies on that because its callback expects exactly
		// one layer.
		EXPECT_FALSE(_stack->layers().empty());
		EXPECT_TRUE(QTest::qWaitFor([&] {
			return _stack->layers().empty();
		}, 2000));
	}
}

TEST_F(BoxesTest, ConfirmReplacedByItsCallbackDoesNotCloseLate) {
	auto args = Dialog::ConfirmArgs();
	args.text = "Replace?";
	args.okText = "Yes";
	auto cancelled = 0;
	confirm(args, [&](bool) {
		// ReplaceAll destroys the confirm from inside its own callback, while its button press is
		// still being handled. Nothing after the callback may rely on the confirm being alive.
		_stack->showBox(
			Tests::NewDialogBody(),
			LayerOption::ReplaceAll,
			anim::type::normal);
	}, [&] { ++cancelled; });
	const auto first = QPointer<Dialog::Content>(topDialog()->content());
	Tests::PressButton(*topDialog(), "Yes");
	EXPECT_TRUE(first.isNull());
	ASSERT_EQ(_stack->layers().size(), 1U);
	const auto next = _stack->topLayer();
	// Gives a deferred close time to fire. If it closed whatever is on top instead of its own box,
	// the new layer would vanish here. Being replaced does not count as a cancel either.
	QTest::qWait(30);
	ASSERT_EQ(_stack->layers().size(), 1U);
	EXPECT_EQ(_stack->topLayer(), next);
	EXPECT_EQ(cancelled, 0);
}

TEST_F(BoxesTest, ConfirmTitlesButtonsAndFonts) {
	const auto family = st::clearConfirm.textFont->font.family();
	struct Case {
		QString title;
		bool confirmTitle;
		QString cancel;
		QString shownTitle;
		int buttons;
	};
	// An empty title falls back to "Notice" between zero-width spaces, unless confirmTitle asks
	// for a ConfirmTitle, which has no text. An empty cancel text leaves out that button, so the
	// count drops from 2 to 1.
	const auto cases = std::vector<Case>{
		{ QString(), false, "Cancel", QString::fromUtf8("\u200B\u200BNotice\u200B"), 2 },
		{ QString(), true, QString(), QString(), 1 },
		{ "Delete", false, QString(), "Delete", 1 },
	};
	for (const auto &test : cases) {
		auto args = Dialog::ConfirmArgs();
		args.title = test.title;
		args.confirmTitle = test.confirmTitle;
		args.text = "Text";
		args.okText = "OK";
		args.cancelText = test.cancel;
		auto calls = 0;
		confirm(args, [&](bool) { ++calls; }, [&] { ++calls; });
		const auto layer = topDialog();
		ASSERT_NE(layer, nullptr);
		const auto title = Tests::FindChild<Dialog::Title>(layer);
		ASSERT_NE(title, nullptr);
		EXPECT_EQ(title->text(), test.shownTitle);
		EXPECT_EQ(
			dynamic_cast<Dialog::ConfirmTitle*>(title) != nullptr,
			test.confirmTitle);
		EXPECT_EQ(int(PushButtons(layer).size()), test.buttons);
		// The style size covers the body alone; the title adds its height on top.
		EXPECT_EQ(layer->size(), st::clearConfirm.size
			+ QSize(0, title->height()));

		// The title's close button runs neither callback.
		const auto close = Tests::FindChild<Ui::IconButtonOld>(title);
		ASSERT_NE(close, nullptr);
		QTest::mouseClick(close, Qt::LeftButton);
		// A callback that was merely postponed would be counted during this wait.
		QTest::qWait(20);
		EXPECT_EQ(calls, 0);
		// The callbacks hold calls by reference, so the stack is cleared before that variable goes
		// out of scope and the next case starts.
		_stack->hideAll(anim::type::normal);
	}
	// The paragraphs are drawn in copies: the shared style font is kept.
	EXPECT_EQ(st::clearConfirm.textFont->font.family(), family);
}

TEST_F(BoxesTest, ConfirmSplitsZeroStretchesInHalves) {
	auto args = Dialog::ConfirmArgs();
	args.text = "MMMM";
	args.subText = "MMMM";
	args.okText = "OK";
	// Two zero stretches give no ratio to divide the height by, and the body is then expected to
	// split evenly.
	args.confirmStyle.textStretch = 0;
	args.confirmStyle.subTextStretch = 0;
	args.confirmStyle.textAlign = Qt::AlignHCenter | Qt::AlignTop;
	args.confirmStyle.subTextAlign = Qt::AlignHCenter | Qt::AlignTop;
	args.confirmStyle.subTextSkip = 0;
	confirm(args, nullptr);
	const auto body = topDialog()->content();
	const auto image = Tests::CheckWidgetShot(
		*body,
		"dialog_confirm_halves",
		body->size());
	// Each paragraph starts at the top of its half.
	const auto textRow = [&](QColor color, int from, int to) {
		// Looks for the first row in [from, to) with a pixel within 12 of the colour in each
		// channel, which allows for smoothed glyph edges. The result is -1 when there is none, and
		// that fails the lower bounds below.
		for (auto y = from; y != to; ++y) {
			for (auto x = 0; x != image.width(); ++x) {
				const auto pixel = image.pixelColor(x, y);
				if (std::abs(pixel.red() - color.red()) < 12
					&& std::abs(pixel.green() - color.green()) < 12
					&& std::abs(pixel.blue() - color.blue()) < 12) {
					return y;
				}
			}
		}
		return -1;
	};
	// The body keeps 5 pixels free above and below, and the rest is halved: a height of 170 would
	// put the split at 5 + 160 / 2 = 85.
	const auto half = 5 + (body->height() - 10) / 2;
	const auto first = textRow(st::clearConfirm.textFg->color, 0, half);
	// The scan starts two rows above the split to tolerate ink that reaches slightly over it.
	const auto second = textRow(
		st::clearConfirm.subTextFg->color,
		half - 2,
		body->height());
	// The first inked row lies within the upper half of a line.
	EXPECT_GE(first, 5);
	EXPECT_LT(first, 5 + st::clearConfirm.textFont->height / 2);
	EXPECT_GE(second, half - 2);
	EXPECT_LT(second, half + st::clearConfirm.subTextFont->height / 2);
}

TEST_F(BoxesTest, TipBoxButtonsRunRightToLeftAndCloseFirst) {
	auto option = Dialog::TipBox::Option();
	option.kind = 1;
	option.title = "Save changes?";
	option.text = "<b>bold</b> and <img src=\"x.png\">";
	option.okText = "Save";
	option.cancelText = "A rather long cancel text";
	option.extraText = "Later";
	auto ran = QStringList();
	const auto box = QPointer<Dialog::TipBox>(tip(option, [&] {
		// An empty stack at this point shows that the box closed before its callback. The list is
		// shared by the three callbacks, so the final comparison also shows that the other two
		// stayed silent.
		ran.push_back(_stack->layers().empty() ? "ok closed" : "ok open");
	}, [&] {
		ran.push_back("cancel");
	}, [&] {
		ran.push_back("extra");
	}));
	ASSERT_TRUE(box);
	Tests::CheckWidgetShot(
		_window,
		"dialog_tip_box_kind_1",
		QSize(800, 600),
		{ { option.title, "Save changes?", st::color101->color, box->geometry() } });
	const auto ok = ButtonWithText(box, "Save");
	const auto extra = ButtonWithText(box, "Later");
	const auto cancel = ButtonWithText(box, option.cancelText);
	ASSERT_TRUE(ok && extra && cancel);
	EXPECT_GT(ok->x(), extra->x());
	EXPECT_GT(extra->x(), cancel->x());
	const auto advance = QFontMetrics(
		st::defaultTipBox.extraButton.font->font).horizontalAdvance(
			option.cancelText);
	// The button of the third text measures its text: nothing is elided.
	const auto &look = st::defaultTipBox.extraButton;
	EXPECT_GT(cancel->width(), advance + look.padding.left());
	EXPECT_GE(cancel->width(), look.minWidth);

	// Server texts stay plain.
	for (const auto label : Tests::FindChildren<QLabel>(box)) {
		// A QLabel left on its default format would guess rich text from the tags in option.text;
		// as plain text they appear as typed and no image is loaded.
		EXPECT_EQ(label->textFormat(), Qt::PlainText);
	}

	QTest::mouseClick(ok, Qt::LeftButton);
	// No wait is needed here: the box is deleted by the time the click returns.
	EXPECT_TRUE(box.isNull());
	EXPECT_EQ(ran, QStringList{ "ok closed" });
}

TEST_F(BoxesTest, TipBoxCloseAndEscapeRunNothing) {
	auto option = Dialog::TipBox::Option();
	option.title = "Notice";
	option.text = "Text";
	option.okText = "OK";
	auto calls = 0;
	const auto first = QPointer<Dialog::TipBox>(tip(option, [&] { ++calls; }));
	const auto close = Tests::FindChild<Ui::IconButtonOld>(first);
	ASSERT_NE(close, nullptr);
	QTest::mouseClick(close, Qt::LeftButton);
	EXPECT_TRUE(first.isNull());

	const auto second = QPointer<Dialog::TipBox>(tip(option, [&] { ++calls; }));
	// The key goes to the stack, not to the box, so this covers the stack passing Escape on to its
	// top layer.
	QTest::keyClick(_stack.data(), Qt::Key_Escape);
	EXPECT_TRUE(second.isNull());
	EXPECT_EQ(calls, 0);
}

// Questions answer from the keyboard: the focus starts on the default
// (rightmost) button, Tab and Shift+Tab go round the buttons without
// leaving the box for the window behind it, Return and Space press the
// focused one, and Escape closes running nothing.
TEST_F(BoxesTest, QuestionsAnswerFromTheKeyboard) {
	// A focusable field in the same window gives Tab somewhere wrong to go if the box does not
	// hold the focus.
	const auto behind = new QLineEdit(&_window);
	behind->setGeometry(10, 10, 100, 30);
	behind->show();
	_window.activateWindow();
	// Widgets receive the keyboard focus while their window is active, so every focus check below
	// depends on this.
	ASSERT_TRUE(QTest::qWaitForWindowActive(&_window));
	const auto focused = [] {
		return QApplication::focusWidget();
	};
	const auto key = [&](Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
		// The assertion leaves this lambda, not the test, after recording the failure.
		ASSERT_NE(focused(), nullptr);
		QTest::keyClick(focused(), key, modifiers);
	};

	auto option = Dialog::TipBox::Option();
	option.title = "Save changes?";
	option.text = "Text";
	option.okText = "Save";
	option.extraText = "Later";
	option.cancelText = "Don't Save";
	auto ran = QStringList();
	const auto show = [&] {
		return QPointer<Dialog::TipBox>(tip(option, [&] {
			ran.push_back("ok");
		}, [&] {
			ran.push_back("cancel");
		}, [&] {
			ran.push_back("extra");
		}));
	};
	auto box = show();
	// The focus may arrive after the box is shown, so it is polled. Pressing keys earlier could
	// send them to the wrong widget.
	ASSERT_TRUE(QTest::qWaitFor([&] {
		return focused() == ButtonWithText(box, "Save");
	}, 2000));
	key(Qt::Key_Tab);
	EXPECT_EQ(focused(), ButtonWithText(box, "Later"));
	key(Qt::Key_Tab);
	EXPECT_EQ(focused(), ButtonWithText(box, "Don't Save"));
	key(Qt::Key_Tab);
	EXPECT_EQ(focused(), ButtonWithText(box, "Save"));
	// Qt reports Shift+Tab as a key of its own, Key_Backtab. From the first button it wraps round
	// to the last.
	key(Qt::Key_Backtab, Qt::ShiftModifier);
	EXPECT_EQ(focused(), ButtonWithText(box, "Don't Save"));
	Tests::CheckWidgetShot(*box, "dialog_tip_box_keyboard_focus", box->size(), {});
	key(Qt::Key_Return);
	EXPECT_TRUE(box.isNull());
	EXPECT_EQ(ran, QStringList{ "cancel" });

	box = show();
	ASSERT_TRUE(QTest::qWaitFor([&] {
		return focused() == ButtonWithText(box, "Save");
	}, 2000));
	// Enter on the keypad is a different key from Return in Qt, and it has to press the button
	// too.
	key(Qt::Key_Enter, Qt::KeypadModifier);
	EXPECT_TRUE(box.isNull());

	box = show();
	ASSERT_TRUE(QTest::qWaitFor([&] {
		return box && box->isAncestorOf(focused());
	}, 2000));
	key(Qt::Key_Escape);
	EXPECT_TRUE(box.isNull());
	// The list carries over from the first box: "cancel" came from Return, "ok" from the keypad,
	// and Escape added nothing.
	EXPECT_EQ(ran, (QStringList{ "cancel", "ok" }));

	auto args = Dialog::ConfirmArgs();
	args.text = "Unlink the workbook?";
	args.okText = "Unlink";
	args.cancelText = "Keep";
	auto answers = QStringList();
	const auto ask = [&] {
		confirm(args, [&](bool) {
			answers.push_back("unlink");
		}, [&] {
			answers.push_back("keep");
		});
		return QPointer<Dialog::DialogLayerWidget>(topDialog());
	};
	auto layer = ask();
	ASSERT_NE(layer, nullptr);
	ASSERT_TRUE(QTest::qWaitFor([&] {
		return focused() == ButtonWithText(layer, "Unlink");
	}, 2000));
	key(Qt::Key_Tab);
	EXPECT_EQ(focused(), ButtonWithText(layer, "Keep"));
	key(Qt::Key_Tab);
	EXPECT_EQ(focused(), ButtonWithText(layer, "Unlink"));
	// The two Tabs went round both buttons back to "Unlink", so one step back reaches "Keep" for
	// Space to press.
	key(Qt::Key_Backtab, Qt::ShiftModifier);
	key(Qt::Key_Space);
	EXPECT_EQ(answers, QStringList{ "keep" });
	// The answer is there at once, but the confirm layer leaves the stack later.
	ASSERT_TRUE(QTest::qWaitFor([&] { return _stack->layers().empty(); }, 2000));

	layer = ask();
	ASSERT_TRUE(QTest::qWaitFor([&] {
		return layer && focused() == ButtonWithText(layer, "Unlink");
	}, 2000));
	key(Qt::Key_Return);
	EXPECT_EQ(answers, (QStringList{ "keep", "unlink" }));
	ASSERT_TRUE(QTest::qWaitFor([&] { return _stack->layers().empty(); }, 2000));
}

TEST_F(BoxesTest, TipBoxKindsChooseIconAndLayout) {
	const auto iconColor = [&](Dialog::TipBox *box) {
		const auto image = Tests::FindChild<Dialog::Image>(box);
		// A fatal assertion cannot be used in a lambda that returns a value. Without an image the
		// result is an invalid colour whose red and green are both 0, so the strict comparisons at
		// the end fail.
		EXPECT_NE(image, nullptr);
		const auto shot = image ? image->grab().toImage() : QImage();
		return shot.isNull()
			? QColor()
			: shot.pixelColor(shot.width() / 2, shot.height() / 5);
	};
	auto option = Dialog::TipBox::Option();
	option.title = "Title";
	option.text = "Some text of the box";
	option.okText = "OK";
	option.cancelText = "Cancel";
	auto shots = std::map<int, QImage>();
	auto icons = std::map<int, QColor>();
	// Kind 7 stands for the unknown ones: its whole shot must equal that of kind 0.
	for (const auto kind : { 0, 1, 3, 4, 7 }) {
		option.kind = kind;
		const auto box = tip(option);
		EXPECT_EQ(box->width(), st::defaultTipBox.width);
		EXPECT_EQ(box->pos(), QPoint(
			(800 - box->width()) / 2,
			(600 - box->height()) / 2));
		icons[kind] = iconColor(box);
		shots[kind] = Tests::CheckWidgetShot(
			*box,
			QString("dialog_tip_box_kind_%1").arg(kind),
			box->size());
		if (kind == 3) {
			const auto close = Tests::FindChild<Ui::IconButtonOld>(box);
			ASSERT_NE(close, nullptr);
			EXPECT_EQ(close->y(), 16);
			EXPECT_EQ(box->width() - close->x() - close->width(), 16);
			// Title and text are centred.
			for (const auto label : Tests::FindChildren<QLabel>(box)) {
				// One pixel of tolerance covers the rounding of centres when a width is odd or
				// even.
				EXPECT_NEAR(
					label->geometry().center().x(),
					box->width() / 2,
					1);
				EXPECT_FALSE(label->wordWrap());
			}
		}
		_stack->hideAll(anim::type::normal);
	}
	// Kinds 1 and 4 use the red sign, 0 and unknown kinds the teal one.
	EXPECT_GT(icons[1].red(), icons[1].green());
	EXPECT_GT(icons[4].red(), icons[4].green());
	EXPECT_LT(icons[0].red(), icons[0].green());
	EXPECT_EQ(shots[7], shots[0]);
}

TEST_F(BoxesTest, LoadingBoxesStackAndFinish) {
	const auto guard = Tests::ScaleGuard(200, 1);
	auto boxes = std::vector<QPointer<Dialog::Loading>>();
	for (auto i = 0; i != 2; ++i) {
		auto box = object_ptr<Dialog::Loading>(&_window);
		// The pointer is taken before the box is moved into the stack, and it turns null once the
		// box is deleted.
		boxes.emplace_back(box.data());
		_stack->showBox(std::move(box), LayerOption::Push, anim::type::normal);
	}
	ASSERT_TRUE(boxes[0] && boxes[1]);
	const auto layer = topDialog();
	ASSERT_NE(layer, nullptr);
	EXPECT_EQ(layer->size(), QSize(200, 100));
	const auto spinner = boxes[1]->findChild<QLabel*>();
	ASSERT_NE(spinner, nullptr);
	// The 60x60 spinner is centred in the 200x100 body: (200 - 60) / 2 = 70 and (100 - 60) / 2 =
	// 20.
	EXPECT_EQ(spinner->geometry(), QRect(70, 20, 60, 60));
	ASSERT_NE(boxes[1]->movie(), nullptr);
	EXPECT_EQ(boxes[1]->movie()->state(), QMovie::Running);
	EXPECT_EQ(boxes[1]->movie()->scaledSize(), QSize(60, 60));
	Tests::CheckWidgetShot(*layer, "dialog_loading", QSize(200, 100));

	// Finishing the upper box removes that box alone, at once, and the layer beneath must be
	// visible afterwards.
	boxes[1]->finish();
	EXPECT_TRUE(boxes[1].isNull());
	ASSERT_EQ(_stack->layers().size(), 1U);
	EXPECT_FALSE(_stack->topLayer()->isHidden());

	// Escape closes the last one; the caller's pointer reads null.
	QTest::keyClick(_stack.data(), Qt::Key_Escape);
	EXPECT_TRUE(boxes[0].isNull());
}

TEST_F(BoxesTest, LoadingReplacedByAnotherLayerDoesNotCloseIt) {
	auto box = object_ptr<Dialog::Loading>(&_window);
	const auto loading = QPointer<Dialog::Loading>(box.data());
	_stack->showBox(std::move(box), LayerOption::ReplaceAll, anim::type::normal);
	auto option = Dialog::TipBox::Option();
	option.okText = "OK";
	auto tipBox = std::make_unique<Dialog::TipBox>(
		option,
		&_window,
		nullptr,
		nullptr,
		nullptr);
	const auto raw = tipBox.get();
	_stack->showLayer(std::move(tipBox), LayerOption::ReplaceAll, anim::type::normal);
	// The loading box goes with its layer although finish() was never called, and its end must
	// leave the tip box that took its place untouched.
	EXPECT_TRUE(loading.isNull());
	ASSERT_EQ(_stack->layers().size(), 1U);
	EXPECT_EQ(_stack->topLayer(), raw);
}

} // namespace
