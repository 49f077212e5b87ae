// The text and date pages at 200 %: the window in a process of its own,
// as the styles keep the first scale.
#include "Graphics/items/item_text.h"
#include "Graphics/items/item_time.h"
#include "RightBar/font_property.h"
#include "RightBar/text.h"
#include "RightBar/text_property.h"
#include "RightBar/time.h"
#include "styles/style_RightBar.h"
#include "support/painted_edge.h"
#include "support/test_artifacts.h"
#include "text_pages_window.h"
#include "ui/widgets/checkbox.h"
#include "ui/widgets/drop_down.h"
#include "ui/widgets/label.h"
#include "ui/widgets/text_edit.h"

#include <QtCore/QCoreApplication>
#include <QtTest/QTest>
#include <QtWidgets/QListView>

#include <gtest/gtest.h>

namespace {

class TextPagesAt200 : public Tests::TextPagesWindow {
protected:
	TextPagesAt200() {
		_configScale = 200;
	}

	// The text page of one free text, selected; null when it did not open.
	RightBar::Text *openTextPage() {
		const auto texts = open<Graphics::Item::Text>({
			element("text_free.json", { { "x", 5 }, { "y", 5 } }),
		});
		if (texts.size() != 1 || !select({ texts[0] }, RightBar::TextPage)) {
			ADD_FAILURE() << "the text page did not open";
			return nullptr;
		}
		QCoreApplication::processEvents();
		return static_cast<RightBar::Text*>(
			panel()->getPage(RightBar::TextPage));
	}

};

TEST_F(TextPagesAt200, LayOutWithTheScaledRecords) {
	EXPECT_EQ(st::textPageStyle.contentHeight, 240);
	const auto page = openTextPage();
	ASSERT_NE(page, nullptr);
	const auto inner = page->inner();
	EXPECT_EQ(inner->content()->height(), 240);
	EXPECT_EQ(inner->content()->x(), 32);
	EXPECT_GE(inner->styleRow()->y(), inner->content()->geometry().bottom());
	const auto label = inner->contentLabel();
	Tests::CheckWidgetShot(*page, "right_bar_text_page_200", page->size(), {
		{ label->text(), "Content", label->textColor, label->geometry() },
	});
}

// The font picker, placed in the canvas at twice its size, is taller
// than the room there: the local list and its last row end inside the
// picker's rounded bottom edge.
TEST_F(TextPagesAt200, TheLocalFontListEndsInsideThePicker) {
	// A canvas tall enough for the picker's lists at this scale.
	_main->resize(1800, 1900);
	const auto page = openTextPage();
	ASSERT_NE(page, nullptr);
	auto field = (Ui::DropDownController*)nullptr;
	auto picker = (RightBar::FontProperty*)nullptr;
	for (const auto candidate
		: page->inner()->styleRow()->findChildren<Ui::DropDownController*>()) {
		if (const auto list = qobject_cast<RightBar::FontProperty*>(
				candidate->dropDownWidget())) {
			field = candidate;
			picker = list;
		}
	}
	ASSERT_NE(picker, nullptr);
	QTest::mouseClick(field, Qt::LeftButton, Qt::NoModifier, QPoint(20, 10));
	ASSERT_TRUE(QTest::qWaitFor([&] { return picker->isVisible(); }, 5000));
	ASSERT_FALSE(picker->isWindow());
	ASSERT_LT(picker->height(), picker->showHeight());
	picker->switchButton()->setCheckedButtonIndex(1);
	QCoreApplication::processEvents();
	const auto list = picker->localList();
	ASSERT_TRUE(list->isVisible());
	const auto edge = Tests::PaintedBottomEdge(picker, picker->width() / 2);
	ASSERT_GT(edge, picker->height() / 2);
	EXPECT_LE(list->mapTo(picker, QPoint(0, list->height() - 1)).y(), edge);
	const auto rows = list->model()->rowCount();
	ASSERT_GT(rows, 0);
	list->scrollToBottom();
	QCoreApplication::processEvents();
	const auto last = list->visualRect(list->model()->index(rows - 1, 0));
	EXPECT_LE(
		list->viewport()->mapTo(picker, QPoint(0, last.bottom())).y(),
		edge);
	Tests::SaveArtifact(
		picker->parentWidget()->grab().toImage(),
		"font_panel_200");
	picker->close();
}

} // namespace
