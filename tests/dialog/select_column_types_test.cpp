#include "Dialog/select_column_types.h"

#include "MainWindow/main_window.h"
#include "core/core_settings.h"
#include "support/dialog_window.h"
#include "support/fake_http_server.h"
#include "support/test_artifacts.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/checkbox.h"
#include "ui/widgets/drop_down.h"
#include "ui/widgets/label.h"
#include "styles/style_Dialog.h"

#include <QtCore/QCoreApplication>
#include <QtTest/QTest>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

#include <memory>
#include <tuple>
#include <vector>

namespace {

using Dialog::ColumnTypeList;
using Dialog::SelectColumnTypes;

enum Row {
	kText = 0,
	kBarcode = 1,
	kQr = 2,
	kRfid = 3,
};

[[nodiscard]] ColumnTypeList List(
		std::initializer_list<std::pair<int, int>> entries) {
	auto result = ColumnTypeList();
	for (const auto &[kind, value] : entries) {
		result.push_back({ { Core::GraphicsType(kind), value } });
	}
	return result;
}

// A column row's drop-down in the shown main window with its chooser,
// the lists and RFID reports the chooser sends.
class SelectColumnTypesTest : public Tests::DialogWindowSuite {
protected:
	void SetUp() override {
		DialogWindowSuite::SetUp();
		_field = std::make_unique<Ui::DropDownController>(
			window(),
			true,
			false,
			st::selectData.columnTypeDropDown);
		_field->setGeometry(20, 20, 200, _field->st().height);
		_field->show();
	}
	void TearDown() override {
		_chooser = nullptr;
		_field = nullptr;
	}

	SelectColumnTypes &make(bool showRfid = true, int column = 3) {
		_chooser = new SelectColumnTypes(_field.get(), showRfid);
		_chooser->setColumn(column);
		_field->setDropDownWidget(_chooser);
		_chooser->typeListChanges(
		) | rpl::with_next([=](std::tuple<int, ColumnTypeList> v) {
			EXPECT_EQ(std::get<0>(v), _chooser->column());
			lists.push_back(std::get<1>(v));
		}, _lifetime);
		_chooser->rfidChosen() | rpl::with_next([=](int column) {
			rfid.push_back(column);
		}, _lifetime);
		return *_chooser;
	}
	// Opens the popup as a press on the field does and lets it paint, so
	// that its boxes take presses.
	void open() {
		QTest::mouseClick(_field.get(), Qt::LeftButton);
		ASSERT_TRUE(_chooser->isVisible());
		ASSERT_TRUE(QTest::qWaitForWindowExposed(_chooser));
		(void)_chooser->grab();
	}
	void clickRow(int row) {
		const auto box = _chooser->rowCheck(row);
		QTest::mouseClick(box, Qt::LeftButton, {}, box->rect().center());
	}
	void clickFormat(int row, int position) {
		QTest::mouseClick(
			_chooser->formatButtons(row)[position],
			Qt::LeftButton);
	}
	[[nodiscard]] int checkedFormat(int row) const {
		const auto buttons = _chooser->formatButtons(row);
		for (auto i = 0; i != int(buttons.size()); ++i) {
			if (buttons[i]->isChecked()) {
				return i;
			}
		}
		return -1;
	}
	[[nodiscard]] std::vector<bool> rowsChecked() const {
		auto result = std::vector<bool>();
		for (auto row = 0; row != 4; ++row) {
			result.push_back(_chooser->rowCheck(row)->isChecked());
		}
		return result;
	}

