// The records of the tool bar, the element palette and the home page at
// the scale of this run (CTest runs the suite once per scale): the copies
// that must equal their base, the stated figures, and the drawings.
#include "style_leaves.h"

#include "styles/style_GeneralLeftBar.h"
#include "styles/style_Graphics.h"
#include "styles/style_RightBar.h"
#include "styles/style_ToolBar.h"
#include "ui/style/style_core.h"
#include "ui/style/style_core_font.h"
#include "ui/style/style_core_scale.h"
#include "support/test_artifacts.h"

#include <QtGui/QPainter>

#include <gtest/gtest.h>

#include <map>
#include <optional>

namespace tool_bar_values_test {
namespace {

using namespace style::internal;

// Brings the style engine up once for the suite, fonts before the manager as style_dump does. The
// scale then stays fixed, so another scale takes another process. The tests only read the global
// style objects and tables and do not depend on each other's order.
class EditorRecords : public ::testing::Test {
protected:
	static void SetUpTestSuite() {
		StartFonts();
		style::StartManager(Tests::StyleRunScale());
	}

};

// The leaves of one object as "suffix -> value now".
[[nodiscard]] std::map<QString, QString> ObjectLeaves(const QString &name) {
	auto result = std::map<QString, QString>();
	for (const auto &table : Tests::StyleLeafTables()) {
		for (auto i = 0; i != table.leafCount; ++i) {
			const auto &leaf = table.leaves[i];
			const auto path = QString(leaf.path);
			// The dot after the name keeps "leftBar" from taking the leaves of
			// "leftBarScrollArea". The suffix keeps its dot: "homePage.homeButton.width" below
			// "homePage.homeButton" becomes ".width". A plain value such as toolBarHeight has no
			// dot after its name and gives an empty map.
			if (path.startsWith(name + '.')) {
				result.emplace(path.mid(name.size()), Tests::FormatLeaf(leaf));
			}
		}
	}
	return result;
}

// Returns the text of the first leaf with this exact path. A path that no module has gives
// "missing", so the comparison in StatedFigures fails and shows that word next to the expected
// figure.
[[nodiscard]] QString LeafValue(const QString &path) {
	for (const auto &table : Tests::StyleLeafTables()) {
		for (auto i = 0; i != table.leafCount; ++i) {
			if (path == table.leaves[i].path) {
				return Tests::FormatLeaf(table.leaves[i]);
			}
		}
	}
	return "missing";
}

// Cuts each path at its first dot and drops neighbouring repeats, so the nested records of leftBar
// count as one name. The order is that of the table, and a module that is not found gives an empty
// list.
[[nodiscard]] QStringList ObjectNames(const char *module) {
	auto result = QStringList();
	const auto table = Tests::StyleLeafTable(module);
	for (auto i = 0; table && i != table->leafCount; ++i) {
		const auto name = QString(table->leaves[i].path).section('.', 0, 0);
		if (result.isEmpty() || result.back() != name) {
			result.push_back(name);
		}
	}
	return result;
}

} // namespace

// "As X but Y": every leaf of the copy equals its base outside the fields
// the tables let differ.
TEST_F(EditorRecords, CopiesEqualTheirBaseOutsideTheirListedFields) {
	// One "as X but Y" statement. The paths in object and base may lead to a nested record, and
	// differ holds field names right below it, without a dot.
	struct Relation {
		QString object;
		QString base;
		QStringList differ;
	};
	const auto tool = QStringList{ "icon", "iconOver", "iconDisabled" };
	const auto entry = QStringList{ "icon", "iconOver", "iconPressed" };
	const auto entryAll = entry + QStringList{ "iconDisabled" };
	auto relations = std::vector<Relation>();
	for (const auto name : {
			"toolCreateButton", "toolSaveButton", "toolOpenButton",
			"toolRevocationButton", "toolRestoreButton", "toolRotateButton",
			"toolMirrorButton", "toolLockButton", "toolUnLockButton",
			"toolAlignButton" }) {
		relations.push_back({ name, "defaultToolBarButton", tool });
	}
	for (const auto name : {
			"text", "excel", "picture", "sticker", "shape", "line", "barCode",
			"qrCode", "time", "serialNumber", "table", "identify", "rfid" }) {
		relations.push_back({
			QString("leftBar.") + name,
			"defaultLeftBarButton",
			entry });
	}
	const auto home = [](const char *name) {
		return QString("homePage.") + name;
	};
	for (const auto name : {
			"myTemplatesButton", "printHistoryButton", "feedbackButton",
			"industryTemplatesButton" }) {
		relations.push_back({ home(name), home("homeButton"), entry });
	}
	relations.push_back({
		home("videoTutorialsButton"),
		home("homeButton"),
		entryAll });
	relations.push_back({ home("newLabelButton"), home("homeButton"), {
		"bg", "bgOver", "bgPressed", "icon", "iconOver", "iconPressed",
		"textFg", "textFgOver", "spacing" } });
	relations.push_back({
		home("exitButton"),
		home("switchAccountButton"),
		entry });
	for (const auto name : {
			"cardRenameButton", "cardDownloadButton", "cardCopyButton",
			"cardDeleteButton", "cardShareButton" }) {
		relations.push_back({ home(name), home("cardOpenButton"), entryAll });
	}
	relations.push_back({
		home("cardUploadButton"),
		home("cardOpenButton"),
		entryAll + QStringList{ "width" } });
	relations.push_back({ home("batchDeleteButton"), home("batchCancelButton"), {
		"bg", "textFg", "bgOver", "textFgOver", "bgChecked", "textFgChecked",
		"borderWidth", "borderFg", "borderFgOver" } });
	relations.push_back({
		home("printHistoryTipButton"),
		home("noticeCloseButton"),
		entry });
	relations.push_back({
		home("categoryAllButton"),
		home("categoryButton"),
		{ "padding" } });
	relations.push_back({ home("noDataFeedbackButton"), home("noDataLoginButton"), {
		"bgDisabled", "textFgDisabled", "borderWidth", "borderFg" } });
	relations.push_back({ home("renameOkButton"), home("noDataLoginButton"), {
		"width", "bgChecked", "bgDisabled", "textFgDisabled", "borderFg",
		"borderFgOver" } });
	// A base may itself be a copy: renameOkButton is checked against noDataLoginButton above. Each
	// pair is compared directly, so differ lists only what changes against the nearest base.
	relations.push_back({
		home("feedbackSubmitButton"),
		home("renameOkButton"),
		{ "width", "bgDisabled" } });
	relations.push_back({ home("renameCancelButton"), home("batchCancelButton"), {
		"width", "bg", "textFg", "borderWidth" } });
	relations.push_back({
		home("openTemplateCategoryButton"),
		home("categoryAllButton"),
		{ "bgChecked", "textFgChecked", "borderWidth", "borderFgChecked" } });
	relations.push_back({
		home("feedbackRemoveImageButton"),
		home("feedbackAddImageButton"),
		entry + QStringList{ "width", "height", "radius", "borderWidth" } });

	for (const auto &relation : relations) {
		const auto name = relation.object.toStdString();
		const auto object = ObjectLeaves(relation.object);
		const auto base = ObjectLeaves(relation.base);
		ASSERT_FALSE(object.empty()) << name;
		// Equal counts together with the lookup of each suffix in base show that both records have
		// the same set of leaves. The ASSERTs end the whole test, so relations after a broken one
		// are not checked in that run.
		ASSERT_EQ(object.size(), base.size()) << name;
		auto compared = 0;
		auto differing = 0;
		for (const auto &[suffix, value] : object) {
			const auto i = base.find(suffix);
			ASSERT_TRUE(i != base.end()) << name << suffix.toStdString();
			// Only the first part of the suffix is looked up: ".padding.left" gives "padding", so
			// a listed field covers its nested leaves. A listed leaf may be equal or not; it is
			// just counted.
			if (relation.differ.contains(suffix.mid(1).section('.', 0, 0))) {
				differing += (value != i->second) ? 1 : 0;
				continue;
			}
			EXPECT_EQ(value, i->second) << name << suffix.toStdString();
			++compared;
		}
		// Guards against a differ list that covers the whole record, which would pass without a
		// single comparison. The check after it adds up over all listed fields, so one differing
		// leaf is enough for the relation.
		EXPECT_GT(compared, 0) << name;
		// Each listed field is there for a reason: some of them differ.
		EXPECT_GT(differing, 0) << name;
	}
}

// The figures the tables state for particular scales, each once.
TEST_F(EditorRecords, StatedFigures) {
	struct Fact {
		int scale = 0;
		QString path;
		QString value;
	};
	// Only rows of the running scale are compared; the others wait for their own run. Pixel
	// figures scale, as toolBarHeight goes from 90 at 100 to 135 at 150. The size in a picture's
	// description does not, so mask20 stays 39x30 while the image is 78x60 at 200. Negative widths
	// scale too: -1 stays -1 at 150, where -1.5 loses its half, and becomes -2 at 200.
	const Fact facts[] = {
		{ 150, "toolBarHeight", "px 135" },
		{ 100, "toolBarHeight", "px 90" },
		{ 100, "RightBarWidth", "px 300" },
		{ 200, "RightBarWidth", "px 600" },
		{ 100, "defaultButtonPadding", "px 8" },
		{ 100, "defaultButtonPosY", "px 12" },
		{ 100, "LeftBarButtonHMargin", "px 22" },
		{ 100, "rightBarStatePosX", "px 23" },
		{ 100, "rightBarPrintPosX", "px 130" },
		{ 50, "defaultButtonPosX", "px 0" },
		{ 150, "defaultButtonPosX", "px 0" },
		{ 300, "defaultButtonPosX", "px 0" },
		{ 50, "LeftBarMinWidth", "px 0" },
		{ 200, "LeftBarMinWidth", "px 0" },
		{ 100, "defaultToolBarButton.width", "px 54" },
		{ 100, "defaultToolBarButton.height", "px 66" },
		{ 100, "defaultToolBarButton.iconTop", "px 8" },
		{ 100, "defaultToolBarButton.font", "font 12" },
		{ 100, "defaultToolBarButton.textFgDisabled", "color102 #949596" },
		{ 100, "defaultToolBarButton.icon", "image none 0x0" },
		{ 100, "toolSaveButton.icon", "image [mask2 30x30 color0] 30x30" },
		{ 100, "toolSaveButton.iconOver", "image [mask3 30x30 color0] 30x30" },
		{ 100, "toolSaveButton.iconDisabled", "image [mask4 30x30 color0] 30x30" },
		{ 100, "toolAlignButton.icon", "image [mask18 39x30 color0] 39x30" },
		{ 100, "toolAlignButton.iconOver", "image [mask19 39x30 color0] 39x30" },
		{ 200, "toolAlignButton.iconDisabled", "image [mask20 39x30 color0] 78x60" },
		{ 100, "printButton.width", "px 136" },
		{ 100, "printButton.height", "px 48" },
		{ 100, "printButton.font", "font 18 semibold" },
		{ 100, "printButton.bg", "color156 #1faba5" },
		{ 100, "printButton.bgOver", "color157 #21b6af" },
		{ 100, "printButton.bgPressed", "color158 #1ca6a0" },
		{ 100, "printButton.spacing", "px 4" },
		{ 100, "printButton.radius", "px 8" },
		{ 100, "printButton.iconDisabled", "image none 0x0" },
		{ 100, "printButton.icon", "image [mask22 32x32 color0] 32x32" },
		{ 100, "rightHandleButton.icon", "image [mask21 32x32 color0] 32x32" },
		{ 50, "leftBar.accentThickness", "px 1" },
		{ 50, "leftBar.accentTop", "px 26" },
		{ 150, "leftBar.accentThickness", "px 4" },
		{ 150, "leftBar.accentTop", "px 79" },
		{ 100, "leftBar.width", "px 248" },
		{ 100, "leftBar.margin", "px 20" },
		{ 100, "leftBar.bg", "color154 #ffffff" },
		{ 100, "leftBar.text.iconTop", "px 8" },
		{ 100, "leftBar.text.textTop", "px 48" },
		{ 100, "leftBar.text.icon", "image [mask1 40x40 color0] 40x40" },
		{ 100, "leftBar.picture.icon", "image [mask7 29x29 color0] 29x29" },
		{ 100, "leftBar.picture.iconOver", "image [mask8 29x28 color0] 29x28" },
		{ 100, "leftBar.picture.iconPressed", "image [mask9 42x44 color0] 42x44" },
		{ 100, "leftBar.rfid.iconPressed", "image [mask39 40x40 color0] 40x40" },
		{ 100, "homePage.leftBarWidth", "px 240" },
		{ 150, "homePage.leftBarWidth", "px 360" },
		{ 100, "homePage.homeButton.height", "px 40" },
		{ 100, "homePage.homeButton.icon", "image [mask56 16x16 color0] 16x16" },
		{ 100, "homePage.homeButton.bg", "color121 #f7f7f9" },
		{ 50, "homePage.leftBarMargins.left", "px 0" },
		{ 50, "homePage.leftBarMargins.top", "px 20" },
		{ 50, "homePage.leftBarMargins.right", "px 0" },
		{ 50, "homePage.leftBarMargins.bottom", "px 7" },
		{ 50, "homePage.homeButton.width", "px 105" },
		{ 50, "homePage.homeButton.height", "px 20" },
		{ 200, "homePage.headerHeight", "px 116" },
		{ 200, "homePage.loginPromptHeight", "px 80" },
		{ 200, "homePage.loginPromptMargins.left", "px 20" },
		{ 200, "homePage.loginPromptMargins.top", "px 10" },
		{ 200, "homePage.loginPromptMargins.right", "px 20" },
		{ 200, "homePage.loginPromptMargins.bottom", "px 10" },
		{ 200, "homePage.avatarButton.width", "px 72" },
		{ 200, "homePage.avatarButton.height", "px 72" },
		{ 200, "homePage.feedbackAddImageButton.width", "px 176" },
		{ 200, "homePage.feedbackAddImageButton.height", "px 176" },
		{ 200, "homePage.feedbackRemoveImageButton.width", "px 32" },
		{ 200, "homePage.feedbackRemoveImageButton.height", "px 32" },
		{ 50, "homePage.userMenuWidth", "px 90" },
		{ 150, "homePage.cardOpenButton.height", "px 54" },
		{ 150, "homePage.cardOpenButton.width", "px 222" },
		{ 150, "homePage.cardShareButton.width", "px 222" },
		{ 150, "homePage.cardUploadButton.width", "px -1" },
		{ 150, "homePage.listTitleBarHeight", "px 63" },
		{ 100, "homePage.cardUploadButton.width", "px -1" },
		{ 100, "homePage.categoryButton.width", "px -1" },
		{ 200, "homePage.cardUploadButton.width", "px -2" },
		{ 200, "homePage.categoryButton.width", "px -2" },
		{ 200, "homePage.categoryAllButton.width", "px -2" },
		{ 100, "homePage.newLabelButton.width", "px 210" },
		{ 100, "homePage.newLabelButton.height", "px 40" },
		{ 100, "homePage.cardCheckBox.box", "image [mask73 16x16 color0] 16x16" },
		{ 100, "homePage.cardCheckBox.boxChecked", "image [mask75 16x16 color0] 16x16" },
		{ 100, "homePage.surveyBanner", "image [mask92 210x93 color0] 210x93" },
		{ 100, "homePage.surveyLabel.font", "font 9" },
		{ 100, "homePage.surveyLabel.align", "int 129" },
		{ 300, "homePage.surveyLabel.elideMode", "int 3" },
		{ 100, "homePage.sizeFilterButton.spacing", "px -1" },
		{ 100, "homePage.sizeFilterButton.iconPressed", "image [mask91 16x16 color0] 16x16" },
		{ 100, "homePage.batchCancelButton.font", "font 13" },
		{ 100, "homePage.cardDownloadButton.icon", "image [mask82 16x17 color0] 16x17" },
	};
	auto checked = 0;
	for (const auto &fact : facts) {
		if (fact.scale == Tests::StyleRunScale()) {
			EXPECT_EQ(LeafValue(fact.path), fact.value)
				<< fact.path.toStdString();
			++checked;
		}
	}
	// 13 at half scale is 6.5, and the engine is expected to drop the half.
	if (Tests::StyleRunScale() == 50) {
		// The entries' picture x of the home page's left bar: 13 px.
		EXPECT_EQ(style::ConvertScale(13), 6);
	}
	// Keeps the table from being passed over in silence: a scale that divides by 50 must meet at
	// least one row, and one such as 125 must meet none. A new run at 250 needs a row of its own,
	// and a row for 125 means changing this rule.
	EXPECT_EQ(checked > 0, Tests::StyleRunScale() % 50 == 0);
}

// The tool bar's right group width and the property panel's width are two
// objects of two modules.
TEST_F(EditorRecords, TheTwoRightBarWidthsAreTwoObjects) {
	// The two names differ only in the case of the first letter, so they are easy to confuse. At
	// scale 100 they are 300 and 240.
	EXPECT_EQ(st::RightBarWidth, style::ConvertScale(300));
	EXPECT_EQ(st::rightBarWidth, style::ConvertScale(240));
	EXPECT_NE(
		static_cast<const void*>(&st::RightBarWidth),
		static_cast<const void*>(&st::rightBarWidth));
	// The batch buttons take the base module's normal font itself.
	EXPECT_EQ(
		st::homePage.batchCancelButton.font.get(),
		st::normalFont.get());
}

// Pins the object names, their order and the mask numbering. Adding, removing, renaming or moving
// an object in the tool bar or palette module means changing these lists too.
TEST_F(EditorRecords, InventoryOfTheToolBarAndPaletteModules) {
	EXPECT_EQ(ObjectNames("ToolBar"), (QStringList{
		"defaultToolBarButton",
		"toolCreateButton",
		"toolSaveButton",
		"toolOpenButton",
		"toolRevocationButton",
		"toolRestoreButton",
		"toolRotateButton",
		"toolMirrorButton",
		"toolLockButton",
		"toolUnLockButton",
		"toolAlignButton",
		"rightHandleButton",
		"printButton",
		"toolBarHeight",
		"RightBarWidth",
		"defaultButtonPadding",
		"defaultButtonPosX",
		"defaultButtonPosY",
		"LeftBarButtonHMargin",
		"LeftBarMinWidth",
		"rightBarStatePosX",
		"rightBarPrintPosX",
	}));
	EXPECT_EQ(ObjectNames("GeneralLeftBar"), (QStringList{
		"defaultLeftBarButton",
		"leftBar",
		"leftBarScrollArea",
	}));
	// The home page is the last object of the canvas module.
	EXPECT_EQ(ObjectNames("Graphics").back(), "homePage");
	for (const auto &[module, count] : {
			std::pair("ToolBar", 22),
			std::pair("GeneralLeftBar", 39) }) {
		const auto table = Tests::StyleLeafTable(module);
		ASSERT_TRUE(table.has_value()) << module;
		ASSERT_EQ(table->maskCount, count) << module;
		for (auto i = 0; i != count; ++i) {
			// Numbers run from 1 without gaps, so mask n stands at index n - 1.
			// PaletteEntriesComeInTiles relies on that.
			EXPECT_EQ(table->masks[i].number, i + 1) << module;
			EXPECT_EQ(table->masks[i].form, MaskForm::Image) << module;
		}
	}
}

namespace {

// One mask as the tables describe it. size is the 1x size, and info points at the mask in its
// module's table and owns nothing.
struct Drawing {
	QString module;
	int number = 0;
	QSize size;
	const MaskInfo *info = nullptr;
};

// The drawings of the tool bar, the palette and the home page.
[[nodiscard]] std::vector<Drawing> Drawings() {
	auto result = std::vector<Drawing>();
	for (const auto module : { "ToolBar", "GeneralLeftBar", "Graphics" }) {
		const auto table = Tests::StyleLeafTable(module);
		for (auto i = 0; table && i != table->maskCount; ++i) {
			const auto &mask = table->masks[i];
			// Of the Graphics masks only 56 to 92 are taken, 37 in all, from the icon of
			// homeButton to the survey banner. Home page drawings past 92 need a wider range here
			// and a higher total in the test that counts them.
			if (QString(module) == "Graphics"
				&& (mask.number < 56 || mask.number > 92)) {
				continue;
			}
			result.push_back({
				module,
				mask.number,
				QSize(mask.width, mask.height),
				&mask });
		}
	}
	return result;
}

// factor runs from 1 to 3 and picks data[0] to data[2]. The shared format lets images be compared
// and their alpha be read in the same way. Data that cannot be decoded gives a null image, which
// the caller has to check.
[[nodiscard]] QImage Decode(const Drawing &drawing, int factor) {
	const auto mask = drawing.info->data[factor - 1];
	return QImage::fromData(mask->data, mask->size).convertToFormat(
		QImage::Format_ARGB32);
}

[[nodiscard]] int OpaquePixels(const QImage &image) {
	auto result = 0;
	for (auto y = 0; y != image.height(); ++y) {
		for (auto x = 0; x != image.width(); ++x) {
			// An alpha of 128 or less does not count, so a picture made only of faint pixels is
			// taken as empty.
			result += (qAlpha(image.pixel(x, y)) > 128) ? 1 : 0;
		}
	}
	return result;
}

} // namespace

// Every drawing decodes at 1x, 2x and 3x to its size times the factor,
// shows something, and no two drawings that the tables describe apart are
// one picture.
TEST_F(EditorRecords, DrawingsDecodeAtEveryFactorAndDiffer) {
	const auto drawings = Drawings();
	// 22 + 39 + 37 = 98 drawings. Drawings passes over a module it does not find, so a missing one
	// is caught here.
	ASSERT_EQ(drawings.size(), 22U + 39U + 37U);
	auto ones = std::vector<QImage>();
	for (const auto &drawing : drawings) {
		const auto where = drawing.module.toStdString()
			+ " mask " + std::to_string(drawing.number);
		ASSERT_EQ(drawing.info->form, MaskForm::Image) << where;
		for (auto factor = 1; factor <= 3; ++factor) {
			const auto image = Decode(drawing, factor);
			ASSERT_FALSE(image.isNull()) << where << " at " << factor;
			// Three pixels of play on each side length: a 29x28 mask at factor 3 may be 84 to 90
			// wide and 81 to 87 high.
			EXPECT_NEAR(image.width(), drawing.size.width() * factor, 3)
				<< where;
			EXPECT_NEAR(image.height(), drawing.size.height() * factor, 3)
				<< where;
			EXPECT_GT(OpaquePixels(image), 0) << where << " at " << factor;
		}
		ones.push_back(Decode(drawing, 1));
	}
	// The test is one-sided, with 2 as a and 3 as b. That works because the pairs below have i
	// before j and the masks come in number order.
	const auto shared = [](const Drawing &a, const Drawing &b) {
		// The save button's normal and pointer-over pictures are one.
		return a.module == "ToolBar" && b.module == "ToolBar"
			&& a.number == 2 && b.number == 3;
	};
	// Each pair is compared once, across modules too, which makes 98 * 97 / 2 = 4753 pairs. The
	// check works both ways: an unexpected twin fails, and so does the save button pair if its
	// pictures stop being equal.
	for (auto i = 0; i != int(drawings.size()); ++i) {
		for (auto j = i + 1; j != int(drawings.size()); ++j) {
			const auto same = (ones[i] == ones[j]);
			EXPECT_EQ(same, shared(drawings[i], drawings[j]))
				<< drawings[i].module.toStdString() << " " << drawings[i].number
				<< " / " << drawings[j].module.toStdString() << " "
				<< drawings[j].number;
		}
	}
}

// The palette's pictures of one entry show one symbol: the pointer-over
// and pressed ones lie on a light tile, the idle one on nothing.
TEST_F(EditorRecords, PaletteEntriesComeInTiles) {
	const auto table = Tests::StyleLeafTable("GeneralLeftBar");
	ASSERT_TRUE(table.has_value());
	// Thirteen entries take three masks each in the order idle, pointer-over, pressed, so first
	// runs 1, 4, 7 up to 37 and the last entry ends at mask 39.
	for (auto first = 1; first <= 37; first += 3) {
		if (first == 7) {
			continue; // the picture entry has three drawings of its own
		}
		// Reads the 1x picture at (20, 2), near the top edge and halfway across a 40 pixel wide
		// tile. The checks need the tile to show there and the symbol not to.
		const auto corner = [&](int number) {
			const auto &mask = table->masks[number - 1];
			return QImage::fromData(
				mask.data[0]->data,
				mask.data[0]->size).convertToFormat(
					QImage::Format_ARGB32).pixel(20, 2);
		};
		EXPECT_EQ(qAlpha(corner(first)), 0) << first;
		// QColor made from a QRgb drops the alpha, so this compares red, green and blue only.
		EXPECT_EQ(QColor(corner(first + 1)), QColor("#f7f7f7")) << first;
		EXPECT_EQ(QColor(corner(first + 2)), QColor("#f2f2f2")) << first;
	}
}

// Contact sheets of the three modules' drawings, for a person to look at.
TEST_F(EditorRecords, ContactSheets) {
	const auto scale = Tests::StyleRunScale();
	// Other scales leave the test here, so the banner check at its end runs at 100 and 200 only.
	if (scale != 100 && scale != 200) {
		return;
	}
	for (const auto module : { "ToolBar", "GeneralLeftBar", "Graphics" }) {
		const auto table = Tests::StyleLeafTable(module);
		ASSERT_TRUE(table.has_value());
		const auto sheet = Tests::MaskSheet(*table);
		EXPECT_GT(sheet.width(), 0);
		Tests::SaveArtifact(
			sheet,
			QString("style_sheet_%1_%2").arg(module).arg(scale));
	}
	// The survey banner paints at the scale's size.
	auto canvas = QImage(
		st::homePage.surveyBanner.size(),
		QImage::Format_ARGB32_Premultiplied);
	// A new QImage has undefined pixels. Without the fill the alpha check at the end could pass
	// with nothing painted.
	canvas.fill(Qt::transparent);
	{
		// The inner block ends the painter before the canvas is read.
		auto p = QPainter(&canvas);
		st::homePage.surveyBanner.paint(p, 0, 0, canvas.width());
	}
	EXPECT_EQ(canvas.size(), QSize(
		style::ConvertScale(210),
		style::ConvertScale(93)));
	// The canvas began transparent, so an alpha above 0 in the centre, at (105, 46) for scale 100,
	// can only come from the paint call.
	EXPECT_GT(qAlpha(canvas.pixel(canvas.width() / 2, canvas.height() / 2)), 0);
}

} // namespace tool_bar_values_test
