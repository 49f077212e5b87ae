/*
 * Checks the section headers of the printer list and what a press on Search Again does to the
 * printers already listed. The first test covers size, captions and looks; the next three fill the
 * list through the rig with USB and Bluetooth printers, click the button and read the list back;
 * the last drives the searching state from start to end. A header is built from two flags alone,
 * so the click reaches the printers through shared state and not through an argument. Each
 * scenario therefore has to set up its printers before the click.
 */
#include "device_parts_fixture.h"

namespace Tests {
namespace {

TEST_F(DeviceParts, HeadersShowTheirTitleAndOnlyOtherDevicesSearches) {
	auto list = Tests::ListStandIn(96);
	auto mine = DeviceView::state_view(true, false);
	auto other = DeviceView::state_view(false, true);
	for (const auto header : { &mine, &other }) {
		EXPECT_FALSE(header->isVisible());
		EXPECT_EQ(header->size(), QSize(385, 48));
	}
	const auto button = other.searchButton();
	// The width is measured from the button's own font, since the caption's advance differs
	// between machines; the 28 px around it are fixed.
	const auto advance = QFontMetrics(button->font()).horizontalAdvance(
		"Search Again");
	EXPECT_EQ(button->size(), QSize(advance + 28, 18));

	const auto layout = new QVBoxLayout(list.get());
	layout->setContentsMargins(0, 0, 0, 0);
	layout->setSpacing(0);
	layout->addWidget(&mine);
	layout->addWidget(&other);
	mine.show();
	other.show();
	// Asked only after show(): a child of a hidden widget is never visible, so before that the
	// check would prove nothing.
	EXPECT_FALSE(mine.searchButton()->isVisible());
	EXPECT_TRUE(button->isVisible());
	Tests::CheckWidgetShot(mine, "device_header_my_device", { 385, 48 }, {
		{ mine.title()->text(), "My Device", kDark, mine.title()->geometry() },
	});
	Tests::CheckWidgetShot(other, "device_header_other_idle", { 385, 48 }, {
		{ other.title()->text(), "Other Devices", kDark, other.title()->geometry() },
		{ button->text(), "Search Again", QColor(0x7B, 0xB7, 0xB5), button->geometry() },
	});
	other.startMovie();
	EXPECT_FALSE(button->isEnabled());
	Tests::CheckWidgetShot(other, "device_header_other_searching", { 385, 48 }, {
		{ other.title()->text(), "Other Devices", kDark, other.title()->geometry() },
	});
	// The headers live on the stack, but addWidget() made them children of the list, and a parent
	// deletes its children. Detaching them leaves the scope as their only owner.
	layout->removeWidget(&mine);
	layout->removeWidget(&other);
	mine.setParent(nullptr);
	other.setParent(nullptr);
}

TEST_F(DeviceParts, SearchAgainDropsEarlierScanResultsAsOneStep) {
	// A on USB and connected, B on USB and seen over Bluetooth, C and D
	// seen over Bluetooth only.
	connectedUsb("PLH01-A", "");
	ASSERT_NE(_rig->plugUsb("PLH01-B", 1, 5, ""), nullptr);
	_rig->discover("PLH01-A", 1, 1, false);
	_rig->discover("PLH01-B", 1, 2, false);
	_rig->discover("PLH20-C", 20, 3, false);
	_rig->discover("PLH20-D", 20, 4, false);
	// Six sightings make four entries: A and B, found both ways, are merged by name.
	ASSERT_EQ(_rig->printers().size(), 4u);
	ASSERT_EQ(_rig->entry("PLH01-B")->viaBluetooth, 1);

	auto other = DeviceView::state_view(false, false);
	auto requests = std::vector<std::tuple<int, QString>>();
	other.requests() | rpl::with_next([&](std::tuple<int, QString> request) {
		requests.push_back(request);
	}, _lifetime);
	other.show();
	QTest::mouseClick(other.searchButton(), Qt::LeftButton);

	EXPECT_EQ(requests, (std::vector<std::tuple<int, QString>>{ { 2, "" } }));
	const auto list = _rig->printers();
	// C and D are gone, while B stays for its USB side and only loses its Bluetooth mark, from 1
	// to 0.
	ASSERT_EQ(list.size(), 2u);
	for (const auto &entry : list) {
		EXPECT_EQ(entry.viaBluetooth, 0);
		EXPECT_EQ(entry.viaUsb, 1);
	}
	EXPECT_TRUE(_rig->entry("PLH01-A")->connected);
	EXPECT_FALSE(_rig->entry("PLH20-C").has_value());
}

TEST_F(DeviceParts, SearchAgainKeepsTheConnectedBluetoothPrinter) {
	auto waits = Tests::ScopedWaits(10);
	// The link connects to what the last scan found.
	_rig->discover("PLH20-GONE", 20, 6, false);
	_rig->discover("PLH20-LINK", 20, 5, false);
	auto listed = _rig->entry("PLH20-LINK");
	ASSERT_TRUE(listed.has_value());
	session().connect(&*listed, 0);
	// The link comes up later, so the entry is looked up afresh on each pass, and may be absent.
	ASSERT_TRUE(_rig->waitFor([&] {
		const auto entry = _rig->entry("PLH20-LINK");
		return entry && entry->connected;
	}));

	auto other = DeviceView::state_view(false, false);
	other.show();
	QTest::mouseClick(other.searchButton(), Qt::LeftButton);
	const auto list = _rig->printers();
	ASSERT_EQ(list.size(), 1u);
	EXPECT_EQ(RecordText(list[0].name), "PLH20-LINK");
	// The mark is cleared here too: being connected is what keeps this entry, while PLH20-GONE
	// from the same scan is dropped.
	EXPECT_EQ(list[0].viaBluetooth, 0);
	EXPECT_EQ(list[0].connected, 1);
}

// The hot-plug thread lists and forgets USB printers while the user
// searches again.
TEST_F(DeviceParts, SearchAgainWhileUsbPrintersComeAndGo) {
	auto other = DeviceView::state_view(false, false);
	other.show();
	auto &bus = DeviceRig::bus();
	// The bus is shared, so deliveries are counted from this baseline.
	const auto delivered = bus.delivered();
	constexpr auto kRounds = 20;
	for (auto i = 0; i != kRounds; ++i) {
		auto device = Tests::SimUsbDevice();
		device.vendorId = 0xFFF0;
		device.productId = 0x101;
		device.busNumber = 2;
		// Addresses 10 to 29, one per round, so a departure names exactly the printer that arrived
		// in its round.
		device.deviceAddress = uchar(10 + i);
		device.serialNumber = QString("PLH01-HOT%1").arg(i).toUtf8();
		bus.arrive(device, std::make_shared<Tests::SimPrinter>(1));
		_rig->discover(QString("PLH20-AIR%1").arg(i), 20, 40 + i, false);
		QTest::mouseClick(other.searchButton(), Qt::LeftButton);
		if (i % 2) {
			bus.depart(2, uchar(10 + i));
		}
	}
	// 20 arrivals plus 10 departures, one for each odd round, make 30 deliveries. Only after the
	// last one can the final click meet a settled list.
	ASSERT_TRUE(bus.waitDelivered(delivered + kRounds + kRounds / 2, 20000));
	QTest::mouseClick(other.searchButton(), Qt::LeftButton);
	for (const auto &entry : _rig->printers()) {
		EXPECT_EQ(entry.viaBluetooth, 0);
		EXPECT_EQ(entry.viaUsb, 1);
	}
}

TEST_F(DeviceParts, TheSearchingStateEndsAfterTheDiscovery) {
	auto waits = Tests::ScopedWaits(10);
	auto other = DeviceView::state_view(false, false);
	const auto button = other.searchButton();
	other.show();

	// A discovery that ends before any search changes nothing.
	_rig->discover("PLH20-EARLY", 20, 7, false);
	QTest::qWait(50);
	EXPECT_TRUE(button->isEnabled());

	// Hover follows the pointer.
	auto enter = QEvent(QEvent::Enter);
	QApplication::sendEvent(button, &enter);
	EXPECT_TRUE(SameImage(button->icon(), ToolBar::SearchIcon(true)));
	auto leave = QEvent(QEvent::Leave);
	QApplication::sendEvent(button, &leave);
	EXPECT_TRUE(SameImage(button->icon(), ToolBar::SearchIcon(false)));

	// A press beside the button does nothing.
	auto requests = 0;
	other.requests() | rpl::with_next([&](std::tuple<int, QString>) {
		++requests;
	}, _lifetime);
	QTest::mouseClick(&other, Qt::LeftButton, {}, QPoint(200, 40));
	EXPECT_EQ(requests, 0);

	// The second round shows that the state can be entered again and that the doubled end leaves
	// nothing behind to cut the next search short.
	for (auto round = 0; round != 2; ++round) {
		SCOPED_TRACE(round);
		session().scanBluetooth(BluetoothClient::ModeAuto, false);
		other.startMovie();
		EXPECT_FALSE(button->isEnabled());
		// Two ends of discovery in a row end it once.
		_rig->adapter().finishDiscovery();
		_rig->adapter().finishDiscovery();
		// The end of discovery does not reach the button within the call, so it is still disabled
		// here and has to be waited for.
		EXPECT_FALSE(button->isEnabled());
		EXPECT_TRUE(_rig->waitFor([&] { return button->isEnabled(); }));
		EXPECT_TRUE(SameImage(button->icon(), ToolBar::SearchIcon(false)));
	}
}

} // namespace
} // namespace Tests
