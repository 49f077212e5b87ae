// The dialog module's records at the scale of this run: the figures the
// dialogs are drawn from, the values copied from the widgets module, the
// layers of its pictures and the fonts its records share.
#include "style_leaves.h"

#include "styles/palette.h"
#include "styles/style_Dialog.h"
#include "styles/style_basic.h"
#include "styles/style_widgets.h"
#include "ui/style/style_core.h"
#include "ui/style/style_core_font.h"
#include "ui/style/style_core_icon.h"
#include "ui/style/style_core_image.h"
#include "ui/style/style_core_scale.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace dialog_values_test {
namespace {

using namespace style::internal;

// Starts the fonts and then the style manager once for the suite, at the scale of this run. The
// tests only read the resulting st:: records and the module's leaf table, so none depends on
// another having run first.
class DialogValues : public ::testing::Test {
protected:
	static void SetUpTestSuite() {
		StartFonts();
		style::StartManager(Tests::StyleRunScale());
	}

	// Scales a design length with the rounding that the records are expected to show. Each length
	// has to be converted on its own before it is added or doubled, because rounding a sum can
	// give a different pixel.
	[[nodiscard]] static int px(int design) {
		return style::ConvertScale(design, Tests::StyleRunScale());
	}

};

// Looks the module's table up by name. The table lists every checked value as a leaf with a path,
// a kind and an address, and the pictures as numbered masks.
[[nodiscard]] LeafTable DialogTable() {
	const auto table = Tests::StyleLeafTable("Dialog");
	EXPECT_TRUE(table.has_value());
	return *table;
}

// Searches the leaves for an exact path and returns the value as text. A path that the table does
// not have gives the word "missing", so a misspelt or renamed field shows up as a failed
// comparison and is not passed over.
[[nodiscard]] QString Value(const QString &path) {
	const auto table = DialogTable();
	for (auto i = 0; i != table.leafCount; ++i) {
		if (path == table.leaves[i].path) {
			return Tests::FormatLeaf(table.leaves[i]);
		}
	}
	return "missing";
}

} // namespace

