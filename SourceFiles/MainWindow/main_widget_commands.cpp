/*
 * Turns menu command numbers into calls on the main widget. MethodFor() looks a number up in one
 * static table, filled on the first lookup, and hands back a member pointer. Most editing members
 * pass a tool bar index through sendToScene() to the scene of the current tab, while others change
 * the zoom, show a dialog or open a page kept in the settings. What they act on is looked up on
 * each call, so a command follows tab switches and does nothing when there is no view or no
 * settings to work with.
 */
#include "MainWindow/main_widget.h"

#include "Database/global.h"
#include "Data/data_login.h"
#include "Dialog/about_app.h"
#include "Dialog/login.h"
#include "Dialog/open_template.h"
#include "Dialog/privacy_settings.h"
#include "Dialog/label_list.h"
#include "Dialog/layer_stack_widget.h"
#include "Dialog/template_save_as.h"
#include "Dialog/tip_box.h"
#include "Graphics/widgets/Scene/scene.h"
#include "Graphics/widgets/tab_widget.h"
#include "Graphics/widgets/view.h"
#include "MainWindow/label_check.h"
#include "RightBar/sticker_control.h"
#include "Storage/file_download.h"
#include "Workspace/canvas_factory.h"
#include "base/debug_log.h"
#include "core/core_settings.h"
#include "lang/lang_keys.h"

#include <QtCore/QUrl>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>

#include <algorithm>

// Menu commands: the table from command numbers to members, and the
// members that have nothing of their own to do yet.

std::map<Ui::Platform::MenuActionType, MainWidget::Method> MainWidget::_methods;

// The numbers have to agree with the values of MenuActionType, because the cast below accepts any
// int and the compiler can't catch a mismatch. Rows may stand in any order. Two numbers may share
// a member, as 56 and 62 both lead to about(), and a number without a row, such as 55, simply has
// no command.
void MainWidget::FillMethods() {
	using Type = Ui::Platform::MenuActionType;
	// An entry once made is never replaced: a second widget keeps the
	// first one's table.
	const auto rows = std::initializer_list<std::pair<int, Method>>{
		{ 1, &MainWidget::newFile },
		{ 2, &MainWidget::openFile },
		{ 3, &MainWidget::save },
		{ 4, &MainWidget::saveAs },
		{ 6, &MainWidget::saveAsLocal },
		{ 5, &MainWidget::saveAsCloud },
		{ 7, &MainWidget::print },
		{ 8, &MainWidget::quit },
		{ 9, &MainWidget::backout },
		{ 10, &MainWidget::recover },
		{ 11, &MainWidget::copy },
		{ 12, &MainWidget::paste },
		{ 13, &MainWidget::cut },
		{ 14, &MainWidget::remove },
		{ 15, &MainWidget::selectAll },
		{ 16, &MainWidget::reset },
		{ 17, &MainWidget::checkForUpdate },
		{ 56, &MainWidget::about },
		{ 18, &MainWidget::rule },
		{ 19, &MainWidget::subline },
		{ 20, &MainWidget::lockLabel },
		{ 21, &MainWidget::inch },
		{ 22, &MainWidget::millimeter },
		{ 23, &MainWidget::setEnglish },
		{ 24, &MainWidget::setZhCn },
		{ 25, &MainWidget::setItalian },
		{ 26, &MainWidget::setFrench },
		{ 27, &MainWidget::setGerman },
		{ 28, &MainWidget::setSpanish },
		{ 29, &MainWidget::setJapanese },
		{ 30, &MainWidget::setPortugal },
		{ 31, &MainWidget::setKorean },
		{ 34, &MainWidget::setApiEnvironmentAuto },
		{ 35, &MainWidget::setApiEnvironmentProduction },
		{ 36, &MainWidget::setApiEnvironmentTesting },
		{ 37, &MainWidget::setApiEnvironmentPreRelease },
		{ 38, &MainWidget::setApiEnvironmentDevelopment },
		{ 39, &MainWidget::raiseOneStep },
		{ 40, &MainWidget::lowerOneStep },
		{ 41, &MainWidget::top },
		{ 42, &MainWidget::bottom },
		{ 43, &MainWidget::left },
		{ 44, &MainWidget::horCenter },
		{ 45, &MainWidget::right },
		{ 46, &MainWidget::alignTop },
		{ 47, &MainWidget::verCenter },
		{ 48, &MainWidget::alignBottom },
		{ 49, &MainWidget::lock },
		{ 50, &MainWidget::zoomIn },
		{ 51, &MainWidget::zoomOut },
		{ 52, &MainWidget::actualSize },
		{ 53, &MainWidget::autoView },
		{ 54, &MainWidget::userTrain },
		{ 62, &MainWidget::about },
		{ 57, &MainWidget::purchase },
		{ 58, &MainWidget::driverDownload },
		{ 59, &MainWidget::operationGuide },
		{ 61, &MainWidget::privacySettings },
		{ 60, &MainWidget::copyEmail },
		{ 32, &MainWidget::unitOfLengthMM },
		{ 33, &MainWidget::unitOfLengthInch },
	};
	for (const auto &[value, method] : rows) {
		// A number listed twice would keep the method of its earlier row, without any error.
		_methods.emplace(Type(value), method);
	}
}