	std::unique_ptr<Ui::DropDownController> _field;
	QPointer<SelectColumnTypes> _chooser;
	std::vector<ColumnTypeList> lists;
	std::vector<int> rfid;
	rpl::lifetime _lifetime;
};

TEST_F(SelectColumnTypesTest, EmitsTheKindsInTheirFixedOrderWhateverTheClicks) {
	const auto expected = List({ { 4, 0 }, { 9, 9 }, { 5, 1 }, { 14, 1 } });
	// Text box, barcode "UPC-E", QR "PDF417", RFID "HEX".
	const auto orders = std::vector<std::vector<int>>{
		{ 0, 1, 2, 3 },
		{ 3, 2, 1, 0 },
		{ 2, 0, 3, 1 },
	};
	for (const auto &order : orders) {
		auto &chooser = make();
		open();
		for (const auto step : order) {
			switch (step) {
			case 0: clickRow(kText); break;
			case 1: clickFormat(kBarcode, 9); break;
			case 2: clickFormat(kQr, 1); break;
			case 3: clickFormat(kRfid, 1); break;
			}
		}
		ASSERT_EQ(lists.size(), 4u);
		EXPECT_EQ(lists.back(), expected);
		EXPECT_EQ(rowsChecked(), std::vector<bool>(4, true));
		EXPECT_EQ(rfid, std::vector<int>{ 3 });
		lists.clear();
		rfid.clear();
		delete &chooser;
	}
}

TEST_F(SelectColumnTypesTest, ARowTakesItsFirstFormatAndAFormatSwitchEmitsOnce) {
	make();
	open();
	clickRow(kBarcode);
	EXPECT_EQ(lists, std::vector<ColumnTypeList>{ List({ { 9, 0 } }) });
	EXPECT_EQ(checkedFormat(kBarcode), 0);

	clickFormat(kBarcode, 4);
	EXPECT_EQ(
		lists,
		(std::vector<ColumnTypeList>{
			List({ { 9, 0 } }),
			List({ { 9, 4 } }) }));
	EXPECT_TRUE(_chooser->rowCheck(kBarcode)->isChecked());

	clickFormat(kBarcode, 4);
	EXPECT_EQ(lists.size(), 2u);
	EXPECT_EQ(checkedFormat(kBarcode), 4);

	// Switching the row off clears its format and reports the empty list.
	clickRow(kBarcode);
	EXPECT_EQ(lists.back(), ColumnTypeList());
	EXPECT_EQ(checkedFormat(kBarcode), -1);

	// RFID through its box: two reports of the column before the list.
	clickRow(kRfid);
	EXPECT_EQ(rfid, (std::vector<int>{ 3, 3 }));
	EXPECT_EQ(lists.back(), List({ { 14, 0 } }));
	EXPECT_TRUE(_chooser->rfidTip()->isVisible());
	EXPECT_EQ(_chooser->size(), st::defaultExcelSelectColumnTypeStyle.sizeWithRfidWarning);
	clickRow(kRfid);
	EXPECT_EQ(lists.back(), ColumnTypeList());
	EXPECT_FALSE(_chooser->rfidTip()->isVisible());
	EXPECT_EQ(_chooser->size(), QSize(340, 493));
}

TEST_F(SelectColumnTypesTest, ShowsAListWithoutReportingIt) {
	struct Case {
		const char *name;
		ColumnTypeList list;
		std::vector<bool> rows;
		std::vector<int> formats; // barcode, QR, RFID
		bool tip = false;
	};
	auto several = ColumnTypeList{ {
		{ Core::Rfid, 1 },
		{ Core::GraphicsType(77), 3 },
		{ Core::Text, 0 },
		{ Core::BarCode, 3 },
	} };
	const auto cases = std::vector<Case>{
		{ "empty", {}, { false, false, false, false }, { -1, -1, -1 } },
		{ "rfid hex", List({ { 14, 1 } }),
		  { false, false, false, true }, { -1, -1, 1 }, true },
		{ "barcode past the end", List({ { 9, 14 } }),
		  { false, true, false, false }, { 0, -1, -1 } },
		{ "barcode negative", List({ { 9, -1 } }),
		  { false, true, false, false }, { 0, -1, -1 } },
		{ "qr past the end", List({ { 5, 7 } }),
		  { false, false, true, false }, { -1, 0, -1 } },
		{ "any order, unknown kinds", List({ { 14, 0 }, { 50, 2 }, { 5, 2 }, { 4, 0 }, { -3, 1 } }),
		  { true, false, true, true }, { -1, 2, 0 }, true },
		{ "several entries in one map", several,
		  { true, true, false, true }, { 3, -1, 1 }, true },
	};
	auto &chooser = make();
	open();
	for (const auto &entry : cases) {
		SCOPED_TRACE(entry.name);
		// Something shown before, so that clearing is seen too.
		chooser.setColumnTypeList(List({ { 4, 0 }, { 9, 5 }, { 5, 2 } }));
		rfid.clear();
		chooser.setColumnTypeList(entry.list);
		EXPECT_EQ(rowsChecked(), entry.rows);
		EXPECT_EQ(checkedFormat(kBarcode), entry.formats[0]);
		EXPECT_EQ(checkedFormat(kQr), entry.formats[1]);
		EXPECT_EQ(checkedFormat(kRfid), entry.formats[2]);
		EXPECT_EQ(chooser.rfidTip()->isVisible(), entry.tip);
		if (entry.tip) {
			EXPECT_GE(rfid.size(), 2u);
			EXPECT_EQ(rfid.front(), 3);
		} else {
			EXPECT_TRUE(rfid.empty());
		}
	}
	EXPECT_TRUE(lists.empty());
}

TEST_F(SelectColumnTypesTest, ClosingTheNoticeIsRememberedForGood) {
	const auto &st = st::defaultExcelSelectColumnTypeStyle;
	auto &chooser = make();
	open();
	chooser.setColumnTypeList(List({ { 14, 1 } }));
	ASSERT_TRUE(chooser.rfidTip()->isVisible());
	EXPECT_EQ(chooser.size(), st.sizeWithRfidWarning);
	Tests::CheckWidgetShot(
		chooser,
		"select_column_types_rfid_notice",
		st.sizeWithRfidWarning,
		{
			{ chooser.rowLabel(kRfid)->text(), "RFID",
			  st.rfidLabel.textFg->color,
			  chooser.rowLabel(kRfid)->geometry() },
			{ chooser.rowLabel(kBarcode)->text(), "Barcode",
			  st.barcodeLabel.textFg->color,
			  chooser.rowLabel(kBarcode)->geometry() },
		});
	EXPECT_FALSE(_application.settings().rfidColumnChecked.current());

	QTest::mouseClick(chooser.rfidTipClose(), Qt::LeftButton);
	EXPECT_FALSE(chooser.rfidTip()->isVisible());
	EXPECT_EQ(chooser.size(), st.size);
	EXPECT_TRUE(_application.settings().rfidColumnChecked.current());
	EXPECT_TRUE(_application.readSavedSettings()->rfidColumnChecked.current());

	// Neither this chooser nor a new one shows it or grows for it again.
	chooser.setColumnTypeList({});
	chooser.setColumnTypeList(List({ { 14, 0 } }));
	EXPECT_FALSE(chooser.rfidTip()->isVisible());
	EXPECT_EQ(chooser.size(), st.size);
	delete &chooser;
	auto &next = make();
	open();
	clickRow(kRfid);
	EXPECT_EQ(lists.back(), List({ { 14, 0 } }));
	EXPECT_FALSE(next.rfidTip()->isVisible());
	EXPECT_EQ(next.size(), st.size);
}

TEST_F(SelectColumnTypesTest, WithoutRfidTheRowIsGoneAndThePopupSmaller) {
	const auto &st = st::defaultExcelSelectColumnTypeStyle;
	EXPECT_EQ(st.size, QSize(340, 493));
	EXPECT_EQ(st.sizeWithoutRfid, QSize(340, 412));
	auto &chooser = make(false);
	open();
	EXPECT_EQ(chooser.size(), QSize(340, 412));
	EXPECT_FALSE(chooser.rowCheck(kRfid)->isVisible());
	EXPECT_FALSE(chooser.rowLabel(kRfid)->isVisible());
	EXPECT_FALSE(chooser.formatButtons(kRfid).front()->isVisible());
	EXPECT_TRUE(chooser.formatButtons(kQr).front()->isVisible());
	// A list with RFID keeps the popup at its size and shows no notice.
	chooser.setColumnTypeList(List({ { 14, 1 } }));
	EXPECT_EQ(chooser.size(), QSize(340, 412));
	EXPECT_FALSE(chooser.rfidTip()->isVisible());
	chooser.setColumnTypeList(List({ { 4, 0 }, { 9, 12 } }));
	Tests::CheckWidgetShot(
		chooser,
		"select_column_types_without_rfid",
		QSize(340, 412),
		{
			{ chooser.rowLabel(kText)->text(), "Text",
			  st.textLabel.textFg->color,
			  chooser.rowLabel(kText)->geometry() },
			{ chooser.rowLabel(kQr)->text(), "QR code",
			  st.qrCodeLabel.textFg->color,
			  chooser.rowLabel(kQr)->geometry() },
		});
}

TEST_F(SelectColumnTypesTest, PressesOutsideMovesAndLabelPresses) {
	auto &chooser = make();
	const auto named = new QWidget(window());
	named->setObjectName("outsideNamed");
	named->setGeometry(800, 600, 100, 50);
	named->show();
	// A button takes the press itself, so that it goes to no named parent.
	const auto unnamed = new QPushButton(window());
	unnamed->setGeometry(800, 500, 100, 50);
	unnamed->show();
	open();
	ASSERT_FALSE(chooser.geometry().intersects(
		QRect(named->mapToGlobal(QPoint()), named->size())));

	// A press on a row's label toggles the row.
	const auto label = chooser.rowLabel(kText);
	QTest::mouseClick(label, Qt::LeftButton, {}, label->rect().center());
	EXPECT_EQ(lists, std::vector<ColumnTypeList>{ List({ { 4, 0 } }) });
	const auto qr = chooser.rowLabel(kQr);
	QTest::mouseClick(qr, Qt::LeftButton, {}, qr->rect().center());
	EXPECT_EQ(lists.back(), List({ { 4, 0 }, { 5, 0 } }));

	QTest::mousePress(unnamed, Qt::LeftButton);
	QTest::mouseRelease(unnamed, Qt::LeftButton);
	EXPECT_TRUE(chooser.isVisible());
	QTest::mousePress(named, Qt::LeftButton);
	QTest::mouseRelease(named, Qt::LeftButton);
	EXPECT_FALSE(chooser.isVisible());
	EXPECT_FALSE(_field->isPopupShown());

	open();
	EXPECT_TRUE(chooser.isVisible());
	window()->move(window()->pos() + QPoint(30, 20));
	EXPECT_TRUE(Tests::SpinUntil([&] { return !chooser.isVisible(); }));
	EXPECT_FALSE(_field->isPopupShown());
}

} // namespace