// The figures the record tables give, at the scales they name.
TEST_F(DialogValues, StatedFigures) {
	// One row holds at one scale only: a run at another scale skips it. The path is the record's
	// name followed by its members, separated by dots, and must match the leaf's path letter for
	// letter.
	struct Fact {
		int scale = 0;
		QString path;
		QString value;
	};
	// A px value is the scaled length: boxRadius is 5 at 100 and 10 at 200. In a picture, the
	// sizes in brackets stay at design size and only the last one is scaled, so the 36x24 close
	// icon ends in 54x36 at 150. Negative lengths scale too: -1 becomes -2 at 200 but stays -1 at
	// 150, since 1.5 rounds down in magnitude. Colours and int values, such as an alpha of 255,
	// are not lengths and are not scaled.
	const Fact facts[] = {
		{ 100, "boxRadius", "px 5" },
		{ 100, "defaultTitleHeight", "px 40" },
		{ 100, "defaultDialogButtonMargins.left", "px 10" },
		{ 100, "defaultDialogTitle.font", "font 16" },
		{ 100, "defaultDialogTitle.textPosition.x", "px 20" },
		{ 100, "defaultDialogTitle.closeButton.width", "px 36" },
		{ 100, "defaultDialogTitle.closeButton.height", "px 24" },
		{ 100, "defaultDialogTitle.closeButton.icon", "icon [rect 36x24 color0][mask4 24x24 color207] 36x24" },
		{ 100, "defaultDialogTitle.closeButton.iconOver", "icon [rect 36x24 color0][mask4 24x24 color101] 36x24" },
		{ 150, "defaultDialogTitle.closeButton.icon", "icon [rect 36x24 color0][mask4 24x24 color207] 54x36" },
		{ 150, "listLabelDialogTitle.closeButton.icon", "icon [rect 34x32 color0][mask4 24x24 color207] 51x48" },
		{ 150, "excelDialogTitle.closeButton.icon", "icon [rect 24x24 color0][mask4 24x24 color207] 36x36" },
		{ 100, "excelDialogTitle.height", "px 72" },
		{ 100, "excelDialogTitle.font", "font 24 semibold" },
		{ 100, "excelDialogTitle.backButton.iconOver", "image [mask6 24x24 color0] 24x24" },
		{ 100, "confirmTitle.height", "px 60" },
		{ 100, "confirmTitle.iconButton.icon", "image [mask9 34x34 color0] 34x34" },
		{ 100, "idenfityDialogTitle.height", "px 100" },
		{ 100, "idenfityDialogTitle.subTitleHeight", "px 72" },
		{ 100, "idenfityDialogTitle.backButton.icon", "image [mask8 30x30 color0] 30x30" },
		{ 100, "selectColumnsTitle.closeButton.width", "px 0" },
		{ 100, "selectColumnsTitle.closeButton.height", "px 0" },
		{ 100, "selectColumnsTitle.closeButton.icon", "icon none 0x0" },
		{ 100, "excelBindListTitle.closeButton.width", "px 0" },
		{ 100, "excelBindListTitle.closeButton.iconOver", "icon none 0x0" },
		{ 100, "excelBindListTitle.iconButton.iconSize.width", "px 24" },
		{ 100, "excelBindListTitle.subTitle.maxSize.width", "px 560" },
		{ 200, "boxRadius", "px 10" },
		{ 200, "defaultTitleHeight", "px 80" },
		{ 200, "idenfityDialogTitle.height", "px 200" },
		{ 200, "idenfityDialogTitle.subTitle.maxSize.width", "px 1084" },
		{ 200, "idenfityDialogTitle.subTitle.align", "int 129" },
		{ 200, "idenfityDialogTitle.subTitle.elideMode", "int 3" },
		{ 200, "defaultDialogScroll.duration", "int 150" },
		{ 100, "defaultDialogScroll.width", "px 14" },
		{ 100, "clearConfirm.size.width", "px 498" },
		{ 100, "clearConfirm.size.height", "px 145" },
		{ 100, "labelMismatch.cancelButton.width", "px 85" },
		{ 100, "labelMismatch.cancelButton.radius", "px 20" },
		{ 100, "noRfidErrorConfirm.size.height", "px 135" },
		{ 100, "noRfidErrorConfirm.confirmButton.font", "font 14 semibold" },
		{ 100, "disconnectExcelConfirm.size.height", "px 138" },
		{ 100, "disconnectExcelConfirm.subTextSkip", "px 6" },
		{ 100, "disconnectExcelConfirm.cancelButton.width", "px -1" },
		{ 200, "disconnectExcelConfirm.cancelButton.width", "px -2" },
		{ 100, "upgradeConfirm.size.width", "px 500" },
		{ 100, "upgradeConfirm.size.height", "px 350" },
		{ 100, "upgradeConfirm.subTextFg", "color107 #d43030" },
		{ 100, "upgradeConfirm.confirmButton.bg", "color156 #1faba5" },
		{ 100, "clearConfirm.checkBox.maxWidth", "px 250" },
		{ 100, "clearConfirm.checkBox.boxChecked", "image [mask16 16x16 color0] 16x16" },
		{ 100, "clearConfirm.checkBoxBottom", "px 32" },
		{ 100, "labelMismatch.checkBox.box", "image none 0x0" },
		{ 100, "defaultTipBox.width", "px 498" },
		{ 200, "defaultTipBox.width", "px 996" },
		{ 200, "defaultTipBox.primaryButton.height", "px 80" },
		{ 100, "defaultTipBox.infoImage", "image [mask11 40x40 color0] 40x40" },
		{ 100, "defaultTipBox.warningImage", "image [mask9 34x34 color0] 34x34" },
		{ 100, "defaultTipBox.loadingImage", "image [mask12 48x48 color0] 48x48" },
		{ 100, "defaultTipBox.logoImage", "image [mask13 52x52 color0] 52x52" },
		{ 100, "defaultTipBox.dangerButton.bgChecked", "color112 #c82b2b" },
		{ 100, "defaultTipBox.secondaryButton.width", "px 85" },
		{ 100, "printPreview.size.width", "px 640" },
		{ 100, "printPreview.size.height", "px 440" },
		{ 200, "printPreview.size.width", "px 1280" },
		{ 200, "printPreview.size.height", "px 880" },
		{ 100, "printPreview.title.font", "font 24 semibold" },
		{ 100, "printPreview.prevPageButton.icon", "image [mask23 7x12 color0] 7x12" },
		{ 100, "printPreview.prevPageButton.iconDisabled", "image none 0x0" },
		{ 100, "printPreview.nextPageButton.iconDisabled", "image none 0x0" },
		{ 100, "printPreview.rangeDash.minSize.height", "px 40" },
		{ 100, "printPreview.printButton.textFgDisabled", "color224 #d7dae3" },
		{ 100, "printProgress.size.width", "px 280" },
		{ 200, "printProgress.size.width", "px 560" },
		{ 200, "printProgress.size.height", "px 524" },
		{ 100, "printProgress.pausedImage", "image [mask29 40x40 color0] 40x40" },
		{ 100, "printProgress.detailLabel.textFg", "color225 #787878" },
		{ 100, "deviceDetail.size.width", "px 405" },
		{ 100, "deviceDetail.size.height", "px 300" },
		{ 200, "deviceDetail.size.width", "px 810" },
		{ 200, "deviceDetail.switchButton.size.height", "px 40" },
		{ 100, "deviceDetail.calibrateButton.width", "px 0" },
		{ 100, "firmwareUpdate.size.width", "px 500" },
		{ 100, "firmwareUpdate.size.height", "px 164" },
		{ 100, "stickerList.cardSize.width", "px 62" },
		{ 100, "stickerList.cardSize.height", "px 62" },
		{ 200, "stickerList.cardSize.width", "px 124" },
		{ 100, "stickerList.uploadButton.iconPressed", "image none 0x0" },
		{ 100, "stickerList.uploadButton.iconDisabled", "image none 0x0" },
		{ 100, "stickerList.uploadButton.icon", "image [mask22 15x15 color0] 15x15" },
		{ 100, "defaultAboutApp.linkButton.width", "px 0" },
		{ 100, "defaultAboutApp.withdrawButton.width", "px 0" },
		{ 100, "defaultAboutApp.linkButton.textFg", "color216 #13396d" },
		{ 100, "defaultAboutApp.linkButton.textFgChecked", "color217 #315efb" },
		{ 100, "usagePolicy.agreeButton.bg", "color220 #202020" },
		{ 100, "usagePolicy.declineButton.textFg", "color223 #525252" },
		{ 100, "usagePolicy.size.width", "px 560" },
		{ 200, "usagePolicy.size.height", "px 1040" },
		{ 100, "privacySettings.size.width", "px 430" },
		{ 200, "privacySettings.size.height", "px 410" },
		{ 200, "defaultSoftwareUpdate.size.height", "px 328" },
		{ 100, "defaultSoftwareUpdate.errorIcon", "image [mask19 16x16 color0] 16x16" },
		{ 100, "updateDialog.logo", "image [mask13 52x52 color0] 52x52" },
		{ 100, "createCableDialog.width", "px 370" },
		{ 150, "defaultLabelLibrary.helpButton.width", "px 21" },
		{ 150, "defaultLabelLibrary.helpButton.height", "px 21" },
		{ 100, "defaultLabelLibrary.closeButton.iconSize.width", "px 24" },
		{ 100, "defaultLabelLibrary.backButton.iconPressed", "image [mask34 24x24 color0] 24x24" },
		{ 150, "LabelList.search.size.width", "px 432" },
		{ 150, "LabelList.search.size.height", "px 60" },
		{ 150, "LabelList.search.searchButton.width", "px -1" },
		{ 200, "LabelList.search.searchButton.width", "px -2" },
		{ 100, "LabelList.search.search.iconDisabled", "image none 0x0" },
		{ 100, "LabelList.search.clear.iconDisabled", "image none 0x0" },
		{ 100, "LabelList.search.textFg", "color207 #cccccc" },
		{ 100, "LabelList.connectButton.font", "font 10" },
		{ 100, "lebelFilterBtn.font", "font 12" },
		{ 100, "lebelFilterBtn.iconOver", "image [mask43 16x16 color0] 16x16" },
		{ 100, "lebelFilterClearBtn.radius", "px 4" },
		{ 100, "lebelFilterClearBtn.iconOver", "image [mask45 16x16 color0] 16x16" },
		{ 100, "defaultSwitchLabel.size.width", "px 498" },
		{ 100, "defaultSwitchLabel.size.height", "px 207" },
		{ 200, "defaultSwitchLabel.size.width", "px 996" },
		{ 200, "defaultSwitchLabel.size.height", "px 414" },
		{ 200, "defaultSwitchLabel.closeButton.width", "px 48" },
		{ 200, "defaultSwitchLabel.applyToAllCheck.width", "px -2" },
		{ 200, "defaultSwitchLabel.applyToAllCheck.elideMode", "int 1" },
		{ 100, "defaultSwitchLabel.primaryWideButton.minWidth", "px 92" },
		{ 100, "defaultSwitchLabel.noticeImage", "image [mask11 40x40 color0] 40x40" },
		{ 100, "identifyImages.dialogSize.width", "px 600" },
		{ 200, "identifyImages.dialogSize.width", "px 1200" },
		{ 200, "identifyImages.dialogSize.height", "px 700" },
		{ 200, "identifyImages.numberColumnWidth", "px 130" },
		{ 200, "identifyImages.fileColumnWidth", "px 230" },
		{ 200, "identifyImages.typeColumnWidth", "px 188" },
		{ 200, "identifyImages.contentColumnWidth", "px 710" },
		{ 200, "identifyImages.actionColumnWidth", "px 140" },
		{ 100, "identifyImages.shadowOffset.y", "px -2" },
		{ 200, "identifyImages.shadowOffset.y", "px -4" },
		{ 200, "identifyImages.shadowOffset.x", "px 0" },
		{ 200, "identifyImages.orLabel.align", "int 132" },
		{ 200, "identifyImages.contentLabel.elideMode", "int 1" },
		{ 200, "identifyImages.convertLabel.elideMode", "int 3" },
		{ 100, "identifyImages.uploadPicture.iconOver", "image [mask47 54x52 color0] 54x52" },
		{ 100, "identifyImages.textTypeButton.bgPressed", "color208 #f3faf8" },
		{ 100, "identifyImages.tableBorder", "color222 #eef2f1" },
		{ 100, "identifyImages.typeFont", "font 12 semibold" },
		{ 100, "identifyImages.cancelButton.font", "font 13" },
		{ 150, "loginDialog.size.width", "px 1209" },
		{ 150, "loginDialog.size.height", "px 750" },
		{ 150, "loginDialog.margins.left", "px 52" },
		{ 150, "loginDialog.margins.top", "px 60" },
		{ 150, "loginDialog.margins.bottom", "px 45" },
		{ 150, "loginDialog.agreeButton.width", "px 465" },
		{ 150, "loginDialog.agreeButton.height", "px 66" },
		{ 150, "loginDialog.codeButton.width", "px 0" },
		{ 200, "loginDialog.codeButton.width", "px 0" },
		{ 200, "loginDialog.codeButton.minHeight", "px 44" },
		{ 100, "loginDialog.logoutConfirmButton.bgOver", "color111 #ea3d3d" },
		{ 150, "openTemplate.size.width", "px 1657" },
		{ 150, "openTemplate.size.height", "px 1020" },
		{ 150, "openTemplate.myTemplatesItem.width", "px 285" },
		{ 150, "openTemplate.myTemplatesItem.height", "px 66" },
		{ 150, "openTemplate.localTab.width", "px -1" },
		{ 200, "openTemplate.localTab.width", "px -2" },
		{ 100, "openTemplate.cloudTab.borderFgOver", "color204 #8dd5d2" },
		{ 100, "openTemplate.cloudTab.iconDisabled", "image none 0x0" },
		{ 100, "openTemplate.localTab.icon", "image [mask67 16x17 color0] 16x17" },
		{ 100, "saveTemplate.size.height", "px 480" },
		{ 200, "saveTemplate.size.height", "px 960" },
		{ 100, "saveTemplate.nameEdit.size.width", "px 458" },
		{ 100, "saveTemplate.nameEdit.borderFgActive", "color156 #1faba5" },
		{ 100, "shareDialog.openLocationButton.icon", "image [mask77 18x18 color0] 18x18" },
		{ 100, "manageCloudTemplate.backButton.iconDisabled", "image [mask75 30x30 color0] 30x30" },
		{ 100, "renameEdit.size.width", "px 458" },
		{ 100, "renameEdit.searchButtonSkip", "px 17" },
		{ 200, "defaultHomePageGuide.size.width", "px 1400" },
		{ 200, "defaultHomePageGuide.size.height", "px 1034" },
		{ 200, "defaultHomePageGuide.pictureSize.height", "px 630" },
		{ 100, "defaultHomePageGuide.picture", "image [mask58 700x315 color0] 700x315" },
		{ 100, "defaultNewbieLabelGuide.arrowRight", "image none 0x0" },
		{ 100, "defaultNewbieMoveItemGuide.arrowRight", "image none 0x0" },
		{ 100, "defaultNewbieEditLabelGuide.arrowUp", "image [mask63 22x9 color0] 22x9" },
		{ 100, "defaultNewbiePrintLabelGuide.arrowUp", "image none 0x0" },
		{ 100, "defaultNewbieContinueLabelGuide.extraWidth", "px 13" },
		{ 100, "defaultNewbieGuideTip.closeButton.width", "px 12" },
		{ 100, "defaultNewbieGuideTip.dividerColor", "color110 #f7f7f7" },
		{ 100, "defaultExcelSelectColumnTypeStyle.size.height", "px 493" },
		{ 200, "defaultExcelSelectColumnTypeStyle.size.width", "px 680" },
		{ 200, "defaultExcelSelectColumnTypeStyle.size.height", "px 986" },
		{ 200, "defaultExcelSelectColumnTypeStyle.sizeWithoutRfid.width", "px 680" },
		{ 200, "defaultExcelSelectColumnTypeStyle.sizeWithoutRfid.height", "px 824" },
		{ 100, "defaultExcelSelectColumnTypeStyle.typeCheckBox.width", "px -1" },
		{ 200, "defaultExcelSelectColumnTypeStyle.typeCheckBox.width", "px -2" },
		{ 200, "defaultExcelSelectColumnTypeStyle.typeCheckBox.boxSize.height", "px -2" },
		{ 200, "defaultExcelSelectColumnTypeStyle.typeCheckBox.elideMode", "int 1" },
		{ 100, "defaultExcelSelectColumnTypeStyle.titleLine.minSize.width", "px 340" },
		{ 100, "defaultExcelSelectColumnTypeStyle.titleLine.minSize.height", "px 1" },
		{ 100, "defaultExcelSelectColumnTypeStyle.titleLine.bg", "color110 #f7f7f7" },
		{ 100, "defaultExcelSelectColumnTypeStyle.qrCodeLine.minSize.width", "px 316" },
		{ 100, "defaultExcelSelectColumnTypeStyle.rfidWarningBg", "color203 #f4f4fd" },
		{ 100, "defaultExcelSelectColumnTypeStyle.rfidIcon.icon", "image [mask78 16x16 color0] 16x16" },
		{ 100, "defaultExcelSelectColumnTypeStyle.rfidWarningLabel.font", "font 11" },
		{ 200, "excelImport.size.width", "px 480" },
		{ 200, "excelImport.size.height", "px 736" },
		{ 200, "excelBindList.minSize.width", "px 1200" },
		{ 200, "excelBindList.minSize.height", "px 440" },
		{ 200, "excelImport.itemProgress.trackAlpha", "int 255" },
		{ 200, "excelImport.itemProgress.progressAlpha", "int 255" },
		{ 200, "excelImport.fileNameLabel.align", "int 129" },
		{ 200, "excelImport.emptyLabel.align", "int 132" },
		{ 200, "excelImport.loginText.elideMode", "int 3" },
		{ 100, "excelBindList.buttonMargins.left", "px 12" },
		{ 100, "excelBindList.buttonMargins.top", "px 10" },
		{ 100, "excelBindList.buttonMargins.right", "px 20" },
		{ 100, "excelBindList.buttonMargins.bottom", "px 24" },
		{ 100, "excelBindList.rebindButton.textFgDisabled", "color198 #cae2e1" },
		{ 100, "excelImport.loginPicture.icon", "image [mask101 89x86 color0] 89x86" },
		{ 100, "excelImport.removeButton.iconDisabled", "image none 0x0" },
		{ 100, "excelImport.fileIcon.icon", "image [mask82 16x16 color0] 16x16" },
		{ 100, "excelBindList.fileIcon.icon", "image [mask82 16x16 color0] 16x16" },
		{ 100, "selectData.dialogSize.width", "px 1000" },
		{ 100, "selectData.dialogSize.height", "px 610" },
		{ 200, "selectData.dialogSize.width", "px 2000" },
		{ 200, "selectData.dialogSize.height", "px 1220" },
		{ 200, "selectData.panelSize.width", "px 1880" },
		{ 100, "selectData.previewWidth", "px 435" },
		{ 100, "selectData.panelHeaderHeight", "px 62" },
		{ 100, "selectData.bottomRowTop", "px 550" },
		{ 100, "selectData.separatorSize.width", "px 1" },
		{ 100, "selectData.separatorSize.height", "px 21" },
		{ 100, "selectData.typeBoxSize.width", "px 340" },
		{ 100, "selectData.typeBoxTextFg", "color207 #cccccc" },
		{ 200, "selectData.typeBoxTextFg", "color207 #cccccc" },
		{ 100, "selectData.selectAllFont", "font 16 semibold" },
		{ 100, "selectData.tipFg", "color227 #ff3b30" },
		{ 100, "selectData.tipFont", "font 11" },
		{ 100, "selectData.tipIcon", "image [mask114 12x12 color0] 12x12" },
		{ 100, "selectData.columnErrorIcon", "image [mask19 16x16 color0] 16x16" },
		{ 200, "selectData.columnErrorIcon", "image [mask19 16x16 color0] 32x32" },
		{ 200, "selectData.formLabel.align", "int 129" },
		{ 200, "selectData.formLabel.elideMode", "int 3" },
		{ 200, "selectData.printColumnNamesLabel.align", "int 130" },
		{ 200, "selectData.columnErrorLabel.elideMode", "int 1" },
		{ 100, "selectData.reimportLabel.textFg", "color107 #d43030" },
		{ 100, "selectData.reimportLabel.maxSize.width", "px 410" },
		{ 100, "selectData.previewTitle.font", "font 16 semibold" },
		{ 100, "selectData.confirmButton.width", "px 124" },
		{ 100, "selectData.confirmButton.bgOver", "color157 #21b6af" },
		{ 100, "selectData.cancelButton.textFg", "color97 #4d4d4d" },
		{ 100, "selectData.helpButton.iconPressed", "image [mask104 16x16 color0] 16x16" },
		{ 100, "selectData.helpButton.iconDisabled", "image none 0x0" },
		{ 100, "selectData.warningIcon.iconDisabled", "image [mask105 16x16 color0] 16x16" },
		{ 100, "selectData.columnConfigButton.width", "px 0" },
		{ 200, "selectData.columnConfigButton.width", "px 0" },
		{ 200, "selectData.columnConfigButton.height", "px 80" },
		{ 100, "selectData.columnConfigButton.textFg", "color156 #1faba5" },
		{ 100, "selectData.previewFileButton.textFgOver", "color156 #1faba5" },
		{ 100, "selectData.printColumnNamesSwitch.size.width", "px 33" },
		{ 100, "selectData.printColumnNamesSwitch.trackBgOver", "color141 #c0c4c9" },
		{ 100, "selectData.columnCheckBox.width", "px -1" },
		{ 200, "selectData.columnCheckBox.width", "px -2" },
		{ 200, "selectData.columnCheckBox.height", "px -2" },
		{ 100, "selectData.columnCheckBox.maxWidth", "px 116" },
		{ 100, "selectData.columnCheckBox.font", "font 14 semibold" },
		{ 100, "selectData.columnTypeDropDown.textFg", "color207 #cccccc" },
		{ 100, "selectData.columnTypeDropDown.borderFgOver", "color156 #1faba5" },
		{ 100, "selectData.columnTypeDropDown.notchWidth", "px 16" },
		{ 100, "selectData.columnTypeDropDown.notchHeight", "px 8" },
		{ 100, "selectData.columnTypeDropDown.arrowActive", "image [mask116 16x16 color0] 16x16" },
		{ 100, "selectData.columnTypeDropDown.arrowSideActive", "image [mask119 16x16 color0] 16x16" },
		{ 100, "selectColumns.minSize.width", "px 600" },
		{ 100, "selectColumns.minSize.height", "px 295" },
		{ 100, "selectColumns.maxHeight", "px 380" },
		{ 100, "selectColumns.buttonMargins.left", "px 12" },
		{ 100, "selectColumns.buttonMargins.top", "px 16" },
		{ 100, "selectColumns.buttonMargins.right", "px 20" },
		{ 100, "selectColumns.buttonMargins.bottom", "px 24" },
		{ 100, "selectColumns.gridBorder", "color188 #e6ebe9" },
		{ 100, "selectColumns.confirmButton.bgDisabled", "color159 #7bb7b5" },
		{ 100, "selectColumns.confirmButton.textFgDisabled", "color198 #cae2e1" },
		{ 100, "selectColumns.cancelButton.bgDisabled", "color138 #f3f4f6" },
		{ 100, "selectColumns.search.size.width", "px 200" },
		{ 100, "selectColumns.search.size.height", "px 34" },
		{ 200, "selectColumns.search.searchButton.width", "px -2" },
		{ 100, "selectColumns.search.searchButtonSkip", "px 17" },
		{ 100, "selectColumns.search.search.icon", "image [mask109 16x16 color0] 16x16" },
		{ 100, "selectColumns.search.clear.iconDisabled", "image none 0x0" },
		{ 100, "selectColumns.emptyPicture.icon", "image [mask111 48x48 color0] 48x48" },
		{ 200, "selectColumns.emptyLabel.align", "int 132" },
		{ 200, "selectColumns.emptyLabel.elideMode", "int 1" },
		{ 200, "selectColumns.emptyLabel.maxSize.width", "px 0" },
		{ 100, "selectColumns.columnCheckBox.height", "px 20" },
		{ 200, "selectColumns.columnCheckBox.boxSize.width", "px -2" },
		{ 100, "defaultTextWithCloseButton.height", "px 22" },
		{ 100, "defaultTextWithCloseButton.bg", "color110 #f7f7f7" },
		{ 100, "defaultTextWithCloseButton.label.minSize.width", "px 0" },
		{ 200, "defaultTextWithCloseButton.label.minSize.width", "px 0" },
		{ 200, "defaultTextWithCloseButton.label.minSize.height", "px 36" },
		{ 100, "defaultTextWithCloseButton.closeButton.iconOver", "image [mask113 16x16 color0] 16x16" },
		{ 100, "defaultTextWithCloseButton.closeButton.iconDisabled", "image none 0x0" },
		{ 100, "excelContent.preferredSize.width", "px 0" },
		{ 200, "excelContent.preferredSize.height", "px 0" },
		{ 100, "excelContent.minSize.width", "px 570" },
		{ 100, "excelContent.minSize.height", "px 320" },
		{ 100, "excelContent.headerFont", "font 14 semibold" },
		{ 100, "excelContent.gridFg", "color188 #e6ebe9" },
		{ 100, "excelContent.columnWidth", "px 190" },
		{ 200, "excelContent.columnWidth", "px 380" },
		{ 200, "excelContent.rowHeight", "px 80" },
		{ 100, "selectDataTableHeaderView.cellPadding", "px 16" },
		{ 100, "selectDataTableHeaderView.frameWidth", "px 1" },
		{ 100, "selectDataTableHeaderView.scrollBarHeight", "px 6" },
		{ 200, "selectDataTableHeaderView.scrollBarHeight", "px 12" },
		{ 100, "selectDataTableHeaderView.cellFontSize", "px 14" },
	};
	// Counts the rows that belong to this scale. The table has rows for 100, 150 and 200, so a run
	// at another scale compares nothing here and passes.
	auto checked = 0;
	for (const auto &fact : facts) {
		if (fact.scale == Tests::StyleRunScale()) {
			EXPECT_EQ(Value(fact.path), fact.value) << fact.path.toStdString();
			++checked;
		}
	}
	// Without a lower limit the loop would also pass if the scale filter let no row through. At
	// 100 at least 41 rows must have been compared.
	if (Tests::StyleRunScale() == 100) {
		EXPECT_GT(checked, 40);
	}
}

