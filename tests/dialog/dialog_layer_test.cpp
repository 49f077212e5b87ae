/*
 * Checks how a dialog layer arranges a body, an optional title, buttons and a check box in its
 * rectangle, and how it paints, closes and covers itself with a busy overlay. A test typically
 * passes a build function to the fixture, which wraps it in a body and a layer over a plain 800 x
 * 600 parent. The function fills the layer through its Delegate; the test then shows the layer and
 * compares geometry, pixels or events. Many expected numbers come from the sizes in SetUp: a
 * button row takes 36 + 10 = 46 pixels off the body.
 */
#include "Dialog/dialog_layer_widget.h"

#include "base/event_filter.h"
#include "Dialog/layer_stack_widget.h"
#include "Dialog/title.h"
#include "support/dialog_body.h"
#include "support/find_child.h"
#include "support/qt_print.h"
#include "support/style_guard.h"
#include "support/test_artifacts.h"
#include "ui/style/style_core.h"
#include "ui/style/style_core_font.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/checkbox.h"
#include "ui/widgets/progress_widget.h"
#include "ui/widgets/scroll_area.h"
#include "styles/style_Dialog.h"
#include "styles/style_widgets.h"

#include <QtGui/QPainter>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

using Dialog::DialogLayerWidget;
using Tests::DialogBody;

// gtest builds a new fixture for every test, so a resized `_parent` does not carry over. Tests own
// their layers although `_parent` is the Qt parent: the layers are locals and go first, which
// takes them off its list of children before it is destroyed.
class DialogLayerTest : public ::testing::Test {
protected:
	void SetUp() override {
		// Copies are changed, not the shared st:: values. Fixed sizes let the tests compute
		// coordinates without measuring any text.
		_button = st::defaultPushButton;
		_button.width = 100;
		_button.height = 36;
		_checkBox = st::defaultCheckBox;
		_checkBox.width = 80;
		_checkBox.height = 20;
		// Children of a shown parent get their layout when shown.
		_parent.resize(800, 600);
		_parent.show();
	}

	// A layer over a plain parent whose body builds itself with `build`.
	std::unique_ptr<DialogLayerWidget> layer(DialogBody::Build build) {
		return std::make_unique<DialogLayerWidget>(
			&_parent,
			object_ptr<DialogBody>(
				static_cast<QWidget*>(nullptr),
				std::move(build)));
	}
	object_ptr<Ui::AbstractButton> button(const QString &text) {
		return object_ptr<Ui::PushButton>(text, nullptr, _button);
	}

	// The busy overlay's waiting texts need the language pack.
	Tests::StyleGuard _style;
	QWidget _parent;
	style::PushButton _button;
	style::CheckBox _checkBox;

};

// The body drawn alone over red: rounded corners leave red behind.
[[nodiscard]] QImage RenderOverRed(QWidget &widget) {
	auto image = QImage(widget.size(), QImage::Format_ARGB32);
	image.fill(Qt::red);
	// Empty render flags leave out Qt's two defaults, the window background and the children.
	// Either could cover a corner and hide whether the widget itself painted there.
	widget.render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
	return image;
}

