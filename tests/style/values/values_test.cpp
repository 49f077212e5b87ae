// The style values as the engine fills them at one scale (CTest runs this
// suite once per scale, as the modules fill once per process): the scale
// law over every leaf, the sharing of fonts and masks, and the start that
// fills once.
#include "style_leaves.h"

#include "styles/palette.h"
#include "styles/style_widgets.h"
#include "styles/style_window.h"
#include "ui/style/style_core.h"
#include "ui/style/style_core_font.h"
#include "ui/style/style_core_icon.h"
#include "ui/style/style_core_image.h"
#include "ui/style/style_core_scale.h"
#include "support/child_check.h"

#include <QtGui/QPainter>

#include <QtCore/QRegularExpression>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <tuple>

namespace {

using namespace style::internal;

// The one scale of this process. The fixture starts the engine at it and the expected values are
// worked out from it, so both sides of a comparison must read it from here.
[[nodiscard]] int TestScale() {
	return Tests::StyleRunScale();
}

// Tests that read filled values derive from this fixture. StyleScaleRule does without it, because
// it passes each scale to ConvertScale itself and needs no started engine.
class StyleValues : public ::testing::Test {
protected:
	// GoogleTest calls this once, before the first StyleValues test, so the tests share one filled
	// set of values and each must leave it as it was.
	static void SetUpTestSuite() {
		StartFonts();
		style::StartManager(TestScale());
	}

	// The expected size of a design value. The scale is passed in rather than read from the
	// engine, so the expectation doesn't depend on the scale the engine currently holds.
	[[nodiscard]] static int px(int design) {
		return style::ConvertScale(design, TestScale());
	}

	// Calls back for each leaf of each table in table order. An ASSERT inside a callback returns
	// from that callback only: the leaf is given up, but the walk goes on to the next one.
	template <typename Callback>
	static void forEachLeaf(Callback &&callback) {
		for (const auto &table : Tests::StyleLeafTables()) {
			for (auto i = 0; i != table.leafCount; ++i) {
				callback(table, table.leaves[i]);
			}
		}
	}

};

// The size a picture takes at the current scale, from its parts as the
// style file gives them.
[[nodiscard]] QSize ExpectedPictureSize(
		const std::vector<Tests::PicturePart> &parts,
		int scale) {
	// Grows from 0 x 0 to the box that holds the parts, measured from the origin, so a picture
	// without parts is expected to be empty.
	auto result = QSize(0, 0);
	for (const auto &part : parts) {
		const auto x = style::ConvertScale(part.x, scale);
		const auto y = style::ConvertScale(part.y, scale);
		// Offset and width are scaled apart and then added, which is not the same as scaling their
		// sum: at 150 an offset of 1 and a width of 1 give 1 + 1 = 2, while 2 scales to 3.
		result = result.expandedTo(QSize(
			x + style::ConvertScale(part.width, scale),
			y + style::ConvertScale(part.height, scale)));
	}
	return result;
}

} // namespace

TEST(StyleScaleRule, TheTableOfTheScaleRule) {
	const int scales[] = { 50, 75, 110, 125, 150, 175, 200, 300 };
	// Each row holds a design value and its results in the order of the scales above. The product
	// is rounded to the nearest integer with an exact half going down: 6 at 110 is 6.6 and gives
	// 7, 5 at 150 is 7.5 and gives 7. The result is at least 1, so 1 at 50 gives 1 although the
	// product is 0.5.
	const std::pair<int, std::array<int, 8>> rows[] = {
		{ 1, { 1, 1, 1, 1, 1, 2, 2, 3 } },
		{ 2, { 1, 1, 2, 2, 3, 3, 4, 6 } },
		{ 3, { 1, 2, 3, 4, 4, 5, 6, 9 } },
		{ 5, { 2, 4, 5, 6, 7, 9, 10, 15 } },
		{ 6, { 3, 4, 7, 7, 9, 10, 12, 18 } },
		{ 10, { 5, 7, 11, 12, 15, 17, 20, 30 } },
		{ 14, { 7, 10, 15, 17, 21, 24, 28, 42 } },
		{ 46, { 23, 34, 51, 57, 69, 80, 92, 138 } },
		{ 1000, { 500, 750, 1100, 1250, 1500, 1750, 2000, 3000 } },
	};
	for (const auto &[design, expected] : rows) {
		// The bound 8 is the length of both the scale list and each row; a scale added to one
		// needs a column in the other.
		for (auto i = 0; i != 8; ++i) {
			EXPECT_EQ(style::ConvertScale(design, scales[i]), expected[i])
				<< design << " at " << scales[i];
			EXPECT_EQ(style::ConvertScale(-design, scales[i]), -expected[i])
				<< -design << " at " << scales[i];
		}
	}
	// A negative value is the positive one negated: it never becomes 0,
	// and -1 is -1 up to 150 % but -2 at 200 % (the check box's -1 sizes).
	for (const auto scale : scales) {
		// The least size of 1 is for values other than zero: a zero margin or border has to stay
		// absent at any scale.
		EXPECT_EQ(style::ConvertScale(0, scale), 0);
		EXPECT_EQ(
			style::ConvertScale(-1, scale),
			-style::ConvertScale(1, scale));
	}
	EXPECT_EQ(style::ConvertScale(-1, 150), -1);
	EXPECT_EQ(style::ConvertScale(-1, 200), -2);
	// -4.5 becomes -4, so a half goes towards zero on the negative side too; rounding it down
	// would give -5.
	EXPECT_EQ(style::ConvertScale(-3, 150), -4);
	// 100 is not among the scales of the table, so the unscaled case is checked here.
	EXPECT_EQ(style::ConvertScale(1, 100), 1);
}