// The module's objects in the order its file declares and fills them,
// every one its object table names and no other, and its masks numbered
// 1 to 119 without a gap or a repeat.
TEST_F(DialogValues, InventoryOfTheModule) {
	// The list comparison depends on order, so a new object must be entered at the place where the
	// module declares it, and not at the end of this list.
	EXPECT_EQ(Tests::StyleObjectNames("Dialog"), (QStringList{
		"defaultLabelLibrary",
		"defaultDialogButtonMargins",
		"defaultDialogTitle",
		"defaultDialogScroll",
		"defaultTitleHeight",
		"printPreview",
		"printProgress",
		"defaultSoftwareUpdate",
		"boxRadius",
		"upgradeConfirm",
		"updateDialog",
		"LabelList",
		"listLabelDialogTitle",
		"clearConfirm",
		"labelMismatch",
		"excelDialogTitle",
		"confirmTitle",
		"idenfityDialogTitle",
		"selectColumnsTitle",
		"excelBindListTitle",
		"lebelFilterBtn",
		"lebelFilterClearBtn",
		"stickerList",
		"defaultTipBox",
		"usagePolicy",
		"defaultAboutApp",
		"privacySettings",
		"defaultSwitchLabel",
		"deviceDetail",
		"firmwareUpdate",
		"noRfidErrorConfirm",
		"disconnectExcelConfirm",
		"createCableDialog",
		"identifyImages",
		"loginDialog",
		"openTemplate",
		"manageCloudTemplate",
		"shareDialog",
		"saveTemplate",
		"renameEdit",
		"defaultHomePageGuide",
		"defaultNewbieGuideLayer",
		"defaultNewbieLabelGuide",
		"defaultNewbieEditLabelGuide",
		"defaultNewbieMoveItemGuide",
		"defaultNewbiePrintLabelGuide",
		"defaultNewbieContinueLabelGuide",
		"defaultNewbieGuideTip",
		"defaultExcelSelectColumnTypeStyle",
		"excelBindList",
		"excelImport",
		"selectDataTableHeaderView",
		"defaultTextWithCloseButton",
		"selectData",
		"selectColumns",
		"excelContent",
	}));
	const auto table = DialogTable();
	auto numbers = std::set<int>();
	for (auto i = 0; i != table.maskCount; ++i) {
		// insert() reports false for a number that is already in the set, which catches a repeat
		// and names it in the message.
		EXPECT_TRUE(numbers.insert(table.masks[i].number).second)
			<< table.masks[i].number;
	}
	// These checks prove the numbering together: 119 different whole numbers whose least is 1 and
	// greatest is 119 leave no room for a gap. The assertion on the count also stops the test
	// before begin() and rbegin() are read from an empty set.
	ASSERT_EQ(table.maskCount, 119);
	EXPECT_EQ(*numbers.begin(), 1);
	EXPECT_EQ(*numbers.rbegin(), 119);
}