// setSize takes the body's size and adds the height of the title present at that moment: 300 + 40
// = 340 with the default title set first. Set before the title, the layer stays at 300 and the
// title takes its 40 from the body, leaving 260.
TEST_F(DialogLayerTest, SizeComesFromTheBodyAndTheTitle) {
	enum class Kind { None, Default, Empty };
	struct Case {
		Kind kind;
		bool sizeFirst;
		QSize layer;
		int bodyTop;
		bool hasTitle;
	};
	const auto cases = std::vector<Case>{
		{ Kind::None, false, QSize(400, 300), 0, false },
		{ Kind::Default, false, QSize(400, 340), 40, true },
		// Asked before the title, the size misses the title's height.
		{ Kind::Default, true, QSize(400, 300), 40, true },
		{ Kind::Empty, false, QSize(400, 300), 0, false },
	};
	for (const auto &test : cases) {
		const auto title = [&](Dialog::Delegate &frame) {
			// Kind::None sets nothing. An EmptyTitle has to give the same results: no height, and
			// hasTitle() false.
			if (test.kind == Kind::Default) {
				frame.setTitle(object_ptr<Dialog::DefaultTitle>(
					"Title",
					nullptr,
					nullptr));
			} else if (test.kind == Kind::Empty) {
				frame.setTitle(object_ptr<Dialog::EmptyTitle>(
					static_cast<QWidget*>(nullptr)));
			}
		};
		const auto made = layer([&](Dialog::Delegate &frame) {
			if (test.sizeFirst) {
				frame.setSize(QSize(400, 300));
				title(frame);
			} else {
				title(frame);
				frame.setSize(QSize(400, 300));
			}
		});
		made->show();
		const auto body = made->content();
		ASSERT_NE(body, nullptr);
		EXPECT_EQ(made->size(), test.layer);
		EXPECT_EQ(body->geometry(), QRect(
			0,
			test.bodyTop,
			400,
			test.layer.height() - test.bodyTop));
		EXPECT_EQ(made->hasTitle(), test.hasTitle);
		EXPECT_EQ(made->hasBottom(), false);
	}
}

// Slots run from the right edge in the order of adding, with 10 pixels at the edge and between
// buttons: OK at 400 - 10 - 100 = 290, Cancel at 290 - 10 - 100 = 180.
TEST_F(DialogLayerTest, ButtonsGrowLeftwardsAndKeepTheirSlots) {
	auto ok = QPointer<Ui::AbstractButton>();
	auto cancel = QPointer<Ui::AbstractButton>();
	const auto made = layer([&](Dialog::Delegate &frame) {
		// An empty button takes no slot and no index.
		frame.addButton(object_ptr<Ui::AbstractButton>(nullptr));
		frame.addButton(button("OK"));
		frame.addButton(button("Cancel"));
		frame.setSize(QSize(400, 300));
	});
	made->show();
	const auto buttons = Tests::FindChildren<Ui::PushButton>(made.get());
	ASSERT_EQ(buttons.size(), 2);
	for (const auto found : buttons) {
		(found->text() == "OK" ? ok : cancel) = found;
	}
	ASSERT_TRUE(ok && cancel);
	const auto top = 300 - 10 - 36;
	EXPECT_EQ(ok->geometry(), QRect(290, top, 100, 36));
	EXPECT_EQ(cancel->geometry(), QRect(180, top, 100, 36));
	EXPECT_EQ(made->content()->height(), 300 - 46);

	// Index 0 is OK, though it was added second, because the empty button got no index. 2 and -1
	// lie outside the range 0 to 1 and must change nothing.
	made->showButtonByIndex(0, false);
	made->showButtonByIndex(2, false);
	made->showButtonByIndex(-1, false);
	// Qt sends no resize event for an unchanged size, so the width changes to get a new layout.
	// The hidden OK keeps its slot: 402 - 10 - 100 - 10 - 100 = 182.
	made->resize(402, 300);
	EXPECT_TRUE(ok->isHidden());
	EXPECT_FALSE(cancel->isHidden());
	EXPECT_EQ(cancel->x(), 182);

	// A button deleted later leaves the row and the answers as they were.
	delete ok.data();
	// Deleting differs from hiding: the slot is given up, and Cancel moves to 400 - 10 - 100 =
	// 290.
	made->resize(400, 300);
	EXPECT_EQ(cancel->x(), 290);
	EXPECT_TRUE(made->hasBottom());
	// Index 0 belonged to the deleted button. Nothing is compared afterwards; the call just has to
	// cope with it.
	made->showButtonByIndex(0, true);
}

