/*
 * Shows toasts over widgets of a real window and checks their size, colours, fading and the widget
 * they belong to. At most one toast is current, and it is shared by the whole process, so a new
 * one deletes the old and each test has to clean up. A toast is a child of its anchor and dies
 * with it, unless it is moved first: by an explicit sync, or when the last layer hides. QPointer
 * is used wherever a toast may be deleted behind the test's back.
 */
#include "ui/widgets/toast.h"

#include "support/qt_print.h"
#include "support/test_artifacts.h"
#include "ui/style/style_core_scale.h"

#include <QtCore/QElapsedTimer>
#include <QtGui/QFontMetrics>
#include <QtTest/QTest>
#include <QtWidgets/QGraphicsOpacityEffect>
#include <QtWidgets/QWidget>

#include <gsl/gsl>
#include <gtest/gtest.h>

#include <thread>

namespace {

using Ui::Toast;

class ToastTest : public ::testing::Test {
protected:
	void SetUp() override {
		_window.resize(600, 400);
		_window.setAutoFillBackground(true);
		auto palette = _window.palette();
		palette.setColor(QPalette::Window, Qt::white);
		_window.setPalette(palette);
		_window.show();
		ASSERT_TRUE(QTest::qWaitForWindowExposed(&_window));
	}
	// The current toast outlives a test body, so it is removed here before the window goes.
	// Deleting null does nothing when none is left.
	void TearDown() override {
		delete Toast::Current();
	}

	// Gives -1 when there is no opacity effect, so a wait for full opacity cannot pass by mistake.
	[[nodiscard]] static double opacity(Toast *toast) {
		const auto effect = qobject_cast<QGraphicsOpacityEffect*>(
			toast->graphicsEffect());
		return effect ? effect->opacity() : -1.;
	}

