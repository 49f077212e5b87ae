/*
 * Exercises text items bound to the two halves of a scene background, using a fixture that owns an
 * editor context and a 320 by 240 scene. Slots built by one helper are placed from the background
 * rectangle held in the context state, so tests that change that rectangle must apply the geometry
 * again. An editable first slot leads and a non-editable second slot follows it, with text and
 * font changes passing both ways. Size fitting is checked against an independent measurement, and
 * repainting against rendered pictures. Several results arrive through the event loop, so those
 * tests wait or process events before they look.
 */
#include "Graphics/items/item_text.h"

#include "Graphics/items/item_text_control.h"
#include "ui/text/text_util.h"
#include "rpl/with_next.h"
#include "support/editor_context_for_tests.h"
#include "support/scene_pointer.h"
#include "support/test_artifacts.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QImage>
#include <QtGui/QPaintEvent>
#include <QtGui/QPainter>
#include <QtGui/QRegion>
#include <QtGui/QTextCursor>
#include <QtGui/QTextDocument>
#include <QtTest/QTest>
#include <QtWidgets/QGraphicsScene>
#include <QtWidgets/QGraphicsView>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

namespace {

using namespace Graphics::Item;

// Upper limit in milliseconds for waits on the event loop. A wait returns as soon as its condition
// holds, so the full ten seconds pass only when a test is about to fail.
constexpr auto kWait = 10000;

// Whether the lines of `text` at `size` fit the slot as the fit measures.
[[nodiscard]] bool Fits(const Text &item, int size) {
	// Works on a copy of the item's font, so sizes can be tried without changing the item.
	auto font = Font(item.fontModel());
	font.setPixelSize(size);
	const auto area = item.paintRect().size();
	const auto text = item.text().isEmpty() ? QString(' ') : item.text();
	// The text is wrapped again for the size being tried, because a larger font gives more lines
	// as well as taller ones. The item's own line list belongs to its current size and would not
	// do here.
	const auto lines = Util::TextUtil::autoSplitText(text, area.width(), font);
	const auto measured = Util::TextUtil::paintMeasureTextSize(lines, font);
	// Half a unit of slack on both axes keeps fractional text measurements from rejecting a size
	// that fits.
	return measured.width() <= area.width() + 0.5
		&& measured.height() <= area.height() + 0.5;
}

// Rounds to three decimals, so that 7.992 reached through floating-point arithmetic compares equal
// to the literal.
[[nodiscard]] double Round3(double value) {
	return std::round(value * 1000.) / 1000.;
}

class TextBoundTest : public ::testing::Test {
protected:
	TextBoundTest() {
		context.setCurrentScene(&scene);
		state().kind = 2;
		state().backgroundRect = QRectF(0., 0., 320., 240.);
	}

	[[nodiscard]] Tests::EditorContextForTests::Scene &state() {
		return context.state(&scene);
	}

	// As the cable editor makes the slots of an empty label.
	Text *slot(Text::BoundSlot which, bool editable, const QString &text) {
		// The scene takes ownership in addItem(), so tests use the returned pointer without
		// freeing it. Deleting an item early is also fine, since a QGraphicsItem removes itself
		// from its scene.
		const auto result = new Text(QPointF(), text, false, false, false, false);
		scene.addItem(result);
		result->setEditable(editable);
		result->setBoundSlot(which);
		result->setRotation(0.);
		result->setBoundLayoutEnabled();
		result->setAutoPixelSize(true);
		result->setSelected(false);
		return result;
	}