// Every scaled leaf is px(design), every other keeps its design value, and
// every picture loads at the scaled size of its parts. A field declared
// with the wrong kind, or a colour or font the fill does not make, fails.
TEST_F(StyleValues, EveryLeafFollowsTheScaleLaw) {
	const auto scale = TestScale();
	auto checked = 0;
	forEachLeaf([&](const LeafTable &table, const Leaf &leaf) {
		// Names the module and the leaf in the failure text, since one loop checks them all.
		const auto where = QString("%1: %2").arg(table.module, leaf.path);
		switch (leaf.kind) {
		case LeafKind::Px:
			// The design value comes from the leaf table and the actual one from the filled
			// record, so a field filled without scaling fails at any scale that changes its value.
			EXPECT_EQ(leaf.value(), px(leaf.design)) << where.toStdString();
			break;
		case LeafKind::Int:
		case LeafKind::Bool:
			EXPECT_EQ(leaf.value(), leaf.design) << where.toStdString();
			break;
		case LeafKind::Color:
			// Compared by palette index and not by colour, so a field bound to the wrong entry
			// fails even when the two entries look the same.
			EXPECT_EQ(Tests::PaletteIndex(leaf.address()), leaf.design)
				<< where.toStdString();
			break;
		case LeafKind::Font: {
			const auto &font = *static_cast<const style::font*>(leaf.address());
			// A font leaf with design size 0 stands for a field left without a font; its handle
			// must be empty, and the checks below would dereference it.
			if (!leaf.design) {
				EXPECT_FALSE(font) << where.toStdString();
				break;
			}
			// The handle is dereferenced on the next lines, so an empty one has to end this
			// callback here.
			ASSERT_TRUE(font) << where.toStdString();
			EXPECT_EQ(font->size, px(leaf.design)) << where.toStdString();
			EXPECT_EQ(int(font->flags), leaf.flags) << where.toStdString();
		} break;
		case LeafKind::Icon:
		case LeafKind::Image: {
			const auto parts = Tests::ParsePictures(leaf.pictures);
			// The leaf gives an untyped address, so its kind decides the cast. The kind in the
			// table must match the real type of the field, or the cast reads the wrong object.
			const auto size = (leaf.kind == LeafKind::Icon)
				? static_cast<const style::icon*>(leaf.address())->size()
				: static_cast<const style::image*>(leaf.address())->size();
			EXPECT_EQ(size, ExpectedPictureSize(parts, scale))
				<< where.toStdString() << " " << leaf.pictures;
			// Only an icon has a list of parts to count. The pointer stays null for an image, and
			// may be null for an icon, and then the count is not compared. An icon of a rectangle
			// and a mask must have two parts.
			const auto count = (leaf.kind == LeafKind::Icon)
				? static_cast<const style::icon*>(leaf.address())->data()
				: nullptr;
			if (count) {
				EXPECT_EQ(count->parts().size(), parts.size())
					<< where.toStdString();
			}
		} break;
		}
		++checked;
	});
	// Keeps the test from passing when the tables turn out empty and nothing was compared.
	EXPECT_GT(checked, 0);
}

namespace {

// The 1x size of an image's first drawing and the drawing at `factor`.
[[nodiscard]] QImage DrawingOf(
		const LeafTable &table,
		int number,
		int factor) {
	// Index 0 of the data holds the 1x drawing and index 1 the 2x one, so the factor counts from
	// 1. A mask that lacks the asked drawing is passed over, and a null image comes back if none
	// matches.
	for (auto i = 0; i != table.maskCount; ++i) {
		const auto &mask = table.masks[i];
		if (mask.number == number && mask.data[factor - 1]) {
			return QImage::fromData(
				mask.data[factor - 1]->data,
				mask.data[factor - 1]->size);
		}
	}
	return QImage();
}

// True as soon as one pixel is not fully transparent. A null image has no rows and gives false; an
// image format without alpha reads as opaque and gives true.
[[nodiscard]] bool HasInk(const QImage &image) {
	for (auto y = 0; y != image.height(); ++y) {
		for (auto x = 0; x != image.width(); ++x) {
			if (qAlpha(image.pixel(x, y)) > 0) {
				return true;
			}
		}
	}
	return false;
}

} // namespace

// Every picture of every module loads: an image decodes to its drawing's
// size at the run's scale, an icon with a coloured drawing paints.
TEST_F(StyleValues, EveryPictureLoads) {
	auto images = 0;
	auto icons = 0;
	forEachLeaf([&](const LeafTable &table, const Leaf &leaf) {
		const auto where = QString("%1: %2").arg(table.module, leaf.path)
			.toStdString();
		const auto parts = Tests::ParsePictures(leaf.pictures);
		// Leaves without a picture, numbers and colours among them, parse to no parts and drop out
		// here, which also makes the use of parts[0] below valid.
		if (parts.empty()) {
			return;
		}
		if (leaf.kind == LeafKind::Image) {
			const auto &image = *static_cast<const style::image*>(
				leaf.address());
			const auto picture = image.ensureImage();
			ASSERT_FALSE(picture.isNull()) << where;
			// Compares real pixels with the scaled design size, which holds at a device pixel
			// ratio of 1. The tests for ratio 2 therefore set it in a child process. Two pixels of
			// slack allow for rounding.
			EXPECT_NEAR(picture.width(), px(parts[0].width), 2) << where;
			EXPECT_NEAR(picture.height(), px(parts[0].height), 2) << where;
			EXPECT_TRUE(HasInk(picture)) << where;
			++images;
		} else if (leaf.kind == LeafKind::Icon) {
			const auto &icon = *static_cast<const style::icon*>(
				leaf.address());
			// An icon is painted only if some part has both a mask and a nonzero colour index. One
			// made of plain rectangles alone is left out, as it has no drawing to decode.
			const auto inked = std::any_of(
				parts.begin(),
				parts.end(),
				[](const Tests::PicturePart &part) {
					return part.mask && part.color;
				});
			if (!inked) {
				return;
			}
			auto canvas = QImage(
				icon.size(),
				QImage::Format_ARGB32_Premultiplied);
			// A new QImage has undefined pixels; without this fill, leftover memory could count as
			// ink and hide an icon that paints nothing.
			canvas.fill(Qt::transparent);
			auto p = QPainter(&canvas);
			icon.paint(p, 0, 0, canvas.width());
			// Painting is finished before the pixels are read back.
			p.end();
			EXPECT_TRUE(HasInk(canvas)) << where;
			++icons;
		}
	});
	// Lower bounds and not exact counts: they catch a walk that skips nearly everything, yet leave
	// room for pictures to be added or removed.
	EXPECT_GT(images, 100);
	EXPECT_GT(icons, 10);
}

