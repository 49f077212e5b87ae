/*
 * Checks the tile and the card that show whether a printer is connected and open the printer list
 * on a left press. Both live in one host window and follow the same session, which the tests
 * change through the simulated bus or the worker. Notices reach the indicators through posted
 * events, so a test waits for the shown state before it checks texts, sizes and pixels. A living
 * list blocks further presses, so each test deletes its list before it expects another.
 */
#include "device_parts_fixture.h"

#include "ToolBar/device_state.h"
#include "ToolBar/device_view.h"
#include "support/popup_host_for_tests.h"

#include <QtGui/QCursor>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QScrollArea>

#include <thread>

namespace Tests {
namespace {

using ToolBar::DeviceState;
using ToolBar::LeftBarDeviceState;

const auto kStatusGrey = QColor(0x94, 0x95, 0x96);
const auto kPinkFill = QColor(0xF5, 0xEB, 0xED);
const auto kTealFill = QColor(0xE9, 0xF1, 0xF1);

// The printer list a press opened, if any.
[[nodiscard]] DeviceView *OpenList() {
	// Sees top-level lists only. A list opened inside a main window is its child, and the
	// placement test finds it there instead.
	for (const auto widget : QApplication::topLevelWidgets()) {
		if (const auto view = dynamic_cast<DeviceView*>(widget)) {
			return view;
		}
	}
	return nullptr;
}

// Pixels of the card's top edge, away from the corners, that `test` takes.
template <typename Test>
[[nodiscard]] int BorderPixels(const QImage &shot, Test test) {
	// Covers x from 20 to 189 in row 0, 170 pixels of the 210 wide card. A solid edge would count
	// 170, one that is half dashes about 85.
	auto result = 0;
	for (auto x = 20; x != 190; ++x) {
		result += test(shot.pixelColor(x, 0)) ? 1 : 0;
	}
	return result;
}

void Send(QWidget *widget, QEvent::Type type) {
	auto event = QEvent(type);
	// Delivered at once and without moving the pointer, so hovering does not depend on where the
	// pointer is.
	QApplication::sendEvent(widget, &event);
}

class Indicators : public DeviceParts {
protected:
	void SetUp() override {
		DeviceParts::SetUp();
		// The indicators are created after the base SetUp, since they follow the session that it
		// prepares.
		_host = std::make_unique<QWidget>();
		_host->resize(400, 300);
		_tile = new DeviceState(_host.get());
		_tile->move(200, 10);
		_card = new LeftBarDeviceState(_host.get());
		_card->move(15, 120);
		_host->show();
	}
	void TearDown() override {
		// Undone in reverse: a list left open, then the host with its indicators, then the session
		// they follow. With no list open this deletes null, which does nothing.
		delete OpenList();
		_host = nullptr;
		DeviceParts::TearDown();
	}

	// Waits for both indicators to show the session's state.
	[[nodiscard]] bool waitShown(bool connected) {
		const auto text = connected ? "Connected" : "Disconnected";
		// Tile and card are updated separately, so both are awaited; checking after only one could
		// read the other's old state.
		return _rig->waitFor([&] {
			return _tile->textLabel()->text() == text
				&& _card->connected() == connected;
		});
	}
	[[nodiscard]] static int TileWidth(QLabel *label, int extra) {
		const auto advance = QFontMetrics(label->font()).horizontalAdvance(
			label->text());
		// 80 is the least width: an advance of 70 with 2 extra stays at 80, while an advance of 95
		// with none gives 95.
		return std::max(80, advance + extra);
	}