	// Declared before the scene and so destroyed after it: the items the scene deletes still have
	// a living context while they go.
	Tests::EditorContextForTests context;
	QGraphicsScene scene{ 0., 0., 320., 240. };

};

TEST_F(TextBoundTest, SlotsFillTheHalvesOfTheBackground) {
	const auto first = slot(Text::BoundFirst, true, "One");
	const auto second = slot(Text::BoundSecond, false, "One");
	// The inset is 7.992 on every side of a half. The width is 320 - 2 * 7.992 = 304.016, the
	// height is 240 / 2 - 2 * 7.992 = 104.016, and the second slot starts at 120 + 7.992 =
	// 127.992.
	EXPECT_EQ(Round3(first->pos().x()), 7.992);
	EXPECT_EQ(Round3(first->pos().y()), 7.992);
	EXPECT_EQ(Round3(second->pos().x()), 7.992);
	EXPECT_EQ(Round3(second->pos().y()), 127.992);
	for (const auto item : { first, second }) {
		EXPECT_EQ(Round3(item->rect().width()), 304.016);
		EXPECT_EQ(Round3(item->rect().height()), 104.016);
		EXPECT_EQ(item->transformOriginPoint(), item->rect().center());
		EXPECT_EQ(item->textWidth(), item->rect().width());
	}

	// Slots never move, turn or get handles.
	const auto place = first->pos();
	first->setPos(place + QPointF(20., 20.));
	first->rotate(true);
	EXPECT_EQ(first->pos(), place);
	EXPECT_EQ(first->rotation(), 0.);
	EXPECT_EQ(first->part(), DirectNone);
	EXPECT_FALSE(first->flags() & QGraphicsItem::ItemIsMovable);

	// A background only 10 units high gives slots of the smallest side.
	state().backgroundRect = QRectF(0., 0., 320., 10.);
	first->applyBoundGeometry();
	// Half of 10 is 5, and 5 - 2 * 7.992 is negative, so the height stops at 1 while the width is
	// still computed as usual.
	EXPECT_EQ(first->rect().height(), 1.);
	EXPECT_EQ(Round3(first->rect().width()), 304.016);

	// Without a background a slot keeps what it has.
	const auto kept = first->rect();
	// Covers a null rectangle, one with zero width and one with negative height. The kept
	// rectangle is the flat one from the step above, so a silent return to a default size would
	// show.
	for (const auto empty : {
			QRectF(),
			QRectF(0., 0., 0., 240.),
			QRectF(0., 0., 320., -5.) }) {
		state().backgroundRect = empty;
		first->applyBoundGeometry();
		EXPECT_EQ(first->rect(), kept);
	}

	// A slot that changes its number moves to its half.
	state().backgroundRect = QRectF(0., 0., 320., 240.);
	// Setting the slot number recomputes the geometry by itself. The restored background takes
	// effect here without a call to applyBoundGeometry().
	first->setBoundSlot(Text::BoundSecond);
	EXPECT_EQ(Round3(first->pos().y()), 127.992);
}

TEST_F(TextBoundTest, FollowerCopiesBothWaysWithoutBouncing) {
	const auto first = slot(Text::BoundFirst, true, "One");
	const auto second = slot(Text::BoundSecond, false, "One");
	// With fitting off, the pixel size compared further down is the one set by hand and not one
	// that a fit picked.
	first->setAutoPixelSize(false);
	second->setAutoPixelSize(false);
	auto firstChanges = 0;
	first->textChanges() | rpl::with_next([&] {
		++firstChanges;
	}, first->lifetime());

	first->setText("Leader text");
	EXPECT_EQ(second->text(), "Leader text");
	// A count of one shows that the copy in the follower did not come back to the leader as a
	// second change.
	EXPECT_EQ(firstChanges, 1);

	first->setBold(true);
	first->setAlignment(Qt::AlignRight);
	first->setRowSpacing(1.5);
	first->setPixelSize(20);
	EXPECT_TRUE(second->fontModel().isBold());
	EXPECT_EQ(second->fontModel().alignment(), Qt::AlignRight);
	EXPECT_EQ(second->fontModel().rowSpacing(), 1.5);
	EXPECT_EQ(second->fontModel().pixelSize(), 20);

	// Editing the follower in place goes back to the leader.
	firstChanges = 0;
	// The same path in reverse: the follower's text changes the leader once, and the leader's own
	// copy to the follower must end there.
	second->setText("Follower text");
	EXPECT_EQ(first->text(), "Follower text");
	EXPECT_EQ(firstChanges, 1);
	second->setItalic(true);
	EXPECT_TRUE(first->fontModel().isItalic());

	// With auto pixel size the follower shows the leader's lines.
	first->setAutoPixelSize(true);
	second->setAutoPixelSize(true);
	first->setText("A longer text that wraps over several lines of the slot");
	// Text and wrapped lines are compared together, since equal text alone could still be split
	// differently. The wait lets fits and copies that are still pending run.
	ASSERT_TRUE(QTest::qWaitFor([&] {
		return second->text() == first->text()
			&& second->textList() == first->textList();
	}, kWait));
	EXPECT_GT(first->textList().size(), 1);
	EXPECT_EQ(
		second->fontModel().pixelSize(),
		first->fontModel().pixelSize());
}

TEST_F(TextBoundTest, EditableSecondSlotStandsAlone) {
	// Both slots are editable here, which is what separates the pair: neither text nor font
	// crosses over in either direction.
	const auto first = slot(Text::BoundFirst, true, "One");
	const auto second = slot(Text::BoundSecond, true, "Two");
	first->setAutoPixelSize(false);
	first->setText("Changed");
	first->setBold(true);
	EXPECT_EQ(second->text(), "Two");
	EXPECT_FALSE(second->fontModel().isBold());
	second->setText("Mine");
	EXPECT_EQ(first->text(), "Changed");
	EXPECT_TRUE(second->isEditable());

	// A slot without a partner copies nothing and keeps working.
	delete second;
	first->setText("Alone");
	first->syncBoundFollowerText();
	EXPECT_EQ(first->text(), "Alone");
}

TEST_F(TextBoundTest, FitChoosesTheLargestSizeThatFits) {
	const auto item = slot(Text::BoundFirst, true, "Hi");
	const auto grown = item->fontModel().pixelSize();
	EXPECT_GT(grown, 34);
	EXPECT_LE(grown, 150);
	EXPECT_TRUE(Fits(*item, grown));
	// 150 is the largest size the fit may choose, so at that size the next one up may fit as well
	// and proves nothing.
	if (grown < 150) {
		EXPECT_FALSE(Fits(*item, grown + 1));
	}

	// Collects the flags the stream emits, not pixel sizes: true comes from a fit that changed the
	// size, false from the end of automatic fitting.
	auto sizes = std::vector<bool>();
	item->autoPixelSizeChanges() | rpl::with_next([&](bool value) {
		sizes.push_back(value);
	}, item->lifetime());

	// A long text shrinks until its wrapped lines fit.
	auto text = QString();
	// Gives "word0 " to "word39 ", 10 * 6 + 30 * 7 = 270 characters, with spaces at which the
	// lines can break.
	for (auto i = 0; i != 40; ++i) {
		text += "word" + QString::number(i) + ' ';
	}
	item->setText(text);
	item->fitPixelSizeToRect();
	const auto shrunk = item->fontModel().pixelSize();
	EXPECT_LT(shrunk, 34);
	EXPECT_TRUE(Fits(*item, shrunk));
	// Fitting at one size and failing at the next shows that the result is the largest size and
	// not merely a small enough one.
	EXPECT_FALSE(Fits(*item, shrunk + 1));
	EXPECT_GT(item->textList().size(), 1);
	EXPECT_EQ(sizes, std::vector<bool>{ true });

	// A fit that keeps the size only repaints.
	item->fitPixelSizeToRect();
	EXPECT_EQ(sizes, std::vector<bool>{ true });

	// An empty text fits as a single space.
	item->setText(QString());
	item->fitPixelSizeToRect();
	const auto empty = item->fontModel().pixelSize();
	item->setText(" ");
	item->fitPixelSizeToRect();
	EXPECT_EQ(item->fontModel().pixelSize(), empty);

	// A size chosen by hand ends the automatic fitting.
	sizes.clear();
	item->setPixelSize(18);
	EXPECT_FALSE(item->autoPixelSize());
	EXPECT_EQ(item->fontModel().pixelSize(), 18);
	EXPECT_EQ(sizes, std::vector<bool>{ false });
	// "Hi" was fitted at more than 34 above, so staying at 18 shows that even a direct call to the
	// fit does nothing once the automatic mode is off.
	item->setText("Hi");
	item->fitPixelSizeToRect();
	EXPECT_EQ(item->fontModel().pixelSize(), 18);
}

TEST_F(TextBoundTest, TypingRefitsOncePerPause) {
	const auto item = slot(Text::BoundFirst, true, "Hi");
	const auto before = item->fontModel().pixelSize();
	auto fits = 0;
	item->autoPixelSizeChanges() | rpl::with_next([&](bool value) {
		fits += value ? 1 : 0;
	}, item->lifetime());
	// Typed characters reach the document, not setText().
	const auto type = [&](const QString &more) {
		// Inserting through a cursor on the control's document changes the text the way keystrokes
		// do, and the item has to notice it from the document.
		auto cursor = QTextCursor(item->textControl()->document());
		cursor.movePosition(QTextCursor::End);
		cursor.insertText(more);
	};
	type(" there");
	type(", a much longer line");
	type(" of text to fit");
	EXPECT_EQ(item->text(), "Hi there, a much longer line of text to fit");
	// The text is current at once but the size is not: the refit waits for the event loop, which
	// has not run between the three insertions.
	EXPECT_EQ(item->fontModel().pixelSize(), before);
	ASSERT_TRUE(QTest::qWaitFor([&] { return fits > 0; }, kWait));
	// One fit has been seen by now. The extra 100 ms give a second one, left over from the earlier
	// insertions, time to show up before the count is checked.
	QTest::qWait(100);
	EXPECT_EQ(fits, 1);
	EXPECT_LT(item->fontModel().pixelSize(), before);
	EXPECT_TRUE(Fits(*item, item->fontModel().pixelSize()));
}

TEST_F(TextBoundTest, SlotThatStopsBeingEditableEndsEditingAndFits) {
	auto pointer = Tests::ScenePointer(scene);
	const auto item = slot(Text::BoundFirst, true, "Hi");
	const auto before = item->fontModel().pixelSize();
	pointer.doubleClick(item->sceneBoundingRect().center().toPoint());
	ASSERT_TRUE(item->textControl()->isEditing());
	auto cursor = QTextCursor(item->textControl()->document());
	cursor.movePosition(QTextCursor::End);
	cursor.insertText(" and a good deal more text than before");
	EXPECT_EQ(item->fontModel().pixelSize(), before);

	item->setEditable(false);
	EXPECT_FALSE(item->textControl()->isEditing());
	// No events are processed after setEditable(false), so the fit that typing left pending must
	// have been carried out inside that call.
	EXPECT_LT(item->fontModel().pixelSize(), before);
	EXPECT_FALSE(item->isSelected());
	EXPECT_FALSE(item->flags() & QGraphicsItem::ItemIsSelectable);

	// The second slot stays editable in place as a follower.
	const auto second = slot(Text::BoundSecond, true, "Two");
	// Clearing the flag on a second slot turns it into a follower and does not lock it, unlike the
	// first slot above.
	second->setEditable(false);
	EXPECT_TRUE(second->isEditable());
	EXPECT_TRUE(second->flags() & QGraphicsItem::ItemIsSelectable);
}

TEST_F(TextBoundTest, DefaultTextsFollowTheInterfaceLanguage) {
	EXPECT_EQ(Text::boundDefaultPlainText(Text::BoundFirst), "Text1");
	EXPECT_EQ(Text::boundDefaultPlainText(Text::BoundSecond), "Text2");
	// An unbound item gets the first slot's text as its fallback.
	EXPECT_EQ(Text::boundDefaultPlainText(Text::BoundNone), "Text1");
	// The language is looked up at each call, so changing the setting is enough and nothing has to
	// be rebuilt.
	context.settings.language = Core::Settings::Language::Chinese;
	EXPECT_EQ(
		Text::boundDefaultPlainText(Text::BoundFirst),
		QString::fromUtf8("文本一"));
	EXPECT_EQ(
		Text::boundDefaultPlainText(Text::BoundSecond),
		QString::fromUtf8("文本二"));
}

TEST_F(TextBoundTest, ContentIsCentredVertically) {
	const auto item = slot(Text::BoundFirst, true, "Hi");
	item->setAutoPixelSize(false);
	item->setPixelSize(20);
	const auto H = item->paintRect().height();
	const auto C = Util::TextUtil::paintMeasureTextSize(
		item->textList(),
		item->fontModel()).height();
	ASSERT_GT(C, 0.);
	// The free height is split evenly above and below the lines. With H = 100 and C = 24, for
	// example, the offset would be 38.
	EXPECT_DOUBLE_EQ(item->boundContentVerticalOffset(), (H - C) / 2.);

	const auto free = new Text(QPointF(), "Free", false, false, false, false);
	scene.addItem(free);
	EXPECT_EQ(free->boundContentVerticalOffset(), 0.);
}

TEST_F(TextBoundTest, SlotsAsTheUserSeesThem) {
	const auto first = slot(
		Text::BoundFirst,
		true,
		Text::boundDefaultPlainText(Text::BoundFirst));
	const auto second = slot(
		Text::BoundSecond,
		false,
		Text::boundDefaultPlainText(Text::BoundFirst));
	first->setText("Rack 12 / Port 48, fibre uplink to the core switch");
	ASSERT_TRUE(QTest::qWaitFor([&] {
		return second->text() == first->text();
	}, kWait));
	first->setSelected(true);
	const auto image = Tests::RenderScene(scene, scene.sceneRect(), 2.);
	Tests::SaveArtifact(image, "graphics_items_cable_slots");
	// Both halves carry ink.
	auto dark = [&](int top, int bottom) {
		for (auto y = top; y != bottom; ++y) {
			for (auto x = 0; x != image.width(); ++x) {
				if (qGray(image.pixel(x, y)) < 100) {
					return true;
				}
			}
		}
		return false;
	};
	EXPECT_TRUE(dark(30, image.height() / 2 - 30));
	EXPECT_TRUE(dark(image.height() / 2 + 30, image.height() - 30));
}

// The region a view's viewport is asked to paint.
class PaintedRegion final : public QObject {
public:
	QRegion region;

protected:
	bool eventFilter(QObject *watched, QEvent *e) override {
		if (e->type() == QEvent::Paint) {
			// Adds up regions because one edit may lead to several paint events. Users of the
			// filter reset the region before the edit they want to measure.
			region += static_cast<QPaintEvent*>(e)->region();
		}
		// The base class returns false, so the event goes on to the viewport and is painted
		// normally.
		return QObject::eventFilter(watched, e);
	}

};

// A bound text repaints only the lines an edit changed: typing below the
// slot's edge repaints nothing, and over a table of edits the picture
// before with only the repainted region drawn again equals the picture
// after.
TEST_F(TextBoundTest, EditRepaintsOnlyWhatItChanged) {
	const auto line = QString(30, QChar('m')) + ' ';
	const auto item = slot(Text::BoundFirst, true, line.repeated(40));
	// Fitting must be off, or an edit could change the font size and with it every line, and
	// nothing would stay below the slot's edge.
	item->setAutoPixelSize(false);
	item->setPixelSize(24);
	// No frame, no scroll bars and top left alignment make viewport pixels match scene units one
	// to one. The painted region can then serve directly as a clip on pictures rendered at scale
	// 1.
	auto view = QGraphicsView(&scene);
	view.setFrameShape(QFrame::NoFrame);
	view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
	view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
	view.setAlignment(Qt::AlignLeft | Qt::AlignTop);
	view.setSceneRect(scene.sceneRect());
	view.resize(scene.sceneRect().size().toSize());
	view.show();
	ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
	ASSERT_EQ(view.mapFromScene(QPointF()), QPoint());
	auto painted = PaintedRegion();
	view.viewport()->installEventFilter(&painted);
	// Delivers the paints still due from showing the window, which would otherwise count against
	// the first step, a quiet one.
	QCoreApplication::processEvents();
	auto picture = Tests::RenderScene(scene, scene.sceneRect(), 1.);

	struct Step {
		const char *name;
		std::function<void(QString&)> edit;
		// Nothing shown changes: nothing may be repainted.
		bool quiet = false;
	};
	// The steps build on each other, so their order matters. For example, "cut to two lines"
	// leaves 45 characters, and "a line added" makes them 45 + 1 + 31 = 77.
	const Step steps[] = {
		{ "typed at the end", [](QString &t) { t += 'b'; }, true },
		{ "deleted at the end", [](QString &t) { t.chop(3); }, true },
		{ "typed in the first line", [](QString &t) { t.insert(3, 'w'); } },
		{ "a line break in the second line", [](QString &t) { t.insert(20, '\n'); } },
		{ "the break taken out", [](QString &t) { t.remove(20, 1); } },
		{ "a line break below the edge", [](QString &t) { t.insert(400, '\n'); }, true },
		{ "cut to two lines", [](QString &t) { t = t.left(45); } },
		{ "a line added", [&](QString &t) { t += '\n' + line; } },
		{ "emoji typed", [](QString &t) { t.insert(2, QString::fromUtf8("\xF0\x9F\x98\x80")); } },
		{ "one character", [](QString &t) { t = "x"; } },
		{ "nothing changed", [](QString &) {}, true },
		{ "long again", [&](QString &t) { t = line.repeated(40); } },
		{ "typed at the end again", [](QString &t) { t += 'c'; }, true },
	};
	for (const auto &step : steps) {
		SCOPED_TRACE(step.name);
		auto text = item->text();
		step.edit(text);
		painted.region = QRegion();
		item->setText(text);
		QCoreApplication::processEvents();
		if (step.quiet) {
			EXPECT_TRUE(painted.region.isEmpty());
		}
		const auto whole = Tests::RenderScene(scene, scene.sceneRect(), 1.);
		auto patched = picture;
		if (!painted.region.isEmpty()) {
			// Redraws just the repainted region over the old picture, as the screen would. The
			// white fill clears the old glyphs first, since rendering the scene would otherwise
			// draw on top of them.
			auto p = QPainter(&patched);
			p.setClipRegion(painted.region);
			p.fillRect(patched.rect(), Qt::white);
			scene.render(&p, QRectF(patched.rect()), scene.sceneRect());
		}
		// A pixel that changed outside the repainted region keeps its old colour in the patched
		// picture and fails here. In a quiet step the old picture itself must equal the new one.
		EXPECT_EQ(patched, whole);
		// The next step starts from what is shown now, so its patch must be based on this picture.
		picture = whole;
	}
	Tests::SaveArtifact(picture, "graphics_items_bound_partial_repaint");
}

// Keystrokes one after another, none of them painted over: each one
// below the slot's edge repaints nothing, not only the first after a
// paint, and one in sight still repaints what it changed.
TEST_F(TextBoundTest, KeystrokesBelowTheEdgeRepaintNothing) {
	const auto line = QString(30, QChar('m')) + ' ';
	const auto item = slot(Text::BoundFirst, true, line.repeated(40));
	item->setAutoPixelSize(false);
	item->setPixelSize(24);
	auto view = QGraphicsView(&scene);
	view.setFrameShape(QFrame::NoFrame);
	view.setSceneRect(scene.sceneRect());
	view.resize(scene.sceneRect().size().toSize());
	view.show();
	ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
	auto painted = PaintedRegion();
	view.viewport()->installEventFilter(&painted);
	QCoreApplication::processEvents();
	// Applies one edit through setText() and returns the region painted for it alone. Events are
	// processed before returning, so the next edit starts with no paint outstanding.
	const auto type = [&](std::function<void(QString&)> edit) {
		auto text = item->text();
		edit(text);
		painted.region = QRegion();
		item->setText(text);
		QCoreApplication::processEvents();
		return painted.region;
	};
	for (const auto key : { 'a', 'b', 'c' }) {
		SCOPED_TRACE(key);
		EXPECT_TRUE(type([&](QString &t) { t += key; }).isEmpty());
	}
	for (auto i = 0; i != 2; ++i) {
		SCOPED_TRACE(i);
		EXPECT_TRUE(type([](QString &t) { t.chop(1); }).isEmpty());
	}
	EXPECT_FALSE(type([](QString &t) { t.insert(3, 'w'); }).isEmpty());
}

// Outside in-place editing a bound text is drawn from its lines, and its
// document is not laid out; editing in place lays it out as Qt does, and
// leaving it paints as before.
TEST_F(TextBoundTest, DocumentIsLaidOutOnlyWhileEditedInPlace) {
	auto pointer = Tests::ScenePointer(scene);
	const auto item = slot(
		Text::BoundFirst,
		true,
		"Hi there, a line long enough to wrap in the slot twice over");
	item->setAutoPixelSize(false);
	item->setPixelSize(20);
	const auto doc = item->textControl()->document();
	EXPECT_TRUE(doc->size().isEmpty());
	const auto before = Tests::RenderScene(scene, scene.sceneRect(), 1.);
	// A clone uses Qt's ordinary layout, so at the same text width it gives the size the real
	// document should have while it is edited. It has no parent, hence the unique_ptr.
	const auto whole = std::unique_ptr<QTextDocument>(doc->clone());
	whole->setTextWidth(doc->textWidth());

	pointer.doubleClick(item->sceneBoundingRect().center().toPoint());
	ASSERT_TRUE(item->textControl()->isEditing());
	EXPECT_FALSE(doc->size().isEmpty());
	EXPECT_EQ(doc->size(), whole->size());
	const auto editing = Tests::RenderScene(scene, scene.sceneRect(), 1.);
	Tests::SaveArtifact(editing, "graphics_items_bound_editing");
	EXPECT_NE(editing, before);

	item->leaveTextEditing();
	EXPECT_FALSE(item->textControl()->isEditing());
	// An empty size shows that leaving the editor dropped the layout again, not just the editing
	// state.
	EXPECT_TRUE(doc->size().isEmpty());
	// The first picture was taken with the item unselected, so a selection left from the double
	// click must go before the two are compared.
	item->setSelected(false);
	EXPECT_EQ(Tests::RenderScene(scene, scene.sceneRect(), 1.), before);
}

} // namespace