// The title buttons take the window title's sizes at every scale.
TEST_F(DialogValues, TitleButtonsCopyTheWindowTitle) {
	// Both sides are scaled already, so they are compared as they are, without px().
	EXPECT_EQ(st::defaultDialogTitle.closeButton.width, st::windowTitleButtonWidth);
	EXPECT_EQ(
		st::defaultDialogTitle.closeButton.height,
		st::windowTitleButtonHeight);
	// These three titles follow the theme button's sizes and not the plain ones used above. A
	// title added here must take its close button from the same pair of values.
	for (const auto title : {
			&st::excelDialogTitle,
			&st::confirmTitle,
			&st::idenfityDialogTitle }) {
		EXPECT_EQ(title->closeButton.width, st::windowTitleThemeButtonWidth);
		EXPECT_EQ(title->closeButton.height, st::windowTitleThemeButtonHeight);
	}
	EXPECT_EQ(st::excelDialogTitle.height, st::windowTitleThemeHeight);
	// Equality between the modules would still hold if both changed together, so the copied values
	// are also tied to design lengths: 36 and 72.
	EXPECT_EQ(st::defaultDialogTitle.closeButton.width, px(36));
	EXPECT_EQ(st::excelDialogTitle.height, px(72));
}

// Every icon is a blank generated rectangle under one drawing in a palette
// colour, both at (0, 0); every image is nothing or one drawing in its own
// colours at (0, 0). The blank rectangles are three.
TEST_F(DialogValues, PicturesAreLayeredAsTheModuleDraws) {
	const auto table = DialogTable();
	// Collects the sizes of the blank rectangles. The set keeps each size once, however many icons
	// use it, so the final comparison is about the different sizes and not about the number of
	// icons.
	auto rects = std::set<std::pair<int, int>>();
	auto icons = 0;
	auto images = 0;
	for (auto i = 0; i != table.leafCount; ++i) {
		const auto &leaf = table.leaves[i];
		const auto where = std::string(leaf.path);
		// Splits the leaf's picture description into layers, from the bottom up. For the text
		// "[rect 36x24 color0][mask4 24x24 color207]" there are two: a rectangle without a mask,
		// then mask 4 in colour 207.
		const auto parts = Tests::ParsePictures(leaf.pictures);
		if (leaf.kind == LeafKind::Icon) {
			// An icon may have no layers, as the close button of selectColumnsTitle does. It is
			// left out of the count and of the layer checks, which would otherwise read past an
			// empty list.
			if (parts.empty()) {
				continue;
			}
			++icons;
			ASSERT_EQ(parts.size(), 2U) << where;
			// Mask 0 marks the generated rectangle, since real masks are numbered from 1, and
			// colour 0 marks a layer that takes no palette colour. The second layer must have both
			// a mask and a colour.
			EXPECT_EQ(parts[0].mask, 0) << where;
			EXPECT_EQ(parts[0].color, 0) << where;
			EXPECT_NE(parts[1].mask, 0) << where;
			EXPECT_NE(parts[1].color, 0) << where;
			for (const auto &part : parts) {
				EXPECT_EQ(QPoint(part.x, part.y), QPoint()) << where;
			}
			// The rectangle can be larger than the drawing and then gives the icon its size: a
			// 24x24 drawing on a 36x24 rectangle makes a 36x24 icon.
			rects.emplace(parts[0].width, parts[0].height);
			// The cast is not checked at run time, so the leaf's kind must be tested first: it is
			// the only thing that tells which type lies at the address. The icon found there must
			// have the same two layers as the table.
			const auto &icon = *static_cast<const style::icon*>(leaf.address());
			ASSERT_EQ(icon.data()->parts().size(), 2U) << where;
		} else if (leaf.kind == LeafKind::Image) {
			const auto &image = *static_cast<const style::image*>(
				leaf.address());
			if (parts.empty()) {
				// None draws nothing.
				EXPECT_TRUE(image.empty()) << where;
				EXPECT_TRUE(image.ensureImage().isNull()) << where;
				continue;
			}
			++images;
			ASSERT_EQ(parts.size(), 1U) << where;
			// An image drawn in its own colours has neither a palette colour nor a tint. With one
			// of them set it would follow the palette like an icon.
			EXPECT_EQ(parts[0].color, 0) << where;
			EXPECT_FALSE(parts[0].tint) << where;
			EXPECT_EQ(QPoint(parts[0].x, parts[0].y), QPoint()) << where;
		}
	}
	// The layer checks run only for leaves that are found, so a table without any icon or image
	// would pass them all. These two counts rule that out.
	EXPECT_GT(icons, 0);
	EXPECT_GT(images, 0);
	EXPECT_EQ(rects, (std::set<std::pair<int, int>>{
		{ 36, 24 }, { 34, 32 }, { 24, 24 } }));
}

