// Every language at the interface scale of this run (CTest starts the
// binary once per scale): the home page, the first-use guide, the editor
// with each element's property page and the dialogs a first session
// meets are walked, and each text drawn cut, elided without its whole
// text in reach or wider than its widget fails. Grabs of every screen go
// to TAVRIO_TEST_ARTIFACTS.
#include "Data/data_excel_selected.h"
#include "Data/data_login.h"
#include "Data/data_machine_type.h"
#include "Data/data_manager.h"
#include "Dialog/device_details.h"
#include "Dialog/device_details_panel.h"
#include "Dialog/label_list_task.h"
#include "Dialog/manage_cloud_template.h"
#include "Dialog/open_template.h"
#include "Dialog/open_template_list.h"
#include "Dialog/save_template.h"
#include "Dialog/save_template_views.h"
#include "Printer/usb_printer.h"
#include "Printer/do_printing.h"
#include "Printer/printer_models.h"
#include "base/json.h"
#include "support/account_sign_in.h"
#include "support/test_integration.h"
#include "support/fake_account.h"
#include "support/save_dialog.h"
#include "support/sim_printer.h"
#include "support/sim_session.h"
#include "support/sim_usb_bus.h"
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
#include "Dialog/label_library_filter.h"
#include "Dialog/label_list.h"
#include "Dialog/label_list_item.h"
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
#include "MainWindow/home/grid_view.h"
#include "MainWindow/home/navigation_right_view.h"
#include "MainWindow/home/top_right_view.h"
#include "MainWindow/home/template_item.h"
#include "Database/dao.h"
#include "Database/global.h"
#include "support/shared_database.h"
#include "Graphics/widgets/tab_widget.h"
#include "Graphics/widgets/view.h"
#include "LeftBar/left_bar.h"
#include "LeftBar/left_bar_button.h"
#include "MainWindow/main_widget.h"
#include "MainWindow/main_window.h"
#include "ToolBar/device_state.h"
#include "ToolBar/device_view.h"
#include "ToolBar/tool_bar.h"
#include "ToolBar/tool_bar_button.h"
#include "ToolBar/tool_bar_groups.h"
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
#include "ui/widgets/round_image_button.h"
#include "ui/widgets/search_line_edit.h"
#include "window/window_controller.h"
#include "styles/style_Dialog.h"
#include "ui/widgets/buttons.h"

