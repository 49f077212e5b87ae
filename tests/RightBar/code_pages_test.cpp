#include "RightBar/bar_code.h"
#include "RightBar/equal_width_tab_bar.h"
#include "RightBar/qr_code.h"
#include "RightBar/qr_code_text_page.h"

#include "Graphics/items/commands/base.h"
#include "Graphics/items/item_bar_code.h"
#include "Graphics/items/item_font.h"
#include "Graphics/items/item_qr_code.h"
#include "RightBar/bar_code_input.h"
#include "RightBar/text_property.h"
#include "Util/code_util.h"
#include "support/code_reader.h"
#include "support/test_artifacts.h"
#include "text_pages_window.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/combo_box.h"
#include "ui/widgets/label.h"

#include <QtCore/QString>
#include <QtGui/QImage>
#include <QtGui/QTextCursor>
#include <QtTest/QTest>
#include <QtWidgets/QGraphicsView>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QUndoStack>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Graphics::Item::BarCode;
using Graphics::Item::QrCode;
namespace Command = Graphics::Item::Command;

class BarCodePageTest : public Tests::TextPagesWindow {
protected:
	[[nodiscard]] RightBar::BarCode *page() const {
		return dynamic_cast<RightBar::BarCode*>(
			panel()->getPage(RightBar::BarCodePage));
	}
	[[nodiscard]] RightBar::BarCode::Inner *inner() const {
		return page()->inner();
	}
	json11::Json::object barcode(double y, const char *data = "TAV-2048") {
		return element("barcode.json", {
			{ "y", y },
			{ "x", 40 },
			{ "data", data },
		});
	}
	// Replaces the box's text as typing would, one change.
	void typeText(const QString &text) {
		inner()->input()->setPlainText(text);
	}
	// Leaves the box for the size box, which commits.
	void leaveInput() {
		focus(inner()->textProperty()->_fontSize->lineEdit());
	}
	[[nodiscard]] std::string counter() const {
		return inner()->counter()->text().toStdString();
	}
	[[nodiscard]] bool redBorder() const {
		return inner()->input()->styleSheet().contains("#D43030");
	}

};

TEST_F(BarCodePageTest, ContentChecksShowTheErrorOnFormAndItem) {
	const auto codes = open<BarCode>({ barcode(4) });
	ASSERT_EQ(codes.size(), 1);
	const auto item = codes[0];
	ASSERT_TRUE(select({ item }, RightBar::BarCodePage));
	ASSERT_NE(page(), nullptr);
	EXPECT_EQ(counter(), "8/70");
	EXPECT_FALSE(redBorder());

	struct Case {
		Graphics::Item::BarCodeType type;
		QString text;
		const char *error;
	};
	const auto digits = [](int count) {
		return QString(count, QChar('7'));
	};
	const Case cases[] = {
		{ Graphics::Item::Code128, QString(), "Data missing" },
		{ Graphics::Item::Code128, "A", "" },
		{ Graphics::Item::Code39, QString(31, QChar('A')), "Data too long" },
		{ Graphics::Item::Code39, QString(30, QChar('A')), "" },
		// Twelve digits derive to thirteen, within the limit.
		{ Graphics::Item::Ean13, digits(12), "" },
		{ Graphics::Item::Ean13, digits(14), "Data too long" },
		// Too long wins over invalid.
		{ Graphics::Item::Ean13, QString(14, QChar('x')), "Data too long" },
		{ Graphics::Item::Ean13, "12ab", "Invalid format" },
		// Seven digits fit EAN-8's limit of 8 as typed.
		{ Graphics::Item::Ean8, digits(7), "" },
		// A line break is no Code 128 character.
		{ Graphics::Item::Code128, "line\none", "Invalid format" },
	};
	for (const auto &c : cases) {
		inner()->symbologies()->setCurrentIndex(int(c.type));
		ASSERT_EQ(item->barCodeType(), c.type);
		typeText(c.text);
		const auto shown = inner()->errorLabel()->isVisible()
			? inner()->errorLabel()->text().toStdString()
			: std::string();
		EXPECT_EQ(shown, c.error) << c.text.toStdString();
		EXPECT_EQ(redBorder(), *c.error != 0) << c.text.toStdString();
		EXPECT_EQ(item->isInvalid(), *c.error != 0) << c.text.toStdString();
		EXPECT_EQ(
			counter(),
			std::to_string(c.text.size()) + '/'
				+ std::to_string(RightBar::BarCodeLengthLimit(int(c.type))));
	}
	EXPECT_EQ(RightBar::BarCodeLengthLimit(-1), 70);
	EXPECT_EQ(RightBar::BarCodeLengthLimit(14), 70);
	// Typing previews only: the symbology changes are the only commands.
	for (auto i = 0; i != stack()->count(); ++i) {
		EXPECT_EQ(stack()->command(i)->id(), Command::BarCodeTypeId);
	}
}