// Every format's name is whole on its button: "Interleaved 2 of 5", the
// last of its line, takes the free cell beside it; a cut name would be
// whole in its tip.
TEST_F(SelectColumnTypesTest, EveryFormatNameIsWholeOnItsButton) {
	make();
	open();
	for (const auto row : { kBarcode, kQr, kRfid }) {
		const auto buttons = _chooser->formatButtons(row);
		for (auto i = 0; i != int(buttons.size()); ++i) {
			const auto button = buttons[i];
			EXPECT_LE(button->textWidth(), button->width())
				<< button->text().toStdString();
			EXPECT_TRUE(button->toolTip().isEmpty())
				<< button->text().toStdString();
			if (i + 1 < int(buttons.size())) {
				EXPECT_LE(
					button->geometry().right(),
					buttons[i + 1]->x() + (buttons[i + 1]->y() > button->y()
						? button->parentWidget()->width()
						: 0)) << button->text().toStdString();
			}
		}
		EXPECT_LE(
			buttons.back()->geometry().right(),
			buttons.back()->parentWidget()->width());
	}
	Ui::CheckableButton narrow("Interleaved 2 of 5", window(), st::codeTypeButton);
	narrow.resize(40, 28);
	narrow.show();
	EXPECT_EQ(narrow.toolTip(), "Interleaved 2 of 5");
	narrow.resize(400, 28);
	EXPECT_TRUE(narrow.toolTip().isEmpty());
}
