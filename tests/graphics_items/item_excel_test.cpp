/*
 * Drives the shared base of the data-bound items through a small concrete subclass and checks its
 * geometry, serial text, alignment, pointer handling and binding marks. Items mostly come from
 * add(), which puts them at (100, 100) in a 400 x 240 scene and gives them their first rect, the
 * step at which an Excel-bound item grows its tab. Pointer tests work in scene coordinates, so a
 * point in the item is shifted by that position. Geometry is compared as exact numbers, painting
 * by its pixels.
 */
#include "Graphics/items/item_excel.h"

#include "rpl/with_next.h"
#include "support/editor_context_for_tests.h"
#include "support/scene_pointer.h"
#include "support/test_artifacts.h"
#include "ui/widgets/toast.h"

#include <QtGui/QPainter>
#include <QtWidgets/QGraphicsScene>

#include <gtest/gtest.h>

#include <climits>

namespace {

using namespace Graphics::Item;

// Values for ID(). The tab's height goes by them: 9 for the text, 5 for the barcode.
constexpr auto kText = 4;
constexpr auto kBarCode = 9;

// A bound kind whose text the test reads.
class BoundItem final : public Excel {
public:
	BoundItem(int kind, bool excel, bool serial, bool rfid = false)
	: Excel(nullptr, excel, serial, false, rfid)
	, kind(kind) {
	}

	[[nodiscard]] int ID() const override {
		return kind;
	}
	// The base hands over the composed serial text through this override, so keeping it lets a
	// test read what updateSerialNumberText() made.
	void setText(const QString &value) override {
		text = value;
	}
	void paint(
			QPainter *painter,
			const QStyleOptionGraphicsItem *option,
			QWidget *widget) override {
		// Goes first, so that what the base paints lies over the background.
		drawCustomBackground(painter);
		Excel::paint(painter, option, widget);
	}

	int kind = 0;
	QString text;

};

class ExcelTest : public ::testing::Test {
protected:
	ExcelTest() {
		context.setCurrentScene(&scene);
	}

	// The scene owns the item once it is added; a test may still delete it, as the item's
	// destructor takes it out of the scene. The rect is the content's size without the tab: a
	// bound text asked for 100 x 50 ends up 59 high.
	BoundItem *add(
			int kind,
			bool excel,
			bool serial,
			QRectF rect = QRectF(0, 0, 100, 50),
			QPointF position = QPointF(100, 100)) {
		const auto result = new BoundItem(kind, excel, serial);
		result->setPos(position);
		scene.addItem(result);
		result->setRect(rect);
		return result;
	}