TEST_F(BarCodePageTest, EanForcesTextBelowAndLeftAlignment) {
	const auto codes = open<BarCode>({ barcode(4, "123456789012") });
	ASSERT_EQ(codes.size(), 1);
	const auto item = codes[0];
	item->setBarCodeType(Graphics::Item::Ean13);
	item->setTextPos(Graphics::Item::BarCodeTextAbove);
	item->setTextAlign(Qt::AlignHCenter | Qt::AlignVCenter);
	ASSERT_TRUE(select({ item }, RightBar::BarCodePage));
	clearEvents();
	const auto below = inner()->positionButton(0);
	const auto none = inner()->positionButton(2);
	const auto above = inner()->positionButton(1);
	const auto style = inner()->textProperty();
	EXPECT_TRUE(below->isChecked());
	EXPECT_FALSE(below->isDisabled());
	EXPECT_TRUE(none->isDisabled());
	EXPECT_TRUE(above->isDisabled());
	EXPECT_TRUE(style->_alignLeft->isChecked());
	EXPECT_FALSE(style->_alignLeft->isDisabled());
	for (const auto button : { style->_alignCenter.data(),
			style->_alignRight.data(), style->_alignJustify.data() }) {
		EXPECT_TRUE(button->isDisabled());
	}
	EXPECT_EQ(inner()->symbologies()->currentText(), "EAN-13");

	style->_alignLeft->clicked(Qt::NoModifier, Qt::LeftButton);
	EXPECT_EQ(stack()->count(), 0);
	EXPECT_TRUE(events().empty());

	below->clicked(Qt::NoModifier, Qt::LeftButton);
	ASSERT_EQ(stack()->count(), 1);
	EXPECT_EQ(stack()->command(0)->id(), Command::BarCodeTextPosId);
	EXPECT_EQ(item->textPos(), Graphics::Item::BarCodeTextBelow);
	EXPECT_EQ(events(), Tests::Events({ { "barcode_set_text_position",
		"文字靠下", "", "" } }));
	QCoreApplication::processEvents();
	Tests::CheckWidgetShot(*page(), "right_bar_barcode_ean13", page()->size(), {
		{ inner()->typeTitle()->text(), "Encoding Type",
			QColor(0x1F, 0x21, 0x24), inner()->typeTitle()->geometry() },
		{ inner()->positionTitle()->text(), "Text Position",
			QColor(0x1F, 0x21, 0x24), inner()->positionTitle()->geometry() },
	});
}

