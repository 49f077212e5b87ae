// The suite's tests that begin the application's quit. The quitting flag
// has no way back within the process, so they run after every other test
// of the suite (its files run in name order).
#include "Database/global.h"
#include "Graphics/items/item_text.h"
#include "RightBar/property_change.h"
#include "panel_scene.h"
#include "rpl/rpl.h"
#include "support/label_stock.h"

#include <QtWidgets/QUndoStack>

namespace {

using QuittingTest = Tests::PanelSceneSuite;

TEST_F(QuittingTest, UndoWhileQuittingIsNotReported) {
	open(Tests::Stock(Tests::StockLabel(QSizeF(60., 40.))));
	auto bridge = RightBar::PropertyChange();
	bridge.setScene(_scene.get());
	auto notices = 0;
	auto lifetime = rpl::lifetime();
	bridge.undoCommandEvents(
	) | rpl::with_next([&] {
		++notices;
	}, lifetime);
	const auto items = addAll({ Core::GraphicsType::Text });
	bridge.onFontBoldChanged(items, { false }, true);
	notices = 0;

	Global::setQuitingApp();
	stack().undo();
	EXPECT_EQ(notices, 0);
	const auto text = dynamic_cast<Graphics::Item::Text*>(items[0]);
	ASSERT_NE(text, nullptr);
	EXPECT_FALSE(text->fontModel().isBold());
}

} // namespace