// Null means the number has no row, so the result has to be tested before it is called through.
// The empty table is the sign that it was never filled, which is why no separate flag is kept.
MainWidget::Method MainWidget::MethodFor(Ui::Platform::MenuActionType type) {
	if (_methods.empty()) {
		FillMethods();
	}
	const auto i = _methods.find(type);
	return (i != _methods.end()) ? i->second : nullptr;
}

// Null covers both a tab widget that doesn't exist and one without a current view, so callers need
// a single test.
Graphics::View *MainWidget::currentView() const {
	return _tabWidget ? _tabWidget->currentView() : nullptr;
}

// Without a current view the command is dropped silently, which lets the members below call this
// without a check of their own.
void MainWidget::sendToScene(ToolBar::Index index) {
	if (const auto view = currentView()) {
		view->labelScene()->onToolBarClicked(index);
	}
}

// The editor kind alone is not enough: it can still be Cable while the home page covers the
// editor, and New should then offer the label list.
bool MainWidget::cableEditorShown() const {
	return !_homePageShown && (_editorKind == Workspace::EditorKind::Cable);
}

void MainWidget::quit() {
	requestQuitApp();
}

void MainWidget::newFile() {
	// openCableEditor() checks the tab limit itself. Testing it here as well would only do the
	// work twice.
	if (cableEditorShown()) {
		openCableEditor();
	} else if (!tabLimitReached()) {
		Dialog::show(
			object_ptr<Dialog::LabelList>(window()),
			Dialog::LayerOption::ReplaceAll);
	}
}

void MainWidget::openFile() {
	// Checked before the dialog, so nobody picks a template that then can't be opened. The check
	// also tells the user why.
	if (tabLimitReached()) {
		return;
	}
	auto font = QFont();
	font.setFamily("PingFang SC");
	Dialog::show(
		object_ptr<Dialog::OpenTemplate>(font, window()),
		Dialog::LayerOption::ReplaceAll);
}

void MainWidget::save() {
	saveCurrent(false);
}

void MainWidget::saveAs() {
	saveCurrent(true);
}

void MainWidget::saveAsCloud() {
	showSaveAs(int(Graphics::StorageKind::Cloud));
}

void MainWidget::saveAsLocal() {
	showSaveAs(int(Graphics::StorageKind::Local));
}

// The mode is a StorageKind passed as an int, and the dialog receives it unchanged. In the cable
// editor the view is taken as null, so the command ends without a dialog.
void MainWidget::showSaveAs(int mode) {
	const auto view = cableEditorShown() ? nullptr : _tabWidget->currentView();
	if (!view) {
		return;
	}
	// Only the cloud kind needs a login. An empty token leads to the login dialog and ends this
	// command; the save is not resumed afterwards, so it has to be chosen again.
	if (mode == int(Graphics::StorageKind::Cloud)
		&& Data::Login::getInstance()->token().isEmpty()) {
		Dialog::show(
			object_ptr<Dialog::Login>(window()),
			Dialog::LayerOption::ReplaceAll);
		return;
	}
	// The name offered comes from the scene's current label, so it reflects edits made since the
	// tab was opened.
	const auto label = view->labelScene()->currentLabel();
	Dialog::show(
		object_ptr<Dialog::TemplateSaveAs>(
			window(),
			mode,
			label.templateName),
		Dialog::LayerOption::Push);
}

void MainWidget::print() {
	_labelCheck->print();
}

void MainWidget::backout() {
}

void MainWidget::copy() {
	sendToScene(ToolBar::Copy);
}

void MainWidget::paste() {
	sendToScene(ToolBar::Paste);
}