// The update's progress bar is the body less twice the right padding.
TEST_F(DialogValues, ProgressBarWidth) {
	// The width and the padding are scaled apart and only then combined, as the record holds them:
	// at 150 this is 750 - 2 * 36 = 678.
	const auto &st = st::defaultSoftwareUpdate;
	EXPECT_EQ(st.size.width() - 2 * st.padding.right(), px(500) - 2 * px(24));
	// The written-out figures check the result without px(): 500 - 48 = 452, and at 200 it is 1000
	// - 96 = 904.
	if (Tests::StyleRunScale() == 100) {
		EXPECT_EQ(st.size.width() - 2 * st.padding.right(), 452);
	} else if (Tests::StyleRunScale() == 200) {
		EXPECT_EQ(st.size.width() - 2 * st.padding.right(), 904);
	}
}

// The privacy dialog's close button has the about box's values but its
// own pictures, which the two records free apart at exit.
TEST_F(DialogValues, PrivacyCloseButtonOwnsItsPictures) {
	const auto &about = st::defaultAboutApp.closeButton;
	const auto &privacy = st::privacySettings.closeButton;
	// The sizes, the position and the duration have to agree by value, so a change to one record's
	// button must be made in the other as well.
	EXPECT_EQ(privacy.width, about.width);
	EXPECT_EQ(privacy.height, about.height);
	EXPECT_EQ(privacy.icon.size(), about.icon.size());
	EXPECT_EQ(privacy.iconPosition, about.iconPosition);
	EXPECT_EQ(privacy.duration, about.duration);
	// data() is compared by address. Equal pointers would mean that both records refer to one
	// picture, although each is expected to have its own, and equal sizes alone could not show the
	// difference.
	EXPECT_NE(privacy.icon.data(), about.icon.data());
	EXPECT_NE(privacy.iconOver.data(), about.iconOver.data());
}