#include <QtCore/QDir>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>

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
		// The process's printer session on the simulated bus, before the
		// window makes one: the printer details need a printer there.
		_bus = Tests::SessionBus();
		ASSERT_NE(_bus, nullptr) << "the session was made on another bus";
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

	// Walks the top dialog's layer alone, the window behind it left out.
	void walkLayer(const QString &screen) {
		QCoreApplication::processEvents();
		const auto layer = topLayer();
		ASSERT_NE(layer, nullptr) << screen.toStdString();
		Tests::SaveArtifact(
			_main->window()->grab().toImage(),
			QString("text_fit_%1_%2_%3").arg(
				RunScale()).arg(GetParam().code).arg(screen));
		const auto cuts = Tests::FindCutTexts(layer);
		EXPECT_TRUE(cuts.empty()) << screen.toStdString() << ":"
			<< Tests::Describe(cuts).toStdString();
	}

	void closeLayers() {
		Guide::leaveTutorial(nullptr);
		Dialog::hideDialog();
		ASSERT_TRUE(Tests::SpinUntil([&] { return topLayer() == nullptr; }));
	}

	std::shared_ptr<Tests::SimUsbBus> _bus;

	// Every command of the editor's tool bar lies whole in view: the
	// middle group's area clips it and cannot be scrolled.
	void expectToolBarWhole() {
		const auto bar = static_cast<ToolBar::ToolBar*>(
			_main->generalChrome()->panels().toolBar);
		ASSERT_NE(bar, nullptr);
		const auto middle = bar->middleBar();
		const auto frame = QRect(
			bar->middleFrame()->mapTo(bar, QPoint()),
			bar->middleFrame()->size());
		auto buttons = std::vector<std::pair<ToolBar::Button*, QRect>>();
		for (const auto button : bar->leftBar()->buttons()) {
			buttons.emplace_back(button, bar->rect());
		}
		for (const auto index : {
				ToolBar::Revocation,
				ToolBar::Restore,
				ToolBar::Align,
				ToolBar::Rotate,
				ToolBar::Mirror,
				ToolBar::Lock,
				ToolBar::UnLock }) {
			buttons.emplace_back(middle->button(index), frame);
		}
		for (const auto &[button, area] : buttons) {
			ASSERT_NE(button, nullptr);
			if (!button->isVisibleTo(bar)) {
				continue;
			}
			const auto place = QRect(
				button->mapTo(bar, QPoint()),
				button->size());
			EXPECT_TRUE(area.contains(place))
				<< button->text().toStdString() << " at "
				<< place.x() << ".." << place.right() << " out of "
				<< area.x() << ".." << area.right();
		}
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
	expectToolBarWhole();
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
	// The sheet row, "Preview File" with it, keeps to the tinted preview
	// area left of the column list, as wide as the dialog leaves it.
	const auto dialog = topDialog<Dialog::SelectData>();
	ASSERT_NE(dialog, nullptr);
	const auto preview = dialog->previewFileButton();
	const auto panel = dialog->previewPanel();
	EXPECT_LE(
		preview->mapTo(dialog, QPoint(preview->width(), 0)).x(),
		panel->x() + dialog->previewLeftAreaWidth());
	closeLayers();
}

// The home page's cards in the window of a 1366 x 768 screen, where the
// grid keeps three columns however narrow they get.
TEST_P(TextFit, HomeCardsOfASmallScreenShowWholeTexts) {
	const auto clear = [] {
		Tests::SharedDatabase().deleteObjects("recentlyUsed");
		Tests::SharedDatabase().deleteObjects("templateRecord");
	};
	clear();
	const auto folder = _dir.path() + "/Cards/";
	ASSERT_TRUE(QDir().mkpath(folder));
	// A name longer than any card shows is shortened whole, with the
	// whole name in reach.
	for (const auto &[name, stock] : {
			std::pair{ "Tea", "" },
			std::pair{ "Shelf", "Shelf labels 40x30" },
			std::pair{
				"Warehouse shelf labels for the cold store, second floor",
				"Shelf labels 40x30" } }) {
		auto row = Database::Dao::TemplateRecord();
		row.isAutoIncrement = true;
		row.cdt = row.udt = 1700000000;
		row.labelType = std::string(stock).empty() ? 0 : 2;
		row.width = 40;
		row.height = 30;
		row.labelSize = "40*30mm";
		row.templateName = name;
		row.json = write(QString(name).left(3) + ".tavrio", kLabel)
			.toStdString();
		row.labelName = stock;
		ASSERT_TRUE(Tests::SharedDatabase().insertObject("templateRecord", row));
		auto recent = Database::Dao::RecentlyUsed();
		recent.isAutoIncrement = true;
		recent.templateId = uint32(row.lastInsertedRowID);
		recent.templateName = name;
		recent.labelType = row.labelType;
		recent.udt = 1700000000;
		ASSERT_TRUE(Tests::SharedDatabase().insertObject("recentlyUsed", recent));
	}
	const auto window = _main->window();
	window->resize(1366, 768);
	auto &right = _main->homePage()->rightView();
	QCoreApplication::processEvents();
	// The search field ends before the account button, its placeholder
	// whole or in its tip; the new-label cards show their pictures whole,
	// or at their full width move them aside for a longer text.
	const auto top = right.topView();
	const auto search = top->searchField();
	const auto account = top->loginEntryShown()
		? static_cast<QWidget*>(top->loginView())
		: static_cast<QWidget*>(top->avatar());
	EXPECT_LT(
		search->mapTo(window, QPoint(search->width(), 0)).x(),
		account->mapTo(window, QPoint()).x())
		<< "the search field runs under the account button";
	EXPECT_TRUE(!search->placeholderElided()
		|| search->toolTip() == search->placeholder());
	const auto page = _main->homePage()->pageScroll()->viewport();
	const auto shown = QRect(page->mapTo(window, QPoint()), page->size());
	for (const auto card : right.navigationView()->items()) {
		const auto title = card->titleLabel()->text().toStdString();
		EXPECT_TRUE(shown.contains(
			QRect(card->mapTo(window, QPoint()), card->size())))
			<< title << " runs out of the page";
		EXPECT_TRUE(card->rect().contains(card->pictureArea())
			|| card->width() >= style::ConvertScale(306))
			<< title << " cuts its picture at " << card->width();
	}
	using RightView = Graphics::HomePage::RightView;
	for (const auto kind : { RightView::kRecent, RightView::kMine }) {
		right.setViewType(kind, true);
		QCoreApplication::processEvents();
		const auto grid = right.gridView();
		ASSERT_EQ(grid->cardCount(), 3);
		const auto screen = QString("home_cards_1366_%1").arg(kind);
		Tests::SaveArtifact(
			window->grab().toImage(),
			QString("text_fit_%1_%2_%3").arg(
				RunScale()).arg(GetParam().code).arg(screen));
		const auto cuts = Tests::FindCutTexts(grid);
		EXPECT_TRUE(cuts.empty()) << screen.toStdString() << ":"
			<< Tests::Describe(cuts).toStdString();
		// The name and the stock line lie below the picture, in the card.
		for (const auto card : grid->items()) {
			const auto picture = card->previewArea()->geometry();
			for (const auto label : { card->nameLabel(), card->sizeLabel() }) {
				EXPECT_GE(label->y(), picture.y() + picture.height())
					<< label->text().toStdString() << " over the picture";
				EXPECT_LE(label->y() + label->height(), card->height())
					<< label->text().toStdString() << " below the card";
			}
		}
	}
	clear();
}