// At device pixel ratio 2 an image holds twice its pixels; at scale 100
// it is its 2x drawing itself. The ratio is set in a child, before any
// picture is made.
TEST_F(StyleValues, AtRatioTwoImagesTakeTheirDoubleDrawings) {
	// The block runs in a child process, so the ratio set there doesn't reach the other tests. A
	// failed EXPECT in the child would not be counted by the parent; a fault is therefore printed
	// to stderr and turned into exit code 1.
	EXPECT_EXIT({
		style::SetDevicePixelRatio(2);
		const auto scale = TestScale();
		auto checked = 0;
		for (const auto &table : Tests::StyleLeafTables()) {
			for (auto i = 0; i != table.leafCount; ++i) {
				const auto &leaf = table.leaves[i];
				const auto parts = Tests::ParsePictures(leaf.pictures);
				if (leaf.kind != LeafKind::Image || parts.empty()) {
					continue;
				}
				const auto &image = *static_cast<const style::image*>(
					leaf.address());
				const auto picture = image.ensureImage();
				// The null test comes first, as the rest reads the picture. A 16 wide part at 150
				// scales to 24, so the picture should have 48 pixels across, give or take 2.
				if (picture.isNull()
					|| picture.devicePixelRatio() != 2.
					|| std::abs(picture.width()
						- 2 * style::ConvertScale(parts[0].width, scale)) > 2) {
					std::fprintf(stderr, "failed: %s\n", leaf.path);
					Tests::EndChild(1);
				}
				// At 100 the 2x drawing already has the wanted pixel size, so the result can be
				// compared pixel by pixel. At other scales it may be resampled, and only the size
				// is checked.
				if (scale == 100) {
					// QImage equality is false for images of different formats, so the decoded
					// drawing is first brought to the format of the picture.
					auto drawing = DrawingOf(table, parts[0].mask, 2)
						.convertToFormat(picture.format());
					drawing.setDevicePixelRatio(2);
					if (drawing != picture) {
						std::fprintf(stderr, "not the 2x drawing: %s\n", leaf.path);
						Tests::EndChild(1);
					}
				}
				++checked;
			}
		}
		Tests::EndChild(checked > 100 ? 0 : 1);
	}, ::testing::ExitedWithCode(0), "");
}

// At a device pixel ratio of 2 every icon part keeps its size at the run
// scale and paints from a pixmap of twice the pixels: the 2x rectangle of
// its sprite, or a generated rectangle made at that density.
TEST_F(StyleValues, AtRatioTwoIconsTakeTheirDoubleDrawings) {
	EXPECT_EXIT({
		style::SetDevicePixelRatio(2);
		auto checked = 0;
		for (const auto &table : Tests::StyleLeafTables()) {
			for (auto i = 0; i != table.leafCount; ++i) {
				const auto &leaf = table.leaves[i];
				const auto pictures = Tests::ParsePictures(leaf.pictures);
				if (leaf.kind != LeafKind::Icon || pictures.empty()) {
					continue;
				}
				const auto &icon = *static_cast<const style::icon*>(
					leaf.address());
				const auto &parts = icon.data()->parts();
				// The loop below pairs parts and pictures by index, so unequal counts end the
				// child before either list is read past its end.
				if (parts.size() != pictures.size()) {
					std::fprintf(stderr, "parts: %s\n", leaf.path);
					Tests::EndChild(1);
				}
				for (auto k = 0; k != int(parts.size()); ++k) {
					const auto &part = parts[k];
					// The size at the run's scale, not yet doubled for the ratio: a 24 x 1 strip
					// keeps 24 x 1 at scale 100, and its pixmap should be about 48 x 2.
					const auto size = part.size();
					// A generated rectangle paints as a fill, sharp at
					// any density.
					if (!pictures[k].mask || size.isEmpty()) {
						continue;
					}
					const auto &pixmap = part.pixmap();
					if (pixmap.isNull()
						|| std::abs(pixmap.width() - 2 * size.width()) > 2
						|| std::abs(pixmap.height() - 2 * size.height()) > 2) {
						std::fprintf(
							stderr,
							"failed: %s %dx%d from %dx%d\n",
							leaf.path,
							size.width(),
							size.height(),
							pixmap.width(),
							pixmap.height());
						Tests::EndChild(1);
					}
					++checked;
				}
			}
		}
		Tests::EndChild(checked > 10 ? 0 : 1);
	}, ::testing::ExitedWithCode(0), "");
}

