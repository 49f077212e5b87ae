// The style values of the editor's modules (tab strip, canvas and its
// controls, property pages) as the engine fills them at one scale: their
// inventory, their pictures, the records that copy others, and the figures
// the style tables state.
#include "style_leaves.h"

#include "styles/palette.h"
#include "styles/style_Graphics.h"
#include "styles/style_RightBar.h"
#include "styles/style_TabBar.h"
#include "styles/style_widgets.h"
#include "ui/style/style_core.h"
#include "ui/style/style_core_font.h"
#include "ui/style/style_core_scale.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace editor_values_test {

using namespace style::internal;

// The tests share one fill of the style values and only read them, so none of them depends on the
// order they run in. A test that changed a style record would break that, because nothing fills
// the records again between tests.
class EditorStyleValues : public ::testing::Test {
protected:
	// GoogleTest calls this once before the first test of the suite, not before each test. The
	// fonts are started ahead of the manager, so keep the two calls in this order.
	static void SetUpTestSuite() {
		StartFonts();
		// The manager starts at the very scale that scale() reports below. The expected figures
		// are worked out with ConvertScale at that scale, so both have to come from the same call
		// or every scaled comparison drifts.
		style::StartManager(Tests::StyleRunScale());
	}

	// Selects which stated figures apply to this run and converts design lengths into expected
	// pixels. One run covers one scale; figures stated for other scales need a run of their own.
	[[nodiscard]] static int scale() {
		return Tests::StyleRunScale();
	}

};

// Cuts the list to the first names in table order. mid() stops at the end of a shorter list
// without failing, so a module with too few objects gives a shorter list and the comparison
// reports the difference. Objects after the first count are dropped and do not affect the result.
[[nodiscard]] QStringList FirstObjects(const QString &module, int count) {
	return Tests::StyleObjectNames(module).mid(0, count);
}

} // namespace editor_values_test

using namespace editor_values_test;

// The objects of each module in the order of the style tables, and its
// masks numbered from 1 without a gap.
TEST_F(EditorStyleValues, InventoryOfTheEditorModules) {
	// This module is compared as a whole, unlike the two below, so an object added anywhere in it,
	// even at the end, has to be added here too.
	EXPECT_EQ(Tests::StyleObjectNames("TabBar"), (QStringList{
		"defaultTabButton",
		"defaultTabBarRightPanel",
		"defaultTabBar",
	}));
	// Lists compare position by position, so a moved object fails just as a renamed one does.
	// Insert a new object at the place it has in the style table.
	const auto graphics = QStringList{
		"scene",
		"defaultTextItem",
		"itemBorder",
		"defaultItemLockIcon",
		"defaultExcelTextItem",
		"defaultImageItem",
		"defaultLineItem",
		"defaultBarCodeItem",
		"defaultQrCodeItem",
		"defaultShapeItem",
		"defaultTableItem",
		"defaultTableMenuIcons",
		"defaultRfidItem",
		"baseInfo",
		"rulerBar",
		"cornerSize",
		"drawViewBackground",
		"newLabelMenuTitle",
		"tabWidget",
		"labelAdjust",
		"zoomView",
		"directView",
		"excelPreview",
		"researchView",
		"feedbackMsgEdit",
		"labelName",
	};
	// The length asked for comes from the expected list itself, so there is no separate count to
	// keep in step. Objects that follow labelName in the module are left unchecked.
	EXPECT_EQ(FirstObjects("Graphics", graphics.size()), graphics);
	const auto rightBar = QStringList{
		"pageBg",
		"defaultRightPageTitleBar",
		"emptyFont",
		"emptyFg",
		"defaultGroupTitle",
		"rightPage",
		"textPageStyle",
		"defaultShapeButton",
		"shapePageStyle",
		"linePageStyle",
		"barCodeStyle",
		"serialNumberStyle",
		"qrCodeStyle",
		"timeStyle",
		"timeRealTimeTipsStyle",
		"imageSwitchButton",
		"stickerStyle",
		"imageStyle",
		"stickerScroll",
		"lineImageItemBgOver",
		"labelInfoStyle",
		"excelPageStyle",
		"fontPageStyle",
		"defaultNumberWidget",
		"tablePageStyle",
		"textHighlightTipsStyle",
		"rfidPageStyle",
		"rfidDataTypeTipsStyle",
		"rightBarWidth",
		"linePaddingLeft",
	};
	// As with Graphics, only the leading part of the module is held to the list: an object
	// inserted before linePaddingLeft shifts the rest and fails, while one appended after it
	// passes.
	EXPECT_EQ(FirstObjects("RightBar", rightBar.size()), rightBar);

	// A count of -1 checks the numbering only.
	const struct {
		// A plain C string, so the same value serves as the lookup key and as the text streamed
		// into the failure messages.
		const char *module;
		// How many masks run from 1 upwards without a gap. A new picture in TabBar or RightBar
		// therefore means raising this figure, while Graphics can grow freely.
		int count;
		// Mask numbers expected after the unbroken run, in table order; the rows here leave it
		// empty. It needs a real count beside it: with -1 the run already takes in the whole
		// table, and a number listed here would make the size check fail.
		std::vector<int> above;
	} counts[] = {
		{ "TabBar", 14, {} },
		{ "Graphics", -1, {} },
		{ "RightBar", 113, {} },
	};
	for (const auto &[module, expected, above] : counts) {
		const auto table = Tests::StyleLeafTable(module);
		// The table is dereferenced right below, so an unknown module has to end the test here and
		// not merely be noted.
		ASSERT_TRUE(table.has_value()) << module;
		// With -1 the count is taken from the table itself. The size check below then holds by
		// construction when nothing is listed above the run, and the loop alone does the work.
		const auto count = (expected < 0) ? table->maskCount : expected;
		// This also keeps the loop inside its bounds: once the total equals count plus the size of
		// above, the index i - count can't pass the end of that vector. Hence an assertion that
		// stops the test.
		ASSERT_EQ(table->maskCount, count + int(above.size())) << module;
		for (auto i = 0; i != table->maskCount; ++i) {
			// Positions start at 0 and mask numbers at 1. For TabBar, position 0 must hold mask 1
			// and position 13 mask 14. With a count of 14 and one number listed above it, position
			// 14 would be compared with above[0].
			EXPECT_EQ(
				table->masks[i].number,
				(i < count) ? (i + 1) : above[i - count]) << module;
		}
	}
}