// Beside a button the check box is centred on it: the button's middle is 254 + 18 = 272, less half
// of 20 gives 262, or 300 - 38, and an offset of 2 moves it down to 264. Alone it stands 10 above
// the bottom, at 300 - 10 - 20 = 270, and the body ends there.
TEST_F(DialogLayerTest, CheckBoxSitsOnTheButtonRowOrAboveTheBottom) {
	struct Case {
		bool withButton;
		int offset;
		QPoint checkBox;
		int bodyHeight;
	};
	const auto cases = std::vector<Case>{
		{ true, 0, QPoint(10, 300 - 38), 300 - 46 },
		{ true, 2, QPoint(10, 300 - 36), 300 - 46 },
		{ false, 0, QPoint(10, 300 - 30), 300 - 30 },
	};
	for (const auto &test : cases) {
		auto box = QPointer<Ui::CheckBox>();
		const auto made = layer([&](Dialog::Delegate &frame) {
			auto checkBox = object_ptr<Ui::CheckBox>(
				"Remember",
				nullptr,
				_checkBox);
			box = checkBox.data();
			frame.addCheckBox(std::move(checkBox));
			// The offset is given before the button is added, so the layer has to keep it for the
			// later layout.
			frame.setCheckBoxButtonCenterOffsetY(test.offset);
			if (test.withButton) {
				frame.addButton(button("OK"));
			}
			frame.setSize(QSize(400, 300));
		});
		made->show();
		ASSERT_TRUE(box);
		ASSERT_EQ(box->height(), 20);
		EXPECT_EQ(box->pos(), test.checkBox);
		EXPECT_EQ(made->content()->height(), test.bodyHeight);
	}
}

// The body rounds the corners where it meets the layer's edge: a title squares the top pair, a
// button row the bottom pair. With `shown` false the body stands alone, without a layer, and
// rounds all four.
TEST_F(DialogLayerTest, BodyCornersFollowTitleAndButtons) {
	struct Case {
		bool shown;
		bool title;
		bool buttons;
		bool topRounded;
		bool bottomRounded;
	};
	const auto cases = std::vector<Case>{
		{ false, false, false, true, true },
		{ true, false, false, true, true },
		{ true, true, false, false, true },
		{ true, false, true, true, false },
		{ true, true, true, false, false },
	};
	for (const auto &test : cases) {
		// `body` points into one of these two, so both live outside the branches until the pixels
		// are read.
		auto alone = std::optional<DialogBody>();
		auto framed = std::unique_ptr<DialogLayerWidget>();
		Dialog::Content *body = nullptr;
		if (test.shown) {
			framed = layer([&](Dialog::Delegate &frame) {
				if (test.title) {
					frame.setTitle(object_ptr<Dialog::DefaultTitle>(
						"Title",
						nullptr,
						nullptr));
				}
				if (test.buttons) {
					frame.addButton(button("OK"));
				}
				frame.setSize(QSize(200, 150));
			});
			framed->show();
			body = framed->content();
		} else {
			alone.emplace(nullptr);
			alone->resize(200, 100);
			body = &*alone;
		}
		const auto image = RenderOverRed(*body);
		// The height depends on the case: 150 without buttons, 150 - 46 = 104 with them, 100 for
		// the body alone.
		const auto h = image.height();
		const auto red = QColor(Qt::red).rgb();
		EXPECT_EQ(image.pixel(0, 0) == red, test.topRounded);
		EXPECT_EQ(image.pixel(199, 0) == red, test.topRounded);
		EXPECT_EQ(image.pixel(0, h - 1) == red, test.bottomRounded);
		EXPECT_EQ(image.pixel(199, h - 1) == red, test.bottomRounded);
		EXPECT_EQ(image.pixel(100, h / 2), QColor(Qt::white).rgb());
	}
}