// Fonts of equal size, flags and family are one record; a change made
// through one handle (a family set by a widget) reaches them all.
TEST_F(StyleValues, EqualFontsShareOneRecord) {
	// Maps what makes two fonts equal to the address of the first record found with it.
	auto records = std::map<std::tuple<int, unsigned, int>, const void*>();
	forEachLeaf([&](const LeafTable &table, const Leaf &leaf) {
		// A leaf without a font has an empty handle and must be left out before the handle is
		// dereferenced.
		if (leaf.kind != LeafKind::Font || !leaf.design) {
			return;
		}
		const auto &font = *static_cast<const style::font*>(leaf.address());
		// The key takes the scaled size, so different design sizes can meet in one record: at 50
		// both 12 and 13 become 6 and must share it when flags and family agree.
		const auto key = std::make_tuple(font->size, font->flags, font->family);
		// The map keeps the first address for a key. A new key is compared with itself and passes;
		// a repeated key must lead to the same record again.
		const auto [i, added] = records.emplace(key, font.get());
		EXPECT_EQ(i->second, font.get()) << table.module << ": " << leaf.path;
	});
	EXPECT_FALSE(records.empty());
}

// Each mask of a module is one holder; the numbers run from 1 without a
// gap.
TEST_F(StyleValues, MasksAreNumberedWithoutGaps) {
	for (const auto &table : Tests::StyleLeafTables()) {
		// A fresh set for each module, so uniqueness is checked within a module and not between
		// modules.
		auto holders = std::set<const void*>();
		for (auto i = 0; i != table.maskCount; ++i) {
			const auto &mask = table.masks[i];
			if (!mask.data[0]) {
				continue; // a module without masks
			}
			// Insertion reports false when the address is already there, that is, when two numbers
			// of one module point at the same drawing.
			EXPECT_TRUE(holders.insert(mask.data[0]).second)
				<< table.module << " mask " << mask.number;
			EXPECT_GT(mask.width, 0) << table.module << " mask " << mask.number;
			EXPECT_GT(mask.height, 0) << table.module << " mask " << mask.number;
		}
	}
	// Exact counts: a mask added to or removed from these modules needs a change here. The pairs
	// are deduced with const char* names, so both have one type and can form a list.
	const auto counts = { std::pair("window", 2), std::pair("widgets", 49) };
	for (const auto &[module, count] : counts) {
		const auto table = Tests::StyleLeafTable(module);
		ASSERT_TRUE(table.has_value()) << module;
		// Fatal, because the loops below index up to these counts.
		ASSERT_EQ(table->maskCount, count) << module;
		for (auto i = 0; i != table->maskCount; ++i) {
			// Mask n sits at index n - 1. Code that indexes by number, like the size check below,
			// depends on this.
			EXPECT_EQ(table->masks[i].number, i + 1) << module;
		}
	}
	// The pictures of the combo box, picker and input records: 16 x 16,
	// the calendar's buttons 24 x 24.
	const auto widgets = Tests::StyleLeafTable("widgets");
	// The table is dereferenced without a test of its own: the loop above has already ended the
	// test if it was missing or did not hold 49 masks.
	for (auto number = 21; number <= 49; ++number) {
		const auto &mask = widgets->masks[number - 1];
		const auto side = (number >= 27 && number <= 34) ? 24 : 16;
		EXPECT_EQ(QSize(mask.width, mask.height), QSize(side, side)) << number;
	}
}

// The modules fill once: a later start at another scale changes no value.
TEST_F(StyleValues, ASecondStartChangesNothing) {
	// Takes the text form of each leaf, so that one comparison of two lists covers numbers,
	// colours, fonts and pictures alike.
	const auto dump = [] {
		auto result = QStringList();
		for (const auto &table : Tests::StyleLeafTables()) {
			for (auto i = 0; i != table.leafCount; ++i) {
				result.push_back(Tests::FormatLeaf(table.leaves[i]));
			}
		}
		return result;
	};
	const auto before = dump();
	const auto scale = style::Scale();
	// Picks a scale that differs from the run's, 150 when the run is at 200 and 200 otherwise.
	// With an equal scale a second fill would go unnoticed.
	style::StartManager((TestScale() == 200) ? 150 : 200);
	// Puts back the scale read before the second start, so the second dump and the later tests
	// work at the run's scale.
	style::SetScale(scale);
	EXPECT_EQ(dump(), before);
}

// The objects of each module that is complete, in declaration order.
TEST_F(StyleValues, InventoryOfTheCompleteModules) {
	const auto objects = [](const char *module) {
		auto result = QStringList();
		const auto table = Tests::StyleLeafTable(module);
		// An unknown module gives an empty list and so fails the comparison, instead of
		// dereferencing an empty optional.
		for (auto i = 0; table && i != table->leafCount; ++i) {
			// Cuts the path at its first dot or bracket: "titleLogo.position.x" gives "titleLogo",
			// and a plain value such as "callRadius" stays whole.
			const auto name = QString(table->leaves[i].path).section(
				QRegularExpression("[.\\[]"),
				0,
				0);
			// Drops a name only when it repeats the one just added, so the leaves of an object
			// must stand together. An object split in two would be listed twice and fail.
			if (result.isEmpty() || result.back() != name) {
				result.push_back(name);
			}
		}
		return result;
	};
	// Declaration order follows each table; the set is the module's list.
	EXPECT_EQ(objects("widgets"), (QStringList{
		"defaultScrollArea",
		"defaultLabel",
		"defaultCenterLabel",
		"defaultRightLabel",
		"defaultIconButton",
		"defaultPushButton",
		"defaultSwitchButton",
		"defaultCheckBox",
		"windowTitleButtonWidth",
		"windowTitleButtonHeight",
		"windowTitleHeight",
		"windowTitleButton",
		"windowTitleButtonClose",
		"defaultWindowTitle",
		"titleShadow",
		"titleLogo",
		"windowShadow",
		"callRadius",
		"callShadow",
		"errorLabel",
		"windowTitleThemeButtonWidth",
		"windowTitleThemeButtonHeight",
		"windowTitleThemeHeight",
		"windowTitleThemeButton",
		"windowTitleThemeButtonClose",
		"defaultComboBox",
		"defaultDropDownController",
		"defaultSwitchTextButton",
		"codeTypeButton",
		"datePicker",
		"calendar",
		"timePicker",
		"timeSelector",
		"defaultProgressBar",
		"defaultIconLabel",
		"defaultNumberPicker",
		"defaultSpinBoxStyle",
		"defaultSearchEdit",
		"textSwitchEditor",
		"combinationButton",
	}));
	// List equality includes the order, so moving an object in its table fails here just as adding
	// or removing one does.
	EXPECT_EQ(objects("window"), (QStringList{
		"macWindowShadowTopLeft",
		"macTrayIcon",
		"windowMinWidth",
		"windowMinHeight",
		"windowDefaultWidth",
		"windowDefaultHeight",
		"windowMaxWidth",
		"defaultDialogRow",
	}));
}