// Every drawing decodes at 1x, 2x and 3x to its size (a larger one may be
// up to 3 px short) with pixels that cover something, and masks are
// distinct drawings except those the tables declare alike.
TEST_F(EditorStyleValues, PicturesDecodeAtEveryScaleAndDiffer) {
	// One module with the pairs of masks that may share a drawing. The pairs are an allowance: a
	// listed pair whose drawings differ raises no failure, but an equal pair that is not listed
	// does.
	struct Module {
		const char *name;
		// The first number of a pair is the mask met first in the table, which is the smaller one
		// as the numbers ascend. A pair written the other way round would never be matched.
		std::set<std::pair<int, int>> alike;
	};
	// When three masks share a drawing, two pairs are enough, both starting from the first mask.
	// For masks 1, 2 and 3 the lookup asks for {1, 2} and {1, 3}; it never asks for {2, 3},
	// because mask 1 stays the one on record.
	const Module modules[] = {
		{ "TabBar", {
			{ 1, 2 }, { 1, 3 }, { 4, 5 }, { 4, 6 },
			{ 8, 9 }, { 8, 10 }, { 11, 12 }, { 11, 13 } } },
		{ "Graphics", {} },
		{ "RightBar", [] {
			// Idle and disabled, over and pressed of the text-row buttons;
			// over and pressed of the text-position buttons.
			auto result = std::set<std::pair<int, int>>();
			// Walks eleven groups of four masks starting at 1, 5, 9 and so on up to 41. Within a
			// group the order is idle, over, pressed, disabled, so the group at 5 gives the pairs
			// {6, 7} and {5, 8}. Masks added or removed in this range shift every later group.
			for (auto first = 1; first <= 41; first += 4) {
				result.emplace(first + 1, first + 2);
				// The group at 17 gets no idle and disabled pair, so masks 17 and 20 must be
				// different drawings. Mask 20 is the underline button's disabled picture, as the
				// stated figures below also say.
				if (first != 17) {
					result.emplace(first, first + 3);
				}
			}
			// In these three pairs the equal masks are not neighbours. The one between them, such
			// as 75 between 74 and 76, still has to differ from both.
			result.emplace(74, 76);
			result.emplace(77, 79);
			result.emplace(80, 82);
			// Over and pressed of the number field's buttons.
			result.emplace(104, 105);
			// Nothing pairs 107 with 110, so the plus button's disabled picture, mask 110, has to
			// be a drawing of its own.
			result.emplace(108, 109);
			// The set is built by a lambda called on the spot, which lets the loop run inside the
			// initializer of a const array.
			return result;
		}() },
	};
	for (const auto &module : modules) {
		const auto table = Tests::StyleLeafTable(module.name);
		ASSERT_TRUE(table.has_value()) << module.name;
		// Maps the encoded bytes of a drawing to the first mask that had them. It starts empty for
		// each module, so the same drawing used in two modules is not reported.
		auto drawings = std::map<QByteArray, int>();
		for (auto i = 0; i != table->maskCount; ++i) {
			const auto &mask = table->masks[i];
			const auto where = QString("%1 mask %2").arg(module.name).arg(
				mask.number).toStdString();
			// A mask of another form has no picture data to decode here, so it takes no part in
			// the size, coverage or likeness checks. Its number is still checked by the inventory
			// test.
			if (mask.form != MaskForm::Image) {
				continue;
			}
			// The data array holds one encoded picture for each factor, with 1x at index 0 and 3x
			// at index 2. All three are checked whatever scale the run uses.
			for (auto factor = 1; factor <= 3; ++factor) {
				const auto data = mask.data[factor - 1];
				// Stops the test before the pointer is used. The likeness check after this loop
				// reads data[0] as well and relies on this assertion having passed for factor 1.
				ASSERT_NE(data, nullptr) << where;
				const auto image = QImage::fromData(data->data, data->size);
				// fromData() reports data it can't decode by returning a null image, which has
				// size 0x0 and no pixels. Stopping here keeps that apart from a picture of the
				// wrong size.
				ASSERT_FALSE(image.isNull()) << where << " at " << factor;
				EXPECT_LE(image.width(), mask.width * factor) << where;
				// The allowance is 3 px at each factor, not 3 px times the factor. A mask 24 wide
				// may decode to 21 through 24 px at 1x and to 69 through 72 px at 3x. It may never
				// come out larger than stated, which the check above covers.
				EXPECT_GE(image.width(), mask.width * factor - 3) << where;
				EXPECT_LE(image.height(), mask.height * factor) << where;
				EXPECT_GE(image.height(), mask.height * factor - 3) << where;
				auto covered = false;
				// Converting first gives every picture the same pixel layout, whether it was
				// stored with a palette, in greyscale or in colour. A picture without an alpha
				// channel becomes fully opaque and so counts as covered.
				const auto argb = image.convertToFormat(QImage::Format_ARGB32);
				// The break below leaves only the inner loop, so the outer condition tests covered
				// as well and ends the scan at the first row that has a solid pixel.
				for (auto y = 0; !covered && y != argb.height(); ++y) {
					for (auto x = 0; x != argb.width(); ++x) {
						// Alpha runs from 0 to 255, so a pixel has to be nearly solid to count;
						// faint edges and shadows alone do not. One such pixel is enough, and a
						// fully transparent picture fails.
						if (qAlpha(argb.pixel(x, y)) > 200) {
							covered = true;
							break;
						}
					}
				}
				EXPECT_TRUE(covered) << where << " at " << factor;
			}
			// The key is a copy of the encoded 1x data, not of the decoded pixels. Two pictures
			// that look the same but were encoded differently count as distinct, and differences
			// only in the 2x or 3x data are not seen.
			const auto bytes = QByteArray(
				reinterpret_cast<const char*>(mask.data[0]->data),
				int(mask.data[0]->size));
			// If the bytes are already known, emplace() leaves the map alone and returns the
			// existing entry, so j->second is the earliest mask with this drawing. The test of the
			// alike pairs depends on that number not being replaced.
			const auto [j, added] = drawings.emplace(bytes, mask.number);
			if (!added) {
				// Looks up the pair as earliest mask, then current mask. When TabBar's mask 3
				// repeats mask 1 the pair is {1, 3}, which is listed; a repeat of mask 7 by mask
				// 14 would give {7, 14} and fail.
				EXPECT_TRUE(module.alike.count({ j->second, mask.number }))
					<< module.name << " masks " << j->second << " and "
					<< mask.number << " are one drawing";
			}
		}
	}
}