// The layer's own painting keeps the top corners square even without a title, unlike the body,
// which rounds all four in that case.
TEST_F(DialogLayerTest, LayerRoundsOnlyItsBottomCorners) {
	const auto made = layer([&](Dialog::Delegate &frame) {
		frame.setSize(QSize(200, 100));
	});
	made->show();
	auto image = QImage(made->size(), QImage::Format_ARGB32);
	image.fill(Qt::red);
	made->render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
	const auto red = QColor(Qt::red).rgb();
	EXPECT_NE(image.pixel(0, 0), red);
	EXPECT_NE(image.pixel(199, 0), red);
	EXPECT_EQ(image.pixel(0, 99), red);
	EXPECT_EQ(image.pixel(199, 99), red);
}

TEST_F(DialogLayerTest, TitleChangesAndTheCloseButtonOnlyOnTheDefaultKind) {
	auto title = QPointer<Dialog::Title>();
	const auto made = layer([&](Dialog::Delegate &frame) {
		auto owned = object_ptr<Dialog::DefaultTitle>(
			"First",
			nullptr,
			nullptr);
		title = owned.data();
		frame.setTitle(std::move(owned));
		frame.setSize(QSize(400, 300));
	});
	_parent.resize(800, 600);
	_parent.show();
	made->show();
	// Paint events come only once the window is exposed. Without this wait a zero count below
	// could mean that nothing was being painted at all.
	ASSERT_TRUE(QTest::qWaitForWindowExposed(&_parent));
	ASSERT_TRUE(title);
	const auto close = Tests::FindChild<Ui::IconButtonOld>(title);
	ASSERT_NE(close, nullptr);

	class PaintCounter final : public QObject {
	public:
		int paints = 0;
		bool eventFilter(QObject */*object*/, QEvent *e) override {
			paints += (e->type() == QEvent::Paint) ? 1 : 0;
			// False lets the event go on to the title, so counting does not disturb its painting.
			return false;
		}
	} counter;
	title->installEventFilter(&counter);
	// Paints still pending are worked off before the reset, so what is counted later comes from
	// updateTitle.
	QCoreApplication::processEvents();
	counter.paints = 0;
	made->updateTitle("First");
	QCoreApplication::processEvents();
	EXPECT_EQ(counter.paints, 0);
	made->updateTitle("Second");
	EXPECT_TRUE(QTest::qWaitFor([&] { return counter.paints > 0; }, 2000));
	EXPECT_EQ(title->text(), "Second");

	made->showCloseButton(false);
	EXPECT_TRUE(close->isHidden());
	made->showCloseButton(true);
	EXPECT_FALSE(close->isHidden());

	// A new title deletes the old one; the close switch leaves others.
	made->setTitle(object_ptr<Dialog::ConfirmTitle>("Other", nullptr, nullptr));
	EXPECT_TRUE(title.isNull());
	// The height is given by hand, 300 for the body plus 60 for the confirm title, because setSize
	// ran while the old title was in place.
	made->resize(400, 360);
	const auto confirmClose = Tests::FindChild<Ui::IconButtonOld>(made.get());
	ASSERT_NE(confirmClose, nullptr);
	made->showCloseButton(false);
	EXPECT_FALSE(confirmClose->isHidden());
}