namespace {

// The leaves of one object as "suffix -> value now".
[[nodiscard]] std::map<QString, QString> ObjectLeaves(const QString &name) {
	auto result = std::map<QString, QString>();
	for (const auto &table : Tests::StyleLeafTables()) {
		for (auto i = 0; i != table.leafCount; ++i) {
			const auto &leaf = table.leaves[i];
			const auto path = QString(leaf.path);
			// A dot or a bracket must follow the name; a bare prefix test would let
			// "windowTitleButton" take in "windowTitleButtonWidth".
			if (path == name
				|| path.startsWith(name + '.')
				|| path.startsWith(name + '[')) {
				// The key is the path without the object's name, such as ".maxSize.width", so that
				// two objects can be matched leaf by leaf. A plain value has an empty key.
				result.emplace(path.mid(name.size()), Tests::FormatLeaf(leaf));
			}
		}
	}
	return result;
}

// Finds a leaf by its exact path and gives its current value as text. No value means that no such
// leaf exists, which callers turn into a failure of their own.
[[nodiscard]] std::optional<QString> LeafValue(const QString &path) {
	for (const auto &table : Tests::StyleLeafTables()) {
		for (auto i = 0; i != table.leafCount; ++i) {
			if (path == table.leaves[i].path) {
				return Tests::FormatLeaf(table.leaves[i]);
			}
		}
	}
	return std::nullopt;
}

} // namespace

// "As X but Y": the object equals its base in every leaf except those
// below the fields allowed to differ (within the fields listed, when the
// sentence covers only some). A mistyped copy fails here.
TEST_F(StyleValues, ObjectsEqualTheirBaseOutsideTheirListedFields) {
	// An empty "within" compares the whole object. Fields in "differ" are skipped, so they may
	// differ but need not, and a name there may reach into a nested record, as
	// "formatTitle.minSize" does.
	struct Relation {
		QString object;
		QString base;
		QStringList differ;
		QStringList within;
	};
	const auto pictures = QStringList{
		"icon", "iconOver", "iconPressed", "iconDisabled" };
	const Relation relations[] = {
		{ "windowTitleButtonClose", "windowTitleButton", {}, {} },
		{ "defaultCenterLabel", "defaultLabel", { "align" }, {} },
		{ "defaultRightLabel", "defaultLabel", { "align" }, {} },
		{ "errorLabel", "defaultLabel", { "maxSize", "font", "textFg" }, {} },
		{ "windowTitleThemeButtonClose", "windowTitleThemeButton", {}, {} },
		{
			"defaultDropDownController",
			"defaultComboBox",
			{ "textMarginRight", "arrowMargin", "font" },
			{
				"width", "height", "textMarginLeft", "textMarginRight",
				"arrowMargin", "font", "textFg", "textFgOver",
				"textFgActive", "textFgDisabled", "borderWidth", "radius",
				"borderFg", "borderFgOver", "borderFgActive",
				"borderFgDisabled", "bg", "bgOver", "bgActive", "bgDisabled",
			},
		},
		{ "timePicker", "datePicker", {
			"width", "height", "margins", "formatListSize",
			"formatTitle.minSize", "separatorSize",
			"currentTimeTitle.minSize", "currentTimeTitle.maxSize",
			"currentTimeHint.minSize", "currentTimeHint.maxSize" }, {} },
		{ "datePicker.nowButton", "datePicker.confirmButton", {
			"radius", "bg", "textFg", "bgOver", "textFgOver", "bgChecked" }, {} },
		{ "calendar.prevMonth", "calendar.prevYear", pictures, {} },
		{ "calendar.nextMonth", "calendar.prevYear", pictures, {} },
		{ "calendar.nextYear", "calendar.prevYear", pictures, {} },
		{ "defaultNumberPicker.plus", "defaultNumberPicker.minus", pictures, {} },
		{ "defaultSearchEdit.clear", "defaultSearchEdit.search", {
			"icon", "iconOver", "iconPressed" }, {} },
	};
	// A field covers itself and what lies below it, but not names that merely begin alike: "bg"
	// matches ".bg" and not ".bgOver", while "maxSize" matches ".maxSize.width".
	const auto listed = [](const QStringList &fields, const QString &suffix) {
		return std::any_of(fields.begin(), fields.end(), [&](const QString &field) {
			return suffix == "." + field
				|| suffix.startsWith("." + field + ".")
				|| suffix.startsWith("." + field + "[");
		});
	};
	for (const auto &relation : relations) {
		const auto name = relation.object.toStdString();
		const auto object = ObjectLeaves(relation.object);
		const auto base = ObjectLeaves(relation.base);
		ASSERT_FALSE(object.empty()) << name;
		// Equal counts, together with the lookup of each suffix below, show that neither object
		// has a leaf the other lacks. A relation limited to some fields may join records of
		// different shape, so it is exempt.
		if (relation.within.isEmpty()) {
			ASSERT_EQ(object.size(), base.size()) << name;
		}
		auto compared = 0;
		for (const auto &[suffix, value] : object) {
			// A field may stand in both lists, as "font" does for defaultDropDownController; it
			// passes this test and is then skipped as one that may differ.
			if (!relation.within.isEmpty() && !listed(relation.within, suffix)) {
				continue;
			} else if (listed(relation.differ, suffix)) {
				continue;
			}
			const auto i = base.find(suffix);
			ASSERT_TRUE(i != base.end()) << name << suffix.toStdString();
			EXPECT_EQ(value, i->second) << name << suffix.toStdString();
			++compared;
		}
		// Fails a relation whose lists leave no leaf to compare, for it would otherwise pass
		// without testing anything.
		EXPECT_GT(compared, 0) << name;
	}
}