// "As X but Y" sentences of the style tables: every other leaf is equal.
TEST_F(EditorStyleValues, RecordsEqualTheirBaseOutsideTheirListedFields) {
	// One record, the record it is compared with, and the fields left out of the comparison. An
	// empty list asks for equality in every leaf. Fields are named at the record's own level:
	// "size" is listed here where the stated figures read "size.width" and "size.height".
	struct Relation {
		QString object;
		QString base;
		QStringList differ;
	};
	// The four state pictures of an icon button. Used alone as a differ list, it says that two
	// buttons of a group share their size, colours and radius and are told apart by their
	// pictures.
	const auto pictures = QStringList{
		"icon", "iconOver", "iconPressed", "iconDisabled" };
	// The fields that the square buttons on the property pages set over defaultIconButton. Adding
	// a name here loosens every row that uses the list, so a field that only one button changes
	// belongs in that row, as the borders of fontSizeUpButton do.
	const auto textButton = QStringList{
		"width", "height", "bg", "bgOver", "bgPressed", "bgDisabled",
		"radius" } + pictures;
	// Rows are checked one by one, so their order has no effect, but they can chain. The menu
	// button is held to addButton and addButton to defaultIconButton, so a field that neither row
	// lists, such as font, must match defaultIconButton in both. When a record starts to set a
	// field of its own, add that field to its row, and look at the rows that use the record as
	// their base.
	const Relation relations[] = {
		// The tab strip.
		{ "defaultTabBar.rightPanel", "defaultTabBarRightPanel", {} },
		{
			"defaultTabBar.rightPanel.menuButton",
			"defaultTabBar.rightPanel.addButton",
			{ "width", "height", "icon", "iconOver", "iconPressed" },
		},
		{
			"defaultTabBar.homeButton",
			"defaultTabBar.rightPanel.addButton",
			{ "width", "height", "icon", "iconOver", "iconPressed",
				"spacing", "radius" },
		},
		{
			"defaultTabBar.rightPanel.addButton",
			"defaultIconButton",
			{ "width", "height", "bg", "bgOver", "bgPressed", "icon",
				"iconOver", "iconPressed", "radius" },
		},
		{
			"defaultTabBar.closeButton",
			"defaultTabButton",
			{ "icon", "iconOver", "iconPressed" },
		},
		// The canvas.
		{
			"defaultTableItem.splitButton",
			"defaultTableItem.mergeButton",
			pictures,
		},
		{
			"defaultTableItem.deleteButton",
			"defaultTableItem.mergeButton",
			pictures,
		},
		{ "zoomView.zoomInButton", "zoomView.zoomOutButton", pictures },
		{ "zoomView.fitButton", "zoomView.zoomOutButton", pictures },
		{ "zoomView.percentLabel", "defaultLabel", { "minSize", "font" } },
		{ "newLabelMenuTitle", "defaultLabel", { "font" } },
		{ "directView.verticalButton", "directView.horizontalButton", pictures },
		{ "labelAdjust.editButton", "labelAdjust.lockEditButton", pictures },
		{ "labelAdjust.plusButton", "labelAdjust.minusButton", pictures },
		{
			"labelAdjust.minusButton",
			"labelAdjust.lockEditButton",
			QStringList{ "bgDisabled" } + pictures,
		},
		{ "excelPreview.nextButton", "excelPreview.prevButton", {
			"icon", "iconOver" } },
		{
			"labelName.nameEdit",
			"feedbackMsgEdit",
			{ "size", "textMargins", "fg" },
		},
		// The property pages.
		{
			"defaultRightPageTitleBar.button",
			"defaultPushButton",
			{ "width", "height", "radius", "font", "fontChecked", "bg",
				"textFg", "bgOver", "textFgChecked", "bgDisabled" },
		},
		{ "rightPage.title", "defaultLabel", { "minSize", "font", "textFg" } },
		{ "rightPage.label", "defaultLabel", { "minSize", "textFg" } },
		{
			"textPageStyle.fontSizeUpButton",
			"defaultIconButton",
			textButton + QStringList{ "borderWidth", "borderFg", "borderFgOver" },
		},
		{
			"textPageStyle.fontSizeDownButton",
			"textPageStyle.fontSizeUpButton",
			pictures,
		},
		{ "textPageStyle.italicButton", "defaultIconButton", textButton },
		{ "textPageStyle.boldButton", "textPageStyle.italicButton", pictures },
		{
			"textPageStyle.underlineButton",
			"textPageStyle.italicButton",
			pictures,
		},
		{ "textPageStyle.alignLeftButton", "defaultIconButton", textButton },
		{
			"textPageStyle.alignJustifyButton",
			"textPageStyle.alignLeftButton",
			pictures,
		},
		{ "textPageStyle.horizontalButton", "defaultIconButton", textButton },
		{
			"textPageStyle.verticalButton",
			"textPageStyle.horizontalButton",
			pictures,
		},
		{ "textPageStyle.helpButton", "defaultIconButton", textButton },
		{ "textPageStyle.switchButton", "defaultSwitchButton", { "size" } },
		{
			"textPageStyle.titleLabel",
			"defaultLabel",
			{ "minSize", "maxSize", "elideMode" },
		},
		{
			"textPageStyle.switchLabel",
			"defaultLabel",
			{ "minSize", "maxSize", "elideMode" },
		},
		{
			"textPageStyle.spacingLabel",
			"defaultLabel",
			{ "minSize", "maxSize", "elideMode" },
		},
		{
			"shapePageStyle.ellipseButton",
			"defaultShapeButton",
			{ "icon", "iconChecked", "iconDisabled" },
		},
		{ "barCodeStyle.textBelowButton", "defaultIconButton", textButton },
		{
			"barCodeStyle.textAboveButton",
			"barCodeStyle.textBelowButton",
			pictures,
		},
		{
			"serialNumberStyle.textFormatButton",
			"defaultIconButton",
			textButton,
		},
		{
			"serialNumberStyle.rfidFormatButton",
			"serialNumberStyle.textFormatButton",
			pictures,
		},
		{
			"qrCodeStyle.counterLabel",
			"defaultLabel",
			{ "minSize", "font", "textFg", "align" },
		},
		{ "qrCodeStyle.spareButton", "defaultPushButton", {} },
		{ "timeStyle.helpButton", "textPageStyle.helpButton", {} },
		{ "timeStyle.currentTimeSwitch", "defaultSwitchButton", { "size" } },
		{
			"timeStyle.currentTimeLabel",
			"defaultLabel",
			{ "minSize", "maxSize", "elideMode" },
		},
		{
			"timeRealTimeTipsStyle.title",
			"defaultLabel",
			{ "minSize", "maxSize", "textFg", "align", "elideMode" },
		},
		{
			"timeRealTimeTipsStyle.note",
			"defaultLabel",
			{ "minSize", "maxSize", "font", "textFg", "align", "elideMode" },
		},
		{
			"timeRealTimeTipsStyle.clock",
			"defaultLabel",
			{ "minSize", "maxSize", "font", "textFg", "align", "elideMode",
				"bg", "radius", "borderWidth", "borderFg" },
		},
		{
			"stickerStyle.replaceButton",
			"defaultIconButton",
			{ "width", "height", "bg", "bgOver", "bgPressed", "icon",
				"iconOver", "iconPressed", "radius" },
		},
		{
			"stickerStyle.modeButton",
			"defaultIconButton",
			{ "width", "height", "bg", "bgOver", "bgPressed", "radius",
				"borderWidth", "borderFg", "borderFgOver", "borderFgChecked" },
		},
		{
			"stickerScroll",
			"defaultScrollArea",
			{ "radius", "width", "sideInset", "duration", "hideDelay" },
		},
		{ "imageStyle.spareButton1", "defaultPushButton", {} },
		{
			"imageStyle.spareButton2",
			"defaultPushButton",
			{ "radius", "bgChecked", "checkedInset" },
		},
		{
			"imageStyle.spareButton3",
			"defaultPushButton",
			{ "radius", "bg", "bgOver", "textFg" },
		},
		{
			"rfidPageStyle.noticeLabel",
			"defaultLabel",
			{ "minSize", "maxSize", "font", "textFg" },
		},
		{
			"rfidPageStyle.titleLabel",
			"defaultLabel",
			{ "minSize", "maxSize", "textFg", "elideMode" },
		},
		{ "rfidPageStyle.helpButton", "textPageStyle.helpButton", {} },
		{
			"rfidPageStyle.optionButton",
			"defaultPushButton",
			{ "width", "radius", "font", "fontChecked", "bg", "textFg",
				"bgOver", "textFgChecked", "checkedInset", "bgDisabled",
				"borderWidth", "borderFg", "borderFgOver", "borderFgChecked" },
		},
		{
			"rfidDataTypeTipsStyle.inputHead",
			"rfidDataTypeTipsStyle.dataTypeHead",
			{ "maxSize" },
		},
		{
			"rfidDataTypeTipsStyle.hexLabel",
			"rfidDataTypeTipsStyle.asciiLabel",
			{},
		},
		{
			"rfidDataTypeTipsStyle.sampleResult",
			"rfidDataTypeTipsStyle.sampleInput",
			{ "maxSize" },
		},
		{
			"labelInfoStyle.titleLabel",
			"defaultLabel",
			{ "minSize", "maxSize", "textFg", "elideMode" },
		},
		{
			"labelInfoStyle.fixedLengthLabel",
			"labelInfoStyle.titleLabel",
			{ "minSize", "maxSize" },
		},
		{
			"labelInfoStyle.fixedLengthSwitch",
			"defaultSwitchButton",
			{ "size", "knobInset", "trackBg", "trackBgOver", "knobBg",
				"knobBgOver", "knobBgChecked", "borderFg" },
		},
		{
			"labelInfoStyle.hintLabel",
			"defaultLabel",
			{ "minSize", "maxSize", "font", "textFg" },
		},
		{
			"labelInfoStyle.spareButton",
			"defaultPushButton",
			{ "width", "height", "radius" },
		},
		{
			"excelPageStyle.formatTitle",
			"defaultLabel",
			{ "minSize", "font", "textFg" },
		},
		{
			"excelPageStyle.contentTitle",
			"excelPageStyle.formatTitle",
			{ "minSize" },
		},
		{
			"excelPageStyle.sourceTitle",
			"excelPageStyle.formatTitle",
			{ "minSize", "maxSize", "elideMode" },
		},
		{
			"excelPageStyle.unlinkButton",
			"defaultPushButton",
			{ "width", "height", "radius", "font", "fontChecked", "bg",
				"textFg", "bgOver", "textFgOver", "textFgChecked",
				"bgDisabled", "borderFg", "borderFgOver", "borderFgChecked" },
		},
		{
			"fontPageStyle.recentTitle",
			"defaultLabel",
			{ "minSize", "font", "textFg" },
		},
		{ "fontPageStyle.cloudTitle", "fontPageStyle.recentTitle", {} },
		{ "tablePageStyle.rowsField", "defaultNumberWidget", { "size" } },
		{ "tablePageStyle.columnsField", "tablePageStyle.rowsField", {} },
		{
			"defaultNumberWidget.minus",
			"defaultIconButton",
			textButton,
		},
		{ "defaultNumberWidget.plus", "defaultNumberWidget.minus", pictures },
		{
			"textHighlightTipsStyle.captionAfter",
			"textHighlightTipsStyle.captionBefore",
			{},
		},
		{
			"textHighlightTipsStyle.captionBefore",
			"defaultLabel",
			{ "minSize", "font", "textFg", "align", "elideMode" },
		},
		{
			"textHighlightTipsStyle.title",
			"defaultLabel",
			{ "minSize", "maxSize", "font", "textFg", "align", "elideMode" },
		},
		{
			"textHighlightTipsStyle.note",
			"defaultLabel",
			{ "minSize", "maxSize", "font", "textFg", "suffixFg" },
		},
		{
			"imageStyle.spareIconButton",
			"defaultIconButton",
			{ "width", "height", "bg", "bgOver", "bgPressed", "icon",
				"iconOver", "iconPressed" },
		},
	};
	for (const auto &relation : relations) {
		const auto breaks = Tests::StyleRelationBreaks(
			relation.object,
			relation.base,
			relation.differ);
		// An expectation and not an assertion, so one run reports every broken relation. The
		// joined text puts each break on its own line.
		EXPECT_TRUE(breaks.isEmpty()) << breaks.join('\n').toStdString();
	}
}

