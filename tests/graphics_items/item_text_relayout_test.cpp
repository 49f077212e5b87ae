// A text typed into piece by piece keeps the lines, sizes, document and
// picture of a text given whole: the kept wrapping and measures are only a
// shortcut.
#include "Graphics/items/item_font.h"
#include "Graphics/items/item_text.h"
#include "Graphics/items/item_text_control.h"
#include "ui/text/text_util.h"
#include "support/editor_context_for_tests.h"
#include "support/test_artifacts.h"

#include <QtCore/QPointF>
#include <QtCore/QRect>
#include <QtCore/QRectF>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtGui/QFont>
#include <QtGui/QImage>
#include <QtGui/QTextBlock>
#include <QtGui/QTextCursor>
#include <QtGui/QTextDocument>
#include <QtWidgets/QGraphicsScene>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

using namespace Graphics::Item;

[[nodiscard]] QString Paragraphs(int count, int length, QChar fill) {
	auto result = QString();
	for (auto i = 0; i != count; ++i) {
		if (i) {
			result += '\n';
		}
		for (auto j = 0; j != length; ++j) {
			result += (j % 7 == 6) ? QChar(' ') : fill;
		}
	}
	return result;
}

// Each step edits the text before it the way typing, deleting and
// pasting do.
[[nodiscard]] std::vector<QString> Edits() {
	const auto start = Paragraphs(12, 50, 'a');
	auto steps = std::vector<QString>{ start };
	const auto edit = [&](auto change) {
		auto next = steps.back();
		change(next);
		steps.push_back(next);
	};
	edit([](QString &t) { t += 'b'; });
	edit([](QString &t) { t.insert(130, 'c'); });
	edit([](QString &t) { t.insert(200, '\n'); });
	edit([](QString &t) { t.remove(t.indexOf('\n'), 1); });
	edit([](QString &t) { t.remove(0, 60); });
	edit([](QString &t) { t.insert(0, QStringLiteral("new start\n")); });
	edit([](QString &t) { t.replace(300, 40, QStringLiteral("pasted\r\ntext")); });
	edit([](QString &t) { t.replace('\r', ' '); });
	edit([](QString &t) { t += QStringLiteral("\n\n"); });
	edit([](QString &t) { t = t.left(5); });
	edit([](QString &t) { t.clear(); });
	edit([](QString &t) { t = Paragraphs(3, 40, 'z'); });
	edit([](QString &) {});
	return steps;
}

TEST(TextSplitCacheTest, EditedTextsWrapAsWhole) {
	auto font = Font(QFont("DejaVu Sans"));
	font.setPixelSize(20);
	auto wrapped = Font(font);
	wrapped.setWordWrap(1);
	auto cache = Util::TextSplitCache();
	auto measures = Util::TextMeasureCache();
	for (const auto width : { 300., 120. }) {
		for (auto *model : { &font, &wrapped }) {
			for (const auto &text : Edits()) {
				const auto lines = Util::TextUtil::autoSplitText(
					text,
					width,
					*model);
				ASSERT_EQ(cache.split(text, width, *model), lines)
					<< text.toStdString() << " at " << width;
				EXPECT_EQ(
					measures.measure(lines, *model),
					Util::TextUtil::paintMeasureTextSize(lines, *model));
			}
		}
	}
	// A changed size is a new font: nothing of the old one is reused.
	const auto text = Edits().front();
	(void)cache.split(text, 300., font);
	font.setPixelSize(26);
	EXPECT_EQ(
		cache.split(text, 300., font),
		Util::TextUtil::autoSplitText(text, 300., font));
	const auto lines = Util::TextUtil::autoSplitText(text, 300., font);
	EXPECT_EQ(
		measures.measure(lines, font),
		Util::TextUtil::paintMeasureTextSize(lines, font));

	// Past the limit the sum stops: what is left is beyond it anyway.
	const auto whole = Util::TextUtil::paintMeasureTextSize(lines, font);
	const auto cut = measures.measure(lines, font, whole.height() / 3.);
	EXPECT_GT(cut.height(), whole.height() / 3.);
	EXPECT_LT(cut.height(), whole.height());
}

