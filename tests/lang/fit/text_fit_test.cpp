// Every language at the interface scale of this run (CTest starts the
// binary once per scale): the home page, the first-use guide, the editor
// with each element's property page and the dialogs a first session
// meets are walked, and each text drawn cut, elided without its whole
// text in reach or wider than its widget fails. Grabs of every screen go
// to TAVRIO_TEST_ARTIFACTS.
#include "Data/data_excel_selected.h"
#include "Dialog/about_app.h"
#include "Dialog/content.h"
#include "Dialog/create_cable.h"
#include "Dialog/create_label.h"
#include "Dialog/excel_bind_list.h"
#include "Dialog/firmware_update_dialog.h"
#include "Dialog/identify_images.h"
#include "Dialog/dialog_layer_widget.h"
#include "Dialog/home_page_guide.h"
#include "Dialog/label_library.h"
#include "Dialog/label_list.h"
#include "Dialog/layer_stack_widget.h"
#include "Dialog/login.h"
#include "Dialog/newbie_guide.h"
#include "Dialog/print_preview.h"
#include "Dialog/privacy_settings.h"
#include "Dialog/rename_label.h"
#include "Dialog/select_columns.h"
#include "Dialog/select_data.h"
#include "Dialog/share_dia.h"
#include "Dialog/show_excel_content.h"
#include "Dialog/software_update.h"
#include "Dialog/switch_label.h"
#include "Dialog/template_save_as.h"
#include "Dialog/usage_policy.h"
#include "MainWindow/home_page.h"
#include "Graphics/widgets/tab_widget.h"
#include "Graphics/widgets/view.h"
#include "LeftBar/left_bar.h"
#include "LeftBar/left_bar_button.h"
#include "MainWindow/main_widget.h"
#include "MainWindow/main_window.h"
#include "ToolBar/device_state.h"
#include "Workspace/editor_chrome.h"
#include "application/application.h"
#include "core/core_settings.h"
#include "lang/lang_instance.h"
#include "lang/lang_keys.h"
#include "Storage/storage.h"
#include "Storage/storage_file_utilities.h"
#include "support/editor_window.h"
#include "support/excel_workbook.h"
#include "support/find_child.h"
#include "support/test_artifacts.h"
#include "support/text_fit.h"
#include "ui/style/style_core_scale.h"
#include "ui/widgets/popup_host.h"
#include "window/window_controller.h"
#include "styles/style_Dialog.h"
#include "ui/widgets/buttons.h"

#include <QtTest/QTest>
#include <QtWidgets/QApplication>

#include <gtest/gtest.h>