	QWidget _window;

};

TEST_F(ToastTest, ANewToastReplacesTheCurrentOneAtOnce) {
	const auto child = new QWidget(&_window);
	child->setGeometry(100, 50, 400, 300);
	child->show();

	Toast::showToast(child, "First", Toast::Success);
	const auto first = QPointer<Toast>(Toast::Current());
	ASSERT_FALSE(first.isNull());
	EXPECT_EQ(first->parentWidget(), child);
	EXPECT_EQ(first->anchor(), child);

	Toast::showToast(child, "Elements locked", Toast::Warning);
	// No event loop has run since the call, so the old toast was deleted directly and not by a
	// delayed delete.
	EXPECT_TRUE(first.isNull());
	const auto second = Toast::Current();
	ASSERT_NE(second, nullptr);
	EXPECT_EQ(second->text(), "Elements locked");
	EXPECT_EQ(second->iconType(), Toast::Warning);
	EXPECT_TRUE(second->isVisible());
	// Centred in its anchor.
	EXPECT_NEAR(second->geometry().center().x(), 200, 2);
	EXPECT_NEAR(second->geometry().center().y(), 150, 2);

	// An empty anchor only removes the current toast.
	Toast::showToast(nullptr, "None", Toast::Normal);
	EXPECT_EQ(Toast::Current(), nullptr);
}

TEST_F(ToastTest, SizeFollowsTextKindAndAnchor) {
	struct Case {
		const char *name;
		int anchorWidth;
		QString text;
		Toast::IconType kind;
		bool wraps;
	};
	const auto longText = QString(30, 'w') + " " + QString(30, 'w');
	const auto cases = std::vector<Case>{
		{ "normal", 600, "Saved", Toast::Normal, false },
		{ "plain", 600, "Saved", Toast::Plain, false },
		{ "unknown_kind", 600, "Saved", Toast::IconType(7), false },
		{ "wrapped", 300, longText, Toast::Failure, true },
		{ "wrapped_plain", 300, longText, Toast::Plain, true },
	};
	for (const auto &test : cases) {
		SCOPED_TRACE(test.name);
		_window.resize(test.anchorWidth, 400);
		Toast::showToast(&_window, test.text, test.kind);
		const auto toast = Toast::Current();
		ASSERT_NE(toast, nullptr);
		const auto metrics = QFontMetrics(toast->font());
		// The picture takes 16 px and the gap after it 6; a plain toast has neither. An unknown
		// kind is laid out like one with a picture.
		const auto room = (test.kind == Toast::Plain) ? 0 : (16 + 6);
		if (test.wraps) {
			// With an anchor of 300 the wrapped toast is 280 wide with a picture and 258 when
			// plain.
			EXPECT_EQ(toast->width(), test.anchorWidth - 20 - (room ? 0 : 22));
			EXPECT_GT(toast->height(), metrics.height() + 22);
		} else {
			const auto line = metrics.boundingRect(
				QRect(0, 0, metrics.horizontalAdvance(test.text), 100),
				0,
				test.text);
			EXPECT_EQ(toast->width(), room + line.width() + 26);
			EXPECT_EQ(
				toast->height(),
				std::max(room ? 16 : 0, metrics.height()) + 22);
		}
		// Two limits apply: for an anchor of 600 the fixed 356 is the smaller, for 300 it is the
		// anchor's 280.
		EXPECT_LE(toast->width(), std::min(356, test.anchorWidth - 20));
	}
}

TEST_F(ToastTest, PaintsTheKindsColourAndPicture) {
	struct Case {
		Toast::IconType kind;
		QColor background;
		QColor disc;
	};
	const auto cases = std::vector<Case>{
		{ Toast::Normal, QColor("#F4F5F5"), QColor("#1F2124") },
		{ Toast::Success, QColor("#E7F5F1"), QColor("#1FABA5") },
		{ Toast::Failure, QColor("#FBEBEB"), QColor("#D43030") },
		{ Toast::Warning, QColor("#FEF5E6"), QColor("#F59A00") },
		{ Toast::Plain, QColor("#F4F5F5"), QColor() },
	};
	_window.resize(600, 400);
	// Black adds nothing to a blended pixel, so what is left is the toast's colour times its
	// alpha.
	auto black = QWidget(&_window);
	black.setGeometry(_window.rect());
	black.setAutoFillBackground(true);
	auto palette = black.palette();
	palette.setColor(QPalette::Window, Qt::black);
	black.setPalette(palette);
	black.show();
	for (const auto &test : cases) {
		Toast::showToast(&black, "Copied", test.kind);
		const auto toast = QPointer<Toast>(Toast::Current());
		ASSERT_TRUE(toast);
		// During the fade-in the effect's opacity would scale the colours as well, so the picture
		// waits until it is complete.
		ASSERT_TRUE(QTest::qWaitFor([&] { return opacity(toast) >= 1.; }, 2000));
		const auto shot = Tests::CheckWidgetShot(
			black,
			QString("ui_toast_kind_%1").arg(int(test.kind)),
			QSize(600, 400));
		const auto geometry = toast->geometry();
		// Over black, alpha 242 of 255 keeps 242 parts of each channel.
		const auto inside = shot.pixelColor(
			geometry.right() - 4,
			geometry.center().y());
		// For example, red 244 of the normal kind becomes 244 * 242 / 255 = 231.
		EXPECT_NEAR(inside.red(), test.background.red() * 242 / 255, 2);
		EXPECT_NEAR(inside.green(), test.background.green() * 242 / 255, 2);
		EXPECT_NEAR(inside.blue(), test.background.blue() * 242 / 255, 2);
		// The picture's disc, in the kind's colour, fills the 16 px square
		// 13 px in.
		if (test.disc.isValid()) {
			const auto icon = QRect(
				geometry.x() + 13,
				geometry.y() + (geometry.height() - 16) / 2,
				16,
				16);
			// The largest possible distance over three channels. The search keeps the nearest
			// pixel, because the picture also has other colours and smoothed edges.
			auto closest = 255 * 3;
			for (auto y = icon.top(); y <= icon.bottom(); ++y) {
				for (auto x = icon.left(); x <= icon.right(); ++x) {
					const auto pixel = shot.pixelColor(x, y);
					closest = std::min(
						closest,
						std::abs(pixel.red() - test.disc.red())
							+ std::abs(pixel.green() - test.disc.green())
							+ std::abs(pixel.blue() - test.disc.blue()));
				}
			}
			EXPECT_LT(closest, 12);
		}
	}
}

TEST_F(ToastTest, FadesInStaysAndGoes) {
	Toast::showToast(&_window, "Saved", Toast::Success);
	const auto toast = QPointer<Toast>(Toast::Current());
	ASSERT_TRUE(toast);
	EXPECT_LT(opacity(toast), 1.);
	auto timer = QElapsedTimer();
	timer.start();
	ASSERT_TRUE(QTest::qWaitFor([&] { return opacity(toast) >= 1.; }, 2000));
	// Still fully shown well after the fade-in, then gone within the
	// stay and the fade-out.
	QTest::qWait(1500);
	ASSERT_TRUE(toast);
	EXPECT_EQ(opacity(toast), 1.);
	EXPECT_TRUE(QTest::qWaitFor([&] { return toast.isNull(); }, 6000));
	// Counted from just after the toast was shown, so a toast that vanishes early fails even
	// though the wait above succeeds.
	EXPECT_GE(timer.elapsed(), 3000);
	EXPECT_EQ(Toast::Current(), nullptr);
}

TEST_F(ToastTest, AWorkerThreadsToastShowsOnTheMainThread) {
	auto worker = std::thread([&] {
		Toast::showToast(&_window, "From a worker", Toast::Normal);
	});
	// The main thread is blocked here and runs no events, so showToast must return without waiting
	// for it. The toast appears only once the wait below runs the event loop.
	worker.join();
	ASSERT_TRUE(QTest::qWaitFor([] { return Toast::Current() != nullptr; }, 2000));
	// Widgets may live only in the GUI thread, so the toast has to be created there and not in the
	// worker.
	EXPECT_EQ(Toast::Current()->thread(), _window.thread());
	EXPECT_EQ(Toast::Current()->text(), "From a worker");
}

TEST_F(ToastTest, HiddenAndDeletedAnchorsAreHarmless) {
	const auto hidden = new QWidget(&_window);
	hidden->setGeometry(0, 0, 200, 100);
	hidden->hide();
	Toast::showToast(hidden, "Hidden", Toast::Normal);
	const auto toast = QPointer<Toast>(Toast::Current());
	ASSERT_TRUE(toast);
	// Without a visible anchor the width is not limited by it.
	EXPECT_GT(toast->width(), 0);
	delete hidden;
	// The toast is a child of its anchor even when that is hidden, so it is deleted along with it.
	EXPECT_TRUE(toast.isNull());
	EXPECT_EQ(Toast::Current(), nullptr);
	// With no current toast a sync has nothing to move and must not create one.
	Toast::syncCurrentToastToParent(&_window);
	EXPECT_EQ(Toast::Current(), nullptr);
}

TEST_F(ToastTest, TheLastLayerToHideHandsTheToastBack) {
	const auto header = new QWidget(&_window);
	header->setGeometry(0, 0, 600, 60);
	header->show();
	const auto layer = [&] {
		const auto result = QPointer<QWidget>(new QWidget(&_window));
		result->setGeometry(_window.rect());
		result->show();
		return result;
	};
	const auto lower = layer();
	const auto upper = layer();
	// The upper layer wins while it is visible, then the lower one; null means that no layer is
	// open and the requested widget is used.
	Toast::SetLayerTarget([&](QWidget*) -> QWidget* {
		return (upper && upper->isVisible())
			? upper.data()
			: (lower && lower->isVisible())
			? lower.data()
			: nullptr;
	});
	// The target refers to local variables, so it must be removed before they go. Declared after
	// them, this runs first, also when an ASSERT leaves the test early.
	const auto reset = gsl::finally([] { Toast::SetLayerTarget(nullptr); });

	// A layer that gives way to another takes its toast along.
	Toast::showToast(header, "Saved", Toast::Success);
	const auto first = QPointer<Toast>(Toast::Current());
	ASSERT_TRUE(first);
	EXPECT_EQ(first->anchor(), upper.data());
	// The lower layer is still visible, so hiding this one does not hand the toast back and the
	// delete takes it too.
	upper->hide();
	delete upper.data();
	EXPECT_TRUE(first.isNull());

	// The last one, closing as a dialog's does (hidden, then deleted),
	// hands it back to the widget it was asked for.
	Toast::showToast(header, "Operation Failed", Toast::Failure);
	const auto toast = QPointer<Toast>(Toast::Current());
	ASSERT_TRUE(toast);
	EXPECT_EQ(toast->anchor(), lower.data());
	// The target now gives null, so the toast returns to the header at the hide. It has to move
	// before the delete, which would destroy it as a child.
	lower->hide();
	delete lower.data();
	ASSERT_TRUE(toast);
	EXPECT_EQ(toast->parentWidget(), header);
	EXPECT_EQ(toast->anchor(), header);
	EXPECT_TRUE(toast->isVisible());
	EXPECT_NEAR(toast->geometry().center().x(), 300, 2);

	// A widget the caller chose itself keeps its toast when it hides.
	header->hide();
	ASSERT_TRUE(toast);
	EXPECT_EQ(toast->anchor(), header);
	// It is hidden only through its parent; it is neither deleted nor moved to another widget.
	EXPECT_FALSE(toast->isVisible());
}

TEST_F(ToastTest, SyncMovesTheToastToANewAnchor) {
	const auto first = new QWidget(&_window);
	first->setGeometry(0, 0, 300, 200);
	first->show();
	Toast::showToast(first, "Moved", Toast::Normal);
	const auto toast = QPointer<Toast>(Toast::Current());
	ASSERT_TRUE(toast);
	EXPECT_EQ(toast->parentWidget(), first);

	// Without a layer to go to, the toast goes to the given widget.
	Toast::syncCurrentToastToParent(&_window);
	ASSERT_TRUE(toast);
	EXPECT_EQ(toast->parentWidget(), &_window);
	EXPECT_EQ(toast->anchor(), &_window);
	EXPECT_TRUE(toast->isVisible());
	EXPECT_NEAR(toast->geometry().center().x(), 300, 2);

	// It follows its new anchor, not the old one.
	first->resize(100, 100);
	_window.resize(500, 400);
	EXPECT_NEAR(toast->geometry().center().x(), 250, 2);
}

} // namespace