TEST_F(BarCodePageTest, PositionPushesOnlyForItemsThatDifferAndUndoes) {
	const auto codes = open<BarCode>({ barcode(4), barcode(40) });
	ASSERT_EQ(codes.size(), 2);
	codes[1]->setTextPos(Graphics::Item::BarCodeTextNone);
	ASSERT_TRUE(select({ codes[0] }, RightBar::BarCodePage));
	const auto rect = codes[0]->rect();
	const auto place = codes[0]->scenePos();
	clearEvents();

	// The position the item has: the event and no command.
	inner()->positionButton(0)->clicked(Qt::NoModifier, Qt::LeftButton);
	EXPECT_EQ(stack()->count(), 0);
	EXPECT_EQ(events().size(), 1u);

	inner()->positionButton(2)->clicked(Qt::NoModifier, Qt::LeftButton);
	ASSERT_EQ(stack()->count(), 1);
	EXPECT_EQ(stack()->command(0)->text(), "BarCode text position");
	EXPECT_EQ(codes[0]->textPos(), Graphics::Item::BarCodeTextNone);
	EXPECT_TRUE(inner()->positionButton(2)->isChecked());
	stack()->undo();
	EXPECT_EQ(codes[0]->textPos(), Graphics::Item::BarCodeTextBelow);
	EXPECT_EQ(codes[0]->rect(), rect);
	EXPECT_EQ(codes[0]->scenePos(), place);
	EXPECT_TRUE(inner()->positionButton(0)->isChecked());

	// Two barcodes: list, box and positions off, one alignment for both.
	ASSERT_TRUE(select({ codes[0], codes[1] }, RightBar::BarCodePage));
	EXPECT_FALSE(inner()->symbologies()->isEnabled());
	EXPECT_FALSE(inner()->input()->isEnabled());
	for (const auto position : { 0, 1, 2 }) {
		EXPECT_TRUE(inner()->positionButton(position)->isDisabled());
	}
	const auto right = inner()->textProperty()->_alignRight.data();
	EXPECT_FALSE(right->isDisabled());
	right->clicked(Qt::NoModifier, Qt::LeftButton);
	ASSERT_EQ(stack()->index(), 1);
	EXPECT_EQ(stack()->command(0)->id(), Command::FontAlignId);
	EXPECT_EQ(int(codes[0]->textAlign()), 2);
	EXPECT_EQ(int(codes[1]->textAlign()), 2);
}

TEST_F(BarCodePageTest, SizeTextReportsAndHandsOneSizeOrNothing) {
	const auto codes = open<BarCode>({ barcode(4) });
	ASSERT_EQ(codes.size(), 1);
	ASSERT_TRUE(select({ codes[0] }, RightBar::BarCodePage));
	clearEvents();
	const auto box = inner()->textProperty()->_fontSize.data();
	box->setCurrentText("abc");
	EXPECT_EQ(stack()->count(), 0);
	EXPECT_TRUE(events().empty());
	box->setCurrentText("30");
	ASSERT_EQ(stack()->count(), 1);
	EXPECT_EQ(codes[0]->fontModel().pixelSize(), 30);
	EXPECT_EQ(events(), Tests::Events({ { "barcode_set_fontsize", "30",
		"条形码", "" } }));

	// A locked first item disables the form; unlocking enables it again.
	codes[0]->setLocked(true);
	EXPECT_FALSE(inner()->isEnabled());
	codes[0]->setLocked(false);
	EXPECT_TRUE(inner()->isEnabled());
}

TEST_F(BarCodePageTest, TypedContentIsEncodedCommittedOnceAndUndone) {
	const auto codes = open<BarCode>({ barcode(4, "AB12") });
	ASSERT_EQ(codes.size(), 1);
	const auto item = codes[0];
	ASSERT_TRUE(select({ item }, RightBar::BarCodePage));
	const auto read = [&] {
		return Tests::ReadCode(scene()->toImage(false)).text.toStdString();
	};
	ASSERT_EQ(read(), "AB12");

	focus(inner()->input());
	inner()->input()->moveCursor(QTextCursor::End);
	QTest::keyClicks(inner()->input(), "3");
	EXPECT_EQ(item->text(), "AB123");
	EXPECT_EQ(stack()->count(), 0);
	leaveInput();
	ASSERT_EQ(stack()->count(), 1);
	EXPECT_EQ(stack()->command(0)->text(), "BarCode content");
	Tests::SaveArtifact(scene()->toImage(false), "right_bar_barcode_typed");
	EXPECT_EQ(read(), "AB123");
	const auto saved = layers();
	ASSERT_EQ(saved.size(), 1u);
	EXPECT_EQ(saved[0]["data"].string_value(), "AB123");

	stack()->undo();
	EXPECT_EQ(item->text(), "AB12");
	EXPECT_EQ(inner()->input()->toPlainText(), "AB12");
	EXPECT_EQ(read(), "AB12");

	// Leaving the box unchanged records a step too.
	focus(inner()->input());
	leaveInput();
	EXPECT_EQ(stack()->count(), 1);
	EXPECT_EQ(stack()->index(), 1);
	EXPECT_EQ(item->text(), "AB12");

	// Emptied, the item shows its error look and the form its red border.
	focus(inner()->input());
	inner()->input()->selectAll();
	QTest::keyClick(inner()->input(), Qt::Key_Delete);
	EXPECT_TRUE(item->isInvalid());
	QCoreApplication::processEvents();
	Tests::CheckWidgetShot(*page(), "right_bar_barcode_missing", page()->size(), {
		{ inner()->errorLabel()->text(), "Data missing",
			QColor(0xD4, 0x30, 0x30), inner()->errorLabel()->geometry() },
		{ inner()->counter()->text(), "0/70", QColor(0x99, 0x99, 0x99),
			inner()->counter()->geometry() },
	});
}