// Rectangles are in the title's coordinates, and nullopt means that the button is absent or
// hidden. `textLeft` is where the text begins; `textBottom` ends the search above a subtitle, with
// 0 meaning the whole height.
TEST_F(DialogLayerTest, TitleKindsPlaceTheirButtonsAndText) {
	struct Case {
		QString name;
		std::function<object_ptr<Dialog::Title>()> make;
		int height;
		std::optional<QRect> close;
		std::optional<QRect> button;
		int textLeft;
		int textBottom = 0;
	};
	const auto text = QString("Title");
	// The factories capture this and `text` by reference, so both have to outlive `cases`.
	const auto none = Fn<void()>();
	const auto cases = std::vector<Case>{
		{ "default", [&] {
			return object_ptr<Dialog::DefaultTitle>(text, nullptr, none);
		}, 40, QRect(356, 8, 36, 24), std::nullopt, 20 },
		{ "excel", [&] {
			return object_ptr<Dialog::ExcelTitle>(text, nullptr, none, false);
		}, 72, QRect(352, 24, 24, 24), std::nullopt, 24 },
		{ "excel_back", [&] {
			return object_ptr<Dialog::ExcelTitle>(text, nullptr, none, true);
		}, 72, std::nullopt, QRect(24, 24, 24, 24), 55 },
		{ "confirm", [&] {
			return object_ptr<Dialog::ConfirmTitle>(text, nullptr, none);
		}, 60, QRect(360, 16, 24, 24), QRect(20, 20, 40, 40), 63 },
		{ "identify", [&] {
			return object_ptr<Dialog::IdentifyTitle>(
				text,
				"Sub",
				nullptr,
				none);
		}, 100, QRect(356, 25, 24, 24), std::nullopt, 20, 55 },
		{ "identify_sub", [&] {
			return object_ptr<Dialog::IdentifySubTitle>(
				text,
				nullptr,
				none,
				none);
		}, 72, QRect(356, 25, 24, 24), QRect(20, 25, 30, 30), 54 },
		{ "select_columns", [&] {
			return object_ptr<Dialog::SelectColumnsTitle>(
				static_cast<QWidget*>(nullptr),
				text,
				"Sub");
		}, 100, std::nullopt, std::nullopt, 20, 55 },
		{ "excel_bind_list", [&] {
			return object_ptr<Dialog::ExcelBindListTitle>(
				static_cast<QWidget*>(nullptr),
				text,
				"Sub");
		}, 100, std::nullopt, QRect(20, 25, 24, 24), 51, 52 },
	};
	for (const auto &test : cases) {
		SCOPED_TRACE(test.name.toStdString());
		auto title = QPointer<Dialog::Title>();
		const auto made = layer([&](Dialog::Delegate &frame) {
			auto owned = test.make();
			title = owned.data();
			frame.setTitle(std::move(owned));
			frame.setSize(QSize(400, 100));
		});
		made->show();
		ASSERT_TRUE(title);
		EXPECT_EQ(title->geometry(), QRect(0, 0, 400, test.height));
		EXPECT_EQ(made->height(), 100 + test.height);

		const auto close = Tests::FindChild<Ui::IconButtonOld>(title);
		EXPECT_EQ(close && !close->isHidden(), test.close.has_value());
		if (close && test.close) {
			EXPECT_EQ(close->geometry(), *test.close);
		}
		auto shownButton = std::optional<QRect>();
		for (const auto button : Tests::FindChildren<Ui::IconButton>(title)) {
			if (!button->isHidden()) {
				shownButton = button->geometry();
			}
		}
		EXPECT_EQ(shownButton, test.button);

		// The title text is the only dark ink right of the buttons on the
		// left and above the subtitle.
		const auto image = Tests::CheckWidgetShot(
			*title,
			"dialog_title_" + test.name,
			QSize(400, test.height));
		// QRect::right() is left + width - 1, so the added 1 gives the first column past the
		// button: 24 + 24 = 48 for excel_back, whose text begins at 55.
		const auto from = test.button ? test.button->right() + 1 : 0;
		auto first = -1;
		// Columns are searched from the left until one has a dark pixel. The limit of 300 keeps
		// out the close buttons, which start at 352 or beyond. With no ink found `first` stays -1
		// and fails the check below.
		for (auto x = from; x != 300 && first < 0; ++x) {
			const auto bottom = test.textBottom
				? test.textBottom
				: image.height();
			// Below the rounded corners, which the grab leaves undefined.
			for (auto y = 6; y != bottom; ++y) {
				const auto color = image.pixelColor(x, y);
				if (color.red() < 120 && color.green() < 120) {
					first = x;
					break;
				}
			}
		}
		// A glyph can have some blank space on its left, so the ink may begin up to 3 pixels after
		// the text's edge.
		EXPECT_GE(first, test.textLeft);
		EXPECT_LE(first, test.textLeft + 3);
	}
}

