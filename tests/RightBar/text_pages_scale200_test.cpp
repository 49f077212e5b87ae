// The text and date pages at 200 %: the window in a process of its own,
// as the styles keep the first scale.
#include "Graphics/items/item_text.h"
#include "Graphics/items/item_time.h"
#include "RightBar/text.h"
#include "RightBar/time.h"
#include "styles/style_RightBar.h"
#include "support/test_artifacts.h"
#include "text_pages_window.h"
#include "ui/widgets/label.h"
#include "ui/widgets/text_edit.h"

#include <QtCore/QCoreApplication>

#include <gtest/gtest.h>

namespace {

class TextPagesAt200 : public Tests::TextPagesWindow {
protected:
	TextPagesAt200() {
		_configScale = 200;
	}

};

TEST_F(TextPagesAt200, LayOutWithTheScaledRecords) {
	EXPECT_EQ(st::textPageStyle.contentHeight, 240);
	const auto texts = open<Graphics::Item::Text>({
		element("text_free.json", { { "x", 5 }, { "y", 5 } }),
	});
	ASSERT_EQ(texts.size(), 1);
	ASSERT_TRUE(select({ texts[0] }, RightBar::TextPage));
	QCoreApplication::processEvents();
	const auto page = static_cast<RightBar::Text*>(
		panel()->getPage(RightBar::TextPage));
	const auto inner = page->inner();
	EXPECT_EQ(inner->content()->height(), 240);
	EXPECT_EQ(inner->content()->x(), 32);
	EXPECT_GE(inner->styleRow()->y(), inner->content()->geometry().bottom());
	const auto label = inner->contentLabel();
	Tests::CheckWidgetShot(*page, "right_bar_text_page_200", page->size(), {
		{ label->text(), "Content", label->textColor, label->geometry() },
	});
}

} // namespace