void MainWidget::cut() {
	sendToScene(ToolBar::Cut);
}

void MainWidget::remove() {
	sendToScene(ToolBar::Remove);
}

// Calls the scene directly, as the selection has no tool bar index here.
void MainWidget::selectAll() {
	if (const auto view = currentView()) {
		view->labelScene()->selectAll();
	}
}

void MainWidget::reset() {
}

void MainWidget::checkForUpdate() {
	RightBar::Sticker::Control::instance().checkVersion(true);
}

void MainWidget::rule() {
}

void MainWidget::subline() {
}

void MainWidget::lockLabel() {
	sendToScene(ToolBar::Lock);
}

void MainWidget::inch() {
}

void MainWidget::millimeter() {
}

void MainWidget::raiseOneStep() {
	sendToScene(ToolBar::Raise);
}

void MainWidget::lowerOneStep() {
	sendToScene(ToolBar::Lower);
}

void MainWidget::top() {
	sendToScene(ToolBar::Top);
}

void MainWidget::bottom() {
	sendToScene(ToolBar::Bottom);
}

void MainWidget::left() {
	sendToScene(ToolBar::MoveLeft);
}

void MainWidget::horCenter() {
	sendToScene(ToolBar::MoveHorCenter);
}

void MainWidget::right() {
	sendToScene(ToolBar::MoveRight);
}

void MainWidget::alignTop() {
	sendToScene(ToolBar::MoveTop);
}

void MainWidget::verCenter() {
	sendToScene(ToolBar::MoveVerCenter);
}

void MainWidget::alignBottom() {
	sendToScene(ToolBar::MoveBottom);
}

void MainWidget::lock() {
	// Nothing reads the flag yet.
	if (Global::hasSettings()) {
		// Has to be a reference: with a copy the toggled value would never reach the settings.
		auto &locked = Global::settings().locked;
		locked = !locked.current();
	}
}

void MainWidget::zoomIn() {
	if (const auto view = currentView()) {
		// Clamping comes before the step, so the result stays within 10 to 500: 100 gives 110, 495
		// is lowered to 490 and gives 500, and a negative zoom gives 10.
		view->setZoomValue(std::min(std::max(view->zoom(), 0), 490) + 10);
	}
}

void MainWidget::zoomOut() {
	if (const auto view = currentView()) {
		// The lower bound is applied before the step and the upper one after it: 100 gives 90, 15
		// is raised to 20 and gives 10, and 600 gives 590, which is cut to 500.
		view->setZoomValue(std::min(std::max(view->zoom(), 20) - 10, 500));
	}
}

void MainWidget::actualSize() {
	if (const auto view = currentView()) {
		view->setZoomValue(100);
	}
}

void MainWidget::autoView() {
	actualSize();
}

void MainWidget::userTrain() {
}

void MainWidget::about() {
	Dialog::show(
		object_ptr<Dialog::AboutApp>(window()),
		Dialog::LayerOption::Push);
}

void MainWidget::openWebPage(const QString &address) {
	// Opened without checking the result: the browser reports its own.
	Storage::OpenWebAddress(QUrl(address));
}

// The address is read at the moment of the click, here and in the two members below, so a changed
// setting takes effect without rebuilding the menu.
void MainWidget::purchase() {
	if (Global::hasSettings()) {
		openWebPage(Global::settings().labelShopWebsite.current());
	}
}

void MainWidget::driverDownload() {
	if (Global::hasSettings()) {
		openWebPage(Global::settings().supportWebsite.current());
	}
}

void MainWidget::operationGuide() {
	if (Global::hasSettings()) {
		openWebPage(Global::settings().helpWebsite.current());
	}
}

void MainWidget::copyEmail() {
	if (!Global::hasSettings()) {
		return;
	}
	// Read once, so the box shows exactly the text that went to the clipboard.
	const auto address = Global::settings().supportEmail.current();
	QGuiApplication::clipboard()->setText(address);
	auto option = Dialog::TipBox::Option();
	option.kind = 0;
	option.title = tr::lng_copied(tr::now);
	option.text = address;
	option.okText = tr::lng_sure(tr::now);
	Dialog::showTipBox(
		std::make_unique<Dialog::TipBox>(
			option,
			window(),
			nullptr,
			nullptr,
			nullptr),
		Dialog::LayerOption::Push);
}

void MainWidget::privacySettings() {
	Dialog::show(
		object_ptr<Dialog::PrivacySettings>(window()),
		Dialog::LayerOption::Push);
}