// Five dialogs copy the label list's search field: the copies share its
// pictures and free none of them (the sanitizer build checks the paint).
TEST_F(DialogValues, CopiesOfTheSearchFieldShareItsPictures) {
	const auto &record = st::LabelList.search;
	// Rendered before any copy exists, so that the picture after the copies are gone can be
	// compared with it.
	const auto before = record.search.icon.ensureImage();
	ASSERT_FALSE(before.isNull());
	{
		// The inner block matters: the five copies are destroyed at its end, before the original
		// is used again. If a copy freed the pictures it shares, the checks after the block would
		// work on released data.
		const auto copies = std::vector<style::SearchEdit>(5, record);
		for (const auto &copy : copies) {
			// Equal addresses show that copying the record copies a reference to the picture and
			// not the picture itself.
			EXPECT_EQ(copy.search.icon.data(), record.search.icon.data());
			EXPECT_EQ(copy.clear.iconOver.data(), record.clear.iconOver.data());
		}
	}
	ASSERT_FALSE(record.search.icon.empty());
	// QImage compares size and pixels here, so the original must still draw exactly what it drew
	// before.
	EXPECT_EQ(record.search.icon.ensureImage(), before);
}

// Records asking for one size and weight hold one font; the buttons that
// ask for 13 px hold the basic module's normal font itself.
TEST_F(DialogValues, FontsAreShared) {
	// get() gives the address of the font object, so these checks ask for one shared object and
	// not merely for two fonts that look alike. The records come from different dialogs, which
	// shows that sharing goes across records.
	EXPECT_EQ(
		st::clearConfirm.textFont.get(),
		st::noRfidErrorConfirm.textFont.get());
	EXPECT_EQ(
		st::clearConfirm.textFont.get(),
		st::defaultTipBox.titleFont.get());
	EXPECT_EQ(
		st::excelDialogTitle.font.get(),
		st::listLabelDialogTitle.font.get());
	EXPECT_EQ(
		st::noRfidErrorConfirm.cancelButton.font.get(),
		st::noRfidErrorConfirm.confirmButton.font.get());
	for (const auto button : {
			&st::clearConfirm.cancelButton,
			&st::upgradeConfirm.confirmButton,
			&st::defaultTipBox.primaryButton,
			&st::defaultTipBox.extraButton }) {
		// The font of the checked state is a separate field and has to be set to the shared font
		// too; testing only the normal one would miss it.
		EXPECT_EQ(button->font.get(), st::normalFont.get());
		EXPECT_EQ(button->fontChecked.get(), st::normalFont.get());
	}
}

