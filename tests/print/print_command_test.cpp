/*
 * Runs the print command and the automatic check of the loaded stock end to end, with simulated
 * printers, a label table in the shared database and a fake catalogue server. A test plugs a
 * printer with a stock name, opens documents whose stock is "Shelf" or a cable label, then prints
 * or calls for a check and answers the prompt that comes. The outcome is read from the top layer,
 * the toast, the stock of the tabs and the request log. Order matters: plugging waits for its own
 * catalogue request, so stocks are put in the table after it. Several cases work inside nested
 * event loops, where a tab closes or a newer check starts before the first is over.
 */
#include "Database/global.h"
#include "Database/sql_layer.h"
#include "Dialog/confirm.h"
#include "Dialog/dialog_layer_widget.h"
#include "Dialog/label_library.h"
#include "Dialog/label_list_task.h"
#include "Dialog/loading.h"
#include "Dialog/print_preview.h"
#include "Dialog/switch_label.h"
#include "Dialog/tip_box.h"
#include "Graphics/items/item_rfid.h"
#include "Graphics/widgets/Scene/scene.h"
#include "Graphics/widgets/Template/template.h"
#include "Graphics/widgets/direct_view.h"
#include "Graphics/widgets/tab_widget.h"
#include "Graphics/widgets/view.h"
#include "MainWindow/label_check.h"
#include "MainWindow/main_widget.h"
#include "Printer/do_printing.h"
#include "ToolBar/device_state.h"
#include "ToolBar/device_view.h"
#include "ToolBar/tool_bar.h"
#include "core/core_settings.h"
#include "rpl/lifetime.h"
#include "rpl/with_next.h"
#include "core/settings.h"
#include "lang/lang_keys.h"
#include "styles/palette.h"
#include "styles/style_Dialog.h"
#include "print_dialog_fixture.h"
#include "support/fake_http_server.h"
#include "support/find_child.h"
#include "support/press_button.h"
#include "support/scoped_waits.h"
#include "support/shared_database.h"
#include "support/test_artifacts.h"
#include "support/test_files.h"
#include "Graphics/items/item_text.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/checkbox.h"
#include "ui/widgets/toast.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTimer>
#include <QtGui/QImage>
#include <QtTest/QTest>
#include <QtWidgets/QUndoStack>

#include <gtest/gtest.h>

namespace {

// What a lookup that got no answer tells the user.
[[nodiscard]] QString NeedsServer() {
	return tr::lng_check_label_needs_server(tr::now);
}

using Dialog::PrintPreview;
using Kind = Core::GraphicsType;
using Tests::FakeResponse;
using Refusal = LabelCheck::Refusal;

// An upper bound, not a delay: QTest::qWaitFor returns as soon as its condition holds, so only a
// failing wait takes the whole 10 s.
constexpr auto kWaitMs = 10000;

[[nodiscard]] QByteArray Png() {
	return Tests::Png(QSize(8, 4), Qt::darkCyan);
}

// The default type 2 is gap paper, which keeps mirror twins and RFID; type 1 is continuous paper,
// which drops both. The id may be empty, as the cases that compare stocks by name alone use it.
[[nodiscard]] Core::Label Stock(
		const QString &id,
		const QString &name,
		int labelType = 2) {
	auto result = Core::Label();
	result.labelId = id;
	result.labelName = name;
	result.width = 50.f;
	result.height = 30.f;
	result.labelType = labelType;
	result.labelSize = "50*30mm";
	return result;
}

// The printer list popups that live now.
[[nodiscard]] std::vector<ToolBar::DeviceView*> PrinterLists() {
	auto result = std::vector<ToolBar::DeviceView*>();
	// The popups are searched among all widgets of the application, so one counts whatever its
	// parent is. The pointers are a snapshot, valid only until a list is deleted.
	for (const auto widget : QApplication::allWidgets()) {
		if (const auto list = dynamic_cast<ToolBar::DeviceView*>(widget)) {
			result.push_back(list);
		}
	}
	return result;
}

// Deletes from the copied list, because each deletion changes the application's own widget list.
// The events are processed afterwards so that what the closing posted has run before the caller
// looks.
void ClosePrinterLists() {
	for (const auto list : PrinterLists()) {
		delete list;
	}
	QCoreApplication::processEvents();
}

// Adds to the print dialog suite a printer with a chosen stock and helpers for the prompts, toasts
// and catalogue requests. The top layer, the prompt and the toast are looked up anew on each call,
// since any turn of the event loop may replace or delete them.
class PrintCommandTest : public Tests::PrintDialogSuite {
protected:
	void SetUp() override {
		PrintDialogSuite::SetUp();
		// The label table is emptied so that a stock is known locally only if the running test put
		// it there; a row left by an earlier test would answer a lookup that should reach the
		// server.
		ASSERT_TRUE(Tests::SharedDatabase().deleteObjects("label"));
		// No toast showing gives a null pointer, and deleting null does nothing, so this needs no
		// check.
		delete Ui::Toast::Current();
		Dialog::SwitchLabel::isNeedCheckedAgain = false;
	}
	// Undoes the process-wide state before the base closes its window. A test that stops at an
	// ASSERT never reaches its own resets, so they are repeated here for the next test.
	void TearDown() override {
		ClosePrinterLists();
		Ui::Platform::doPrinting::isRunUpdateTask = false;
		// Loops until no block is reported, so that several blocks left behind by a stopped test
		// are all released, not just one.
		while (Global::labelCheckBlocked()) {
			Global::unblockLabelCheck();
		}
		PrintDialogSuite::TearDown();
	}

	// A printer of the suite's check-label family with `labelId` loaded.
	std::shared_ptr<Tests::SimPrinter> plug(
			const QByteArray &labelId,
			bool rfid = false,
			const QByteArray &name = "PLH01") {
		auto config = Tests::SimPrinterConfig();
		config.model = 1;
		config.labelId = labelId;
		config.rfidCapable = rfid;
		// Counted before the printer connects: the wait below needs a request beyond this number,
		// and one read after connecting could already include it and leave the wait with nothing
		// to see.
		const auto asked = detailRequests(QString::fromLatin1(labelId));
		_printer = connectPrinter(config, name);
		EXPECT_NE(_printer, nullptr);
		EXPECT_TRUE(_printer && waitLabel(labelId));
		// The label task looks the reported stock up, unless it is a "@#"
		// code, and tells the label check; that is over before the test
		// goes on.
		const auto task = Dialog::LabelListTask::getInstance();
		const auto stock = QString::fromLatin1(labelId);
		EXPECT_TRUE(QTest::qWaitFor([&] {
			return (stock.startsWith("@#") || detailRequests(stock) > asked)
				&& !task->detailRunning;
		}, 1000));
		// The request is logged when the server gets it, which may be before its answer has been
		// handled here; the extra turns let the handlers finish before the test counts requests or
		// looks for layers.
		QTest::qWait(20);
		settle();
		return _printer;
	}
	// Opens the document and waits until the lookup of its stock is over.
	Graphics::View *open(const QByteArray &document) {
		// Hides the base method of the same name. A layer that stays open makes the wait fail, so
		// a prompt the test wants must be raised after this returns, as openPrompted does.
		const auto result = PrintDialogSuite::open(document);
		EXPECT_TRUE(QTest::qWaitFor([&] {
			return topLayer() == nullptr;
		}, kWaitMs));
		return result;
	}
	void pressCtrlP() {
		// Sends the real shortcut to the window instead of calling print(), so the key binding is
		// covered as well.
		QTest::keyClick(_main->window(), Qt::Key_P, Qt::ControlModifier);
		settle();
	}
	[[nodiscard]] Dialog::Content *topContent() const {
		// Null both when no layer is open and when the layer is of another kind; callers cast the
		// result and compare it with null.
		const auto layer = dynamic_cast<Dialog::DialogLayerWidget*>(
			topLayer());
		return layer ? layer->content() : nullptr;
	}
	// `tabs` labels of the stock "Shelf" while the printer holds
	// "T50x30", a stock of the table: the check runs and its prompt shows.
	std::vector<Graphics::View*> openPrompted(int tabs) {
		auto result = std::vector<Graphics::View*>();
		// The printer comes before the table row because plug() waits for a new catalogue request
		// for "T50x30", and the name should not be known locally while it does.
		plug("T50x30");
		Global::insertOrReplaceLabel(Stock("T-1", "T50x30"));
		for (auto i = 0; i != tabs; ++i) {
			result.push_back(open(Document()));
			EXPECT_NE(result.back(), nullptr);
		}
		// The home page must be out of the way first: a check that finds it in front shows no
		// prompt and is put off to the next view shown.
		_main->showHomePage(false, false);
		_main->checkLabel();
		EXPECT_TRUE(QTest::qWaitFor([&] {
			return prompt() && prompt()->isVisible();
		}, kWaitMs));
		return result;
	}
	// The prompt's "Apply to all windows" boxes that show.
	[[nodiscard]] std::vector<Ui::CheckBox*> applyToAll() const {
		auto result = std::vector<Ui::CheckBox*>();
		const auto layer = topLayer();
		// The widget library's check box has no meta object of its own.
		for (const auto child : layer
				? layer->findChildren<QWidget*>()
				: QList<QWidget*>()) {
			const auto box = dynamic_cast<Ui::CheckBox*>(child);
			// Visibility is asked relative to the layer, so a box hidden inside the prompt is left
			// out while the state of the windows above the layer plays no part.
			if (box
				&& box->text() == "Apply to all windows"
				&& box->isVisibleTo(layer)) {
				result.push_back(box);
			}
		}
		return result;
	}
	[[nodiscard]] Dialog::SwitchLabel *prompt() const {
		return _main->labelCheck()->labelCheckDialog();
	}
	[[nodiscard]] static QString toast() {
		const auto current = Ui::Toast::Current();
		// No toast reads as an empty string, which lets tables of cases expect "no toast" with
		// QString().
		return current ? current->text() : QString();
	}
	// Catalogue requests for one label name: the opened document's own
	// stock look-up may reach the server late.
	[[nodiscard]] int detailRequests(const QString &name) const {
		const auto prefix = QString("/label/getPreciseLabel?labelName=")
			+ name;
		auto result = 0;
		for (const auto &target : _server.requests()) {
			// Matches by substring, so a name also counts requests for longer names that begin
			// with it: "T50x30" would count "T50x30-2" too. Tests therefore compare two readings
			// of the same name rather than rely on one total.
			result += target.contains(prefix) ? 1 : 0;
		}
		return result;
	}
	[[nodiscard]] static QString stockName(Graphics::View *view) {
		return view->labelScene()->labelTemplate()->label().labelName;
	}
	// Nothing reached the printer and no print dialog came.
	void expectNothingPrinted(const Tests::SimPrinter *printer) {
		// Pending events run first, so a dialog or a print that was merely queued is seen. The
		// band count is compared with zero and not with an earlier reading, so the printer must
		// not have printed before in the test.
		settle();
		EXPECT_FALSE(PrintPreview::isInitPrintView);
		if (printer) {
			EXPECT_EQ(printer->bandsReceived(), 0);
		}
	}
	// The printer plugged last. A further plug() replaces it, so a test that plugs twice keeps its
	// own shared pointer to each printer it still wants to ask.
	std::shared_ptr<Tests::SimPrinter> _printer;