	std::unique_ptr<QWidget> _host;
	// Both indicators belong to `_host` as Qt children and are deleted with it.
	DeviceState *_tile = nullptr;
	LeftBarDeviceState *_card = nullptr;

};

TEST_F(Indicators, DisconnectedAtStartAndConnectedAfterThePrintersNotice) {
	ASSERT_TRUE(waitShown(false));
	EXPECT_EQ(_tile->height(), 72);
	EXPECT_EQ(_tile->width(), TileWidth(_tile->textLabel(), 0));
	EXPECT_EQ(_tile->textLabel()->width(),
		QFontMetrics(_tile->textLabel()->font()).horizontalAdvance("Disconnected"));
	EXPECT_FALSE(_tile->iconLabel()->pixmap(Qt::ReturnByValue).isNull());
	EXPECT_EQ(_card->size(), QSize(210, 70));
	EXPECT_EQ(_card->nameLabel()->text(), "Connect Printer");
	EXPECT_FALSE(_card->statusLabel()->isVisible());
	const auto tileShot = Tests::CheckWidgetShot(*_tile, "device_tile_disconnected",
		_tile->size(), {
			{ _tile->textLabel()->text(), "Disconnected", kStatusGrey,
				_tile->textLabel()->geometry() },
		});
	// Two pixels in and at half the height of 72, the shot shows the tile's background. The hover
	// and press colours are read at the same point.
	EXPECT_EQ(tileShot.pixelColor(2, 36), QColor(Qt::white));
	const auto cardShot = Tests::CheckWidgetShot(*_card, "device_card_disconnected",
		_card->size(), {
			{ _card->nameLabel()->text(), "Connect Printer", kDark,
				_card->nameLabel()->geometry() },
		});
	EXPECT_EQ(cardShot.pixelColor(105, 62), kPinkFill);
	// Dashed: about half of the top edge is drawn.
	const auto red = BorderPixels(cardShot, [](QColor c) {
		return c.red() - c.green() > 40;
	});
	EXPECT_GT(red, 50);
	EXPECT_LT(red, 120);

	_printer = _rig->plugUsb("PLH01-IND", 1, 4, "SN-IND");
	ASSERT_NE(_printer, nullptr);
	ASSERT_TRUE(waitShown(true));
	EXPECT_EQ(_tile->width(), TileWidth(_tile->textLabel(), 2));
	EXPECT_EQ(_tile->textLabel()->width(),
		QFontMetrics(_tile->textLabel()->font()).horizontalAdvance("Connected") + 2);
	// The card prefers the serial number, although the printer was plugged in as "PLH01-IND".
	EXPECT_EQ(_card->nameLabel()->text(), "SN-IND");
	EXPECT_TRUE(_card->statusLabel()->isVisible());
	Tests::CheckWidgetShot(*_tile, "device_tile_connected", _tile->size(), {
		{ _tile->textLabel()->text(), "Connected", kDark,
			_tile->textLabel()->geometry() },
	});
	const auto connectedShot = Tests::CheckWidgetShot(*_card, "device_card_connected",
		_card->size(), {
			{ _card->nameLabel()->text(), "SN-IND", kDark,
				_card->nameLabel()->geometry() },
			{ _card->statusLabel()->text(), "Connected", kGrey,
				_card->statusLabel()->geometry() },
		});
	EXPECT_EQ(connectedShot.pixelColor(105, 62), kTealFill);
	// The teal fill does not count either, with green only 8 above red. There is no upper bound
	// here, so an unbroken edge passes.
	EXPECT_GT(BorderPixels(connectedShot, [](QColor c) {
		return c.green() - c.red() > 40;
	}), 50);

	// Unplugged: back, and the tile narrows again.
	_rig->bus().depart(1, 4);
	ASSERT_TRUE(waitShown(false));
	EXPECT_EQ(_tile->width(), TileWidth(_tile->textLabel(), 0));
	EXPECT_EQ(_card->nameLabel()->text(), "Connect Printer");
}

TEST_F(Indicators, AConnectedPrinterWithoutANameAndALongName) {
	// The serial is left empty, and the card then shows the device name.
	_printer = _rig->plugUsb("PLH01-NONAME", 1, 4, "");
	ASSERT_NE(_printer, nullptr);
	ASSERT_TRUE(waitShown(true));
	EXPECT_EQ(_card->nameLabel()->text(), "PLH01-NONAME");

	const auto longName = QByteArray("PLH01-AN-EXTREMELY-LONG");
	// Editing the record through the worker is followed by an explicit notice, which makes the
	// indicators read it again.
	session().worker()->updateConnectedPrinter([&](PrinterBaseInfo &record) {
		SetRecordText(record.serialNumber, longName);
	});
	session().notifyPrinterListChanged(1);
	ASSERT_TRUE(_rig->waitFor([&] {
		return _card->nameLabel()->text() == longName;
	}));
	// Cut at the label's edge, no ellipsis.
	EXPECT_EQ(_card->nameLabel()->width(), 140);
	EXPECT_GT(QFontMetrics(_card->nameLabel()->font()).horizontalAdvance(
		_card->nameLabel()->text()), 140);

	// With neither serial nor name the card counts as disconnected, although nothing was
	// unplugged.
	session().worker()->updateConnectedPrinter([](PrinterBaseInfo &record) {
		SetRecordText(record.serialNumber, QByteArray());
		SetRecordText(record.name, QByteArray());
	});
	session().notifyPrinterListChanged(1);
	// Only the card is awaited: waitShown could not succeed either way, because the card turns to
	// disconnected while the tile stays on "Connected".
	ASSERT_TRUE(_rig->waitFor([&] { return !_card->connected(); }));
	EXPECT_EQ(_card->nameLabel()->text(), "Connect Printer");
	// The tile keeps what it showed.
	EXPECT_EQ(_tile->textLabel()->text(), "Connected");
}

TEST_F(Indicators, ABurstEndsOnTheLastStateAndPostsForAGoneIndicatorDrop) {
	// A second thread sends 100 notices, alternating 0 and 1, while this one plugs the printer in
	// and handles events.
	auto storm = std::thread([&] {
		for (auto i = 0; i != 100; ++i) {
			session().notifyPrinterListChanged(i % 2);
		}
	});
	_printer = _rig->plugUsb("PLH01-BURST", 1, 4, "SN-B");
	// Joined before the assertion, because a failed ASSERT returns from the test, and destroying a
	// thread that is still joinable terminates the program.
	storm.join();
	ASSERT_NE(_printer, nullptr);
	ASSERT_TRUE(waitShown(true));

	// Notices queue posts for an indicator that goes before they run.
	const auto doomed = new DeviceState(_host.get());
	const auto card = new LeftBarDeviceState(_host.get());
	// The posts of this notice are handled while both indicators live. Those of the next are still
	// queued when they are deleted, and the wait below runs the event loop over what is left.
	session().notifyPrinterListChanged(1);
	QCoreApplication::processEvents();
	session().notifyPrinterListChanged(0);
	delete doomed;
	delete card;
	QTest::qWait(50);
	// The last notice carried 0, yet the tile says "Connected": the text follows the session,
	// whose printer is still plugged in.
	EXPECT_EQ(_tile->textLabel()->text(), "Connected");
}

TEST_F(Indicators, ALeftPressOpensOneListAndTheLooksFollowThePointer) {
	ASSERT_TRUE(waitShown(false));
	// A press of the right button neither opens a list nor marks the tile as pressed.
	QTest::mousePress(_tile, Qt::RightButton, {}, QPoint(10, 10));
	EXPECT_EQ(OpenList(), nullptr);
	EXPECT_FALSE(_tile->pressed());

	Send(_tile, QEvent::Enter);
	EXPECT_TRUE(_tile->hovered());
	// Override cursors belong to the whole application, so a hovered tile changes the pointer
	// everywhere. ASSERT, as the next line reads the cursor.
	ASSERT_NE(QApplication::overrideCursor(), nullptr);
	EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::PointingHandCursor);
	EXPECT_EQ(_tile->grab().toImage().pixelColor(2, 36), QColor(0xF7, 0xF7, 0xF7));

