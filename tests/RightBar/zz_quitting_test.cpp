// The suite's tests that begin the application's quit. The quitting flag
// has no way back within the process, so they run after every other test
// of the suite (its files run in name order).
#include "Database/global.h"
#include "Graphics/items/item_text.h"
#include "RightBar/label_info.h"
#include "RightBar/property_change.h"
#include "ui/widgets/double_spin_box.h"
#include "panel_scene.h"
#include "rpl/rpl.h"
#include "support/label_stock.h"

#include <QtWidgets/QUndoStack>

namespace {

using QuittingTest = Tests::PanelSceneSuite;

TEST_F(QuittingTest, FinishedEditsWhileQuittingAreIgnored) {
	auto page = RightBar::LabelInfo(&_window);
	const auto inner = page.inner();
	auto label = Core::Label();
	label.isCustom = true;
	label.labelType = 1;
	label.width = 50.f;
	label.height = 30.f;
	inner->setLabelInfo(label);
	auto reports = 0;
	auto lifetime = rpl::lifetime();
	inner->labelInfoChanged(
	) | rpl::with_next([&] {
		++reports;
	}, lifetime);
	inner->printLengthChanged(
	) | rpl::with_next([&] {
		++reports;
	}, lifetime);
	Q_EMIT inner->widthField()->editingFinished();
	ASSERT_EQ(reports, 1);

	Global::setQuitingApp();
	for (const auto field : {
			inner->widthField(),
			inner->heightField(),
			inner->printLengthField() }) {
		Q_EMIT field->editingFinished();
	}
	EXPECT_EQ(reports, 1);
}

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