	// The shown print dialog, closed again.
	[[nodiscard]] bool printDialogOpened() {
		settle();
		// Stored in the suite's own member because cancel() works on that dialog. The result is
		// taken before cancel(), which may clear the member, so reading it afterwards could report
		// false for a dialog that had opened.
		_dialog = dynamic_cast<PrintPreview*>(topContent());
		const auto result = (_dialog != nullptr);
		cancel();
		return result;
	}

};

TEST(LabelCheckRules, StockNamesCompare) {
	struct Case {
		const char *a;
		const char *b;
		bool same;
	};
	const Case cases[] = {
		{ "T50x30", "T50x30", true },
		{ "t50", "T50x30-2", true },           // a prefix, any case
		{ "", "", true },                      // equal
		{ "", "T50", false },                  // empty is no prefix
		{ "Roll（40）", "Roll(40)", true },    // full-width brackets
		{ "W40/A", "W40/B", true },            // equal before the "/"
		{ "W40/A", "X40/A", false },
		{ "Tag(12)", "Tag(99)", true },        // digits: the text before
		{ "Tag(red)", "Tag(blue)", false },    // words: up to the ")"
		{ "Tag(red) 1", "Tag(red) 2", true },
		{ "Tag()", "Tag", true },
		{ "Ab", "Cd", false },
	};
	for (const auto &c : cases) {
		// The trace carries both names, as "T50x30 / T50x30", so that a failure inside the loop
		// tells which pair it was.
		SCOPED_TRACE(std::string(c.a) + " / " + c.b);
		EXPECT_EQ(
			Dialog::LabelListTask::labelCompartRule(c.a, c.b),
			c.same);
	}
}

TEST(LabelCheckRules, ModelsThatCompareStock) {
	for (auto model = 0; model != 22; ++model) {
		SCOPED_TRACE(model);
		// Of the models 0 to 21 nine are skipped: 4, the five from 10 to 14 and the three from 16
		// to 18. Model 15 lies between the two ranges and does take part.
		const auto skips = (model == 4)
			|| (model >= 10 && model <= 14)
			|| (model >= 16 && model <= 18);
		EXPECT_EQ(LabelCheck::TakesPartInStockCheck(model, "PLH01"), !skips);
	}
	// The name can override the model: 4 is skipped above, but with the name "PLHA1" it is treated
	// as 19, which takes part. "PLA" leaves 4 as it is, and model 5 is not changed by the name.
	EXPECT_TRUE(LabelCheck::TakesPartInStockCheck(4, "PLHA1"));
	EXPECT_EQ(LabelCheck::StockCheckModel(4, "PLHA1"), 19);
	EXPECT_EQ(LabelCheck::StockCheckModel(4, "PLA"), 4);
	EXPECT_EQ(LabelCheck::StockCheckModel(5, "PLHA1"), 5);
	// A model beyond the listed ones, even with an empty name, takes part: the exceptions are
	// listed, not the participants.
	EXPECT_TRUE(LabelCheck::TakesPartInStockCheck(99, QByteArray()));
}

TEST(LabelCheckRules, RefusalsComeInOrder) {
	auto state = PrinterState();
	state.connected = true;
	state.name = "PLH01";
	auto document = LabelCheck::Document();
	document.open = true;
	EXPECT_EQ(LabelCheck::PrintRefusal(state, document), Refusal::None);

	// Each step adds a reason and keeps the earlier ones, so the answer shows the priority and not
	// just the reason: printing gives Printing, printing with updating gives Updating, and losing
	// the connection on top of both gives NoPrinter.
	auto printing = state;
	printing.printing = true;
	EXPECT_EQ(LabelCheck::PrintRefusal(printing, document), Refusal::Printing);
	printing.updating = true;
	EXPECT_EQ(LabelCheck::PrintRefusal(printing, document), Refusal::Updating);
	printing.connected = false;
	EXPECT_EQ(LabelCheck::PrintRefusal(printing, document), Refusal::NoPrinter);

	// Both RFID reasons hold at once here. A printer that can't write RFID is reported first, and
	// the bad content is named only when the printer could have written it.
	auto rfid = document;
	rfid.hasRfid = true;
	rfid.rfidInvalid = true;
	EXPECT_EQ(
		LabelCheck::PrintRefusal(state, rfid),
		Refusal::RfidUnsupported);
	auto capable = state;
	// With this status word the same document goes from RfidUnsupported to RfidInvalid: the
	// support is read from the printer's status, not from its model or name, which stay as they
	// were.
	capable.status.setStatusWord(1u << 22);
	EXPECT_EQ(LabelCheck::PrintRefusal(capable, rfid), Refusal::RfidInvalid);
	rfid.rfidInvalid = false;
	EXPECT_EQ(LabelCheck::PrintRefusal(capable, rfid), Refusal::None);
	EXPECT_EQ(LabelCheck::PrintRefusal(state, {}), Refusal::NoTab);
}

TEST_F(PrintCommandTest, NoPrinterOpensOnlyThePrinterList) {
	ASSERT_EQ(PrinterLists().size(), 0U);
	_main->print();
	EXPECT_EQ(PrinterLists().size(), 1U);
	EXPECT_TRUE(_main->labelCheck()->deviceListOpen());
	// Open already: nothing more.
	_main->print();
	EXPECT_EQ(PrinterLists().size(), 1U);
	ClosePrinterLists();
	// The flag follows the life of the popup: once the list is deleted it reads as closed, and the
	// next print command can open a new one.
	EXPECT_FALSE(_main->labelCheck()->deviceListOpen());

	// The same refusal with a tab open and through the shortcut: the missing printer is answered
	// by the list alone, with no layer above the document.
	const auto view = open(Document());
	ASSERT_NE(view, nullptr);
	pressCtrlP();
	EXPECT_EQ(PrinterLists().size(), 1U);
	EXPECT_EQ(topLayer(), nullptr);
	expectNothingPrinted(nullptr);
}

// Each row plugs a printer, opens a fresh tab, presses Ctrl+P once and closes the tab again. A row
// with a button expects a confirmation, one with a toast expects only that, and "updating" expects
// neither: the command is dropped without a word.
TEST_F(PrintCommandTest, RefusalsLeaveThePrinterIdle) {
	struct Case {
		const char *name;
		QByteArray labelId;
		bool rfidCapable = false;
		int rfid = 0; // 0 none, 1 valid, 2 invalid
		bool updating = false;
		QString button; // of the confirmation shown
		QString toast;
	};
	const Case cases[] = {
		{ "unknown", "unknown99", false, 0, false, "OK", QString() },
		{ "hash", "@#17", false, 0, false, "OK", QString() },
		{ "updating", "Shelf", false, 0, true, QString(), QString() },
		{ "no RFID", "Shelf", false, 1, false, "Delete RFID", QString() },
		{ "bad RFID", "Shelf", true, 2, false, QString(),
			"RFID Format Error!" },
	};
	for (const auto &c : cases) {
		SCOPED_TRACE(c.name);
		const auto printer = plug(c.labelId, c.rfidCapable);
		ASSERT_NE(printer, nullptr);
		const auto view = open(Document());
		ASSERT_NE(view, nullptr);
		if (c.rfid) {
			view->labelScene()->addByType(Kind::Rfid, QPointF(0, 0));
			const auto rfid = view->labelScene()->getRfidItem();
			ASSERT_NE(rfid, nullptr);
			rfid->setCodeFormat(0);
			// Under the same format "Tag 7" passes, and "A\tB", with a tab character inside, is
			// the content the check rejects.
			rfid->setText(c.rfid == 1 ? "Tag 7" : "A\tB");
		}
		// Set only around the key press: it is a static flag, and left on it would make the rows
		// after this one be refused for updating as well.
		Ui::Platform::doPrinting::isRunUpdateTask = c.updating;
		delete Ui::Toast::Current();
		// Read after the element was added, so the adding is already counted and the "Delete RFID"
		// answer must show as exactly one step more.
		const auto undo = view->undoStack()->count();
		pressCtrlP();
		Ui::Platform::doPrinting::isRunUpdateTask = false;

		EXPECT_EQ(toast(), c.toast);
		const auto confirm = dynamic_cast<Dialog::Confirm*>(topContent());
		EXPECT_EQ(confirm != nullptr, !c.button.isEmpty());
		if (confirm) {
			Tests::CheckWidgetShot(
				*topLayer(),
				QString("print_refusal_%1").arg(c.name).replace(' ', '_'),
				topLayer()->size());
			Tests::PressButton(*topLayer(), c.button);
			EXPECT_TRUE(QTest::qWaitFor([&] {
				return topLayer() == nullptr;
			}, kWaitMs));
		}
		if (c.rfid == 1) {
			// The deletion is one undo step and opens nothing.
			EXPECT_EQ(view->labelScene()->getRfidItem(), nullptr);
			EXPECT_EQ(view->undoStack()->count(), undo + 1);
		}
		expectNothingPrinted(printer.get());
		// Closing the tab leaves the next row with its own document as the only one, without the
		// RFID element of this row.
		_tabs->removeTabWithView(view);
	}
}

TEST_F(PrintCommandTest, BusyPrinterShowsAToast) {
	const auto view = open(Document());
	ASSERT_NE(view, nullptr);
	auto seams = LabelCheck::DefaultSeams();
	// The check reads the printer through this function, so a busy printer can be reported without
	// running a real job. The other seams keep their defaults.
	seams.printer = [] {
		auto state = PrinterState();
		state.connected = true;
		state.name = "PLH01";
		state.printing = true;
		return state;
	};
	// A check of its own, apart from the one the main widget holds: its generation counter starts
	// and moves independently of _main->labelCheck().
	auto check = LabelCheck(_main, seams);
	check.print();
	EXPECT_EQ(toast(), "Printing");
	EXPECT_EQ(Ui::Toast::Current()->iconType(), Ui::Toast::Warning);
	// Neither the automatic check runs meanwhile.
	const auto generation = check.labelCheckGeneration();
	check.checkLabel();
	EXPECT_EQ(check.labelCheckGeneration(), generation);
	expectNothingPrinted(nullptr);
}

TEST_F(PrintCommandTest, MatchingStockOpensTheDialog) {
	// "Shelf" is a prefix of the loaded name, in any case; a code naming
	// no label on a printer outside the check family compares nothing.
	for (const auto &[labelId, name] : {
			// "unknown5" passes here because the printer is "PLN01"; a name of the same form on
			// "PLH01" is refused with a confirmation in RefusalsLeaveThePrinterIdle.
			std::pair<QByteArray, QByteArray>{ "Shelf-2", "PLH01" },
			std::pair<QByteArray, QByteArray>{ "SHELF", "PLN01" },
			std::pair<QByteArray, QByteArray>{ "unknown5", "PLN01" } }) {
		SCOPED_TRACE(labelId.toStdString());
		const auto printer = plug(labelId, false, name);
		ASSERT_NE(printer, nullptr);
		const auto view = open(Document());
		ASSERT_NE(view, nullptr);
		pressCtrlP();
		EXPECT_TRUE(printDialogOpened());
		_tabs->removeTabWithView(view);
	}
}

// Follows one document through both answers: "Continue printing" opens the dialog and leaves the
// stock "Shelf", while "Switch" changes the stock and opens no dialog, so the user prints again.
TEST_F(PrintCommandTest, MismatchOffersSwitchOrContinue) {
	const auto printer = plug("T50x30");
	ASSERT_NE(printer, nullptr);
	const auto view = open(Document());
	ASSERT_NE(view, nullptr);

	// The tool bar's print button gives the same command.
	_main->activeToolBar()->printButton()->clicked({}, Qt::LeftButton);
	settle();
	auto box = tipBox();
	ASSERT_NE(box, nullptr);
	EXPECT_EQ(box->option().text,
		"Printer labels don't match selection. Switch labels before printing.");
	EXPECT_EQ(box->option().okText, "Switch");
	EXPECT_EQ(box->option().cancelText, "Continue printing");
	Tests::CheckWidgetShot(*box, "print_stock_mismatch", box->size());
	Tests::PressButton(*box, "Continue printing");
	EXPECT_TRUE(printDialogOpened());
	EXPECT_EQ(stockName(view), "Shelf");

	// A stock of the table switches without the network.
	Global::insertOrReplaceLabel(Stock("T-1", "T50x30"));
	// The count before the switch. It must be the same afterwards, which shows that the row just
	// put in the table was used and the catalogue was not asked.
	const auto requests = detailRequests("T50x30");
	pressCtrlP();
	box = tipBox();
	ASSERT_NE(box, nullptr);
	Tests::PressButton(*box, "Switch");
	settle();
	EXPECT_EQ(stockName(view), "T50x30");
	EXPECT_EQ(detailRequests("T50x30"), requests);
	EXPECT_FALSE(PrintPreview::isInitPrintView);

	// Now they match: the dialog opens at once.
	pressCtrlP();
	EXPECT_TRUE(printDialogOpened());
	expectNothingPrinted(printer.get());

	// "@#" from a printer outside the check family is a name to compare.
	const auto other = plug("@#77", false, "PLN01");
	ASSERT_NE(other, nullptr);
	pressCtrlP();
	ASSERT_NE(tipBox(), nullptr);
	Tests::PressButton(*tipBox(), "Continue printing");
	EXPECT_TRUE(printDialogOpened());
	expectNothingPrinted(other.get());
}

TEST_F(PrintCommandTest, SwitchFetchesAnUnknownStock) {
	const auto printer = plug("R40");
	ASSERT_NE(printer, nullptr);
	const auto view = open(Document());
	ASSERT_NE(view, nullptr);
	const auto folder = _application.settings().labelFolder.current();
	// Builds the catalogue's answer for "R40". The sizes are sent as strings, and the preview
	// address points back at the fake server, so one test controls both steps of the switch.
	const auto detail = [&](const QString &file, int type = 2) {
		return FakeResponse::Reply(json11::Json::object{
			{ "labelId", "R-40" },
			{ "labelName", "R40" },
			{ "labelType", type },
			{ "width", "60" },
			{ "height", "25" },
			{ "previewUrl", _server.url("/files/" + file).toStdString() },
		});
	};
	auto missing = FakeResponse::Ok("gone");
	missing.status = 404;
	struct Case {
		const char *name;
		FakeResponse detail;
		QString file;
		FakeResponse preview;
		QString toast;
	};
	// The rows fail at successive steps: the request itself, the content of its answer, then the
	// preview. The first two steps end in "Abnormal label" or the notice about the server, the
	// last in "Switch failed".
	const Case cases[] = {
		{ "detail", FakeResponse::Code(500), "a.png", FakeResponse::Ok(Png()),
			"Abnormal label" },
		{ "unanswered", FakeResponse::Drop(), "a.png", FakeResponse::Ok(Png()),
			NeedsServer() },
		{ "no name", FakeResponse::Reply(json11::Json::object{
			{ "labelName", "" }, { "width", "50" } }), "b.png",
			FakeResponse::Ok(Png()), "Abnormal label" },
		{ "absurd", FakeResponse::Reply(json11::Json::object{
			{ "labelName", "R40" }, { "width", "1e30" },
			{ "labelType", 7 } }), "c.png", FakeResponse::Ok(Png()),
			"Abnormal label" },
		{ "preview", detail("d.png"), "d.png", missing, "Switch failed" },
		{ "dots", detail(".."), "..", FakeResponse::Ok(Png()),
			"Switch failed" },
	};
	for (const auto &c : cases) {
		SCOPED_TRACE(c.name);
		// The wait below ends at the first non-empty toast, so one left from the previous row
		// would end it at once and be compared with this row's text.
		delete Ui::Toast::Current();
		_server.route("/label/getPreciseLabel", c.detail);
		_server.route("/files/" + c.file, c.preview);
		pressCtrlP();
		const auto box = tipBox();
		ASSERT_NE(box, nullptr);
		Tests::PressButton(*box, "Switch");
		ASSERT_TRUE(QTest::qWaitFor([&] {
			return !toast().isEmpty();
		}, kWaitMs));
		EXPECT_EQ(toast(), c.toast);
		EXPECT_EQ(Ui::Toast::Current()->iconType(), Ui::Toast::Failure);
		// The mark must be down after a failure too: while it is up the automatic check doesn't
		// run, so a mark left standing would keep it out for good.
		EXPECT_FALSE(_main->labelCheck()->labelDownloading());
		EXPECT_TRUE(QTest::qWaitFor([&] {
			return topLayer() == nullptr;
		}, kWaitMs));
		// A failed switch leaves nothing half done: the document keeps its stock, the table gets
		// no row and the label folder no file.
		EXPECT_EQ(stockName(view), "Shelf");
		EXPECT_FALSE(Global::findLabelById("R-40").has_value());
		EXPECT_TRUE(QDir(folder).entryList(QDir::Files).isEmpty());
	}

	// Continuous paper from the catalogue is 40 mm wide.
	_server.route("/label/getPreciseLabel", detail("r40.png", 1));
	_server.route("/files/r40.png", FakeResponse::Ok(Png()));
	pressCtrlP();
	const auto box = tipBox();
	ASSERT_NE(box, nullptr);
	Tests::PressButton(*box, "Switch");
	ASSERT_TRUE(QTest::qWaitFor([&] {
		return stockName(view) == "R40";
	}, kWaitMs));
	EXPECT_FALSE(_main->labelCheck()->labelDownloading());
	const auto stored = Global::findLabelById("R-40");
	ASSERT_TRUE(stored.has_value());
	// The answer said 60, but type 1 makes it 40, both in the table and in the open document, so
	// the two never disagree about the width.
	EXPECT_EQ(stored->width, 40.f);
	EXPECT_EQ(stored->previewLocalPath, folder + "r40.png");
	EXPECT_EQ(view->labelScene()->labelTemplate()->label().width, 40.f);
	const auto request = _server.last("/label/getPreciseLabel");
	ASSERT_NE(request, nullptr);
	EXPECT_FALSE(request->query.contains("machineType"));
	expectNothingPrinted(printer.get());
}

TEST_F(PrintCommandTest, TabClosedDuringThePreviewDownload) {
	ASSERT_NE(plug("R40"), nullptr);
	// A guarded pointer, because the tab is destroyed during the download and the test then has to
	// see that the view is gone.
	const auto view = QPointer<Graphics::View>(open(Document()));
	ASSERT_NE(view, nullptr);
	_server.route("/label/getPreciseLabel", FakeResponse::Reply(
		json11::Json::object{
			{ "labelId", "R-41" },
			{ "labelName", "R40" },
			{ "labelType", 2 },
			{ "width", "60" },
			{ "height", "25" },
			{ "previewUrl", _server.url("/files/r41.png").toStdString() },
		}));
	auto slow = FakeResponse::Ok(Png());
	// The answer takes 300 ms and the timer below fires at 100 ms, so the tab closes while the
	// preview is still on its way.
	slow.delayMs = 300;
	_server.route("/files/r41.png", slow);
	pressCtrlP();
	ASSERT_NE(tipBox(), nullptr);

	// Inside the download's wait: no check runs, and the tab goes.
	auto fired = false;
	// Armed before the button is pressed, because the press may not return until the download's
	// own event loop has ended; code placed after it would run too late.
	QTimer::singleShot(100, _main, [&] {
		fired = true;
		EXPECT_TRUE(_main->labelCheck()->labelDownloading());
		const auto generation = _main->labelCheck()->labelCheckGeneration();
		_main->checkLabel();
		EXPECT_EQ(_main->labelCheck()->labelCheckGeneration(), generation);
		_tabs->removeTabWithView(view);
	});
	Tests::PressButton(*tipBox(), "Switch");
	ASSERT_TRUE(QTest::qWaitFor([&] {
		return fired && !_main->labelCheck()->labelDownloading();
	}, kWaitMs));
	settle();
	EXPECT_FALSE(view);
	EXPECT_EQ(_tabs->count(), 0);
	// The downloaded stock is still put in the table though the view that asked for it is gone:
	// the row doesn't depend on the tab.
	EXPECT_TRUE(Global::findLabelById("R-41").has_value());
	EXPECT_TRUE(QTest::qWaitFor([&] { return !topLayer(); }, kWaitMs));
	expectNothingPrinted(_printer.get());
}

TEST_F(PrintCommandTest, CheckOffersTheLoadedStock) {
	auto waits = Tests::ScopedWaits(50);
	const auto view = openPrompted(1).front();
	ASSERT_NE(prompt(), nullptr);
	const auto printer = _printer;
	const auto shown = QPointer<Dialog::SwitchLabel>(prompt());
	EXPECT_EQ(shown->option().title,
		"T50x30 labels detected in printer! Switch to this label type?");
	// With a single tab there is nothing else to apply the stock to, so the box is not offered;
	// PromptWithTwoTabsAppliesToAll covers the other case.
	EXPECT_FALSE(shown->option().showApplyAll);
	EXPECT_TRUE(applyToAll().empty());
	EXPECT_EQ(_main->labelCheck()->labelCheckView(), view);
	EXPECT_EQ(_main->labelCheck()->labelCheckName(), "T50x30");
	const auto ink = st::color101->color;
	Tests::CheckWidgetShot(*topLayer(), "label_check_prompt",
		topLayer()->size(), {
			{ shown->option().title,
				"T50x30 labels detected in printer! Switch to this label type?",
				ink,
				shown->geometry() },
		});

	// A second notice for the same tab and stock changes nothing.
	const auto generation = _main->labelCheck()->labelCheckGeneration();
	_main->checkLabel();
	settle();
	EXPECT_EQ(_main->labelCheck()->labelCheckGeneration(), generation);
	EXPECT_EQ(prompt(), shown.data());
	EXPECT_TRUE(shown->isEnabled());

	Tests::PressButton(*topLayer(), "Switch");
	settle();
	EXPECT_EQ(stockName(view), "T50x30");
	// Waited for, because the view may report the change as unsaved only some turns after the
	// stock itself has changed.
	EXPECT_TRUE(QTest::qWaitFor([&] {
		return !view->isSaved();
	}, kWaitMs));
	expectNothingPrinted(printer.get());
}

TEST_F(PrintCommandTest, CheckStaysOutWhileBlockedOrAway) {
	auto waits = Tests::ScopedWaits(50);
	const auto printer = plug("T50x30");
	ASSERT_NE(printer, nullptr);
	Global::insertOrReplaceLabel(Stock("T-1", "T50x30"));
	const auto view = open(Document());
	ASSERT_NE(view, nullptr);
	_main->showHomePage(false, false);

	// A stock chooser is open: no prompt.
	Global::blockLabelCheck();
	_main->checkLabel();
	// A prompt that must not come can only be checked by giving it time to come; without this wait
	// the next line would pass before a wrong prompt could show.
	QTest::qWait(100);
	EXPECT_EQ(prompt(), nullptr);
	EXPECT_EQ(topLayer(), nullptr);
	Global::unblockLabelCheck();

	// The home page in front puts the check off to the next view shown.
	_main->showHomePage(true, false);
	_main->checkLabel();
	EXPECT_TRUE(QTest::qWaitFor([&] {
		return Dialog::SwitchLabel::isNeedCheckedAgain;
	}, kWaitMs));
	EXPECT_EQ(prompt(), nullptr);
	_main->showHomePage(false, false);

	// With the printer list open the decision waits 1100 ms.
	_main->activeToolBar()->deviceState()->viewDevices(false);
	ASSERT_EQ(PrinterLists().size(), 1U);
	// Forgets the waits recorded so far, so that the count below holds only those of the next
	// check.
	waits.clear();
	_main->checkLabel();
	EXPECT_EQ(waits.count(1100), 1);
	EXPECT_TRUE(QTest::qWaitFor([&] { return prompt() != nullptr; }, kWaitMs));
	EXPECT_FALSE(Dialog::SwitchLabel::isNeedCheckedAgain);
	// The list and the prompt are both closed before the next part, which expects no layer at all
	// and would otherwise find this one.
	ClosePrinterLists();
	_main->closeLabelCheckDialog();
	EXPECT_TRUE(QTest::qWaitFor([&] { return !topLayer(); }, kWaitMs));
	expectNothingPrinted(printer.get());

	// Names that say no label was recognised give nothing.
	for (const auto code : { "unknown3", "@#12" }) {
		SCOPED_TRACE(code);
		ASSERT_NE(plug(code), nullptr);
		_main->checkLabel();
		QTest::qWait(50);
		EXPECT_EQ(prompt(), nullptr);
		EXPECT_EQ(topLayer(), nullptr);
	}
}

TEST_F(PrintCommandTest, PromptWithTwoTabsAppliesToAll) {
	auto waits = Tests::ScopedWaits(50);
	const auto views = openPrompted(2);
	ASSERT_NE(prompt(), nullptr);
	const auto printer = _printer;
	const auto first = views[0];
	const auto second = views[1];
	EXPECT_TRUE(prompt()->option().showApplyAll);
	const auto boxes = applyToAll();
	ASSERT_EQ(boxes.size(), 1u);
	Tests::CheckWidgetShot(*topLayer(), "label_check_prompt_two_tabs",
		topLayer()->size());
	// Ticked before "Switch". The prompt is for the second tab, the one opened last, so it is the
	// box that carries the stock to the first.
	boxes[0]->setChecked(true);
	Tests::PressButton(*topLayer(), "Switch");
	settle();
	EXPECT_EQ(stockName(first), "T50x30");
	EXPECT_EQ(stockName(second), "T50x30");
	expectNothingPrinted(printer.get());
}

TEST_F(PrintCommandTest, AnswerAfterTheTabClosedChecksAgain) {
	auto waits = Tests::ScopedWaits(50);
	const auto views = openPrompted(2);
	ASSERT_NE(prompt(), nullptr);
	const auto printer = _printer;
	const auto first = views[0];
	const auto second = views[1];
	EXPECT_EQ(_main->labelCheck()->labelCheckView(), second);
	// The prompt was raised for the second tab and stays open when that tab goes, so its answer
	// now belongs to a view that no longer exists.
	_tabs->removeTabWithView(second);
	settle();
	ASSERT_EQ(_tabs->currentView(), first);

	Tests::PressButton(*topLayer(), "Switch");
	ASSERT_TRUE(QTest::qWaitFor([&] {
		return prompt()
			&& prompt()->isVisible()
			&& _main->labelCheck()->labelCheckView() == first;
	}, kWaitMs));
	// "Switch" must not fall on whichever tab is current: the first keeps "Shelf" and gets a
	// question of its own, now without the box, since one tab is left.
	EXPECT_EQ(stockName(first), "Shelf");
	EXPECT_FALSE(prompt()->option().showApplyAll);

	// The label library's switch mode reaches the same switch.
	auto option = Dialog::LabelLibrary::Option();
	option.closeShown = true;
	option.switchMode = true;
	auto library = object_ptr<Dialog::LabelLibrary>(option, _main);
	// Taken before the move: the layer owns the library from the next line on, and the object_ptr
	// is empty by then.
	const auto shown = QPointer<Dialog::LabelLibrary>(library.data());
	Dialog::show(std::move(library), Dialog::LayerOption::Push);
	settle();
	ASSERT_NE(shown, nullptr);
	shown->choose(Stock("L-1", "Library50"));
	EXPECT_EQ(stockName(first), "Library50");
	expectNothingPrinted(printer.get());
}

TEST_F(PrintCommandTest, NewerCheckWhileThePromptWaitsForTheCatalogue) {
	// The prompt asks the catalogue and waits in a local event loop; the
	// catalogue is slow here, so the tab closes and a newer check starts
	// inside that wait.
	auto waits = Tests::ScopedWaits(5);
	ASSERT_NE(plug("T50x30"), nullptr);
	Global::insertOrReplaceLabel(Stock("T-1", "T50x30"));
	const auto first = open(Document());
	// Guarded since the timer below closes this tab from inside the check that works on it.
	const auto second = QPointer<Graphics::View>(open(Document()));
	ASSERT_TRUE(first && second);
	_main->showHomePage(false, false);
	auto slow = FakeResponse::Code(500);
	// The delay holds the first check in its wait for 300 ms; the timer at 100 ms falls inside it.
	// The error that follows doesn't matter, as the stock is in the table.
	slow.delayMs = 300;
	_server.route("/label/getPreciseLabel", slow);

	auto fired = false;
	const auto requests = detailRequests("T50x30");
	QTimer::singleShot(100, _main, [&] {
		// The prompt for the second tab is waiting for its answer.
		fired = true;
		EXPECT_EQ(detailRequests("T50x30"), requests + 1);
		EXPECT_EQ(prompt(), nullptr);
		_tabs->removeTabWithView(second);
		// A check started inside the wait of another one. It must end with a prompt for the first
		// tab, while the outer run, now older, must leave that prompt alone when its answer
		// arrives.
		_main->checkLabel();
	});
	_main->checkLabel();
	ASSERT_TRUE(QTest::qWaitFor([&] {
		return fired
			&& prompt()
			&& prompt()->isVisible()
			&& _main->labelCheck()->labelCheckView() == first;
	}, kWaitMs));
	settle();
	EXPECT_FALSE(second);
	// The outer run has had its turn by now; had it acted on its late answer, the newer prompt
	// could be disabled or replaced.
	EXPECT_TRUE(prompt()->isEnabled());
	Tests::PressButton(*topLayer(), "Switch");
	settle();
	EXPECT_EQ(stockName(first), "T50x30");
	expectNothingPrinted(_printer.get());
}

TEST_F(PrintCommandTest, CustomNameFileReplacesTheLoadedName) {
	const auto printer = plug("T50x30");
	ASSERT_NE(printer, nullptr);
	const auto path = QString("%1_customInputLabeName.txt").arg(gWorkingDir);
	const auto write = [&](const QByteArray &bytes) {
		auto file = QFile(path);
		// Opening for writing empties the file, and the file closes when the lambda returns, so
		// the next read sees just these bytes.
		ASSERT_TRUE(file.open(QIODevice::WriteOnly));
		file.write(bytes);
	};
	EXPECT_EQ(_main->currentInstalledLabelName(), "T50x30");
	write("Custom 7\nsecond line\n");
	// Only while the setting its presence at start turned on holds.
	EXPECT_EQ(_main->currentInstalledLabelName(), "T50x30");
	_application.settings().customLabelNames = true;
	EXPECT_EQ(_main->currentInstalledLabelName(), "Custom 7");
	// Only the first line counts: left empty, it gives the printer's own name again and the second
	// line is not taken in its place.
	write("\nsecond line\n");
	EXPECT_EQ(_main->currentInstalledLabelName(), "T50x30");
	QFile::remove(path);
	EXPECT_EQ(_main->currentInstalledLabelName(), "T50x30");
	_application.settings().customLabelNames = false;
}

TEST_F(PrintCommandTest, StaleRunsAndTheWatchdogGiveUp) {
	// The watchdog's 15 s at the end have to pass inside the 10 s that the waits here allow, which
	// works only while this guard shortens the program's waits. It must live to the end of the
	// test.
	auto waits = Tests::ScopedWaits(100);
	const auto printer = plug("T50x30");
	ASSERT_NE(printer, nullptr);
	Global::insertOrReplaceLabel(Stock("T-1", "T50x30"));
	const auto view = open(Document());
	ASSERT_NE(view, nullptr);
	_main->showHomePage(false, false);

	// Two notices in a row: the first run's decision finds a newer
	// generation and does nothing, so one prompt asks the catalogue.
	const auto check = _main->labelCheck();
	// The generation is followed through the whole test: two notices add 2, the run after the tab
	// closed makes it 3, and the watchdog's closing 4. From 5 it would go to 7, 8 and 9.
	const auto generation = check->labelCheckGeneration();
	const auto requests = detailRequests("T50x30");
	_main->checkLabel();
	_main->checkLabel();
	EXPECT_EQ(check->labelCheckGeneration(), generation + 2);
	ASSERT_TRUE(QTest::qWaitFor([&] {
		return prompt() && prompt()->isVisible();
	}, kWaitMs));
	settle();
	EXPECT_EQ(detailRequests("T50x30"), requests + 1);

	// The tab goes: the next run disables the prompt and decides nothing;
	// 15 s later the watchdog closes it.
	const auto shown = QPointer<Dialog::SwitchLabel>(prompt());
	_tabs->removeTabWithView(view);
	settle();
	_main->checkLabel();
	EXPECT_FALSE(shown->isEnabled());
	EXPECT_EQ(check->labelCheckGeneration(), generation + 3);
	EXPECT_TRUE(QTest::qWaitFor([&] { return !shown; }, kWaitMs));
	EXPECT_EQ(check->labelCheckGeneration(), generation + 4);
	EXPECT_EQ(prompt(), nullptr);
	EXPECT_EQ(check->labelCheckName(), QString());
	expectNothingPrinted(printer.get());
}

[[nodiscard]] Core::Label CableStock(
		const QString &name,
		const QString &sceneType) {
	// The id is made from the name, so "P3" becomes "C-P3". The scene type is a comma separated
	// list in which a cable stock has the entry 10.
	auto result = Stock("C-" + name, name);
	result.sceneType = sceneType;
	return result;
}

// The free texts of a scene that are not mirror twins.
[[nodiscard]] std::vector<Graphics::Item::Text*> MainTexts(
		Graphics::Scene *scene) {
	auto result = std::vector<Graphics::Item::Text*>();
	for (const auto item : scene->itemList(false)) {
		const auto text = dynamic_cast<Graphics::Item::Text*>(item);
		// Twins repeat the text of their partner, so counting them would give each mirrored text
		// twice.
		if (text && !text->getIsMirrorSelected()) {
			result.push_back(text);
		}
	}
	return result;
}

// A new cable label comes with its pair of bound texts.
[[nodiscard]] std::pair<Graphics::Item::Text*, Graphics::Item::Text*> CablePair(
		Graphics::Scene *scene) {
	using Graphics::Item::Text;
	// Both start as null and stay so when a slot has no text, so callers check the two before use.
	auto result = std::pair<Text*, Text*>();
	for (const auto text : MainTexts(scene)) {
		if (text->boundSlot() == Text::BoundFirst) {
			result.first = text;
		} else if (text->boundSlot() == Text::BoundSecond) {
			result.second = text;
		}
	}
	return result;
}

// Cable tabs run their own check, which asks one of two questions: the usual switch for a stock
// made for cables, or the choice of three ways for one that is not.
class CableLabelCheckTest : public PrintCommandTest {
protected:
	// A cable tab; its creation runs the automatic check.
	Graphics::View *openCable() {
		// Returns without waiting for the outcome of the check it sets off, so a test can act
		// while the check is still under way.
		_main->openCableEditor();
		settle();
		const auto view = _tabs->currentView();
		EXPECT_TRUE(view && view->editorKind() == 2);
		return view;
	}
	[[nodiscard]] bool waitPrompt(bool incompatible) {
		// The cableEditor option tells the two prompts apart, so the wait can't be met by the
		// other one.
		return QTest::qWaitFor([&] {
			return prompt()
				&& prompt()->isVisible()
				&& prompt()->option().cableEditor == incompatible;
		}, kWaitMs);
	}

};

TEST_F(CableLabelCheckTest, CableStockGetsTheSwitchPrompt) {
	auto waits = Tests::ScopedWaits(50);
	const auto printer = plug("C10");
	ASSERT_NE(printer, nullptr);
	// The spaces are part of the case: " 10 , 3" fits because its entries are trimmed before they
	// are compared, and one matching entry is enough.
	Global::insertOrReplaceLabel(CableStock("C10", " 10 , 3"));
	const auto view = openCable();
	ASSERT_NE(view, nullptr);
	ASSERT_TRUE(waitPrompt(false));
	const auto check = _main->labelCheck()->cableLabelCheck();
	ASSERT_NE(check, nullptr);
	// The check that is waiting holds the very prompt on screen. promptShown is false for this
	// switch prompt and true for the incompatible one.
	EXPECT_EQ(check->prompt, prompt());
	EXPECT_FALSE(check->promptShown);

	// Printing the tab meanwhile: the prompt closes and the print goes on
	// with the stock comparison.
	pressCtrlP();
	EXPECT_TRUE(QTest::qWaitFor([&] { return tipBox() != nullptr; }, kWaitMs));
	EXPECT_EQ(_main->labelCheck()->cableLabelCheck(), nullptr);
	EXPECT_EQ(prompt(), nullptr);
	Tests::PressButton(*tipBox(), "Continue printing");
	EXPECT_TRUE(printDialogOpened());

	// A general view gets no callback at all.
	const auto general = open(Document());
	ASSERT_NE(general, nullptr);
	// One counter serves both callbacks, so zero shows that neither the switch nor the outcome was
	// reported for a view that is no cable editor.
	auto called = 0;
	_main->checkCableLabel(general, "C10", [&](Core::Label, bool) {
		++called;
	}, [&](bool) { ++called; });
	settle();
	EXPECT_EQ(called, 0);
	EXPECT_EQ(_main->labelCheck()->cableLabelCheck(), nullptr);
	expectNothingPrinted(printer.get());
}

TEST_F(CableLabelCheckTest, IncompatibleStockOffersThreeWays) {
	auto waits = Tests::ScopedWaits(50);
	const auto printer = plug("P3");
	ASSERT_NE(printer, nullptr);
	// Entries are compared whole: "100" and "10a" both begin with 10 but neither is 10, so this
	// stock doesn't fit the cable editor.
	Global::insertOrReplaceLabel(CableStock("P3", "3,100, 10a"));
	auto view = openCable();
	ASSERT_NE(view, nullptr);
	ASSERT_TRUE(waitPrompt(true));
	Tests::CheckWidgetShot(*topLayer(), "cable_incompatible_prompt",
		topLayer()->size(), {
			{ tr::lng_cable_label_mismatch_info(tr::now),
				"The label installed in the printer is incompatible with the "
				"cable editor. Replace the label or edit it in the General "
				"Canvas.",
				st::color101->color,
				prompt()->geometry() },
		});
	for (const auto text : { "Open General Canvas", "Exit", "Continue" }) {
		auto found = false;
		for (const auto button : Tests::FindChildren<Ui::PushButton>(
				topLayer())) {
			found = found || (button->text() == text);
		}
		EXPECT_TRUE(found) << text;
	}

	// A print waits: the prompt stays and takes the print's callback;
	// "Continue" prints anyway.
	const auto shown = QPointer<Dialog::SwitchLabel>(prompt());
	pressCtrlP();
	// The same object and not just another prompt like it: the print joins the question already
	// open instead of asking it a second time.
	EXPECT_EQ(prompt(), shown.data());
	Tests::PressButton(*topLayer(), "Continue");
	EXPECT_TRUE(printDialogOpened());
	EXPECT_EQ(_main->labelCheck()->cableLabelCheck(), nullptr);

	// Closed without an answer: nothing waits any more, nothing prints.
	pressCtrlP();
	ASSERT_TRUE(waitPrompt(true));
	// Closing is no answer. The waiting print is dropped with the check, unlike "Continue", which
	// let it go on.
	prompt()->closeDialog();
	EXPECT_TRUE(QTest::qWaitFor([&] {
		return !_main->labelCheck()->cableLabelCheck();
	}, kWaitMs));
	settle();
	EXPECT_EQ(topLayer(), nullptr);

	// "Exit" closes the last tab: the home page comes back.
	_main->checkLabel();
	ASSERT_TRUE(waitPrompt(true));
	Tests::PressButton(*topLayer(), "Exit");
	settle();
	EXPECT_EQ(_tabs->count(), 0);
	EXPECT_TRUE(_main->isHomePageShown());
	EXPECT_EQ(_main->labelCheck()->cableLabelCheck(), nullptr);
	expectNothingPrinted(printer.get());
}

TEST_F(CableLabelCheckTest, SilentCatalogueEndsInAToast) {
	auto waits = Tests::ScopedWaits(100);
	const auto printer = plug("Q9");
	ASSERT_NE(printer, nullptr);
	// The server takes the request and never answers, so the check can end only by its own time
	// limit.
	_server.route("/label/getPreciseLabel", FakeResponse::Silence());
	const auto view = openCable();
	ASSERT_NE(view, nullptr);
	// The label may be fine: the user hears that the lookup needs the
	// server.
	ASSERT_TRUE(QTest::qWaitFor([&] {
		return toast() == NeedsServer();
	}, kWaitMs)) << toast().toStdString();
	EXPECT_EQ(Ui::Toast::Current()->iconType(), Ui::Toast::Failure);
	EXPECT_EQ(_main->labelCheck()->cableLabelCheck(), nullptr);
	EXPECT_EQ(prompt(), nullptr);

	// A print waiting for it goes on to the stock comparison instead.
	delete Ui::Toast::Current();
	pressCtrlP();
	EXPECT_TRUE(QTest::qWaitFor([&] { return tipBox() != nullptr; }, kWaitMs));
	// With a print waiting the failed lookup is not reported: the stock comparison that follows
	// gives the user a question of its own.
	EXPECT_EQ(toast(), QString());
	Tests::PressButton(*tipBox(), "Continue printing");
	EXPECT_TRUE(printDialogOpened());
	expectNothingPrinted(printer.get());
}

TEST_F(CableLabelCheckTest, OpenGeneralCanvasConvertsTheLabel) {
	auto waits = Tests::ScopedWaits(50);
	const auto printer = plug("P3");
	ASSERT_NE(printer, nullptr);
	Global::insertOrReplaceLabel(CableStock("P3", "3"));
	for (const auto mirrored : { false, true }) {
		SCOPED_TRACE(mirrored);
		const auto view = QPointer<Graphics::View>(openCable());
		ASSERT_NE(view, nullptr);
		ASSERT_TRUE(waitPrompt(true));
		const auto [first, second] = CablePair(view->labelScene());
		ASSERT_NE(first, nullptr);
		ASSERT_NE(second, nullptr);
		first->setText("one");
		second->setText("two");
		// The mirrored form of a cable label: the second text can't be edited and stands upside
		// down, repeating the first. The conversion drops it, so one text is left instead of two.
		if (mirrored) {
			second->setEditable(false);
			second->setRotation(180.);
		}
		// Read just before the conversion: the new document takes the next number, and exactly one
		// must be used up.
		const auto number = _application.settings().nextLabelNumber.current();

		Tests::PressButton(*topLayer(), "Open General Canvas");
		settle();
		// The converted label opens in a new view and the cable view is destroyed, so the tab
		// count stays 1.
		EXPECT_TRUE(QTest::qWaitFor([&] { return !view; }, kWaitMs));
		ASSERT_EQ(_tabs->count(), 1);
		const auto converted = _tabs->currentView();
		ASSERT_NE(converted, nullptr);
		EXPECT_EQ(converted->editorKind(), 1);
		EXPECT_FALSE(converted->alreadySaved());
		EXPECT_EQ(stockName(converted), "P3");
		EXPECT_EQ(
			_application.settings().nextLabelNumber.current(),
			number + 1);
		EXPECT_EQ(_application.settings().currentLabelId.current(), "C-P3");
		const auto texts = MainTexts(converted->labelScene());
		ASSERT_EQ(texts.size(), mirrored ? 1u : 2u);
		for (const auto text : texts) {
			EXPECT_FALSE(text->isBoundLayout());
			EXPECT_TRUE(text->editable());
			EXPECT_FALSE(text->autoPixelSize());
			EXPECT_TRUE(text->isFixedWidth());
			EXPECT_LE(std::abs(text->rotation()), 90.);
		}
		// The next pass opens its own cable tab and again expects a single tab at the end.
		_tabs->removeTabWithView(converted);
		settle();
	}
	expectNothingPrinted(printer.get());
}

TEST_F(CableLabelCheckTest, AStockChangeDuringTheCheckKeepsTheWaitingPrint) {
	auto waits = Tests::ScopedWaits(50);
	Global::insertOrReplaceLabel(CableStock("P3", "3"));
	Global::insertOrReplaceLabel(CableStock("C10", "10"));
	const auto view = openCable();
	ASSERT_NE(view, nullptr);
	// The printer, read through the check's seam, can change its stock.
	const auto loaded = std::make_shared<QByteArray>("P3");
	auto seams = LabelCheck::DefaultSeams();
	// The pointer is captured by value, so this function and the test share one byte array: a
	// write through the test's copy changes what the next read of the printer reports.
	seams.printer = [=] {
		auto state = PrinterState();
		state.connected = true;
		state.model = 1;
		state.name = "PLH01";
		auto bytes = std::array<uchar, 4 + Ui::Platform::DeviceInfo::kSize>();
		bytes.fill(0);
		// The id starts at its offset within the device block, which itself begins after the first
		// 4 bytes of the reply. The buffer was filled with zeros before, so a short name such as
		// "P3" is followed by zero bytes.
		std::copy(loaded->begin(), loaded->end(), bytes.begin() + 4
			+ Ui::Platform::DeviceInfo::kLabelIdOffset);
		state.status = Ui::Platform::DeviceInfo::FromReply(
			bytes.data(),
			int(bytes.size()));
		return state;
	};
	auto check = LabelCheck(_main, seams);
	// The loaded stock changes before the answer.
	const auto ask = [&](std::vector<bool> &outcomes) {
		*loaded = "P3";
		// The question is raised while "P3" is loaded, and the stock becomes "C10" only once the
		// prompt is up, so whichever button is pressed answers for a stock no longer in the
		// printer. The prompt is there on return, without a wait.
		check.checkCableLabel(view, "P3", nullptr, [&](bool ok) {
			outcomes.push_back(ok);
		});
		ASSERT_NE(check.labelCheckDialog(), nullptr);
		EXPECT_TRUE(check.labelCheckDialog()->option().cableEditor);
		EXPECT_TRUE(check.cableLabelCheck()->promptShown);
		*loaded = "C10";
	};

	// "Continue" runs the check again for the new stock, which fits: the
	// waiting print hears false, once.
	auto continued = std::vector<bool>();
	ask(continued);
	Tests::PressButton(*topLayer(), "Continue");
	EXPECT_TRUE(QTest::qWaitFor([&] {
		return !continued.empty();
	}, kWaitMs));
	settle();
	// The whole list is compared, so a second call fails here just as a wrong value would.
	EXPECT_EQ(continued, std::vector<bool>{ false });
	EXPECT_EQ(check.cableLabelCheck(), nullptr);

	// "Open General Canvas" converts nothing: the automatic check runs
	// and asks about the new stock; the closed question took the waiting
	// print with it.
	auto opened = std::vector<bool>();
	ask(opened);
	Tests::PressButton(*topLayer(), "Open General Canvas");
	EXPECT_TRUE(QTest::qWaitFor([&] {
		return check.labelCheckDialog()
			&& !check.labelCheckDialog()->option().cableEditor;
	}, kWaitMs));
	EXPECT_TRUE(opened.empty());
	EXPECT_EQ(_tabs->count(), 1);
	EXPECT_EQ(_tabs->currentView(), view);
	EXPECT_EQ(view->editorKind(), 2);
	// The prompt is closed while the local check that raised it still lives; both would otherwise
	// end in an order the test doesn't control.
	check.closeLabelCheckDialog();
	settle();
}

TEST_F(CableLabelCheckTest, ATabSwitchForgetsTheCheck) {
	auto waits = Tests::ScopedWaits(100);
	const auto printer = plug("Q9");
	ASSERT_NE(printer, nullptr);
	// The scene type "3" would raise the incompatible prompt if the cable tab were still current,
	// so the absence of a prompt below shows that the reply was dropped.
	auto late = FakeResponse::Reply(json11::Json::object{
		{ "labelId", "Q-9" },
		{ "labelName", "Q9" },
		{ "width", "50" },
		{ "height", "30" },
		{ "sceneType", "3" },
	});
	late.delayMs = 300;
	_server.route("/label/getPreciseLabel", late);
	const auto view = openCable();
	ASSERT_NE(view, nullptr);
	ASSERT_NE(_main->labelCheck()->cableLabelCheck(), nullptr);
	const auto general = open(Document());
	ASSERT_NE(general, nullptr);
	// The reply comes for a view that is no longer current: dropped
	// silently.
	EXPECT_TRUE(QTest::qWaitFor([&] {
		return !_main->labelCheck()->cableLabelCheck();
	}, kWaitMs));
	// Longer than the reply's 300 ms, so it has arrived by the time the absence of a prompt and a
	// toast is checked.
	QTest::qWait(400);
	EXPECT_EQ(prompt(), nullptr);
	EXPECT_EQ(toast(), QString());
	EXPECT_EQ(_tabs->count(), 2);
}

TEST_F(CableLabelCheckTest, BoundTextsBecomeFreeTexts) {
	using Graphics::Item::Text;
	const auto view = openCable();
	ASSERT_NE(view, nullptr);
	const auto [first, second] = CablePair(view->labelScene());
	ASSERT_NE(first, nullptr);
	ASSERT_NE(second, nullptr);
	first->setText("one");
	second->setText("two");
	// Taken from the saved form, not from the item's position, so it can be compared directly with
	// the numbers in the converted layers.
	const auto x = first->serialization()["x"].number_value();

	const auto free = LabelCheck::GeneralDocumentOfCable(view, 2);
	ASSERT_TRUE(free.has_value());
	const auto layers = free->at("layers").array_items();
	ASSERT_EQ(layers.size(), 2u);
	for (const auto &layer : layers) {
		EXPECT_FALSE(layer["boundLayout"].bool_value());
		EXPECT_EQ(layer["boundSlot"].int_value(), 0);
		EXPECT_TRUE(layer["editable"].bool_value());
		EXPECT_FALSE(layer["autoPixelSize"].bool_value());
		EXPECT_TRUE(layer["isFixedWidth"].bool_value());
		// Free texts no longer get their place from the pair's layout, so each has to carry its
		// own size and lines in the document.
		EXPECT_GE(layer["height"].number_value(), 1.);
		EXPECT_GT(layer["width"].number_value(), 0.);
		EXPECT_FALSE(layer["stringList"].array_items().empty());
	}
	const auto kept = std::count_if(layers.begin(), layers.end(), [&](
			const json11::Json &layer) {
		return layer["x"].number_value() == x;
	});
	// At least one and not exactly one, because the two texts of the pair may share the same x.
	EXPECT_GE(kept, 1);

	// Mirrored: the turned slot-2 copy goes, slot 1 gets a twin id on gap
	// paper only.
	second->setEditable(false);
	second->setRotation(180.);
	for (const auto type : { 0, 1, 2 }) {
		SCOPED_TRACE(type);
		const auto mirrored = LabelCheck::GeneralDocumentOfCable(view, type);
		ASSERT_TRUE(mirrored.has_value());
		const auto left = mirrored->at("layers").array_items();
		ASSERT_EQ(left.size(), 1u);
		const auto id = QString::fromStdString(
			left[0]["mirrorId"].string_value());
		EXPECT_TRUE(left[0]["mirrorId"].is_string());
		if (type == 1) {
			EXPECT_TRUE(id.isEmpty());
		} else {
			EXPECT_TRUE(id.startsWith('{') && id.endsWith('}')) << id.toStdString();
			// A UUID in braces: 32 hexadecimal digits, 4 hyphens and 2 braces make 38 characters.
			EXPECT_EQ(id.size(), 38);
		}
		// The text that stays is the main one of a future pair, not its twin, even where it has
		// been given a twin id.
		EXPECT_FALSE(left[0]["isMirrorSelected"].bool_value());
	}
}

class LabelSwitchTest : public PrintCommandTest {
protected:
	// A general tab with a text and its mirror twin, and an RFID element.
	Graphics::View *openWithTwinAndRfid() {
		const auto view = open(Document());
		EXPECT_NE(view, nullptr);
		if (!view) {
			return nullptr;
		}
		const auto scene = view->labelScene();
		const auto text = scene->addText("twin", QPointF(20, 20));
		EXPECT_NE(scene->addMirrorItem(text), nullptr);
		// Locked after the twin was made, so a twin made anew by a switch can be checked against a
		// partner that is locked.
		text->setLocked(true);
		scene->addByType(Kind::Rfid, QPointF(0, 0));
		EXPECT_NE(scene->getRfidItem(), nullptr);
		// Building the label marked it as changed; it is set back so that a later unsaved mark can
		// come only from the switch.
		view->setSaved(true);
		return view;
	}
	[[nodiscard]] static int twins(Graphics::View *view) {
		auto result = 0;
		for (const auto item : view->labelScene()->itemList(false)) {
			const auto base = dynamic_cast<Graphics::Item::Base*>(item);
			// Only the mirror side of a pair is counted, so one mirrored text gives 1, not 2.
			result += (base && base->getIsMirrorSelected()) ? 1 : 0;
		}
		return result;
	}

};

TEST_F(LabelSwitchTest, EveryTabTakesTheStockButCableOnes) {
	auto waits = Tests::ScopedWaits(10);
	const auto a = QPointer<Graphics::View>(openWithTwinAndRfid());
	const auto b = QPointer<Graphics::View>(openWithTwinAndRfid());
	ASSERT_TRUE(a && b);
	// The comma operator opens the cable editor first and then takes the current tab, which leaves
	// the two general tabs in the background.
	const auto cable = QPointer<Graphics::View>(
		(_main->openCableEditor(), _tabs->currentView()));
	ASSERT_TRUE(cable && cable->editorKind() == 2);
	const auto cableStock = stockName(cable);

	// Gap paper: the twins are made again, still locked; RFID stays.
	const auto oldTwin = [](Graphics::View *view) {
		for (const auto item : view->labelScene()->itemList(false)) {
			const auto base = dynamic_cast<Graphics::Item::Base*>(item);
			if (base && base->getIsMirrorSelected()) {
				return base;
			}
		}
		return (Graphics::Item::Base*)nullptr;
	};
	Global::notifySwitchLabelChanged(Stock("G-1", "Gap50"), true);
	// The tabs behind the current one take it in the turns after: each
	// lays out all its texts, and ten tabs in one turn held the window.
	const auto switched = [&] {
		return int(stockName(a) == "Gap50") + int(stockName(b) == "Gap50");
	};
	// Both general tabs are behind the cable tab, so neither may have changed when the call
	// returns.
	EXPECT_EQ(switched(), 0);
	ASSERT_TRUE(QTest::qWaitFor([&] { return switched() == 2; }, kWaitMs));
	for (const auto view : { a.data(), b.data() }) {
		EXPECT_EQ(stockName(view), "Gap50");
		// The switch leaves no undo step, so the user can't undo back to the previous stock in
		// these tabs.
		EXPECT_EQ(view->undoStack()->count(), 0);
		EXPECT_TRUE(QTest::qWaitFor([&] {
			return !view->alreadySaved();
		}, kWaitMs));
		EXPECT_EQ(twins(view), 1);
		EXPECT_NE(view->labelScene()->getRfidItem(), nullptr);
		const auto twin = oldTwin(view);
		ASSERT_NE(twin, nullptr);
		ASSERT_NE(twin->mirrorPartner(), nullptr);
		EXPECT_TRUE(twin->mirrorPartner()->isLocked());
	}
	EXPECT_EQ(stockName(cable), cableStock);
	EXPECT_EQ(_application.settings().currentLabelId.current(), "G-1");

	// Continuous paper: twins and RFID go, in every tab, current or not.
	for (const auto view : { a.data(), b.data() }) {
		// Marked as saved again, or the unsaved mark of the first switch would meet the wait below
		// before the second had done anything.
		view->setSaved(true);
	}
	Global::notifySwitchLabelChanged(Stock("R-1", "Roll40", 1), true);
	for (const auto view : { a.data(), b.data() }) {
		EXPECT_TRUE(QTest::qWaitFor([&] {
			return !view->alreadySaved();
		}, kWaitMs));
		EXPECT_EQ(stockName(view), "Roll40");
		EXPECT_EQ(twins(view), 0);
		EXPECT_EQ(view->labelScene()->getRfidItem(), nullptr);
	}
	EXPECT_EQ(stockName(cable), cableStock);

	// A stock for cable labels reaches the cable tab too.
	auto fits = CableStock("Roll10", "10");
	fits.labelType = 1;
	Global::notifySwitchLabelChanged(fits, true);
	EXPECT_EQ(stockName(cable), "Roll10");
}

TEST_F(LabelSwitchTest, SameStockChangesNothing) {
	auto waits = Tests::ScopedWaits(10);
	const auto view = openWithTwinAndRfid();
	ASSERT_NE(view, nullptr);
	view->labelScene()->addByType(Kind::Text, QPointF(60, 60));
	// The text just added makes the undo history non-empty, so a switch that cleared it would show
	// as a different count.
	const auto undo = view->undoStack()->count();
	view->setSaved(true);
	// Only the name is the same; the id is empty and the type is continuous. The name decides:
	// were this taken as a new stock, the twin would be removed and the count below would be 0.
	auto same = Stock(QString(), "Shelf");
	same.labelType = 1;
	Global::notifySwitchLabelChanged(same, false);
	QTest::qWait(50);
	EXPECT_EQ(view->undoStack()->count(), undo);
	EXPECT_TRUE(view->alreadySaved());
	EXPECT_EQ(twins(view), 1);

	// The mirror button follows the paper kind of the switched stock.
	const auto middle = _main->activeToolBar()->middleBar();
	// The last argument is false here, so the stock goes to the current tab alone; the mirror
	// button is hidden for continuous paper and returns with gap paper.
	Global::notifySwitchLabelChanged(Stock(QString(), "Roll", 1), false);
	EXPECT_FALSE(middle->isVisibled(ToolBar::Mirror));
	Global::notifySwitchLabelChanged(Stock(QString(), "Gap", 2), false);
	EXPECT_TRUE(middle->isVisibled(ToolBar::Mirror));

	// No tab: nothing happens.
	_tabs->removeTabWithView(view);
	settle();
	Global::notifySwitchLabelChanged(Stock(QString(), "Other"), false);
	Global::notifySwitchLabelChanged(Stock(QString(), "Other"), true);
	EXPECT_EQ(_tabs->count(), 0);
}

TEST_F(LabelSwitchTest, ContinuousPaperUnbindsTheRfidElement) {
	auto waits = Tests::ScopedWaits(10);
	const auto view = openBound(Rows(3), Kind::Rfid);
	ASSERT_NE(view, nullptr);
	const auto scene = view->labelScene();
	const auto rfid = scene->getRfidItem();
	ASSERT_NE(rfid, nullptr);
	ASSERT_TRUE(rfid->isMatchExcel());
	ASSERT_TRUE(scene->excelItems().contains(rfid));
	auto remaining = std::vector<bool>();
	// Declared after the list it fills, so it is destroyed first and ends the subscription before
	// the list is gone.
	auto lifetime = rpl::lifetime();
	scene->excelItemsChanges(
	) | rpl::with_next([&](bool left) {
		remaining.push_back(left);
	}, lifetime);
	// A turned page goes back to direction 0 after the switch.
	view->directView()->setValue(Graphics::Direction(1), true);
	ASSERT_NE(view->directView()->value(), Graphics::Direction::Normal);

	Global::notifySwitchLabelChanged(Stock("R-2", "Roll2", 1), false);
	// Waited for, since the page may be turned back some time after the call has returned.
	EXPECT_TRUE(QTest::qWaitFor([&] {
		return view->directView()->value() == Graphics::Direction::Normal;
	}, kWaitMs));
	EXPECT_EQ(scene->getRfidItem(), nullptr);
	EXPECT_TRUE(scene->excelItems().isEmpty());
	// One event and no more, and it says that no bound element remains: removing the only one is
	// told to listeners once.
	EXPECT_EQ(remaining, std::vector<bool>{ false });
	EXPECT_FALSE(view->isSaved());
}

} // namespace