// Pointing at a combo box changes only its outline; its two arrows are
// one picture.
TEST_F(StyleValues, PointingAtAComboBoxChangesOnlyItsOutline) {
	const auto &st = st::defaultComboBox;
	// Colours are compared by value here, so the hover field may use another palette entry as long
	// as it looks the same.
	EXPECT_EQ(st.textFgOver->color, st.textFg->color);
	EXPECT_EQ(st.bgOver->color, st.bg->color);
	EXPECT_EQ(st.borderFgOver->color, QColor("#7bb7b5"));
	EXPECT_NE(st.borderFgOver->color, st.borderFg->color);
	// Only the start is compared, because the text ends with the scaled size, such as 16x16 at 100
	// and 32x32 at 200. A missing leaf gives an empty text and fails.
	EXPECT_TRUE(LeafValue("defaultComboBox.arrow").value_or(QString()).startsWith(
		"image [mask21 16x16 color0]"));
	// Two missing leaves would compare equal too; the check above has already shown that the arrow
	// exists.
	EXPECT_EQ(
		LeafValue("defaultComboBox.arrowOver"),
		LeafValue("defaultComboBox.arrow"));
}

// The figures the style tables state for particular scales, each once.
TEST_F(StyleValues, StatedFigures) {
	struct Fact {
		int scale = 0;
		QString path;
		QString value;
	};
	// Values are in the text form of a leaf: its kind, then the filled value. A picture lists its
	// parts at design size and ends with its scaled size, so a 36x24 icon ends in 54x36 at 150.
	// The figures of one leaf belong together: 430, 1290 and 1720 for windowMinWidth come from a
	// design width of 860.
	const Fact facts[] = {
		{ 50, "windowMinWidth", "px 430" },
		{ 50, "windowMinHeight", "px 300" },
		{ 50, "windowDefaultWidth", "px 770" },
		{ 50, "windowDefaultHeight", "px 500" },
		{ 50, "windowMaxWidth", "px 900" },
		{ 50, "defaultDialogRow.padding", "px 5" },
		{ 50, "defaultDialogRow.blockWidth", "px 23" },
		{ 150, "windowMinWidth", "px 1290" },
		{ 150, "windowMinHeight", "px 900" },
		{ 150, "windowDefaultWidth", "px 2310" },
		{ 150, "windowDefaultHeight", "px 1500" },
		{ 150, "windowMaxWidth", "px 2700" },
		{ 150, "defaultDialogRow.padding", "px 15" },
		{ 150, "defaultDialogRow.blockWidth", "px 69" },
		{ 200, "windowMinWidth", "px 1720" },
		{ 200, "windowMinHeight", "px 1200" },
		{ 200, "windowDefaultWidth", "px 3080" },
		{ 200, "windowDefaultHeight", "px 2000" },
		{ 200, "windowMaxWidth", "px 3600" },
		{ 200, "defaultDialogRow.padding", "px 20" },
		{ 200, "defaultDialogRow.blockWidth", "px 92" },
		{ 100, "macWindowShadowTopLeft", "icon [mask1 81x73 color13] 81x73" },
		{ 100, "macTrayIcon", "icon [mask2 22x22 color2] 22x22" },
		{ 200, "macWindowShadowTopLeft", "icon [mask1 81x73 color13] 162x146" },
		{ 200, "macTrayIcon", "icon [mask2 22x22 color2] 44x44" },
		{ 100, "defaultCheckBox.width", "px -1" },
		{ 100, "defaultCheckBox.boxSize.height", "px -1" },
		{ 200, "defaultCheckBox.width", "px -2" },
		{ 200, "defaultCheckBox.height", "px -2" },
		{ 200, "defaultCheckBox.boxSize.width", "px -2" },
		{ 200, "defaultCheckBox.boxSize.height", "px -2" },
		{ 50, "defaultScrollArea.duration", "int 150" },
		{ 300, "defaultScrollArea.hideDelay", "int 1000" },
		{ 100, "errorLabel.maxSize.width", "px 191" },
		{ 100, "errorLabel.maxSize.height", "px 80" },
		{ 100, "errorLabel.font", "font 12" },
		{ 100, "errorLabel.textFg", "color107 #d43030" },
		{ 100, "defaultCheckBox.box", "image [mask1 16x16 color0] 16x16" },
		{ 100, "defaultCheckBox.boxPressed", "image [mask3 16x16 color0] 16x16" },
		{ 100, "defaultCheckBox.boxChecked", "image [mask3 16x16 color0] 16x16" },
		{ 200, "defaultCheckBox.boxOver", "image [mask2 16x16 color0] 32x32" },
		{ 200, "defaultCheckBox.boxCheckedDisabled", "image [mask4 16x16 color0] 32x32" },
		{ 200, "defaultCheckBox.boxDisabled", "image [mask5 16x16 color0] 32x32" },
		{ 50, "defaultSwitchButton.knobInset", "px 1" },
		{ 50, "defaultLabel.borderWidth", "px 0" },
		{ 100, "defaultWindowTitle.height", "px 36" },
		{ 200, "defaultWindowTitle.spareLength1", "px 260" },
		{ 100, "defaultWindowTitle.close.iconOver", "icon [rect 36x24 color34][mask10 36x24 color35] 36x24" },
		{ 150, "defaultWindowTitle.close.icon", "icon [rect 36x24 color32][mask10 36x24 color33] 54x36" },
		{ 100, "callShadow.extent.left", "px 9" },
		{ 100, "callShadow.extent.top", "px 8" },
		{ 100, "callShadow.extent.right", "px 9" },
		{ 100, "callShadow.extent.bottom", "px 10" },
		{ 100, "callShadow.fill", "color14 #f1f1f1" },
		{ 100, "titleLogo.image", "image [mask11 76x16 color0] 76x16" },
		{ 100, "titleLogo.position.x", "px 17" },
		{ 100, "windowShadow", "icon [mask12 19x19 color13] 19x19" },
		{ 200, "callShadow.left", "icon [mask13 24x1 color13] 48x2" },
		{ 100, "windowTitleThemeButton.width", "px 24" },
		{ 100, "windowTitleThemeHeight", "px 72" },
		{ 100, "callRadius", "px 6" },
		{ 100, "defaultComboBox.width", "px 208" },
		{ 100, "defaultComboBox.arrowClear", "image [mask24 16x16 color0] 16x16" },
		{ 200, "defaultComboBox.arrowClear", "image [mask24 16x16 color0] 32x32" },
		{ 100, "defaultDropDownController.arrowSideActive", "image [mask26 16x16 color0] 16x16" },
		{ 100, "defaultDropDownController.arrowSideDisabled", "image [mask25 16x16 color0] 16x16" },
		{ 100, "defaultDropDownController.popupMinHeight", "px 100" },
		{ 150, "defaultSwitchTextButton.size.width", "px 324" },
		{ 150, "defaultSwitchTextButton.size.height", "px 40" },
		{ 150, "defaultSwitchTextButton.borderWidth", "px 1" },
		{ 200, "datePicker.width", "px 1270" },
		{ 200, "datePicker.height", "px 952" },
		{ 200, "datePicker.separatorSize.width", "px 2" },
		{ 200, "datePicker.separatorSize.height", "px 952" },
		{ 300, "datePicker.margins.left", "px 60" },
		{ 300, "datePicker.formatTitle.textPosition.x", "px 0" },
		{ 100, "timePicker.formatTitle.minSize.width", "px 203" },
		{ 100, "calendar.nextYear.iconOver", "image [mask34 24x24 color0] 24x24" },
		{ 50, "defaultSpinBoxStyle.buttonSize.width", "px 8" },
		{ 50, "defaultSpinBoxStyle.buttonSize.height", "px 7" },
		{ 50, "defaultSpinBoxStyle.borderWidth", "px 1" },
		{ 50, "defaultNumberPicker.borderWidth", "px 1" },
		{ 50, "defaultComboBox.popupBorderWidth", "px 1" },
		{ 50, "defaultSearchEdit.borderWidth", "px 1" },
		{ 50, "defaultProgressBar.trackAlpha", "int 255" },
		{ 300, "defaultProgressBar.progressAlpha", "int 255" },
		{ 300, "defaultProgressBar.lineWidth", "px 12" },
		{ 100, "defaultIconLabel.size.width", "px 300" },
		{ 100, "defaultIconLabel.size.height", "px 16" },
		{ 100, "defaultIconLabel.align", "int 130" },
		{ 100, "defaultIconLabel.icon", "image [mask35 16x16 color0] 16x16" },
		{ 100, "defaultSearchEdit.search.iconDisabled", "image none 0x0" },
		{ 100, "defaultSearchEdit.clear.iconDisabled", "image none 0x0" },
		{ 100, "defaultSearchEdit.searchButton.width", "px -1" },
		{ 200, "defaultSearchEdit.searchButton.width", "px -2" },
		{ 100, "combinationButton.borderFg", "color107 #d43030" },
		{ 100, "combinationButton.arrow.iconPressed", "image [mask49 16x16 color0] 16x16" },
		{ 100, "codeTypeButton.borderFg", "color188 #e6ebe9" },
		{ 50, "windowTitleHeight", "px 18" },
		{ 100, "windowTitleHeight", "px 36" },
		{ 200, "windowTitleHeight", "px 72" },
	};
	for (const auto &fact : facts) {
		// A run checks only the facts of its own scale. The others need the runs at theirs, and a
		// scale without facts compares nothing.
		if (fact.scale == TestScale()) {
			// A mistyped path shows up as "missing" in the failure text instead of as an empty
			// value.
			EXPECT_EQ(LeafValue(fact.path).value_or("missing"), fact.value)
				<< fact.path.toStdString();
		}
	}
}