namespace text_fit_test {
namespace {

using Language = Core::Settings::Language;
namespace Guide = Dialog::NewbieGuide;

struct Row {
	Language value = Language::English;
	const char *code = nullptr;
};

const Row kRows[] = {
	{ Language::Chinese, "zh" },
	{ Language::English, "en" },
	{ Language::Italian, "it" },
	{ Language::French, "fr" },
	{ Language::German, "de" },
	{ Language::Spanish, "es" },
	{ Language::Japanese, "ja" },
	{ Language::Portuguese, "pt" },
	{ Language::Korean, "ko" },
};

[[nodiscard]] int RunScale() {
	const auto value = qEnvironmentVariableIntValue("TAVRIO_STYLE_SCALE");
	return value ? value : 100;
}

const auto kLabel = QByteArray(
	"{\"direct\": 0, \"editorType\": 0, \"height\": 40, "
	"\"layers\": [], \"pageDirect\": 0, \"size\": {\"direction\": 0, "
	"\"height\": 40, \"isCustom\": true, \"labelId\": \"\", "
	"\"labelName\": \"stock\", \"width\": 60}, "
	"\"version\": 1000, \"width\": 60}");

class TextFit
	: public Tests::EditorWindowSuite
	, public ::testing::WithParamInterface<Row> {
protected:
	TextFit() {
		_configScale = RunScale();
	}
	void SetUp() override {
		auto &settings = _application.settings();
		settings.language = GetParam().value;
		settings.editorGuideDone = 1;
		_application.storage().impl().writeSettings();
		Storage::details::FinishAsyncWrites();
		EditorWindowSuite::SetUp();
		// A window of the size the program opens at on a 1920 x 1080
		// screen, at this run's scale where the screen holds it.
		const auto window = _main->window();
		window->resize(std::min(style::ConvertScale(1100), 1536), std::min(
			style::ConvertScale(720),
			1040));
		window->show();
		ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
	}
	void TearDown() override {
		Guide::leaveTutorial(nullptr);
		Dialog::hideDialog();
		QCoreApplication::processEvents();
	}

	// Walks the window as it is now; `screen` names the grab and the
	// failures.
	void walk(const QString &screen) {
		QCoreApplication::processEvents();
		const auto window = _main->window();
		Tests::SaveArtifact(
			window->grab().toImage(),
			QString("text_fit_%1_%2_%3").arg(
				RunScale()).arg(GetParam().code).arg(screen));
		const auto cuts = Tests::FindCutTexts(window);
		EXPECT_TRUE(cuts.empty()) << screen.toStdString() << ":"
			<< Tests::Describe(cuts).toStdString();
	}

	void closeLayers() {
		Guide::leaveTutorial(nullptr);
		Dialog::hideDialog();
		ASSERT_TRUE(Tests::SpinUntil([&] { return topLayer() == nullptr; }));
	}

	void showImportData() {
		auto rows = Tests::SheetRows();
		rows.push_back({ "Name", "Price", "Code" });
		rows.push_back({ "Tea", "3.20", "4006381333931" });
		const auto document = Tests::WriteWorkbook(
			_dir.filePath("fit.xlsx"),
			{ rows });
		ASSERT_NE(document, nullptr);
		auto body = object_ptr<Dialog::SelectData>(Ui::HostMainWindow());
		body->setImportMode(0);
		body->setDocument(document);
		body->setSelection(std::make_shared<Data::DataExcelSelected>());
		body->setDocumentPath(document->path);
		const auto dialog = body.data();
		Dialog::show(std::move(body), Dialog::LayerOption::ReplaceAll);
		ASSERT_EQ(topDialog<Dialog::SelectData>(), dialog);
		ASSERT_TRUE(Tests::SpinUntil([&] {
			return !dialog->busy() && dialog->loadingDepth() == 0;
		}));
	}

};

TEST_P(TextFit, HomeGuideEditorAndDialogsShowWholeTexts) {
	walk("home");

	Dialog::show(
		object_ptr<Dialog::UsagePolicy>(0, _main->window()),
		Dialog::LayerOption::ReplaceAll);
	walk("consent");
	closeLayers();

	Dialog::show(
		object_ptr<Dialog::LabelList>(Ui::HostMainWindow()),
		Dialog::LayerOption::ReplaceAll);
	walk("new_label");
	closeLayers();

	const auto card = Tests::FindChild<ToolBar::LeftBarDeviceState>(_main);
	ASSERT_NE(card, nullptr);
	Guide::showHomePageGuide(_main->homePage(), card);
	walk("guide_welcome");
	const auto welcome = topDialog<Guide::HomePageGuide>();
	ASSERT_NE(welcome, nullptr);
	welcome->startButton()->clicked({}, Qt::LeftButton);
	walk("guide_printer");
	closeLayers();

	_main->loadTemplateFromFile(write("Fit.tavrio", kLabel), -1, {});
	ASSERT_EQ(_tabs->count(), 1);
	QCoreApplication::processEvents();
	walk("editor");
	for (auto step = 0; step != 5; ++step) {
		Guide::showEditorStep(step);
		walk(QString("guide_editor_%1").arg(step + 1));
	}
	closeLayers();

	// Each element's page: the palette's entry adds one and selects it.
	const auto palette = static_cast<LeftBar::LeftBar*>(
		_main->generalChrome()->panels().leftBar);
	ASSERT_NE(palette, nullptr);
	for (const auto button : palette->inner()->buttons()) {
		const auto type = button->graphicsType();
		if (button == palette->inner()->excelButton()
			|| button == palette->inner()->identifyButton()
			|| type == Core::GraphicsType::Sticker) {
			continue;
		}
		QTest::mouseClick(button, Qt::LeftButton);
		QCoreApplication::processEvents();
		walk(QString("page_%1").arg(int(type)));
		closeLayers();
	}

	showImportData();
	walk("import_data");
	// The sheet row, "Preview File" with it, keeps to the preview's area
	// left of the column list.
	const auto dialog = topDialog<Dialog::SelectData>();
	ASSERT_NE(dialog, nullptr);
	const auto preview = dialog->previewFileButton();
	const auto panel = dialog->previewPanel();
	EXPECT_LE(
		preview->mapTo(dialog, QPoint(preview->width(), 0)).x(),
		panel->x() + st::selectData.previewWidth);
	closeLayers();
}

// The dialogs the menus, the tab bar and the home page's cards open.
TEST_P(TextFit, MenuAndCardDialogsShowWholeTexts) {
	const auto window = _main->window();
	const auto check = [&](object_ptr<Dialog::Content> body, const QString &screen) {
		Dialog::show(std::move(body), Dialog::LayerOption::ReplaceAll);
		walk(screen);
		closeLayers();
	};
	check(object_ptr<Dialog::AboutApp>(window), "about");
	check(object_ptr<Dialog::PrivacySettings>(window), "privacy");
	check(object_ptr<Dialog::Login>(window), "login");
	check(object_ptr<Dialog::SoftwareUpdate>(nullptr, nullptr), "update");
	check(object_ptr<Dialog::CreateCable>(window), "new_cable");
	check(
		object_ptr<Dialog::RenameLabel>(0, 1, 0, "Fit", window),
		"rename");
	check(object_ptr<Dialog::FirmwareUpdateDialog>(window), "firmware");
	check(
		object_ptr<Dialog::LabelLibrary>(Dialog::LabelLibrary::Option(), window),
		"label_library");
	check(
		object_ptr<Dialog::ShareDia>(
			"Fit",
			_dir.filePath("Fit.tavrio"),
			static_cast<MainWindow*>(window)),
		"share");
	auto cable = Dialog::SwitchLabel::Option();
	cable.cableEditor = true;
	cable.labelName = "stock";
	check(
		object_ptr<Dialog::SwitchLabel>(cable, nullptr, nullptr, window),
		"switch_label_cable");

	_main->loadTemplateFromFile(write("Fit.tavrio", kLabel), -1, {});
	ASSERT_EQ(_tabs->count(), 1);
	QCoreApplication::processEvents();
	check(object_ptr<Dialog::TemplateSaveAs>(window, 0, "Fit"), "save_as");
	check(
		object_ptr<Dialog::CreateLabel>(Core::Label(), window, true),
		"label_size");
	check(
		object_ptr<Dialog::PrintPreview>(
			_tabs->currentView()->labelScene(),
			static_cast<QWidget*>(nullptr)),
		"print");

	// The batch print's dialogs.
	check(object_ptr<Dialog::IdentifyImages>(window), "identify");
	check(
		object_ptr<Dialog::ExcelBindList>(
			window,
			std::make_shared<Data::DataExcelSelected>(),
			[](auto&&...) {},
			[] {}),
		"workbooks");
	check(
		object_ptr<Dialog::SelectColumns>(
			window,
			std::vector<QString>{ "Name", "Price", "Code" },
			0,
			std::vector<int>{ 0, 1, 2 },
			[](int, std::vector<int>) {}),
		"columns");
	const auto workbook = Tests::WriteWorkbook(
		_dir.filePath("content.xlsx"),
		{ { { "Name", "Price" }, { "Tea", "3.20" } } });
	ASSERT_NE(workbook, nullptr);
	check(
		object_ptr<Dialog::ShowExcelContent>(window, workbook, 0),
		"workbook_content");

	// The home page's delete question, with its check box.
	const auto &confirm = Graphics::HomePage::dialogs().confirm;
	ASSERT_TRUE(bool(confirm));
	confirm(
		tr::lng_homepae_login_message21(tr::now),
		tr::lng_homepae_login_message22(tr::now),
		tr::lng_homepae_login_message20(tr::now),
		[](bool) {},
		[] {});
	walk("confirm_delete");
	closeLayers();
}

INSTANTIATE_TEST_SUITE_P(
	Languages,
	TextFit,
	::testing::ValuesIn(kRows),
	[](const ::testing::TestParamInfo<Row> &info) {
		return std::string(info.param.code);
	});

} // namespace
} // namespace text_fit_test
