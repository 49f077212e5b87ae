// The printer list's parts at an interface scale of 200 %.
#include "ToolBar/device_item.h"
#include "ToolBar/device_state_view.h"
#include "ToolBar/device_warning_view.h"

#include "Printer/printer_error_handler.h"
#include "Printer/usb_printer.h"
#include "rpl/with_next.h"
#include "support/scoped_waits.h"
#include "support/sim_printer.h"
#include "support/style_guard.h"
#include "support/test_artifacts.h"
#include "ui/widgets/combination_button.h"

#include "device_rig.h"

#include <QtGui/QFontMetrics>
#include <QtTest/QTest>
#include <QtWidgets/QLayout>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

namespace {

using namespace Ui::Platform;
using ToolBar::DeviceView;
using Tests::DeviceRig;
using Row = DeviceView::device_item;

const auto kDark = QColor(0x1F, 0x21, 0x24);
const auto kRed = QColor(0xD4, 0x30, 0x30);
const auto kGrey = QColor(0x53, 0x56, 0x5A);

// Started once for the whole executable: the styles keep their first
// scale.
[[maybe_unused]] const auto kEnvironment = Tests::AddStyleEnvironment(200);

// Parts sit under a ListStandIn, whose width is scaled: 405 becomes 810 here, the width of the row
// shots below. Heights are passed as final pixels and are not scaled.
class DevicePartsScale200 : public Tests::DeviceSuite {
protected:
	[[nodiscard]] Row *addRow(
			QWidget *list,
			bool connected,
			const PrinterBaseInfo &record,
			bool compact = false) {
		const auto row = new Row(connected, record, compact, QString());
		// Hands the row to the list, which deletes it with its other children. The change of
		// parent hides the row, so show() has to follow.
		row->setParent(list);
		row->setList(list);
		row->show();
		return row;
	}

};

TEST_F(DevicePartsScale200, HeadersAreScaled) {
	auto list = Tests::ListStandIn(200);
	auto other = DeviceView::state_view(false, false);
	other.setParent(list.get());
	other.show();
	const auto button = other.searchButton();
	auto font = button->font();
	EXPECT_EQ(font.pixelSize(), 24);
	// Measured in the button's own font, already 24 px, so the check holds for whatever font is
	// installed: an advance of 150 asks for a button of 412 by 36.
	const auto advance = QFontMetrics(font).horizontalAdvance("Search Again");
	// The width is scaled twice.
	EXPECT_EQ(button->size(), QSize(2 * (advance + 56), 36));
	Tests::CheckWidgetShot(other, "device_header_other_idle_200", { 770, 96 }, {
		{ other.title()->text(), "Other Devices", kDark, other.title()->geometry() },
	});
	// The running movie must leave the title's text, colour and place alone, so the second shot
	// has the same expectations as the first.
	other.startMovie();
	Tests::CheckWidgetShot(other, "device_header_other_searching_200", { 770, 96 }, {
		{ other.title()->text(), "Other Devices", kDark, other.title()->geometry() },
	});
	// `other` lives on the stack, so it leaves its parent before the end: a parent destroyed while
	// still holding it would try to delete it.
	other.setParent(nullptr);
}

TEST_F(DevicePartsScale200, TheWarningLineIsScaled) {
	auto popup = Tests::ListStandIn(200);
	const auto line = new DeviceView::waringInfoView(popup.get());
	line->setInfoText(3, NoPrinterModel);
	EXPECT_EQ(popup->height(), 328);
	// 36 + 746 = 782, which leaves 28 pixels free to the right of the panel in the 810 wide line.
	EXPECT_EQ(line->panel()->geometry(), QRect(36, 0, 746, 104));
	// The expected wording is looked up under the same key, so a changed text needs no change
	// here.
	const auto info = PrinterErrorHandler().getErrorInfoByKey(3);
	EXPECT_EQ(line->message()->font().pixelSize(), 24);
	EXPECT_TRUE(Tests::WholeOrElided(line->message(), info.errorSubtitle));
	EXPECT_TRUE(Tests::WholeOrElided(line->solution(), "Solution: " + info.solution));
	// The message may be elided, so its whole text is compared. Its geometry is relative to the
	// panel and is shifted by the panel's position into the line's coordinates.
	Tests::CheckWidgetShot(*line, "device_warning_code3_200", { 810, 128 }, {
		{ Tests::WholeText(line->message()), info.errorSubtitle, kRed,
			line->message()->geometry().translated(line->panel()->pos()) },
	});
}

TEST_F(DevicePartsScale200, RowsAreScaled) {
	auto waits = Tests::ScopedWaits(10);
	const auto printer = _rig->plugUsb("PLH01-USB200", 1, 6, "");
	ASSERT_NE(printer, nullptr);
	ASSERT_TRUE(_rig->waitFor([&] {
		const auto entry = _rig->entry("PLH01-USB200");
		return entry && entry->connected;
	}));
	// The same name is now found by Bluetooth too, which gives a row with both links. The USB-only
	// row further down is made by clearing `viaBluetooth` in a copy.
	_rig->discover("PLH01-USB200", 1, 20, false);
	auto record = _rig->entry("PLH01-USB200").value_or(PrinterBaseInfo());
	// `record` is a copy, so the version and the update flag set here reach only the rows built
	// from it, not the session.
	SetRecordText(record.firmwareVersionNum, "2.0.1");
	record.hasUpdate = 1;

	auto list = Tests::ListStandIn(400);
	const auto row = addRow(list.get(), true, record);
	EXPECT_EQ(row->layout()->spacing(), 16);
	EXPECT_TRUE(row->badge()->isVisible());
	EXPECT_EQ(row->badge()->size(), QSize(40, 18));
	ASSERT_NE(row->combinationButton(), nullptr);
	// The click opens the popup, so the whole list is shot: a shot of the row alone would lose
	// whatever is drawn beyond its edges.
	QTest::mouseClick(row->combinationButton()->toggleButton(), Qt::LeftButton);
	Tests::CheckWidgetShot(*list, "device_row_both_links_open_200", list->size(), {
		{ row->nameLabel()->text(), "PLH01-USB200", kDark,
			QRect(row->textContainer()->pos(), row->textContainer()->size()) },
	});

	auto usbOnly = record;
	usbOnly.viaBluetooth = 0;
	const auto usb = addRow(list.get(), true, usbOnly);
	usb->move(0, 130);
	Tests::CheckWidgetShot(*usb, "device_row_usb_new_200", { 810, 120 }, {
		{ usb->connectButton()->text(), "Disconnect", kRed,
			usb->connectButton()->geometry() },
	});

	auto disconnected = PrinterBaseInfo();
	SetRecordText(disconnected.name, "PLH20-BT");
	disconnected.model = 20;
	const auto idle = addRow(list.get(), false, disconnected);
	EXPECT_EQ(idle->layout()->spacing(), 8);

	auto placeholder = PrinterBaseInfo();
	// With this model the row shows "No printer connected" instead of a printer, although it is
	// built as connected.
	placeholder.model = Row::kPlaceholderModel;
	const auto none = addRow(list.get(), true, placeholder);
	EXPECT_EQ(none->statusLabel()->width(), 480);
	// The style sheets' text sizes grow with the interface.
	for (const auto status : { none->statusLabel(), usb->statusLabel() }) {
		// Qt applies a style sheet's font when the widget is polished; asking earlier could return
		// the unstyled size.
		status->ensurePolished();
		EXPECT_EQ(status->font().pixelSize(), 24);
	}
	EXPECT_TRUE(Tests::WholeOrElided(
		none->statusLabel(),
		"Select a printer from Other Devices to connect"));
	const auto option = row->combinationButton()->popup()->optionButton();
	// Measured in the font the button really has, so a text that outgrows the scaled popup is
	// caught.
	EXPECT_LT(
		QFontMetrics(option->font()).horizontalAdvance(option->text()),
		option->width());
	Tests::CheckWidgetShot(*none, "device_row_placeholder_200", { 810, 120 }, {
		{ none->nameLabel()->text(), "No printer connected", kDark,
			QRect(none->textContainer()->pos(), none->textContainer()->size()) },
	});
}

TEST_F(DevicePartsScale200, EmptyStatesAreScaled) {
	auto list = Tests::ListStandIn(800);
	// A default record turns the row into an empty state: 512 tall in this form, 304 in the
	// compact one below.
	const auto full = addRow(list.get(), false, PrinterBaseInfo());
	full->emptyTitle()->ensurePolished();
	full->emptyHint()->ensurePolished();
	EXPECT_EQ(full->emptyTitle()->font().pixelSize(), 28);
	EXPECT_EQ(full->emptyHint()->font().pixelSize(), 24);
	Tests::CheckWidgetShot(*full, "device_row_empty_full_200", { 810, 512 }, {
		{ full->emptyTitle()->text(), "No Devices Found", kGrey,
			full->emptyTitle()->geometry() },
	});
	const auto compact = addRow(list.get(), true, PrinterBaseInfo(), true);
	// The title starts with two zero-width spaces, which draw nothing but count when strings are
	// compared, so the expected text has to carry them.
	Tests::CheckWidgetShot(*compact, "device_row_empty_compact_200", { 810, 304 }, {
		{ compact->emptyTitle()->text(),
			QString::fromUtf8("\u200B\u200BNo other devices found"),
			kGrey, compact->emptyTitle()->geometry() },
	});
}

} // namespace