TEST_F(BarCodePageTest, ARebindBetweenFocusAndLeaveCommitsOnlyRecordedItems) {
	const auto codes = open<BarCode>({ barcode(4), barcode(40, "OTHER") });
	ASSERT_EQ(codes.size(), 2);
	ASSERT_TRUE(select({ codes[0] }, RightBar::BarCodePage));
	focus(inner()->input());
	// The panel rebinds (a selection change from the canvas) while the
	// box keeps the focus.
	page()->bind({ codes[1] });
	leaveInput();
	// The item bound after the focus-in had no record: nothing to commit
	// and no wrong old text.
	EXPECT_EQ(stack()->count(), 0);
	EXPECT_EQ(codes[1]->text(), "OTHER");
}

class QrCodePageTest : public Tests::TextPagesWindow {
protected:
	[[nodiscard]] RightBar::QrCode *page() const {
		return dynamic_cast<RightBar::QrCode*>(
			panel()->getPage(RightBar::QrCodePage));
	}
	[[nodiscard]] RightBar::QrCodeTextPage *form() const {
		return page()->inner()->form();
	}
	json11::Json::object qrcode(double y, const char *data = "AB12") {
		return element("qrcode_excel.json", {
			{ "y", y },
			{ "x", 4 },
			{ "data", data },
			{ "codes", 0 },
			{ "errorCorrectionLevel", 0 },
			{ "isMatchExcel", false },
			{ "excelTextColumn", -1 },
		});
	}
	[[nodiscard]] std::string shownError() const {
		return form()->errorLabel()->isVisible()
			? form()->errorLabel()->text().toStdString()
			: std::string();
	}

};

TEST_F(QrCodePageTest, ContentRulesFollowTheFormat) {
	const auto codes = open<QrCode>({ qrcode(4) });
	ASSERT_EQ(codes.size(), 1);
	ASSERT_TRUE(select({ codes[0] }, RightBar::QrCodePage));
	ASSERT_NE(page(), nullptr);
	EXPECT_EQ(form()->counter()->text(), "4/500");
	struct Case {
		int format;
		QString text;
		const char *error;
	};
	const auto emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
	const Case cases[] = {
		{ 0, QString(500, QChar('a')), "" },
		{ 0, QString(), "Data missing" },
		{ 1, QString(), "Data missing" },
		{ 2, QString(), "Data missing" },
		{ 2, "A", "" },
		{ 2, QString::fromUtf8("caf\xC3\xA9"), "Invalid Data" },
		{ 2, QString::fromUtf8("\xE4\xB8\xAD"), "Invalid Data" },
		{ 2, emoji, "Invalid Data" },
		{ 2, QString(QChar(0xD800)), "Invalid Data" },
		{ 2, "a\nb", "Invalid Data" },
		{ 2, "ab\n", "" },
		{ 0, QString::fromUtf8("caf\xC3\xA9") + emoji, "" },
		{ 1, QString::fromUtf8("\xE4\xB8\xAD"), "" },
	};
	for (const auto &c : cases) {
		form()->formats()->setCurrentIndex(c.format);
		form()->input()->setPlainText(c.text);
		EXPECT_EQ(shownError(), c.error) << c.format << ' '
			<< c.text.toStdString();
		EXPECT_EQ(
			form()->input()->styleSheet().contains("#D43030"),
			*c.error != 0) << c.text.toStdString();
	}
	// A host text over the limit is too long in every format.
	for (const auto format : { 0, 1, 2 }) {
		form()->setFormat(format);
		EXPECT_TRUE(form()->checkContent(QString(501, QChar('a'))));
		EXPECT_EQ(shownError(), "Data too long");
	}

	form()->setFormat(2);
	form()->input()->setPlainText(QString::fromUtf8("\xE4\xB8\xAD"));
	QCoreApplication::processEvents();
	Tests::CheckWidgetShot(*page(), "right_bar_qrcode_datamatrix", page()->size(), {
		{ form()->formatTitle()->text(), "Encoding Type",
			QColor(0x1F, 0x21, 0x24), form()->formatTitle()->geometry() },
		{ form()->levelTitle()->text(), "Fault Tolerance",
			QColor(0x1F, 0x21, 0x24), form()->levelTitle()->geometry() },
		{ form()->errorLabel()->text(), "Invalid Data",
			QColor(0xD4, 0x30, 0x30), form()->errorLabel()->geometry() },
	});
}