TEST_F(StyleValues, PushButtonFontsAreTheNormalFont) {
	// Compares the addresses of the font records, so an equal but separate font would fail.
	EXPECT_EQ(st::defaultPushButton.font.get(), st::normalFont.get());
	EXPECT_EQ(st::defaultPushButton.fontChecked.get(), st::normalFont.get());
}

// A widget keeps a copy of an image button or check box record: the copy
// shares the pictures and never frees them, so the record stays drawable
// after the copy is gone (the sanitizer build checks the paint below).
TEST_F(StyleValues, ACopyOfARecordSharesItsPicturesWithoutOwningThem) {
	const auto paint = [](const style::image &image) {
		auto canvas = QImage(
			image.size(),
			QImage::Format_ARGB32_Premultiplied);
		canvas.fill(Qt::transparent);
		auto p = QPainter(&canvas);
		image.paint(p, 0, 0, canvas.width());
		p.end();
		return canvas;
	};
	// Painted before any copy is made, to serve as the reference for the paint after the copies
	// are gone.
	const auto before = paint(st::defaultCheckBox.boxChecked);
	{
		// The inner block destroys both copies before the second paint, so a copy that freed the
		// shared picture data would do so while the record still needs it.
		auto copy = st::defaultCheckBox;
		EXPECT_EQ(copy.boxChecked.data(), st::defaultCheckBox.boxChecked.data());
		auto button = st::defaultIconButton;
		// Assigns a picture over one the copy already holds, which tests assignment as well as
		// copying. The style record itself is untouched, since button is a copy.
		button.icon = st::defaultCheckBox.box;
		EXPECT_EQ(button.icon.data(), st::defaultCheckBox.box.data());
	}
	ASSERT_FALSE(st::defaultCheckBox.boxChecked.empty());
	EXPECT_EQ(paint(st::defaultCheckBox.boxChecked), before);
	// Two blank canvases would also be equal; an inked centre pixel shows that the picture was
	// really drawn.
	const auto centre = before.pixel(before.width() / 2, before.height() / 2);
	EXPECT_GT(qAlpha(centre), 0);
}