// The geometry row over the canvas, an element selected, in the windows
// of a 1920 x 1080 and of a 1366 x 768 screen: each name and unit lies
// whole inside the row, the property panel beside it covering none.
TEST_P(TextFit, GeometryRowOfEachScreenShowsWholeTexts) {
	_main->loadTemplateFromFile(write("Fit.tavrio", kLabel), -1, {});
	ASSERT_EQ(_tabs->count(), 1);
	const auto palette = static_cast<LeftBar::LeftBar*>(
		_main->generalChrome()->panels().leftBar);
	ASSERT_NE(palette, nullptr);
	const auto window = _main->window();
	const auto size = window->size();
	for (const auto screen : { QSize(1920, 1080), QSize(1366, 768) }) {
		const auto name = QString("geometry_%1").arg(screen.width());
		window->resize(
			std::min(size.width(), screen.width()),
			std::min(size.height(), screen.height() - 40));
		const auto add = palette->inner()->buttons().front();
		QTest::mouseClick(add, Qt::LeftButton);
		QCoreApplication::processEvents();
		walk(name);
	}
	window->resize(size);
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
	// The update's end states: downloaded, and failed with its answers.
	for (const auto failed : { false, true }) {
		auto update = object_ptr<Dialog::SoftwareUpdate>(nullptr, nullptr);
		const auto raw = update.data();
		Dialog::show(std::move(update), Dialog::LayerOption::ReplaceAll);
		raw->setProgress(3 << 20, 7 << 20);
		if (failed) {
			raw->showFailed();
		} else {
			raw->showComplete();
		}
		walk(failed ? "update_failed" : "update_done");
		closeLayers();
	}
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
	// The label-mismatch notice with its check box for every tab.
	auto general = Dialog::SwitchLabel::Option();
	general.title = tr::lng_label_switch_info(tr::now).arg("Shelf 40x30");
	general.labelName = "Shelf 40x30";
	general.showApplyAll = true;
	check(
		object_ptr<Dialog::SwitchLabel>(general, nullptr, nullptr, window),
		"switch_label");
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
	// A 1366 x 768 screen's window is lower than the dialog at 200 %:
	// the dialog's own texts and buttons stay whole in what it is given.
	const auto size = window->size();
	window->resize(1366, 768);
	Dialog::show(
		object_ptr<Dialog::CreateLabel>(Core::Label(), window, true),
		Dialog::LayerOption::ReplaceAll);
	walkLayer("label_size_1366");
	closeLayers();
	// The sign-in dialog there is wider and higher than the window at
	// 200 %: both panels, the agreement and the sign-in button stay in it.
	Dialog::show(
		object_ptr<Dialog::Login>(window),
		Dialog::LayerOption::ReplaceAll);
	walkLayer("login_1366");
	if (const auto login = topDialog<Dialog::Login>()) {
		for (const auto part : {
				login->qrPanel(),
				login->codePanel(),
				static_cast<QWidget*>(login->loginButton()) }) {
			EXPECT_TRUE(login->rect().contains(
				QRect(part->mapTo(login, QPoint()), part->size())))
				<< part->metaObject()->className() << " "
				<< part->objectName().toStdString();
		}
	}
	closeLayers();
	// The new-label chooser there, with the help card and the placeholder,
	// then with the last used stock on its large tile, whose name and
	// size stay in the chooser.
	auto custom = Core::Label();
	custom.isCustom = true;
	custom.labelId = "0";
	custom.labelName = tr::lng_new_label_custom(tr::now);
	custom.width = 50.f;
	custom.height = 20.f;
	custom.labelType = 2;
	Global::insertOrReplaceLabel(custom);
	for (const auto &last : { QString(), custom.labelId }) {
		_application.settings().currentLabelId = last;
		Dialog::show(
			object_ptr<Dialog::LabelList>(Ui::HostMainWindow()),
			Dialog::LayerOption::ReplaceAll);
		const auto screen = last.isEmpty()
			? QString("new_label_1366")
			: QString("new_label_recent_1366");
		walkLayer(screen);
		// The tile, the placeholder's picture too, lies whole under its
		// caption, the help card above it.
		const auto chooser = topDialog<Dialog::LabelList>();
		ASSERT_NE(chooser, nullptr);
		const auto tile = last.isEmpty()
			? static_cast<QWidget*>(chooser->placeholderTile())
			: chooser->largeTile();
		const auto caption = chooser->sectionCaption().geometry();
		EXPECT_TRUE(tile->isVisible()) << screen.toStdString();
		EXPECT_GT(tile->y(), caption.bottom()) << screen.toStdString();
		EXPECT_LE(tile->geometry().bottom(), chooser->height())
			<< screen.toStdString();
		if (chooser->helpWidget()->isVisible()) {
			EXPECT_LE(chooser->helpWidget()->geometry().bottom(), caption.y())
				<< screen.toStdString();
		}
		closeLayers();
	}
	_application.settings().currentLabelId = QString();
	// The library it opens: the close button stays free of the search and
	// the filter, and the list inside the library scrolls to what it
	// cannot show.
	auto option = Dialog::LabelLibrary::Option();
	option.backShown = true;
	Dialog::show(
		object_ptr<Dialog::LabelLibrary>(option, Ui::HostMainWindow()),
		Dialog::LayerOption::ReplaceAll);
	const auto library = topDialog<Dialog::LabelLibrary>();
	ASSERT_NE(library, nullptr);
	// With no stock list from the server it shows its empty state, whose
	// text is wider than its picture in some languages.
	EXPECT_TRUE(Tests::SpinUntil([&] {
		return library->noDataText()->isVisible();
	}));
	walkLayer("label_library_1366");
	EXPECT_LT(
		library->filterHead()->geometry().right(),
		library->closeButton()->x());
	EXPECT_LT(
		library->searchField()->geometry().right(),
		library->filterHead()->x());
	EXPECT_TRUE(!library->searchField()->placeholderElided()
		|| (library->searchField()->toolTip()
			== library->searchField()->placeholder()));
	EXPECT_TRUE(library->rect().contains(library->scroll()->geometry()));
	closeLayers();
	window->resize(size);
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

// Signed out, the cloud place asks for a sign-in on its OK button, whose
// text is longer than OK in several languages; in a 1366 x 768 window
// too, each place chosen.
TEST_P(TextFit, SaveDialogSignedOutShowsWholeTexts) {
	ASSERT_TRUE(Data::Login::getInstance()->token().isEmpty());
	const auto view = open(kLabel);
	ASSERT_NE(view, nullptr);
	const auto window = _main->window();
	const auto size = window->size();
	for (const auto small : { false, true }) {
		if (small) {
			window->resize(1366, 768);
		}
		const auto suffix = QString(small ? "_1366" : "");
		EXPECT_FALSE(view->save(true, -1, false));
		const auto save = Tests::TopSaveDialog();
		ASSERT_NE(save, nullptr);
		QTest::mouseClick(save->cloudView(), Qt::LeftButton);
		ASSERT_TRUE(save->loginWarning()->isVisible());
		ASSERT_EQ(
			save->okButton()->text(),
			tr::lng_savetemplate_login_now(tr::now));
		walkLayer("save_cloud_signed_out" + suffix);
		QTest::mouseClick(save->localView(), Qt::LeftButton);
		walkLayer("save_local_signed_out" + suffix);
		closeLayers();
	}
	window->resize(size);
}

// The cloud's rows: two long names that differ only at their ends.
[[nodiscard]] json11::Json CloudRows() {
	auto rows = json11::Json::array();
	const auto names = std::vector<std::string>{
		"Shelf labels for the spring offer, aisle 1",
		"Shelf labels for the spring offer, aisle 2",
		"Tea",
	};
	auto id = 300;
	for (const auto &name : names) {
		rows.push_back(json11::Json::object{
			{ "templateId", ++id },
			{ "templateName", name },
			{ "imageUrl", "" },
			{ "createTime", "2026-03-01 10:00:00" },
			{ "labelWidth", "40" },
			{ "labelHeight", "30" },
			{ "customLabelName", "" },
			{ "labelList", json11::Json::array{ json11::Json::object{
				{ "labelName", "Shelf 40x30" },
				{ "labelType", 2 },
				{ "width", "40" },
				{ "height", "30" },
			} } },
		});
	}
	return rows;
}

// Signed in through the account script, with a printer on the simulated
// bus that reports its label and has the device settings.
class SignedInFit : public TextFit {
protected:
	static constexpr auto kCloudList = "/savedTemplate/listTemplate";
	// Past the quota warning and the manager's offer.
	static constexpr auto kHeld = 47;

	void SetUp() override {
		ASSERT_TRUE(Tests::InstallSimProducts({ { 1 } }, {
			{ "checkLabel", { "PLH01" } },
			{ "deviceSettings", { "PLH01" } },
		}));
		const auto reply = QByteArray::fromStdString(json11::Json(
			json11::Json::object{
				{ "code", 200 },
				{ "msg", "ok" },
				{ "data", json11::Json::object{
					{ "total", kHeld },
					{ "rows", CloudRows() },
				} },
			}).dump());
		_server.route(kCloudList, Tests::FakeResponse::Ok(reply));
		TextFit::SetUp();
		_userFolder = _dir.path() + "/User/";
		QDir().mkpath(_userFolder);
		_application.settings().userFolder = _userFolder;
		const auto session = Data::Login::getInstance();
		ASSERT_TRUE(Tests::SignInByCode(*session, _account));
		const auto task = Dialog::LabelListTask::getInstance();
		{
			const auto lock = std::lock_guard(task->listTextMutex);
			task->cloudTemplateText = QString::fromUtf8(reply);
		}
		session->setCloudTemplateTotal(kHeld);
	}
	void TearDown() override {
		TextFit::TearDown();
		for (const auto dialog
			: _main->window()->findChildren<Dialog::DeviceDetails*>()) {
			delete dialog;
		}
		if (_bus) {
			Tests::DisconnectSimPrinters(
				*Ui::Platform::UsbPrinter::getInstance(),
				*_bus);
		}
		Ui::Platform::InstallProductTable(nullptr);
		Data::Manager::SetInstanceForTests(nullptr);
		const auto session = Data::Login::getInstance();
		session->setToken(QString());
		session->setUserInfo({});
		session->setCloudTemplateTotal(0);
		const auto task = Dialog::LabelListTask::getInstance();
		const auto lock = std::lock_guard(task->listTextMutex);
		task->cloudTemplateText = QString();
	}

	// Walks a window of its own, as the main window's walk does.
	void walkWindow(QWidget *window, const QString &screen) {
		QCoreApplication::processEvents();
		Tests::SaveArtifact(
			window->grab().toImage(),
			QString("text_fit_%1_%2_%3").arg(
				RunScale()).arg(GetParam().code).arg(screen));
		const auto cuts = Tests::FindCutTexts(window);
		EXPECT_TRUE(cuts.empty()) << screen.toStdString() << ":"
			<< Tests::Describe(cuts).toStdString();
	}

	Tests::FakeAccount _account = Tests::FakeAccount(_server);
	QString _userFolder;

};

TEST_P(SignedInFit, PrinterAndCloudDialogsShowWholeTexts) {
	const auto window = _main->window();

	// The printer list while no printer is known: its empty row's title and
	// hint take the lines their language needs.
	{
		const auto list = new ToolBar::DeviceView(false, window);
		list->setWindowFlags(list->windowFlags() | Qt::FramelessWindowHint);
		list->refresh(0);
		list->show();
		ASSERT_TRUE(QTest::qWaitForWindowExposed(list));
		ASSERT_NE(list->emptyRow(), nullptr);
		walkWindow(list, "device_list_empty");
		delete list;
	}

	// The printer details, with the label stock running low and an offer
	// of new firmware.
	auto config = Tests::SimPrinterConfig();
	config.labelId = "L-40x30";
	config.remaining = 3;
	config.total = 200;
	config.statusBits = 1u << 15;
	const auto printer = std::make_shared<Tests::SimPrinter>(config);
	auto &session = *Ui::Platform::UsbPrinter::getInstance();
	ASSERT_TRUE(Tests::ConnectSimPrinter(session, *_bus, printer, 1, "PLH01-FIT"));
	// The worker's first poll stored the status.
	ASSERT_TRUE(Tests::SpinUntil([&] {
		return printer->requestsAnswered() > 3;
	}));
	Data::Manager::SetInstanceForTests(
		std::make_shared<Data::Manager>(Tests::TempRoot()));
	Data::Manager::instance()->machineType().setMachineTypes({
		{ 42, "Label maker", "PLH", 0, QString() },
	});
	_server.route("/version/firmware", Tests::FakeResponse::Reply(
		json11::Json::object{
			{ "firmwareVersionNum", "2.0.1" },
			{ "resourceUrl", _server.url("/files/fw.bin").toStdString() },
			{ "machineType", 42 },
		}));
	session.worker()->getUpdateInfo();
	ASSERT_TRUE(Tests::SpinUntil([&] {
		return session.worker()->connectedPrinter().hasUpdate != 0;
	}));
	const auto details = new Dialog::DeviceDetails(true, window);
	details->show();
	ASSERT_TRUE(QTest::qWaitForWindowExposed(details));
	walkWindow(details, "device_details");
	delete details;

	// Open Template on each of its lists.
	Dialog::show(
		object_ptr<Dialog::OpenTemplate>(window->font(), window),
		Dialog::LayerOption::ReplaceAll);
	const auto picker = topDialog<Dialog::OpenTemplate>();
	ASSERT_NE(picker, nullptr);
	walk("open_local");
	QTest::mouseClick(picker->cloudButton(), Qt::LeftButton);
	ASSERT_TRUE(Tests::SpinUntil([&] {
		return picker->dataWidget()->cards().size() == 3;
	}));
	walk("open_cloud");
	closeLayers();

	Dialog::show(
		object_ptr<Dialog::ManageCloudTemplate>(nullptr, window),
		Dialog::LayerOption::ReplaceAll);
	const auto manager = topDialog<Dialog::ManageCloudTemplate>();
	ASSERT_NE(manager, nullptr);
	ASSERT_TRUE(Tests::SpinUntil([&] { return manager->items().size() == 3; }));
	walk("manage_cloud");
	closeLayers();

	const auto view = open(kLabel);
	ASSERT_NE(view, nullptr);
	EXPECT_FALSE(view->save(true, -1, false));
	const auto save = Tests::TopSaveDialog();
	ASSERT_NE(save, nullptr);
	walk("save_local");
	QTest::mouseClick(save->cloudView(), Qt::LeftButton);
	walk("save_cloud");
	closeLayers();

	// At 200 % a 1366 x 768 window is lower than the save dialog: its
	// rows stay apart and OK and Cancel below the tiles, in what it gets.
	const auto size = window->size();
	window->resize(1366, 768);
	EXPECT_FALSE(view->save(true, -1, false));
	const auto small = Tests::TopSaveDialog();
	ASSERT_NE(small, nullptr);
	const auto buttonsBelowTiles = [&](const QString &screen) {
		QCoreApplication::processEvents();
		auto lowest = small->cloudView()->geometry().bottom();
		if (small->usageView()->isVisible()) {
			lowest = small->usageView()->geometry().bottom();
		}
		if (small->loginWarning()->isVisible()) {
			lowest = small->loginWarning()->geometry().bottom();
		}
		for (const auto button : { small->cancelButton(), small->okButton() }) {
			EXPECT_GT(button->y(), lowest) << screen.toStdString();
			EXPECT_LE(button->geometry().bottom(), small->height())
				<< screen.toStdString();
		}
	};
	walkLayer("save_local_1366");
	buttonsBelowTiles("save_local_1366");
	QTest::mouseClick(small->cloudView(), Qt::LeftButton);
	walkLayer("save_cloud_1366");
	buttonsBelowTiles("save_cloud_1366");
	closeLayers();
	window->resize(size);
}

// The walk itself: texts side by side pass, two texts drawn over each
// other fail.
TEST(TextFitCheck, FindsTextsDrawnOverEachOther) {
	auto root = QWidget();
	root.resize(400, 140);
	const auto name = new QLabel("Etichetta personalizzata", &root);
	name->adjustSize();
	name->move(10, 10);
	const auto title = new QLabel("Direction", &root);
	title->adjustSize();
	title->move(name->x() + name->width() + 8, 10);
	root.show();
	EXPECT_TRUE(Tests::FindCutTexts(&root).empty())
		<< Tests::Describe(Tests::FindCutTexts(&root)).toStdString();

	title->move(name->x() + name->width() / 2, 10);
	auto cuts = Tests::FindCutTexts(&root);
	ASSERT_EQ(cuts.size(), 1u) << Tests::Describe(cuts).toStdString();
	EXPECT_EQ(cuts[0].why, "overlap");

	// Where a scroll area's viewport hides one of them, nothing is drawn
	// over it.
	const auto scroll = new QScrollArea(&root);
	scroll->setGeometry(0, 50, 400, 20);
	const auto content = new QWidget();
	content->resize(400, 60);
	const auto hidden = new QLabel("Video Tutorials", content);
	hidden->adjustSize();
	hidden->move(10, 30);
	scroll->setWidget(content);
	scroll->show();
	const auto card = new QLabel("Download App", &root);
	card->adjustSize();
	card->move(10, 80);
	card->show();
	title->move(name->x() + name->width() + 8, 10);
	EXPECT_TRUE(Tests::FindCutTexts(&root).empty())
		<< Tests::Describe(Tests::FindCutTexts(&root)).toStdString();
}

// A scroll area's bar runs up its whole edge: a text of a child placed
// there lies under it.
TEST(TextFitCheck, FindsTextsUnderAScrollBar) {
	auto root = QWidget();
	root.resize(300, 200);
	const auto area = new QScrollArea(&root);
	area->setGeometry(0, 0, 300, 200);
	area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
	const auto unit = new QLabel("mm", area);
	unit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
	unit->adjustSize();
	root.show();
	ASSERT_TRUE(QTest::qWaitForWindowExposed(&root));
	const auto bar = area->verticalScrollBar();
	unit->move(bar->mapTo(area, QPoint()).x() - unit->width() - 4, 2);
	unit->raise();
	EXPECT_TRUE(Tests::FindCutTexts(&root).empty())
		<< Tests::Describe(Tests::FindCutTexts(&root)).toStdString();

	unit->move(unit->x() + 12, 2);
	const auto cuts = Tests::FindCutTexts(&root);

	ASSERT_EQ(cuts.size(), 1u) << Tests::Describe(cuts).toStdString();
	EXPECT_EQ(cuts[0].why, "covered");
	EXPECT_EQ(cuts[0].text, "mm");
}

// A button under a field laid out beside it is covered, one drawn over
// the field is not; a text wholly below what clips it is cut.
TEST(TextFitCheck, FindsCoveredButtonsAndTextsOutOfSight) {
	auto root = QWidget();
	root.resize(300, 100);
	const auto close = new QPushButton("Close", &root);
	close->adjustSize();
	close->move(root.width() - close->width() - 10, 10);
	const auto search = new QLineEdit(&root);
	search->setGeometry(10, 10, close->x() - 20, 30);
	root.show();
	EXPECT_TRUE(Tests::FindCutTexts(&root).empty())
		<< Tests::Describe(Tests::FindCutTexts(&root)).toStdString();

	search->setFixedWidth(close->x() + close->width() / 2);
	auto cuts = Tests::FindCutTexts(&root);
	ASSERT_EQ(cuts.size(), 1u) << Tests::Describe(cuts).toStdString();
	EXPECT_EQ(cuts[0].why, "covered");
	EXPECT_EQ(cuts[0].text, "Close");
	close->raise();
	EXPECT_TRUE(Tests::FindCutTexts(&root).empty())
		<< Tests::Describe(Tests::FindCutTexts(&root)).toStdString();

	search->setFixedWidth(close->x() - 20);
	const auto size = new QLabel("50mm*20mm", &root);
	size->adjustSize();
	size->move(10, 120);
	size->show();
	cuts = Tests::FindCutTexts(&root);
	ASSERT_EQ(cuts.size(), 1u) << Tests::Describe(cuts).toStdString();
	EXPECT_EQ(cuts[0].why, "outside");
	EXPECT_EQ(cuts[0].text, "50mm*20mm");
}

INSTANTIATE_TEST_SUITE_P(
	Languages,
	SignedInFit,
	::testing::ValuesIn(kRows),
	[](const ::testing::TestParamInfo<Row> &info) {
		return std::string(info.param.code);
	});

INSTANTIATE_TEST_SUITE_P(
	Languages,
	TextFit,
	::testing::ValuesIn(kRows),
	[](const ::testing::TestParamInfo<Row> &info) {
		return std::string(info.param.code);
	});

} // namespace
} // namespace text_fit_test