TEST_F(QrCodePageTest, LevelFormatAndContentEachPushOneCommand) {
	const auto codes = open<QrCode>({ qrcode(4) });
	ASSERT_EQ(codes.size(), 1);
	const auto item = codes[0];
	ASSERT_TRUE(select({ item }, RightBar::QrCodePage));
	clearEvents();

	form()->levels()->setCurrentIndex(2);
	ASSERT_EQ(stack()->count(), 1);
	EXPECT_EQ(stack()->command(0)->id(), Command::QrCodeErrLevelId);
	EXPECT_EQ(item->errorCorrectionLevel(), 2);
	EXPECT_EQ(events(), Tests::Events({ { "qrcode_set_fault", "25%", "", "" } }));

	form()->formats()->setCurrentIndex(1);
	ASSERT_EQ(stack()->count(), 2);
	EXPECT_EQ(stack()->command(1)->id(), Command::QrCodeFormatId);
	EXPECT_EQ(int(item->format()), 1);
	stack()->undo();
	EXPECT_EQ(form()->formats()->currentIndex(), 0);
	EXPECT_EQ(form()->format(), 0);
	stack()->redo();
	clearEvents();
	// A silent set reports nothing and pushes nothing.
	form()->setFormat(0);
	EXPECT_TRUE(events().empty());
	EXPECT_EQ(stack()->count(), 2);
	// Back to QR Code for the content.
	stack()->undo();
	EXPECT_EQ(form()->format(), 0);

	const auto rect = item->rect();
	focus(form()->input());
	form()->input()->moveCursor(QTextCursor::End);
	QTest::keyClicks(form()->input(), "34");
	EXPECT_EQ(item->text(), "AB1234");
	EXPECT_EQ(stack()->index(), 1);
	focus(form()->levels());
	ASSERT_EQ(stack()->index(), 2);
	EXPECT_EQ(stack()->command(1)->id(), Command::QrCodeContentId);
	const auto read = Tests::ReadCode(scene()->toImage(false));
	EXPECT_EQ(read.text.toStdString(), "AB1234");
	EXPECT_EQ(read.format.toStdString(), "QRCode");
	stack()->undo();
	EXPECT_EQ(item->text(), "AB12");
	EXPECT_EQ(item->rect(), rect);
	EXPECT_EQ(form()->input()->toPlainText(), "AB12");

	// A locked item gets nothing pushed.
	item->setLocked(true);
	EXPECT_FALSE(page()->inner()->isEnabled());
	const auto before = stack()->index();
	form()->levels()->setCurrentIndex(3);
	EXPECT_EQ(stack()->index(), before);
}

TEST(EqualWidthTabBarTest, TabsShareTheWidth) {
	auto bar = RightBar::EqualWidthTabBar();
	// Without expanding, Qt leaves each tab at its hint; the hints are
	// read as the tabs are laid out, at the bar's width.
	bar.setExpanding(false);
	bar.resize(301, 40);
	for (const auto name : { "7%", "15%", "25%", "30%" }) {
		bar.addTab(name);
	}
	for (auto i = 0; i != 4; ++i) {
		EXPECT_EQ(bar.tabRect(i).width(), 75) << i;
	}
}

} // namespace
