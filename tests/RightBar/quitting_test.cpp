// The suite's tests that begin the application's quit. The quitting flag
// has no way back within a process, so each quits in a child of its own
// and the tests that run after them in one process never see it.
#include "Database/global.h"
#include "Graphics/items/item_text.h"
#include "RightBar/label_info.h"
#include "RightBar/property_change.h"
#include "ui/widgets/double_spin_box.h"
#include "panel_scene.h"
#include "rpl/rpl.h"
#include "support/label_stock.h"

#include <QtWidgets/QUndoStack>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using QuittingDeathTest = Tests::PanelSceneSuite;

TEST_F(QuittingDeathTest, FinishedEditsWhileQuittingAreIgnored) {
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

	EXPECT_EXIT({
		Global::setQuitingApp();
		for (const auto field : {
				inner->widthField(),
				inner->heightField(),
				inner->printLengthField() }) {
			Q_EMIT field->editingFinished();
		}
		std::_Exit((reports == 1) ? 0 : 1);
	}, ::testing::ExitedWithCode(0), "");
}

TEST_F(QuittingDeathTest, UndoWhileQuittingIsNotReported) {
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

	const auto text = dynamic_cast<Graphics::Item::Text*>(items[0]);
	ASSERT_NE(text, nullptr);
	EXPECT_EXIT({
		Global::setQuitingApp();
		stack().undo();
		std::_Exit((notices == 0 && !text->fontModel().isBold()) ? 0 : 1);
	}, ::testing::ExitedWithCode(0), "");
}

} // namespace