	QTest::mousePress(_tile, Qt::LeftButton, {}, QPoint(10, 10));
	EXPECT_TRUE(_tile->pressed());
	EXPECT_EQ(_tile->grab().toImage().pixelColor(2, 36), QColor(0xEB, 0xEB, 0xEB));
	const auto list = OpenList();
	ASSERT_NE(list, nullptr);
	EXPECT_TRUE(list->isVisible());
	// Such a list deletes itself once closed, so `list` may be used here only while it stays open.
	EXPECT_TRUE(list->testAttribute(Qt::WA_DeleteOnClose));
	EXPECT_TRUE(list->windowFlags() & Qt::FramelessWindowHint);
	EXPECT_FALSE(list->isModal());
	EXPECT_FALSE(list->fromHome());
	// Fails only if the list has neither rows nor the row for the empty state.
	EXPECT_FALSE(list->rows().empty() && list->emptyRow() == nullptr);

	// Dragged out and released: neither pressed nor hovered.
	QTest::mouseMove(_tile, QPoint(-30, -30));
	QTest::mouseRelease(_tile, Qt::LeftButton, {}, QPoint(-30, -30));
	// Pairs with the Enter sent above. Override cursors stack, so one left in place would stay
	// after the pointer has gone.
	Send(_tile, QEvent::Leave);
	EXPECT_FALSE(_tile->pressed());
	EXPECT_FALSE(_tile->hovered());
	EXPECT_EQ(QApplication::overrideCursor(), nullptr);

	// While a list lives, presses open nothing more, from either.
	QTest::mousePress(_tile, Qt::LeftButton, {}, QPoint(10, 10));
	QTest::mouseRelease(_tile, Qt::LeftButton, {}, QPoint(10, 10));
	QTest::mousePress(_card, Qt::LeftButton, {}, QPoint(10, 10));
	// Counted here because OpenList stops at the first list and would not notice a second.
	auto count = 0;
	for (const auto widget : QApplication::topLevelWidgets()) {
		count += dynamic_cast<DeviceView*>(widget) ? 1 : 0;
	}
	EXPECT_EQ(count, 1);
	delete list;

