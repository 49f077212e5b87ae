/*
 * Checks the warning line that sits in a popup: how it resizes the popup, which texts it picks and
 * how it looks when drawn. The tests drive it through setInfoText with an error code and a printer
 * model, then read back the message, the solution and the popup height. Expected texts come from
 * PrinterErrorHandler, so the cases follow its data. The last test takes the code from a simulated
 * printer through the session's worker.
 */
#include "device_parts_fixture.h"

namespace Tests {
namespace {

TEST_F(DeviceParts, TheWarningLineGrowsThePopupOnce) {
	auto popup = Tests::ListStandIn(300);
	popup->setFixedHeight(300);
	const auto line = new DeviceView::waringInfoView(popup.get());
	EXPECT_EQ(line->size(), QSize(405, 64));
	EXPECT_FALSE(line->isVisible());

	line->setInfoText(0, NoPrinterModel);
	EXPECT_EQ(popup->height(), 300);
	// The popup gains the line's own height, 300 + 64 = 364. Going from code 3 to 5 must not add
	// it again, and code 0 takes it back.
	line->setInfoText(3, PrinterModel1);
	EXPECT_EQ(popup->height(), 364);
	// Qt reports a child as visible only when its ancestors are shown too, so this also relies on
	// the popup being shown.
	EXPECT_TRUE(line->isVisible());
	line->setInfoText(5, NoPrinterModel);
	EXPECT_EQ(popup->height(), 364);
	EXPECT_EQ(line->message()->text(), "The battery charge is too low to print.");
	line->setInfoText(0, NoPrinterModel);
	EXPECT_EQ(popup->height(), 300);
	EXPECT_FALSE(line->isVisible());
	EXPECT_TRUE(line->message()->text().isEmpty());

	line->setInfoText(2, NoPrinterModel);
	// Message and solution positions are relative to this panel, not to the line.
	EXPECT_EQ(line->panel()->geometry(), QRect(18, 0, 373, 52));
	EXPECT_EQ(line->message()->pos(), QPoint(28, 8));
	EXPECT_EQ(line->solution()->pos(), QPoint(10, 27));
	EXPECT_EQ(line->message()->width(), 310);
	EXPECT_EQ(line->solution()->width(), 340);
}

TEST_F(DeviceParts, TheWarningTextsFollowTheCodeAndTheModel) {
	auto popup = Tests::ListStandIn(300);
	const auto line = new DeviceView::waringInfoView(popup.get());
	const auto error3 = PrinterErrorHandler().getErrorInfoByKey(3);
	const auto error6 = PrinterErrorHandler().getErrorInfoByKey(6);
	const auto notTaken = PrinterErrorHandler().getErrorInfoByKey(-1);
	struct Case {
		int code;
		TavrioPrinter model;
		QString message;
		QString solution;
	};
	const auto unknown = QString("Unknown Error");
	const Case cases[] = {
		{ 6, NoPrinterModel, error6.errorSubtitle, error6.solution },
		// The file has no alternative texts for code 6.
		{ 6, PrinterModel13, error6.errorSubtitle1, error6.solution1 },
		{ 6, PrinterModel14, QString(), QString() },
		{ 6, PrinterModel1, error6.errorSubtitle, error6.solution },
		{ 3, PrinterModel1, error3.errorSubtitle, error3.solution1 },
		{ 3, PrinterModel22, error3.errorSubtitle, error3.solution1 },
		{ 3, PrinterModel4, error3.errorSubtitle, error3.solution },
		{ 3, NoPrinterModel, error3.errorSubtitle, error3.solution },
		{ 63, NoPrinterModel, unknown, unknown },
		{ 63, PrinterModel13, unknown, unknown },
		{ 64, PrinterModel1, unknown, unknown },
		// The program's own codes of a failed job are negative.
		{ -1, NoPrinterModel, notTaken.errorSubtitle, notTaken.solution },
		{ -5, NoPrinterModel, unknown, unknown },
	};
	// With an empty solution1 the code 3 rows for PrinterModel1 and PrinterModel22 would expect
	// nothing after the "Solution: " prefix.
	ASSERT_FALSE(error3.solution1.isEmpty());
	// One view serves all rows with no reset to 0 between them, so each row also checks that the
	// previous texts are replaced.
	for (const auto &[code, model, message, solution] : cases) {
		SCOPED_TRACE(QString("%1 %2").arg(code).arg(model).toStdString());
		line->setInfoText(code, model);
		EXPECT_TRUE(WholeOrElided(line->message(), message));
		EXPECT_TRUE(WholeOrElided(line->solution(), "Solution: " + solution));
	}

	_rig->application().settings().language = Core::Settings::Language::Chinese;
	// A local declared after the popup, so it is destroyed before its parent.
	auto zh = DeviceView::waringInfoView(popup.get());
	zh.setInfoText(63, PrinterModel1);
	EXPECT_TRUE(WholeOrElided(zh.message(), QString::fromUtf8("未知错误")));
	// In Chinese the message and the solution differ, while the prefix stays English.
	EXPECT_TRUE(WholeOrElided(
		zh.solution(),
		"Solution: " + QString::fromUtf8("未知错误请联系售后")));
	zh.setInfoText(0, NoPrinterModel);
}

TEST_F(DeviceParts, ThePrintersErrorShowsInTheWarningLine) {
	auto waits = Tests::ScopedWaits(10);
	// Subscribed before the printer is connected, so that the first reported code is not missed.
	session().worker()->errorCode() | rpl::with_next([=](int value) {
		_code = value;
	}, _lifetime);
	// The worker polls the printer from the start: its fault comes with it.
	connectedUsb("PLH01-ERR", "", { { SimFault::Kind::Error, -1, 3 } });

	auto popup = Tests::ListStandIn(100);
	const auto line = new DeviceView::waringInfoView(popup.get());
	ASSERT_TRUE(_rig->waitFor([&] { return _code == 3; }));
	// As the list does with the worker's notice: the general texts.
	line->setInfoText(_code, NoPrinterModel);
	// 100 + 64 for the line.
	EXPECT_EQ(popup->height(), 164);
	const auto info = PrinterErrorHandler().getErrorInfoByKey(3);
	EXPECT_TRUE(WholeOrElided(line->message(), info.errorSubtitle));
	EXPECT_TRUE(WholeOrElided(line->solution(), "Solution: " + info.solution));
	// Over a clear line the next one shows the whole text again.
	line->setInfoText(63, NoPrinterModel);
	EXPECT_TRUE(WholeOrElided(line->solution(), "Solution: Unknown Error"));
	EXPECT_TRUE(line->solution()->toolTip().isEmpty());
	line->setInfoText(_code, NoPrinterModel);
	// The shot covers the whole line, so label rectangles are shifted by the panel position: a
	// message at (28, 8) in a panel at (18, 0) is looked for at (46, 8).
	Tests::CheckWidgetShot(*line, "device_warning_code3", { 405, 64 }, {
		{ WholeText(line->message()), info.errorSubtitle, kRed,
			line->message()->geometry().translated(line->panel()->pos()) },
		{ WholeText(line->solution()), "Solution: " + info.solution, kRed,
			line->solution()->geometry().translated(line->panel()->pos()) },
	});
}

} // namespace
} // namespace Tests