// Caches that split one text while sharing give each the whole text's
// lines, per font and width, and each goes on from the shared result as
// from its own: the next edit outside the sharing still wraps as whole.
TEST(TextSplitCacheTest, SharedSplitsWrapAsWhole) {
	auto font = Font(QFont("DejaVu Sans"));
	font.setPixelSize(20);
	auto wrapped = Font(font);
	wrapped.setWordWrap(1);
	const auto edits = Edits();
	auto caches = std::vector<Util::TextSplitCache>(3);
	// Each cache starts from a text of its own.
	for (auto i = 0; i != int(caches.size()); ++i) {
		(void)caches[i].split(edits[i], 300., font);
	}
	for (auto step = 3; step + 1 < int(edits.size()); ++step) {
		const auto &text = edits[step];
		SCOPED_TRACE(step);
		{
			const auto sharing = Util::TextSplitCache::Sharing();
			for (auto &cache : caches) {
				for (const auto &[model, width] : {
						std::pair{ &font, 300. },
						std::pair{ &wrapped, 300. },
						std::pair{ &font, 120. } }) {
					EXPECT_EQ(
						cache.split(text, width, *model),
						Util::TextUtil::autoSplitText(text, width, *model));
				}
			}
		}
		const auto &next = edits[step + 1];
		for (auto &cache : caches) {
			EXPECT_EQ(
				cache.split(next, 300., font),
				Util::TextUtil::autoSplitText(next, 300., font));
		}
	}
}

class TextRelayoutTest : public ::testing::Test {
protected:
	TextRelayoutTest() {
		context.setCurrentScene(&scene);
	}

	Text *make(const QString &text) {
		const auto result = new Text(
			QPointF(10., 10.),
			text,
			false,
			false,
			false,
			false);
		scene.addItem(result);
		result->setSelected(false);
		return result;
	}

	QImage renderAlone(Text *shown, const QRectF &area, const QString &name) {
		for (const auto item : scene.items()) {
			item->setVisible(item == shown);
		}
		auto result = Tests::RenderScene(scene, area, 1.);
		Tests::SaveArtifact(result, name);
		return result;
	}

	Tests::EditorContextForTests context;
	QGraphicsScene scene{ 0., 0., 900., 1400. };

};

// What the item is, as far as the canvas, the file and in-place editing
// can tell.
void ExpectSame(Text *typed, Text *whole) {
	EXPECT_EQ(typed->text(), whole->text());
	EXPECT_EQ(typed->textList(), whole->textList());
	EXPECT_EQ(typed->boundingRect(), whole->boundingRect());
	EXPECT_EQ(typed->textWidth(), whole->textWidth());
	const auto a = typed->textControl()->document();
	const auto b = whole->textControl()->document();
	EXPECT_EQ(a->toRawText(), b->toRawText());
	EXPECT_EQ(a->blockCount(), b->blockCount());
	EXPECT_EQ(a->size(), b->size());
	for (auto x = a->begin(), y = b->begin();
		x.isValid() && y.isValid();
		x = x.next(), y = y.next()) {
		ASSERT_EQ(x.blockFormat(), y.blockFormat());
		ASSERT_EQ(x.charFormat(), y.charFormat());
		for (auto i = x.begin(), j = y.begin();
			!i.atEnd() && !j.atEnd();
			++i, ++j) {
			ASSERT_EQ(i.fragment().charFormat(), j.fragment().charFormat());
		}
	}
	EXPECT_EQ(
		typed->textControl()->textCursor().position(),
		whole->textControl()->textCursor().position());
	EXPECT_EQ(
		typed->textControl()->textCursor().charFormat(),
		whole->textControl()->textCursor().charFormat());
}

TEST_F(TextRelayoutTest, TypedTextEqualsTheTextGivenWhole) {
	const auto typed = make(QStringLiteral("Bench"));
	typed->setIsFixedWidth(true);
	typed->setTextWidth(400.);
	for (const auto &text : Edits()) {
		typed->setText(text);
		const auto whole = make(QStringLiteral("Bench"));
		whole->setIsFixedWidth(true);
		whole->setTextWidth(400.);
		whole->setText(text);
		ExpectSame(typed, whole);
		if (HasFailure()) {
			ADD_FAILURE() << "after " << text.toStdString();
			return;
		}
		scene.removeItem(whole);
		delete whole;
	}
}

TEST_F(TextRelayoutTest, PartOfALongTextPaintsAsInTheWhole) {
	const auto item = make(Paragraphs(60, 40, 'w'));
	item->setIsFixedWidth(true);
	item->setTextWidth(300.);
	item->setText(Paragraphs(60, 40, 'w') + QStringLiteral("\nend"));
	const auto full = renderAlone(item, scene.sceneRect(), "text_long_full");
	ASSERT_GT(item->textList().size(), 60);
	// A band through the middle, cut across lines, and the bottom.
	for (const auto band : {
			QRect(0, 503, 900, 231),
			QRect(0, 1100, 900, 300),
			QRect(40, 20, 300, 57) }) {
		const auto part = renderAlone(
			item,
			QRectF(band),
			QStringLiteral("text_long_band_%1").arg(band.y()));
		EXPECT_EQ(part, full.copy(band)) << band.y();
	}
}

} // namespace