namespace {

// The 1x picture of an icon mask of the widgets module, as grey coverage.
[[nodiscard]] QImage WidgetsMask(int number) {
	const auto table = Tests::StyleLeafTable("widgets");
	for (auto i = 0; table && i != table->maskCount; ++i) {
		const auto &mask = table->masks[i];
		if (mask.number == number) {
			const auto sprite = QImage::fromData(
				mask.data[0]->data,
				mask.data[0]->size).convertToFormat(QImage::Format_Grayscale8);
			// Cuts out the 1x rectangle at the top left, since the sprite may be larger than the
			// mask's own size.
			return sprite.copy(0, 0, mask.width, mask.height);
		}
	}
	// An unknown number gives a null image, whose peak is 0, so the shadow test fails on it.
	return QImage();
}

// The strongest coverage in the mask, from 0 to 255. The three channels of a grey pixel are equal,
// so qGray returns that value unchanged.
[[nodiscard]] int Peak(const QImage &mask) {
	auto result = 0;
	for (auto y = 0; y != mask.height(); ++y) {
		for (auto x = 0; x != mask.width(); ++x) {
			result = std::max(result, qGray(mask.pixel(x, y)));
		}
	}
	return result;
}

} // namespace

// The shadow pieces are faint, and the eight pieces round a rectangle join
// without a seam: each edge strip continues its corners' pixels.
TEST_F(StyleValues, ShadowPiecesPeakFaintAndJoin) {
	// Out of 255, 46 is about 18 % coverage for the single shadow piece, and the 77 expected of
	// the others is about 30 %.
	EXPECT_NEAR(Peak(WidgetsMask(12)), 46, 2);
	for (auto number = 13; number <= 20; ++number) {
		EXPECT_NEAR(Peak(WidgetsMask(number)), 77, 2) << number;
	}
	// The numbers run clockwise from the left strip. The order matters, since a mask is known here
	// by its number alone.
	const auto left = WidgetsMask(13);
	const auto topLeft = WidgetsMask(14);
	const auto top = WidgetsMask(15);
	const auto topRight = WidgetsMask(16);
	const auto right = WidgetsMask(17);
	const auto bottomRight = WidgetsMask(18);
	const auto bottom = WidgetsMask(19);
	const auto bottomLeft = WidgetsMask(20);
	const auto grey = [](const QImage &image, int x, int y) {
		return qGray(image.pixel(x, y));
	};
	// Corners are 24 x 24 and strips one pixel thick along their side, so a strip is read at 0 in
	// that direction. A corner meets its strips on its inner lines: column 23 on the left and 0 on
	// the right, row 23 at the top and 0 at the bottom.
	for (auto i = 0; i != 24; ++i) {
		// Corners' edge columns and rows against the strips they meet.
		EXPECT_NEAR(grey(topLeft, 23, i), grey(top, 0, i), 2) << i;
		EXPECT_NEAR(grey(topLeft, i, 23), grey(left, i, 0), 2) << i;
		EXPECT_NEAR(grey(topRight, 0, i), grey(top, 0, i), 2) << i;
		EXPECT_NEAR(grey(topRight, i, 23), grey(right, i, 0), 2) << i;
		EXPECT_NEAR(grey(bottomRight, 0, i), grey(bottom, 0, i), 2) << i;
		EXPECT_NEAR(grey(bottomRight, i, 0), grey(right, i, 0), 2) << i;
		EXPECT_NEAR(grey(bottomLeft, 23, i), grey(bottom, 0, i), 2) << i;
		EXPECT_NEAR(grey(bottomLeft, i, 0), grey(left, i, 0), 2) << i;
	}
	// The strips fade outwards from the rectangle.
	EXPECT_GT(grey(left, 23, 0), grey(left, 0, 0) + 60);
	// Row 23 of the top strip lies next to the rectangle and row 0 farthest out. With a peak near
	// 77, a drop of more than 60 means that the shadow has almost faded out at its outer end.
	EXPECT_GT(grey(top, 0, 23), grey(top, 0, 0) + 60);
	EXPECT_GT(grey(right, 0, 0), grey(right, 23, 0) + 60);
	EXPECT_GT(grey(bottom, 0, 0), grey(bottom, 0, 23) + 60);
}
