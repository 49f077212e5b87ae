/*
 * Tests the undo commands for a barcode's symbology and for the place of its text. The symbology
 * command also swaps the scene's Excel selection for bound barcodes, and that has to happen before
 * the barcode announces its change, so a watcher on the change stream notes which selection was
 * current at that moment. The text place command has to put back rect and position as well.
 */
#include "command_fixture.h"

#include "Data/data_excel_selected.h"
#include "Graphics/items/commands/bar_code_type.h"
#include "Graphics/items/item_bar_code.h"
#include "rpl/with_next.h"
#include "support/test_artifacts.h"

#include <QtGui/QPainter>

#include <QtCore/QResource>

namespace {

using namespace Graphics::Item::Command;
using Graphics::Item::BarCode;
namespace Kind = Graphics::Item;

class CodeCommandTest : public Tests::CommandTest {
protected:
	BarCode *barCode(QPointF position, bool bound) {
		const auto result = new BarCode(position, bound);
		scene.addItem(result);
		return result;
	}

	// Whether the change stream of `item` fired, with the scene's Excel
	// selection at the first firing.
	struct Watch {
		int changes = 0;
		std::shared_ptr<Data::DataExcelSelected> selection;
		rpl::lifetime lifetime;
	};
	void watch(BarCode *item, Watch &into) {
		// The handler keeps a reference to the Watch, so it must stay in place while subscribed.
		// Its own lifetime member ends the subscription.
		item->changes() | rpl::with_next([=, &into] {
			if (!into.changes++) {
				into.selection = state().excelSelected;
			}
		}, into.lifetime);
	}

};

TEST_F(CodeCommandTest, BarCodeTypeRestoresTheSelectionBeforeRendering) {
	const auto item = barCode(QPointF(20, 20), true);
	item->setText("590123412345");
	item->setBarCodeType(Graphics::Item::BarCodeType::Ean13);
	const auto before = std::make_shared<Data::DataExcelSelected>();
	const auto after = std::make_shared<Data::DataExcelSelected>();
	// Each entry is the item, its old type and its new type.
	stack.push(new BarCodeType(
		{ { item, int(Kind::Ean13), int(Kind::Code128) } },
		before,
		after,
		&scene,
		record()));
	EXPECT_EQ(item->barCodeType(), Graphics::Item::BarCodeType::Code128);
	EXPECT_EQ(state().excelSelected, after);

	auto undo = Watch();
	watch(item, undo);
	// Kept while the item still shows Code128, so that the image after the undo can be seen to
	// differ.
	const auto code128 = item->image();
	stack.undo();
	EXPECT_EQ(item->barCodeType(), Graphics::Item::BarCodeType::Ean13);
	// A render ahead of the selection change would have seen `after` here.
	EXPECT_EQ(undo.selection, before);
	EXPECT_NE(item->image(), code128);
	auto shot = QImage(400, 240, QImage::Format_ARGB32);
	shot.fill(Qt::white);
	{
		auto painter = QPainter(&shot);
		scene.render(&painter);
	}
	Tests::SaveArtifact(shot, "barcode_type_undo");
	EXPECT_EQ(calls.back(), Call(BarCodeTypeId, Action::Undo));

	// A redo onto the symbology the item has already only rebinds.
	item->setBarCodeType(Graphics::Item::BarCodeType::Code128);
	// Watching starts after the direct type change above, so a count of 0 speaks for the redo
	// alone.
	auto redo = Watch();
	watch(item, redo);
	// The count is taken just before the redo. One more entry shows that the selection was set
	// although the type stayed the same.
	const auto selections = state().excelSelections.size();
	stack.redo();
	EXPECT_EQ(redo.changes, 0);
	EXPECT_EQ(state().excelSelections.size(), selections + 1);
	EXPECT_EQ(state().excelSelected, after);
	EXPECT_EQ(calls.back(), Call(BarCodeTypeId, Action::Redo));
}

// Two selections are supplied, yet neither may reach the scene because the barcode is not bound.
// The null entry must be skipped.
TEST_F(CodeCommandTest, BarCodeTypeLeavesTheSelectionOfFreeBarCodes) {
	const auto item = barCode(QPointF(20, 20), false);
	const auto type = int(item->barCodeType());
	stack.push(new BarCodeType(
		{ { item, type, int(Kind::Code39) }, { nullptr, 0, 1 } },
		std::make_shared<Data::DataExcelSelected>(),
		std::make_shared<Data::DataExcelSelected>(),
		&scene,
		record()));
	stack.undo();
	EXPECT_EQ(int(item->barCodeType()), type);
	EXPECT_TRUE(state().excelSelections.empty());
}

TEST_F(CodeCommandTest, TextPosUndoPutsBackRectAndPlaceAfterTheRender) {
	const auto item = barCode(QPointF(30, 40), false);
	item->setRect(QRectF(0, 0, 220, 120), true);
	const auto oldRect = item->boundingRect();
	const auto oldPoint = item->pos();
	// The entry holds the item, its old text place 0, the rect and position to return to, and the
	// new place 2.
	stack.push(new BarCodeTextPos(
		{ { item, 0, oldRect, oldPoint, 2 } },
		&scene,
		record()));
	EXPECT_EQ(item->textPos(), 2);
	// Moving the item after the push makes the undo prove itself: it has to bring it from (90, 10)
	// back to (30, 40).
	item->setPos(QPointF(90, 10));
	stack.undo();
	EXPECT_EQ(item->textPos(), 0);
	EXPECT_EQ(item->boundingRect(), oldRect);
	EXPECT_EQ(item->pos(), oldPoint);
	stack.redo();
	EXPECT_EQ(item->textPos(), 2);
	EXPECT_EQ(calls, (std::vector<Call>{
		{ BarCodeTextPosId, Action::Redo },
		{ BarCodeTextPosId, Action::Undo },
		{ BarCodeTextPosId, Action::Redo },
	}));
}

} // namespace