// The figures the style tables state; scale 0 holds at every scale.
TEST_F(EditorStyleValues, StatedFigures) {
	// A figure copied from the style tables, paired with the path of the leaf that must hold it.
	// Both are text, so one table can cover lengths, integers, colours, fonts and pictures.
	struct Fact {
		// The scale in percent at which the value is true. The default of 0 marks values that do
		// not change with scale, such as plain integers, colours and lengths of zero.
		int scale = 0;
		QString path;
		QString value;
	};
	// Values are the text of the leaf dump. A "px" length is scaled, and so is a negative one: -1
	// at 100 reads -2 at 200. An "int" keeps its value. For a picture the brackets give mask size
	// and offset in design units, while the size after them is scaled. The cross button's icon is
	// 21 wide at offset 8, so it measures 29 at scale 100 and 58 at 200.
	const Fact facts[] = {
		// The tab strip.
		{ 50, "defaultTabBar.tabRadius", "px 3" },
		{ 50, "defaultTabBar.separatorHeight", "px 6" },
		{ 50, "defaultTabBar.tabInset", "px 1" },
		{ 50, "defaultTabBar.tabBottomInset", "px 1" },
		{ 100, "defaultTabBar.homeButton.spacing", "px 4" },
		{ 100, "defaultTabBar.homeButton.radius", "px 6" },
		{ 100, "defaultTabBar.homeButton.width", "px 70" },
		{ 100, "defaultTabBar.rightPanel.menuButton.width", "px 16" },
		{ 100, "defaultTabBar.rightPanel.menuButton.height", "px 28" },
		{ 100, "defaultTabBar.rightPanel.menuButton.icon", "image [mask4 16x16 color0] 16x16" },
		{ 100, "defaultTabBar.renameButton.iconPressed", "image [mask10 18x18 color0] 18x18" },
		{ 200, "defaultTabBar.closeButton.iconPressed", "image [mask13 18x18 color0] 36x36" },
		{ 100, "defaultTabBar.fade", "image [mask7 6x30 color0] 6x30" },
		{ 100, "defaultTabBar.bg", "color206 #eeeff1" },
		{ 100, "defaultTabBar.rightPanel.borderFgOver", "color207 #cccccc" },
		// The canvas: lengths in label units keep their value.
		{ 0, "defaultImageItem.defaultSize.width", "int 80" },
		{ 0, "defaultImageItem.minimumSize.height", "int 40" },
		{ 0, "defaultBarCodeItem.defaultSize.width", "int 160" },
		{ 0, "defaultBarCodeItem.defaultSize.height", "int 80" },
		{ 0, "defaultBarCodeItem.minimumSize.width", "int 80" },
		{ 0, "defaultBarCodeItem.minimumSize.height", "int 40" },
		{ 0, "defaultBarCodeItem.minimumCodeHeight", "int 24" },
		{ 0, "defaultQrCodeItem.defaultSize.height", "int 80" },
		{ 0, "defaultShapeItem.minimumSize.width", "int 40" },
		{ 0, "defaultLineItem.defaultLength", "int 80" },
		{ 0, "defaultTableItem.columnWidthMin", "int 40" },
		{ 0, "defaultTableItem.rowHeightMax", "int 800" },
		{ 0, "defaultTableItem.newColumnWidth", "int 80" },
		{ 0, "defaultTableItem.newRowHeight", "int 40" },
		{ 0, "defaultRfidItem.ringCount", "int 3" },
		{ 200, "defaultBarCodeItem.viewSize.width", "px 320" },
		{ 200, "itemBorder.handleSize", "px 16" },
		{ 50, "itemBorder.width", "px 1" },
		{ 50, "defaultLineItem.spareLength1", "px 2" },
		{ 0, "defaultImageItem.contentPadding.x", "px 0" },
		{ 0, "defaultRfidItem.ringRadius", "px 0" },
		{ 0, "defaultTextItem.padding", "px 0" },
		{ 100, "defaultRfidItem.ringFg[0]", "color226 #14000000" },
		{ 100, "defaultRfidItem.ringFg[1]", "color107 #d43030" },
		{ 100, "defaultRfidItem.ringFg[2]", "color156 #1faba5" },
		{ 100, "defaultRfidItem.buttonIcon[0]", "image [mask16 24x24 color0] 24x24" },
		{ 100, "defaultRfidItem.buttonIcon[1]", "image [mask17 24x24 color0] 24x24" },
		{ 100, "defaultRfidItem.buttonIcon[2]", "image [mask18 24x24 color0] 24x24" },
		{ 100, "defaultTableItem.mergeButton.width", "px 24" },
		{ 100, "defaultTableItem.mergeButton.iconSize.height", "px 24" },
		{ 100, "defaultTableItem.mergeButton.radius", "px 4" },
		{ 100, "defaultTableItem.deleteButton.icon", "image [mask13 72x72 color0] 72x72" },
		{ 100, "defaultTableItem.deleteButton.iconOver", "image [mask14 72x72 color0] 72x72" },
		{ 100, "defaultTableItem.deleteButton.iconPressed", "image [mask14 72x72 color0] 72x72" },
		{ 100, "defaultTableItem.deleteButton.iconDisabled", "image none 0x0" },
		{ 100, "defaultTableItem.insertMarkerRight", "image [mask9 72x62 color0] 72x62" },
		{ 100, "defaultTableItem.insertMarkerDown", "image [mask10 62x72 color0] 62x72" },
		{ 0, "drawViewBackground", "color116 #dddddd" },
		{ 0, "newLabelMenuTitle.align", "int 129" },
		{ 0, "newLabelMenuTitle.elideMode", "int 3" },
		{ 100, "newLabelMenuTitle.font", "font 14 semibold" },
		{ 200, "newLabelMenuTitle.minSize.width", "px 100" },
		{ 200, "newLabelMenuTitle.minSize.height", "px 40" },
		{ 100, "tabWidget.crossButton.icon", "image [mask25 21x21 color0 at (8, 8)] 29x29" },
		{ 200, "tabWidget.crossButton.icon", "image [mask25 21x21 color0 at (8, 8)] 58x58" },
		{ 100, "excelPreview.prevButton.icon", "icon [rect 16x16 color0][mask54 16x16 color174] 16x16" },
		{ 100, "excelPreview.nextButton.iconOver", "icon [rect 16x16 color0][mask55 16x16 color161] 16x16" },
		{ 100, "researchView.actionButton.width", "px -1" },
		{ 200, "researchView.actionButton.width", "px -2" },
		{ 100, "researchView.actionButton.padding.left", "px 8" },
		{ 100, "researchView.actionButton.padding.top", "px 1" },
		{ 100, "researchView.actionButton.padding.bottom", "px 2" },
		{ 100, "researchView.actionButton.loadingSpacing", "px 3" },
		{ 100, "feedbackMsgEdit.size.width", "px 800" },
		{ 100, "feedbackMsgEdit.size.height", "px 180" },
		{ 200, "feedbackMsgEdit.size.width", "px 1600" },
		{ 200, "feedbackMsgEdit.size.height", "px 360" },
		// The property pages.
		{ 50, "defaultRightPageTitleBar.height", "px 27" },
		{ 50, "defaultRightPageTitleBar.indicatorWidth", "px 10" },
		{ 50, "defaultRightPageTitleBar.indicatorHeight", "px 1" },
		{ 50, "defaultRightPageTitleBar.lineWidth", "px 1" },
		{ 150, "defaultRightPageTitleBar.height", "px 81" },
		{ 150, "defaultRightPageTitleBar.indicatorWidth", "px 30" },
		{ 150, "defaultRightPageTitleBar.indicatorHeight", "px 4" },
		{ 100, "rightBarWidth", "px 240" },
		{ 100, "textPageStyle.fontSizeUpButton.borderFg", "color214 #eaebef" },
		{ 100, "textPageStyle.underlineButton.iconDisabled", "image [mask20 24x24 color0] 24x24" },
		{ 100, "textPageStyle.boldButton.iconDisabled", "image [mask16 24x24 color0] 24x24" },
		{ 100, "textPageStyle.helpButton.icon", "image [mask45 16x16 color0] 16x16" },
		{ 100, "textPageStyle.helpButton.iconOver", "image [mask46 16x16 color0] 16x16" },
		{ 100, "textPageStyle.helpButton.iconPressed", "image [mask46 16x16 color0] 16x16" },
		{ 100, "textPageStyle.helpButton.iconDisabled", "image [mask45 16x16 color0] 16x16" },
		{ 100, "textPageStyle.switchButton.size.width", "px 36" },
		{ 100, "textPageStyle.switchButton.size.height", "px 22" },
		{ 50, "textPageStyle.groupBorderWidth", "px 1" },
		{ 50, "textPageStyle.groupBorderRadius", "px 2" },
		{ 0, "textPageStyle.paddingTop", "px 0" },
		{ 0, "textPageStyle.titleLabel.elideMode", "int 1" },
		{ 50, "shapePageStyle.diamondButton.size.width", "px 32" },
		{ 150, "shapePageStyle.circleButton.size.height", "px 96" },
		{ 100, "shapePageStyle.ellipseButton.icon", "image [mask68 64x64 color0] 64x64" },
		{ 100, "shapePageStyle.diamondButton.iconDisabled", "image [mask73 64x64 color0] 64x64" },
		{ 100, "defaultShapeButton.icon", "image none 0x0" },
		{ 50, "shapePageStyle.padding", "px 5" },
		{ 50, "shapePageStyle.buttonSpacing", "px 5" },
		{ 50, "barCodeStyle.labelSpacing", "px 2" },
		{ 50, "serialNumberStyle.labelSpacing", "px 2" },
		{ 50, "serialNumberStyle.columnSpacing", "px 4" },
		{ 150, "serialNumberStyle.labelSpacing", "px 6" },
		{ 100, "serialNumberStyle.spareLength4", "px 208" },
		{ 100, "serialNumberStyle.spareLength5", "px 0" },
		{ 100, "serialNumberStyle.spareLength6", "px 208" },
		{ 100, "barCodeStyle.textNoneButton.iconOver", "image [mask78 40x40 color0] 40x40" },
		{ 100, "barCodeStyle.textNoneButton.iconPressed", "image [mask78 40x40 color0] 40x40" },
		{ 100, "serialNumberStyle.qrCodeFormatButton.iconDisabled", "image none 0x0" },
		{ 100, "serialNumberStyle.qrCodeFormatButton.bgDisabled", "color113 #f3f4f6" },
		{ 100, "qrCodeStyle.counterLabel.minSize.width", "px 52" },
		{ 100, "qrCodeStyle.counterLabel.minSize.height", "px 20" },
		{ 0, "qrCodeStyle.counterLabel.align", "int 130" },
		{ 100, "qrCodeStyle.counterLabel.textFg", "color96 #999999" },
		{ 200, "qrCodeStyle.counterLabel.minSize.width", "px 104" },
		{ 0, "qrCodeStyle.paddingTop", "px 0" },
		{ 0, "timeStyle.paddingTop", "px 0" },
		{ 100, "timeRealTimeTipsStyle.size.width", "px 282" },
		{ 100, "timeRealTimeTipsStyle.size.height", "px 138" },
		{ 100, "timeRealTimeTipsStyle.clock.minSize.width", "px 254" },
		{ 100, "timeRealTimeTipsStyle.clock.minSize.height", "px 53" },
		{ 100, "timeRealTimeTipsStyle.clock.bg", "color172 #fafafa" },
		{ 100, "timeRealTimeTipsStyle.clock.radius", "px 10" },
		{ 100, "timeRealTimeTipsStyle.clock.borderWidth", "px 1" },
		{ 100, "timeRealTimeTipsStyle.clock.borderFg", "color173 #eeeeee" },
		{ 100, "timeStyle.helpButton.iconOver", "image [mask46 16x16 color0] 16x16" },
		{ 100, "stickerScroll.radius", "px -1" },
		{ 200, "stickerScroll.radius", "px -2" },
		{ 100, "stickerScroll.width", "px 7" },
		{ 0, "stickerScroll.duration", "int 0" },
		{ 100, "imageStyle.spareIconButton.icon", "image [mask93 7x12 color0] 7x12" },
		{ 100, "imageStyle.spareIconButton.iconOver", "image [mask94 7x11 color0] 7x11" },
		{ 100, "imageStyle.spareLength3", "px 9" },
		{ 100, "imageStyle.spareLength6", "px 80" },
		{ 100, "imageStyle.spareLength10", "px 12" },
		{ 100, "imageStyle.spareColor", "color127 #eaebef" },
		{ 100, "stickerStyle.replaceButton.iconPressed", "image [mask92 12x12 color0] 12x12" },
		// The image page's switches are the device details' small switch.
		{ 100, "imageSwitchButton.size.width", "px 33" },
		{ 100, "imageSwitchButton.size.height", "px 20" },
		{ 100, "imageSwitchButton.knobInset", "px 2" },
		{ 100, "lineImageItemBgOver", "color130 #f3f4f6" },
		{ 100, "labelInfoStyle.fixedLengthSwitch.size.width", "px 30" },
		{ 100, "labelInfoStyle.fixedLengthSwitch.size.height", "px 18" },
		{ 0, "labelInfoStyle.fixedLengthSwitch.knobInset", "px 0" },
		{ 100, "labelInfoStyle.fixedLengthSwitch.borderFg", "color4 #e5e5e5" },
		{ 100, "labelInfoStyle.hintLabel.textFg", "color227 #ff3b30" },
		{ 100, "labelInfoStyle.hintIcon", "image [mask95 12x12 color0] 12x12" },
		{ 100, "labelInfoStyle.directionLeftIcon", "image [mask96 16x16 color0] 16x16" },
		{ 100, "labelInfoStyle.directionDownIcon", "image [mask99 16x16 color0] 16x16" },
		{ 100, "excelPageStyle.errorIcon", "image [mask100 13x13 color0] 13x13" },
		{ 100, "excelPageStyle.contentMaxHeight", "px 120" },
		{ 100, "excelPageStyle.contentLineHeight", "px 40" },
		{ 100, "fontPageStyle.width", "px 240" },
		{ 100, "fontPageStyle.height", "px 816" },
		{ 200, "fontPageStyle.height", "px 1632" },
		{ 100, "fontPageStyle.position.x", "px 12" },
		{ 100, "fontPageStyle.position.y", "px 12" },
		{ 100, "fontPageStyle.sectionSpacing", "px 8" },
		{ 100, "fontPageStyle.scrollBarHandleBg", "color191 #ebebeb" },
		{ 100, "fontPageStyle.recentTitle.minSize.width", "px 216" },
		{ 100, "fontPageStyle.recentTitle.font", "font 12" },
		{ 100, "fontPageStyle.recentTitle.textFg", "color186 #999999" },
		{ 100, "fontPageStyle.recentListSize.width", "px 216" },
		{ 100, "fontPageStyle.recentListSize.height", "px 180" },
		{ 100, "fontPageStyle.recentItemHeight", "px 36" },
		{ 100, "fontPageStyle.recentItemBgOver", "color190 #f7f7f7" },
		{ 100, "fontPageStyle.recentFg", "color161 #1f2124" },
		{ 100, "fontPageStyle.checkIcon", "image [mask101 16x16 color0] 16x16" },
		{ 100, "fontPageStyle.cloudListSize.width", "px 216" },
		{ 100, "fontPageStyle.cloudItemPadding", "px 12" },
		{ 100, "fontPageStyle.coverSize.width", "px 169" },
		{ 100, "fontPageStyle.coverSize.height", "px 20" },
		{ 100, "fontPageStyle.downloadIcon", "image [mask102 16x16 color0] 16x16" },
		{ 100, "fontPageStyle.progressFg", "color156 #1faba5" },
		{ 50, "fontPageStyle.progressWidth", "px 1" },
		{ 100, "fontPageStyle.noticeSize.height", "px 44" },
		{ 100, "fontPageStyle.noticeBg", "color201 #d43030" },
		{ 100, "fontPageStyle.noticeFg", "color107 #d43030" },
		{ 100, "fontPageStyle.noticeIcon", "image [mask95 12x12 color0] 12x12" },
		{ 100, "fontPageStyle.noticeFont", "font 11" },
		{ 100, "fontPageStyle.noticeRadius", "px 4" },
		{ 100, "fontPageStyle.localListSize.height", "px 432" },
		{ 100, "fontPageStyle.localItemRadius", "px 4" },
		{ 100, "fontPageStyle.spareColor1", "color105 #ffffff" },
		{ 100, "fontPageStyle.spareLength1", "px 14" },
		{ 100, "fontPageStyle.spareSize.width", "px 188" },
		{ 100, "fontPageStyle.spareSize.height", "px 32" },
		{ 100, "defaultNumberWidget.size.height", "px 40" },
		{ 100, "tablePageStyle.rowsField.size.width", "px 90" },
		{ 100, "tablePageStyle.columnsField.size.height", "px 40" },
		{ 100, "defaultNumberWidget.borderFgActive", "color156 #1faba5" },
		{ 100, "defaultNumberWidget.plus.iconDisabled", "image [mask110 16x16 color0] 16x16" },
		{ 100, "tablePageStyle.labelSpacing", "px 9" },
		{ 100, "tablePageStyle.groupSpacing", "px 18" },
		{ 0, "textHighlightTipsStyle.captionSpacing", "px 0" },
		{ 100, "textHighlightTipsStyle.picture", "image [mask111 247x58 color0] 247x58" },
		{ 100, "textHighlightTipsStyle.size.width", "px 348" },
		{ 100, "textHighlightTipsStyle.size.height", "px 213" },
		{ 100, "textHighlightTipsStyle.note.suffixFg", "color183 #53565a" },
		{ 100, "rfidPageStyle.noticeIcon", "image [mask95 12x12 color0] 12x12" },
		{ 100, "rfidPageStyle.noticeBg", "color108 #fdf4f4" },
		{ 100, "rfidPageStyle.contentBorderFgError", "color107 #d43030" },
		{ 100, "rfidPageStyle.optionButton.width", "px 98" },
		{ 100, "rfidPageStyle.optionButton.checkedInset", "px 2" },
		{ 100, "rfidPageStyle.optionButton.textFgChecked", "color158 #1ca6a0" },
		{ 100, "rfidPageStyle.optionButton.borderFgChecked", "color156 #1faba5" },
		{ 100, "rfidPageStyle.spareLength1", "px 0" },
		{ 100, "rfidDataTypeTipsStyle.headerIcon", "image [mask112 12x12 color0] 12x12" },
		{ 100, "rfidDataTypeTipsStyle.arrowIcon", "image [mask113 12x12 color0] 12x12" },
		{ 100, "rfidDataTypeTipsStyle.tableLineFg", "color3 #f1f1f1" },
		{ 100, "rfidDataTypeTipsStyle.spareLength1", "px 1" },
		{ 0, "rfidDataTypeTipsStyle.headerLabel.elideMode", "int 3" },
		{ 0, "rfidDataTypeTipsStyle.sampleLabel.align", "int 130" },
		{ 100, "linePaddingLeft", "px 10" },
		{ 200, "linePaddingLeft", "px 20" },
	};
	for (const auto &fact : facts) {
		// Rows for other scales are passed over without a message. The table has rows for 50, 100,
		// 150 and 200, so checking all of them takes a run at each; a run at 110 checks only the
		// rows with scale 0.
		if (!fact.scale || fact.scale == scale()) {
			// A path that yields no value turns into the word "missing", which no row states, so a
			// renamed or removed leaf shows up as an ordinary mismatch with its path and the
			// remaining rows still run.
			EXPECT_EQ(Tests::StyleLeafValue(fact.path).value_or("missing"), fact.value)
				<< fact.path.toStdString();
		}
	}

	// The dump gives part offsets in design units; the filled part holds
	// them scaled.
	const auto &cross = st::tabWidget.crossButton.icon.data()->parts();
	// Element 0 is read next, so the test has to stop if the icon has no parts. More than one part
	// is refused too, since only one is compared.
	ASSERT_EQ(cross.size(), 1u);
	// At scale 200 the part sits at (16, 16), although the dumped text for the same icon still
	// reads (8, 8).
	EXPECT_EQ(
		cross[0].offset(),
		QPoint(style::ConvertScale(8, scale()), style::ConvertScale(8, scale())));
}