// Qt hands an ignored mouse press on to the parent widget, so a count of zero means that the title
// accepted it.
TEST_F(DialogLayerTest, TitlesSwallowPresses) {
	class Recorder final : public QWidget {
	public:
		int presses = 0;
	protected:
		void mousePressEvent(QMouseEvent */*e*/) override {
			++presses;
		}
	} parent;
	parent.resize(400, 100);
	const auto title = new Dialog::SelectColumnsTitle(&parent, "Title", "Sub");
	title->resize(400, 100);
	parent.show();
	QTest::mousePress(title, Qt::LeftButton, {}, QPoint(300, 10));
	QTest::mouseRelease(title, Qt::LeftButton, {}, QPoint(300, 10));
	EXPECT_EQ(parent.presses, 0);
	// A plain child passes the press on, so the recorder does see it.
	const auto plain = new QWidget(&parent);
	plain->setGeometry(0, 0, 10, 10);
	QTest::mousePress(plain, Qt::LeftButton, {}, QPoint(5, 5));
	EXPECT_EQ(parent.presses, 1);
}

TEST_F(DialogLayerTest, InnerScrollCoversTheBodyAndFollowsIt) {
	auto scroll = QPointer<Ui::ScrollArea>();
	const auto made = layer([&](Dialog::Delegate &frame) {
		frame.addButton(button("OK"));
		frame.setSize(QSize(400, 300));
	});
	// The cast relies on layer(), which puts a DialogBody into each layer it makes.
	const auto body = static_cast<DialogBody*>(made->content());
	scroll = body->setInnerScroll(object_ptr<Ui::ScrollArea>(
		static_cast<QWidget*>(nullptr),
		st::defaultDialogScroll));
	made->show();
	ASSERT_TRUE(scroll);
	EXPECT_EQ(scroll->parentWidget(), body);
	// The rectangle is in the body's coordinates, hence the 0, 0 origin. The height follows the
	// body, 254 here and 274 after the resize.
	EXPECT_EQ(scroll->geometry(), QRect(0, 0, 400, 300 - 46));
	made->resize(420, 320);
	EXPECT_EQ(scroll->geometry(), QRect(0, 0, 420, 320 - 46));

	// A second one replaces the first.
	const auto second = body->setInnerScroll(object_ptr<Ui::ScrollArea>(
		static_cast<QWidget*>(nullptr)));
	EXPECT_TRUE(scroll.isNull());
	// The replacement is laid out at once, with no resize in between.
	EXPECT_EQ(second->geometry(), QRect(0, 0, 420, 320 - 46));
}