// The move step reports its video's width and twice its inset; the
// continue step shows no counter: its two labels are left unset.
TEST_F(DialogValues, GuideSteps) {
	// The inset is scaled before it is doubled. At 100 the sum is 2 * 3 + 594 = 600, but at 150 it
	// is 2 * 4 + 891 = 899, one less than 600 scaled as a whole. So the sum is built from px(3)
	// and px(594) and not from px(600).
	const auto &move = st::defaultNewbieMoveItemGuide;
	EXPECT_EQ(
		2 * move.videoPosition.x() + move.videoSize.width(),
		2 * px(3) + px(594));
	if (Tests::StyleRunScale() == 100) {
		EXPECT_EQ(2 * move.videoPosition.x() + move.videoSize.width(), 600);
	}
	const auto &last = st::defaultNewbieContinueLabelGuide;
	// An unset label has empty handles for its font and text colour and zero sizes. Code that
	// shows the step counter can tell this step from the others by the empty font.
	for (const auto label : { &last.step, &last.stepTotal }) {
		// Left at the type's defaults.
		EXPECT_EQ(label->minSize, QSize(0, 0));
		EXPECT_EQ(label->maxSize, QSize(0, 0));
		EXPECT_FALSE(label->font);
		EXPECT_FALSE(label->textFg);
	}
	// The counterpart: a step that shows its counter has a font, so an empty handle above does
	// mean that the label was left out.
	EXPECT_TRUE(st::defaultNewbieLabelGuide.step.font);
	for (const auto guide : {
			&st::defaultNewbieLabelGuide,
			&st::defaultNewbieMoveItemGuide }) {
		// A step without this arrow holds an empty image, so asking for its picture is allowed and
		// gives a null one.
		EXPECT_TRUE(guide->arrowRight.empty());
		EXPECT_TRUE(guide->arrowRight.ensureImage().isNull());
	}
}

// The name field of the save dialog fills what its table gives and leaves
// the others; the rename field has the search field's sub-records with
// pictures of its own.
TEST_F(DialogValues, TemplateFields) {
	const auto &name = st::saveTemplate.nameEdit;
	EXPECT_EQ(name.size, QSize(px(458), px(40)));
	// Only the left and right margins are set. The zeros are written plainly, as zero stays zero
	// at every scale.
	EXPECT_EQ(name.textMargins, QMargins(px(12), 0, px(12), 0));
	EXPECT_EQ(name.borderWidth, px(1));
	EXPECT_EQ(name.borderFg->color, QColor("#eaebef"));
	// The border has the same colour under the pointer and when active, but these are two fields,
	// and each must be set.
	EXPECT_EQ(name.borderFgOver->color, QColor("#1faba5"));
	EXPECT_EQ(name.borderFgActive->color, QColor("#1faba5"));
	EXPECT_EQ(name.radius, px(4));
	EXPECT_EQ(name.placeholderFg->color, QColor("#cccccc"));
	// These two handles are empty, unlike the placeholder colour above, so nothing may be read
	// through them from this record.
	EXPECT_FALSE(name.font);
	EXPECT_FALSE(name.fg);
	const auto &rename = st::renameEdit;
	const auto &search = st::LabelList.search;
	// The sizes of the rename field's buttons must match those of the label list's search field.
	// They are compared between the records, so the check holds at every scale.
	EXPECT_EQ(rename.search.width, search.search.width);
	EXPECT_EQ(rename.clear.iconOver.size(), search.clear.iconOver.size());
	EXPECT_EQ(rename.searchButton.minWidth, search.searchButton.minWidth);
	// Different addresses together with equal pixels below mean the same drawing held twice: each
	// record has its own picture, which sets this field apart from the plain copies of the search
	// field.
	EXPECT_NE(rename.search.icon.data(), search.search.icon.data());
	EXPECT_NE(rename.clear.iconOver.data(), search.clear.iconOver.data());
	EXPECT_EQ(
		rename.search.icon.ensureImage(),
		search.search.icon.ensureImage());
}