// The RFID sample table's three columns fill its width where the scale
// divides evenly, and fall 1 px short where each head rounds down.
TEST_F(EditorStyleValues, RfidColumnHeadsAndTheTableWidth) {
	const auto &st = st::rfidDataTypeTipsStyle;
	// Adds three widths that were each scaled and rounded on their own. Rounding errors can
	// therefore add up, which is what the cases below pin down.
	const auto heads = st.dataTypeHead.maxSize.width()
		+ st.inputHead.maxSize.width()
		+ st.resultHead.maxSize.width();
	// The design widths 84, 90 and 126 add up to the table's 300. They must be converted one at a
	// time here; converting the sum would hide the lost pixel.
	const auto parts = style::ConvertScale(84, scale())
		+ style::ConvertScale(90, scale())
		+ style::ConvertScale(126, scale());
	EXPECT_EQ(heads, parts);
	const auto table = st.tableSize.width();
	// The table's own width is rounded once, from 300, independently of its columns.
	EXPECT_EQ(table, style::ConvertScale(300, scale()));
	// A scale in neither group gets only the two equalities above. To add one, work out the three
	// roundings first and then choose the group.
	switch (scale()) {
	case 75: case 125: case 175:
		// At 75 the exact widths are 63, 67.5 and 94.5. Both halves go down, giving 63 + 67 + 94 =
		// 224 against a table of 225. At 125 the sums are 374 and 375, and at 175 they are 524 and
		// 525.
		EXPECT_EQ(heads, table - 1);
		break;
	case 50: case 100: case 110: case 150: case 200: case 300:
		// Not every scale here gives whole columns: at 110 they are 92.4, 99 and 138.6, which
		// round to 92, 99 and 139 and still meet the table's 330, because one rounding down is
		// made up by one rounding up.
		EXPECT_EQ(heads, table);
		break;
	}
	if (scale() == 100) {
		// A plain number that does not pass through ConvertScale, so the design total is also held
		// without relying on the conversion used on the other side above.
		EXPECT_EQ(heads, 300);
	}
}