	Tests::EditorContextForTests context;
	QGraphicsScene scene{ 0., 0., 400., 240. };

};

// A copy, so that an outline taken before an action can be compared with the one after it.
[[nodiscard]] std::vector<QPointF> Points(const Excel *item) {
	const auto &outline = item->outline();
	return std::vector<QPointF>(outline.begin(), outline.end());
}

TEST_F(ExcelTest, FreshBoundItemIsPlainUntilItsFirstRectChange) {
	const auto item = new BoundItem(kText, true, false);
	scene.addItem(item);
	// The plain shape keeps the tab's points on the top edge.
	EXPECT_EQ(Points(item), (std::vector<QPointF>{
		{ 0, 0 }, { 8, 0 }, { 8, 0 }, { 26, 0 },
		{ 26, 0 }, { 0, 0 }, { 0, 0 }, { 0, 0 } }));
	item->setRect(QRectF(0, 0, 100, 50));
	// The tab is 9 high for text: the content keeps its height below it.
	EXPECT_EQ(Points(item), (std::vector<QPointF>{
		{ 0, 9 }, { 8, 9 }, { 8, 0 }, { 26, 0 },
		{ 26, 9 }, { 100, 9 }, { 100, 59 }, { 0, 59 } }));
	EXPECT_EQ(item->rect(), QRectF(0, 0, 100, 59));
	// The content is inset by 4 at the left and right, 100 - 2 * 4 = 92, and starts below the tab.
	EXPECT_EQ(item->paintRect(), QRectF(4, 9, 92, 50));
	// As wide as the tab, from 8 to 26, but twice as high, so its lower half reaches into the
	// content.
	EXPECT_EQ(item->editIconRect(), QRectF(8, 0, 18, 18));

	item->setPos(20, 20);
	Tests::SaveArtifact(
		Tests::RenderScene(scene, QRectF(0, 0, 160, 100), 3.),
		"graphics_items_bound_text");
}

TEST_F(ExcelTest, OutlineShapes) {
	const auto plain = add(kText, false, false);
	EXPECT_EQ(Points(plain), (std::vector<QPointF>{
		{ 0, 0 }, { 8, 0 }, { 8, 0 }, { 26, 0 },
		{ 26, 0 }, { 100, 0 }, { 100, 50 }, { 0, 50 } }));
	EXPECT_EQ(plain->paintRect(), QRectF(4, 0, 92, 50));

	const auto rfid = new BoundItem(kText, true, false, true);
	scene.addItem(rfid);
	rfid->setRect(QRectF(0, 0, 100, 50));
	EXPECT_EQ(Points(rfid), (std::vector<QPointF>{
		{ 0, 0 }, { 8, 0 }, { 8, -9 }, { 100, -9 },
		{ 26, 0 }, { 100, 0 }, { 100, 50 }, { 0, 50 } }));
	// With the last constructor flag set, the tab goes above the origin and runs to the right
	// edge. The content stays at y = 0 and the rect grows upwards instead, from -9 to 50.
	EXPECT_EQ(rfid->rect(), QRectF(0, -9, 100, 59));

	// A serial-number binding alone shows no tab.
	const auto serial = add(kText, false, true);
	EXPECT_EQ(Points(serial), Points(plain));

	EXPECT_EQ(plain->shape().boundingRect(), plain->rect());
}

TEST_F(ExcelTest, BindingThenUnbindingLeavesTheContentOneTabLower) {
	struct Case {
		int kind;
		double tab;
	};
	for (const auto &test : { Case{ kBarCode, 5. }, Case{ kText, 9. } }) {
		const auto item = add(test.kind, false, false);
		const auto before = item->paintRect();
		item->setMatchExcel(true);
		// Binding twice must not add a second tab, and even the first one waits for the next rect
		// change.
		item->setMatchExcel(true);
		EXPECT_EQ(item->paintRect(), before) << test.kind;
		item->setRect(QRectF(0, 0, 100, 60));
		const auto bound = item->paintRect();
		EXPECT_EQ(bound.top(), before.top() + test.tab) << test.kind;
		// Unbinding takes the tab away without moving the content back, so a text's rect now
		// starts at 9.
		item->setMatchExcel(false);
		EXPECT_EQ(item->paintRect(), bound) << test.kind;
		EXPECT_EQ(item->rect().top(), test.tab) << test.kind;
		delete item;
	}
}

// The number is start + increment * index, padded with zeros to the length and put between prefix
// and suffix: 5 + 2 * 3 = 11 gives "0011" at length 4. A shorter length cuts nothing, a minus sign
// counts towards the length, and the padding stops at 64 characters. The INT_MAX case needs the
// multiplication and the sum done in 64 bits.
TEST_F(ExcelTest, SerialNumberText) {
	const auto item = add(kText, false, true);
	struct Case {
		int start;
		int increment;
		int index;
		int length;
		QString prefix;
		QString suffix;
		QString text;
		qint64 current;
	};
	const Case cases[] = {
		{ 5, 2, 3, 4, "", "", "0011", 11 },
		{ 5, 2, 3, 1, "", "", "11", 11 },
		{ 5, 2, 3, 0, "", "", "11", 11 },
		{ 1, 1, 0, 3, "A-", "/B", "A-001/B", 1 },
		{ -5, 1, 2, 3, "", "", "-03", -3 },
		{ INT_MAX, INT_MAX, INT_MAX, 1, "", "",
			"4611686016279904256", 4611686016279904256LL },
		{ 7, 1, 0, 1000000, "", "", QString(63, '0') + "7", 7 },
	};
	for (const auto &test : cases) {
		item->setSerialStart(test.start);
		item->setSerialIncrement(test.increment);
		item->setSerialIndex(test.index);
		item->setSerialLength(test.length);
		item->setSerialPrefix(test.prefix);
		item->setSerialSuffix(test.suffix);
		item->updateSerialNumberText();
		EXPECT_EQ(item->text, test.text) << test.start;
		EXPECT_EQ(item->serialCurrent(), test.current) << test.start;
	}
}

// Values 1, 2 and 3 mean the near edge, the middle and the far edge: across, 0, (400 - 92) / 2 =
// 154 and 400 - 92 = 308. A 0 leaves its axis alone, so the order of the cases matters: the fourth
// keeps the 308 and the last the 190 reached before it.
TEST_F(ExcelTest, AlignsTheContentToTheLabelEdges) {
	const auto item = add(kText, false, false);
	struct Case {
		int horizontal;
		int vertical;
		QPointF contentTopLeft;
	};
	// Content 92 x 50 in a 400 x 240 label.
	const Case cases[] = {
		{ 1, 1, { 0, 0 } },
		{ 2, 2, { 154, 95 } },
		{ 3, 3, { 308, 190 } },
		{ 0, 3, { 308, 190 } },
		{ 1, 0, { 0, 190 } },
	};
	for (const auto &test : cases) {
		item->setHorizontalAlign(test.horizontal);
		item->setVerticalAlign(test.vertical);
		item->moveAlign();
		EXPECT_EQ(
			item->mapToScene(item->paintRect()).boundingRect().topLeft(),
			test.contentTopLeft) << test.horizontal << test.vertical;
	}
}

TEST_F(ExcelTest, NoAlignmentOnAnAdaptiveContinuousLabelOrForATwin) {
	const auto item = add(kText, false, false);
	item->setHorizontalAlign(1);
	item->setVerticalAlign(1);
	// A reference to the live state: the later change of adaptiveLength reaches moveAlign()
	// through it.
	auto &state = context.state(&scene);
	state.stock.labelType = 1;
	state.adaptiveLength = true;
	item->moveAlign();
	EXPECT_EQ(item->pos(), QPointF(100, 100));
	state.adaptiveLength = false;
	item->setIsMirrorSelected(true);
	item->moveAlign();
	EXPECT_EQ(item->pos(), QPointF(100, 100));
	item->setIsMirrorSelected(false);
	item->moveAlign();
	// Label type 1 alone does not stop the alignment. The item lands at -4 because it is the
	// content, 4 further in, that meets the label's edge.
	EXPECT_EQ(item->pos(), QPointF(-4, 0));
}

TEST_F(ExcelTest, DraggingEndsTheAlignment) {
	const auto item = add(kText, false, false);
	// Both start away from 0, so the zeros below show that the drag reset them.
	item->setHorizontalAlign(2);
	item->setVerticalAlign(3);
	auto pointer = Tests::ScenePointer(scene);
	pointer.drag(QPointF(150, 125), QPointF(160, 130));
	EXPECT_EQ(item->pos(), QPointF(110, 105));
	EXPECT_EQ(item->horizontalAlign(), 0);
	EXPECT_EQ(item->verticalAlign(), 0);
}

TEST_F(ExcelTest, EditIconPressAsksForRebindingAndMovesNothing) {
	const auto item = add(kText, true, false);
	auto requests = 0;
	// Declared after the counter, so the subscription ends before the variable its lambda refers
	// to.
	auto lifetime = rpl::lifetime();
	item->editRequests() | rpl::with_next([&] {
		++requests;
	}, lifetime);
	const auto rect = item->rect();
	const auto outline = Points(item);
	// The icon is (8, 0, 18, 18) in the item: (117, 109) in the scene.
	auto pointer = Tests::ScenePointer(scene);
	pointer.hover(QPointF(117, 109));
	EXPECT_EQ(item->cursor().shape(), Qt::PointingHandCursor);
	pointer.press(QPointF(117, 109));
	// The request comes on the press already; the move and release that follow must neither drag
	// the item nor resize it.
	EXPECT_EQ(requests, 1);
	pointer.move(QPointF(140, 140));
	pointer.release(QPointF(140, 140));
	EXPECT_EQ(item->pos(), QPointF(100, 100));
	EXPECT_EQ(item->rect(), rect);
	EXPECT_EQ(Points(item), outline);

	// The tab belongs to the move area too: this is (17, 5) in the item, above the content's top
	// at 9.
	EXPECT_TRUE(item->hitMoveAreaTest(QPointF(117, 105)));
	EXPECT_TRUE(item->hitMoveAreaTest(QPointF(150, 130)));
	EXPECT_FALSE(item->hitMoveAreaTest(QPointF(90, 90)));

	// Double clicks on a bound, selected item ask too.
	pointer.doubleClick(QPointF(150, 130));
	EXPECT_EQ(requests, 2);

	// A locked item has no active icon.
	item->setLocked(true);
	// Takes item coordinates: (17, 9) is the icon's centre, the same spot that answered to the
	// press above.
	EXPECT_FALSE(item->isEditIconHit(QPointF(17, 9)));
}

TEST_F(ExcelTest, SerialIconIsShownButInert) {
	const auto item = add(kText, false, true);
	auto requests = 0;
	auto lifetime = rpl::lifetime();
	item->editRequests() | rpl::with_next([&] {
		++requests;
	}, lifetime);
	EXPECT_FALSE(item->isEditIconHit(item->editIconRect().center()));
	auto pointer = Tests::ScenePointer(scene);
	// Without a tab the icon straddles the item's top edge, so its centre is (17, 0) in the item
	// and (117, 100) in the scene.
	pointer.press(QPointF(117, 100));
	pointer.release(QPointF(117, 100));
	pointer.doubleClick(QPointF(150, 125));
	EXPECT_EQ(requests, 0);

	auto image = QImage(240, 120, QImage::Format_ARGB32_Premultiplied);
	image.fill(Qt::white);
	{
		// The inner scope ends the painter before the image is saved and read.
		auto p = QPainter(&image);
		// The 30 dots above leave room for the part of the icon that sticks out over the item.
		p.translate(20, 30);
		item->paint(&p, nullptr, nullptr);
	}
	Tests::SaveArtifact(image, "graphics_items_serial_marker");
	// The icon's frame is drawn at (8, -9): not white there.
	EXPECT_NE(image.pixelColor(20 + 17, 30 - 9), QColor(Qt::white));
}

TEST_F(ExcelTest, LockedDoubleClickWarns) {
	const auto item = add(kText, true, false);
	item->setLocked(true);
	auto pointer = Tests::ScenePointer(scene);
	pointer.doubleClick(QPointF(150, 130));
	const auto toast = Ui::Toast::Current();
	ASSERT_NE(toast, nullptr);
	EXPECT_EQ(toast->text(), "Elements locked");
	EXPECT_EQ(toast->iconType(), Ui::Toast::Warning);
	EXPECT_EQ(toast->window(), context.mainWindow());
}

TEST_F(ExcelTest, BindingBackgroundsStayInsideTheContent) {
	struct Case {
		bool excel;
		bool serial;
		int alpha;
		const char *name;
		int side = 0;
	};
	const Case cases[] = {
		{ true, false, 25, "stripes" },
		{ false, true, 26, "dots" },
		// One stripe image of this element would take 3.2 GB; a tile
		// draws the same stripes.
		{ true, false, 25, "stripes_huge", 20000 },
	};
	for (const auto &test : cases) {
		const auto item = add(
			kText,
			test.excel,
			test.serial,
			test.side ? QRectF(0, 0, test.side, test.side) : QRectF(0, 0, 100, 50));
		const auto content = item->paintRect();
		auto image = QImage(140, 90, QImage::Format_ARGB32_Premultiplied);
		image.fill(Qt::transparent);
		{
			auto p = QPainter(&image);
			p.translate(20, 20);
			item->drawCustomBackground(&p);
		}
		Tests::SaveArtifact(
			image,
			QString("graphics_items_binding_") + test.name);
		auto inside = 0;
		auto maxAlpha = 0;
		for (auto y = 0; y != image.height(); ++y) {
			for (auto x = 0; x != image.width(); ++x) {
				const auto color = image.pixelColor(x, y);
				if (!color.alpha()) {
					continue;
				}
				// The dot's centre in item coordinates, undoing the shift of 20. The half dot of
				// slack below lets edge dots be partly covered.
				const auto at = QPointF(x + 0.5 - 20, y + 0.5 - 20);
				ASSERT_TRUE(content.adjusted(-0.5, -0.5, 0.5, 0.5).contains(at))
					<< test.name << " " << x << "," << y;
				++inside;
				maxAlpha = std::max(maxAlpha, color.alpha());
				// Colour is compared at full strength, since fainter dots keep too little of it.
				// Even at alpha 25 one premultiplied step is 255 / 25, about 10 levels, hence the
				// tolerance of 12.
				if (color.alpha() == test.alpha) {
					EXPECT_NEAR(color.red(), 9, 12);
					EXPECT_NEAR(color.green(), 98, 12);
					EXPECT_NEAR(color.blue(), 93, 12);
				}
			}
		}
		EXPECT_GT(inside, 200) << test.name;
		// An exact maximum also shows that no strokes or tiles overlap, as that would add up to a
		// higher alpha.
		EXPECT_EQ(maxAlpha, test.alpha) << test.name;

		// Nothing for an unselected item.
		item->setSelected(false);
		image.fill(Qt::transparent);
		{
			auto p = QPainter(&image);
			// This painter is not shifted, so the dot read below lies near (40, 40) in the item,
			// well inside the content.
			item->drawCustomBackground(&p);
		}
		EXPECT_EQ(image.pixelColor(40, 40).alpha(), 0);
		delete item;
	}
}

} // namespace