// The missing-workbook dialog's heights from its record: the file area
// grows by whole items up to its greatest height, the dialog with it.
TEST_F(DialogValues, ExcelBindListHeights) {
	// The expected numbers below are design figures and are not converted, so they hold at 100
	// only. At another scale the test reports itself as skipped.
	if (Tests::StyleRunScale() != 100) {
		GTEST_SKIP() << "the stated figures are at 100 %";
	}
	const auto &st = st::excelBindList;
	// Height of the file area. No files use the empty area, one or two use the least height, and
	// from three on each file adds its item height with spacing above and below, plus the list's
	// padding at both ends, up to the limit. The order of the tests matters: zero would also
	// satisfy the second one. The empty area is the taller of the first two, 143 against 105.
	const auto area = [&](int files) {
		if (!files) {
			return st.emptyAreaHeight;
		} else if (files <= 2) {
			return st.fileAreaMinHeight;
		}
		return std::min(
			files * (st.itemHeight + 2 * st.itemSpacing) + 2 * st.listPadding,
			st.fileAreaMaxHeight);
	};
	// The dialog is its least height plus what the area has grown beyond its own least height,
	// kept within the dialog's limits. Five files give 220 + 192 - 105 = 307, nine give 220 + 260
	// - 105 = 375, and one file adds nothing. With no files the taller empty area gives 220 + 143
	// - 105 = 258.
	const auto dialog = [&](int files) {
		return std::clamp(
			st.minSize.height() + area(files) - st.fileAreaMinHeight,
			st.minSize.height(),
			st.maxHeight);
	};
	EXPECT_EQ(area(0), 143);
	EXPECT_EQ(st.emptyAreaWidth, 560);
	EXPECT_EQ(area(5), 192);
	EXPECT_EQ(dialog(5), 307);
	EXPECT_EQ(area(9), 260);
	EXPECT_EQ(dialog(9), 375);
	EXPECT_EQ(dialog(1), 220);
}

// The data-selection dialogs' sizes from their records: the columns
// dialog grows with its grid between its two heights, the sheet view is
// as wide as its columns when the window has room, 70 % of it otherwise.
TEST_F(DialogValues, ExcelSelectionSizes) {
	// Compares design figures without converting them, so only a run at 100 can check them.
	if (Tests::StyleRunScale() != 100) {
		GTEST_SKIP() << "the stated figures are at 100 %";
	}
	const auto &columns = st::selectColumns;
	// Keeps the grid between its two heights: content of 100 is raised to 136 and content of 300
	// is cut to 221, while 200 would stay as it is.
	const auto grid = [&](int content) {
		return std::clamp(content, columns.gridMinHeight, columns.gridMaxHeight);
	};
	// The dialog grows by the grid's growth over its least height: 295 + 221 - 136 = 380 for tall
	// content. That is also the dialog's own greatest height, so the grid and the dialog reach
	// their limits together. A change to one of these figures has to keep the others in step.
	const auto height = [&](int content) {
		return std::clamp(
			columns.minSize.height() + grid(content) - columns.gridMinHeight,
			columns.minSize.height(),
			columns.maxHeight);
	};
	EXPECT_EQ(grid(100), 136);
	EXPECT_EQ(height(100), 295);
	EXPECT_EQ(grid(300), 221);
	EXPECT_EQ(height(300), 380);

	const auto &content = st::excelContent;
	// Works out the sheet view's size in steps whose order matters. Up to three columns take the
	// least size whatever the window, and the width of three columns is that same 570. Otherwise a
	// preferred size of zero means 70 % of the window, the width of the columns then replaces that
	// share if they fit, and the least size is applied last.
	const auto sheet = [&](int count, QSize window) {
		if (count <= 3) {
			return content.minSize;
		}
		auto result = content.preferredSize;
		if (result.width() <= 0) {
			// Multiplying before dividing keeps the whole-number result: 1400 * 70 / 100 = 980,
			// whereas 70 / 100 on its own would be 0.
			result.setWidth(window.width() * 70 / 100);
		}
		if (result.height() <= 0) {
			result.setHeight(window.height() * 70 / 100);
		}
		// Five columns need 5 * 190 = 950, which fits into 1400, so the width is 950 + 2 * 30 =
		// 1010. Ten need 1900, do not fit, and leave the width at 980.
		if (window.width() >= count * content.columnWidth) {
			result.setWidth(count * content.columnWidth + 2 * px(30));
		}
		// expandedTo() raises each side by itself: in a window 400 high the share is 280, so the
		// height becomes 320 while the width stays 1010.
		return result.expandedTo(content.minSize);
	};
	const auto window = QSize(1400, 900);
	EXPECT_EQ(sheet(3, window), QSize(570, 320));
	EXPECT_EQ(sheet(5, window), QSize(1010, 630));
	EXPECT_EQ(sheet(10, window), QSize(980, 630));
	EXPECT_EQ(sheet(5, QSize(1400, 400)), QSize(1010, 320));
}

// The element-type drop-down draws eight chevrons, each at its 16 px
// scaled, and paints its closed text in the type box's colour.
TEST_F(DialogValues, ColumnTypeDropDownPictures) {
	const auto &drop = st::selectData.columnTypeDropDown;
	// The two groups of four are the plain and the side chevron, each in its normal, hovered,
	// active and disabled state.
	const style::image *pictures[] = {
		&drop.arrow, &drop.arrowOver, &drop.arrowActive, &drop.arrowDisabled,
		&drop.arrowSide, &drop.arrowSideOver, &drop.arrowSideActive,
		&drop.arrowSideDisabled,
	};
	for (const auto picture : pictures) {
		ASSERT_FALSE(picture->empty());
		// size() is the scaled size, so it is compared through px(): 16 at 100 and 32 at 200.
		EXPECT_EQ(picture->size(), QSize(px(16), px(16)));
		EXPECT_FALSE(picture->ensureImage().isNull());
	}
	// The pictures are compared by their pixels, so a state that merely holds a second copy of the
	// normal drawing fails. The hovered pictures are not compared with the normal ones, so they
	// may look the same.
	EXPECT_NE(drop.arrow.ensureImage(), drop.arrowActive.ensureImage());
	EXPECT_NE(drop.arrow.ensureImage(), drop.arrowDisabled.ensureImage());
	EXPECT_NE(drop.arrowSide.ensureImage(), drop.arrowSideActive.ensureImage());
	// Compares the colours behind the two handles. The next line ties that colour to a fixed
	// value, since both fields could otherwise change together unnoticed.
	EXPECT_EQ(drop.textFg->color, st::selectData.typeBoxTextFg->color);
	EXPECT_EQ(st::selectData.typeBoxTextFg->color, QColor("#cccccc"));
}

} // namespace dialog_values_test