	// With the old list deleted a press works again, and the list knows that it came from the
	// card. TearDown removes this one.
	QTest::mousePress(_card, Qt::LeftButton, {}, QPoint(10, 10));
	const auto fromHome = OpenList();
	ASSERT_NE(fromHome, nullptr);
	EXPECT_TRUE(fromHome->fromHome());
}

// The home page scrolls: its cards sit in a scroll area, whose viewport
// has a name, and a press the indicator passed on reached it as a press
// outside the list just opened, which closed it at once.
TEST_F(Indicators, AListOpenedFromAScrollingPageStaysOpen) {
	ASSERT_TRUE(waitShown(false));
	for (const auto indicator : { static_cast<QWidget*>(_card), static_cast<QWidget*>(_tile) }) {
		const auto page = new QScrollArea(_host.get());
		page->resize(_host->size());
		const auto body = new QWidget();
		body->resize(380, 600);
		indicator->setParent(body);
		indicator->move(10, 10);
		// The scroll area takes over the body, and the page belongs to `_host`, so the moved
		// indicator is still deleted with the host.
		page->setWidget(body);
		page->show();
		QTest::mousePress(indicator, Qt::LeftButton, {}, QPoint(10, 10));
		QTest::mouseRelease(indicator, Qt::LeftButton, {}, QPoint(10, 10));
		// Runs pending deferred deletions, so that a list which has closed itself is really gone
		// and OpenList returns null.
		QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
		QCoreApplication::processEvents();
		const auto list = OpenList();
		ASSERT_NE(list, nullptr) << indicator->metaObject()->className();
		EXPECT_TRUE(list->isVisible());
		// Needed before the next round, as the second indicator would open nothing while this list
		// lives.
		delete list;
	}
}

// The list's parent is the main window; the indicators sit in another
// window, away from the screen's and their window's origin.
TEST_F(Indicators, TheListOpensAtItsIndicatorWhereverItsWindowIs) {
	ASSERT_TRUE(waitShown(false));
	auto main = QWidget();
	main.setGeometry(30, 20, 1300, 1000);
	main.show();
	// Declared after `main`, so it is destroyed first and does not outlive the window it points
	// to.
	auto host = PopupHostForTests();
	host.window = &main;
	_host->move(420, 260);
	// An extra level between tile and window: (170, 12) in a panel at (40, 30) is (210, 42) in the
	// window. Mixing up parent, window and screen coordinates would put the list elsewhere.
	const auto panel = new QWidget(_host.get());
	panel->setGeometry(40, 30, 300, 250);
	_tile->setParent(panel);
	_tile->move(170, 12);
	// The change of parent hid the tile, so it is shown again before it is pressed.
	_tile->show();
	// Both windows must be on screen first, because the positions below are compared in global
	// coordinates.
	ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
	ASSERT_TRUE(QTest::qWaitForWindowExposed(_host.get()));
	struct Case {
		QWidget *indicator;
		QPoint corner;
		QPoint shift;
	};
	// The tile's list hangs from its top left corner, moved left and down. The card's starts at
	// its last pixel on the right, x = 209 for a width of 210, moved right and up.
	const auto cases = std::vector<Case>{
		{
			_tile,
			QPoint(),
			QPoint(
				-ToolBar::DevicePx(DeviceView::kToolBarShiftX),
				ToolBar::DevicePx(DeviceView::kToolBarShiftY)),
		},
		{
			_card,
			QPoint(_card->width() - 1, 0),
			QPoint(
				ToolBar::DevicePx(DeviceView::kHomeShift),
				-ToolBar::DevicePx(DeviceView::kHomeShift)),
		},
	};
	for (const auto &c : cases) {
		QTest::mousePress(c.indicator, Qt::LeftButton, {}, QPoint(10, 10));
		QTest::mouseRelease(c.indicator, Qt::LeftButton, {}, QPoint(10, 10));
		// The list is a child of `main` here, not a window of its own, so OpenList would not find
		// it.
		const auto list = main.findChild<DeviceView*>();
		ASSERT_NE(list, nullptr) << c.indicator->metaObject()->className();
		EXPECT_FALSE(list->isWindow());
		EXPECT_EQ(list->mapToGlobal(QPoint()),
			c.indicator->mapToGlobal(c.corner) + c.shift)
			<< c.indicator->metaObject()->className();
		delete list;
	}
}

TEST_F(Indicators, AnIndicatorDestroyedUnderThePointerGivesTheCursorBack) {
	// Both indicators are entered and neither is left, so each has to give back its cursor when it
	// is destroyed. Deleting them also takes them out of `_host`, which therefore does not delete
	// them again.
	Send(_card, QEvent::Enter);
	ASSERT_NE(QApplication::overrideCursor(), nullptr);
	Send(_tile, QEvent::Enter);
	delete _card;
	delete _tile;
	EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

} // namespace
} // namespace Tests