// A body larger than the window (the 800 x 600 parent) gets the window's
// size: the title and the buttons stay inside, the inner scroll gives up
// the height; a larger window gives the asked size back.
TEST_F(DialogLayerTest, LayerLargerThanItsWindowFitsAndKeepsItsParts) {
	const auto made = layer([&](Dialog::Delegate &frame) {
		frame.setTitle(object_ptr<Dialog::DefaultTitle>(
			"Import",
			nullptr,
			nullptr));
		frame.addButton(button("OK"));
		frame.addButton(button("Cancel"));
		frame.setSize(QSize(900, 700));
	});
	const auto body = static_cast<DialogBody*>(made->content());
	const auto scroll = body->setInnerScroll(object_ptr<Ui::ScrollArea>(
		static_cast<QWidget*>(nullptr),
		st::defaultDialogScroll));
	made->show();
	made->parentResized();
	const auto title = Tests::FindChild<Dialog::DefaultTitle>(made.get());
	ASSERT_NE(title, nullptr);
	const auto titleHeight = title->height();

	const auto inside = [&](QSize window) {
		SCOPED_TRACE(testing::Message() << window.width() << "x"
			<< window.height());
		_parent.resize(window);
		made->parentResized();
		EXPECT_TRUE(_parent.rect().contains(made->geometry()));
		EXPECT_TRUE(made->rect().contains(title->geometry()));
		for (const auto button : made->findChildren<Ui::PushButton*>()) {
			EXPECT_TRUE(made->rect().contains(button->geometry()))
				<< button->text().toStdString();
		}
		// The scroll area's bottom is in the body's coordinates, so the title's height is added to
		// reach the layer's; bottom() is the last row inside, hence the 1. With a 40 pixel title
		// in the 800 x 600 window the scroll area gets 600 - 40 - 46 = 514 rows, and 513 + 1 + 46
		// + 40 = 600.
		EXPECT_EQ(
			scroll->geometry().bottom() + 1 + 46 + titleHeight,
			made->height());
	};
	inside(QSize(800, 600));
	EXPECT_EQ(made->size(), QSize(800, 600));
	inside(QSize(1200, 900));
	EXPECT_EQ(made->size(), QSize(900, 700 + titleHeight));
	// The layer is centred: (1200 - 900) / 2 = 150 across and, with a 40 pixel title, (900 - 740)
	// / 2 = 80 down.
	EXPECT_EQ(made->pos(), QPoint(150, (900 - 700 - titleHeight) / 2));
}

TEST_F(DialogLayerTest, BusyOverlayStartsHiddenAndGoesWhenDisabled) {
	const auto made = layer([&](Dialog::Delegate &frame) {
		frame.setSize(QSize(300, 200));
	});
	made->show();
	EXPECT_EQ(made->progressWidget(), nullptr);
	made->setProgressWidgetEnabled(true);
	const auto progress = QPointer<Ui::ProgressWidget>(made->progressWidget());
	ASSERT_TRUE(progress);
	EXPECT_TRUE(progress->isHidden());
	EXPECT_EQ(progress->geometry(), made->rect());
	// Enabling it again keeps the same overlay and does not stack a second one.
	made->setProgressWidgetEnabled(true);
	EXPECT_EQ(made->progressWidget(), progress.data());

	made->resize(320, 210);
	EXPECT_EQ(progress->geometry(), QRect(0, 0, 320, 210));

	// Shown, it keeps keys and clicks from the dialog under it.
	auto reached = 0;
	// Qt passes keys and presses that a widget ignores up to its parent, so the filter on the
	// layer counts whatever the overlay lets through.
	base::install_event_filter(made.get(), [&](
			gsl::not_null<QEvent*> e) {
		if (e->type() == QEvent::KeyPress
			|| e->type() == QEvent::MouseButtonPress) {
			++reached;
		}
		return base::EventFilterResult::Continue;
	});
	progress->show();
	QTest::keyClick(progress.data(), Qt::Key_A);
	QTest::mouseClick(progress.data(), Qt::LeftButton, {}, QPoint(10, 10));
	EXPECT_EQ(reached, 0);
	progress->hide();

	made->setProgressWidgetEnabled(false);
	// The layer forgets the overlay at once, but the widget may be deleted later from the event
	// loop, so its end is waited for.
	EXPECT_EQ(made->progressWidget(), nullptr);
	EXPECT_TRUE(QTest::qWaitFor([&] { return progress.isNull(); }, 2000));
	made->setProgressWidgetEnabled(false);
}

// Three requests to close, one through the body and two on the layer, must add up to a single
// call.
TEST_F(DialogLayerTest, ClosingRunsTheStacksCallbackOnce) {
	const auto made = layer([&](Dialog::Delegate &frame) {
		frame.setSize(QSize(300, 200));
	});
	auto closed = 0;
	made->setClosedCallback([&] { ++closed; });
	made->content()->closeDialog();
	made->closeDialog();
	made->closeLayer();
	EXPECT_EQ(closed, 1);
}

} // namespace