// The tab strip's module fills after widgets, whose records it copies.
TEST_F(EditorStyleValues, TabStripRecordsReadTheirFill) {
	// The local st does not get in the way of the namespace st: a name before :: is looked up only
	// among namespaces and types, so st::defaultIconButton further down still resolves.
	const auto &st = st::defaultTabBar;
	EXPECT_EQ(st.height, style::ConvertScale(36, scale()));
	// Width and height are converted separately, each with its own rounding, the same way as the
	// lengths in the style records.
	EXPECT_EQ(st.tabSize, QSize(
		style::ConvertScale(240, scale()),
		style::ConvertScale(31, scale())));
	// The home button takes its font from addButton, which takes it from defaultIconButton;
	// neither lists font among the fields it changes. A copy made before the widgets were filled
	// would not carry the filled font, so this line guards the fill order.
	EXPECT_EQ(st.homeButton.font.get(), st::defaultIconButton.font.get());
	// The add button's picture is its own and not copied from defaultIconButton, so its size shows
	// that this module's own fill has run at the current scale.
	EXPECT_EQ(
		st.rightPanel.addButton.icon.size(),
		QSize(style::ConvertScale(20, scale()), style::ConvertScale(20, scale())));
	// The stated figures name these two pressed pictures only at 100 and 200, one scale each. Here
	// they are required to be present at whatever scale the run uses.
	EXPECT_FALSE(st.renameButton.iconPressed.empty());
	EXPECT_FALSE(st.closeButton.iconPressed.empty());
}
