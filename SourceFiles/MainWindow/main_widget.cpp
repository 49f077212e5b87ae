#include "MainWindow/main_widget.h"

#include "Database/global.h"
#include "Dialog/loading.h"
#include "Editors/General/general_canvas_factory.h"
#include "Graphics/widgets/Scene/scene.h"
#include "Graphics/widgets/Template/template.h"
#include "Graphics/widgets/crash_record.h"
#include "Graphics/widgets/tab_widget.h"
#include "Graphics/widgets/view.h"
#include "Graphics/widgets/zoom_view.h"
#include "Storage/storage.h"
#include "TabBar/tab_bar.h"
#include "Workspace/canvas_factory.h"
#include "base/debug_log.h"
#include "crl/crl_wait.h"
#include "core/application.h"
#include "core/core_settings.h"
#include "lang/lang_keys.h"
#include "ui/platform/menu_streams.h"
#include "ui/widgets/toast.h"
#include "styles/palette.h"
#include "styles/style_basic.h"

#include "rpl/with_next.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTimer>
#include <QtGui/QPaintEvent>
#include <QtGui/QPainter>

#include <map>

namespace {

const auto kPlaceholderText = QString("Tavrio Label Design");
constexpr auto kMaxTabs = 10;

// How long an opened document waits behind the loading layer for its
// label stock; a server that trickles bytes would keep it there forever.
constexpr auto kStockLookupLimit = crl::time(15000);

// The home page until it is built: the product name on an empty page.
class HomePage final : public Ui::RpWidget {
public:
	using RpWidget::RpWidget;

protected:
	void paintEvent(QPaintEvent *e) override {
		auto p = QPainter(this);
		p.fillRect(e->rect(), st::windowBg->brush);
		p.setFont(st::boxTextFont->font);
		p.setPen(st::windowSubTextFg->pen);
		p.drawText(rect(), Qt::AlignCenter, kPlaceholderText);
	}

};

} // namespace

MainWidget::MainWidget(
	QWidget *parent,
	std::function<void(Graphics::View*)> currentViewChanged)
: RpWidget(parent)
, _currentViewChanged(std::move(currentViewChanged))
, _editorKind(Workspace::EditorKind::Home) {
	_factories.emplace(
		int(Workspace::EditorKind::General),
		std::make_shared<Editors::General::GeneralCanvasFactory>());
	_tabBar = new TabBar::TabBar(this);
	_tabWidget = new Graphics::TabWidget(this, _tabBar);
	_homePage = new HomePage(this);

	_tabBar->homeRequests(
	) | rpl::with_next([=](std::pair<bool, bool> request) {
		showHomePage(request.first, request.second);
	}, lifetime());
	_tabWidget->currentViewChanges(
	) | rpl::with_next([=] {
		if (_currentViewChanged) {
			_currentViewChanged(_tabWidget->currentView());
		}
	}, lifetime());
	_tabWidget->tabCountChanges(
	) | rpl::with_next([=](int count) {
		if (!count && _currentViewChanged) {
			_currentViewChanged(nullptr);
		}
	}, lifetime());
	// A zoom made with the wheel, a pinch or a menu command does not pass
	// through the view's zoom box: the box is told without firing again.
	_tabWidget->zoomValueChanges(
	) | rpl::with_next([=](int percent) {
		const auto view = _tabWidget->currentView();
		if (const auto box = view ? view->zoomView() : nullptr) {
			box->setValue(false, percent);
		}
	}, lifetime());
	Global::createLabelChanged(
	) | rpl::with_next([=](const Core::Label &label) {
		createLabel(label);
	}, lifetime());
	updateGeometries();

	Ui::Platform::TriggeredAction.events(
	) | rpl::with_next([=](Ui::Platform::MenuActionType type) {
		if (const auto method = MethodFor(type)) {
			(this->*method)();
		}
	}, lifetime());
}

MainWidget::~MainWidget() = default;

MainWidget::Method MainWidget::MethodFor(Ui::Platform::MenuActionType type) {
	static const auto _methods = std::map<int, Method>{
		{ 1, &MainWidget::newFile },
		{ 2, &MainWidget::openFile },
		{ 3, &MainWidget::save },
		{ 4, &MainWidget::saveAs },
		{ 5, &MainWidget::saveAsCloud },
		{ 6, &MainWidget::saveAsLocal },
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
		{ 32, &MainWidget::unitOfLengthMM },
		{ 33, &MainWidget::unitOfLengthInch },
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
		{ 56, &MainWidget::about },
		{ 57, &MainWidget::purchase },
		{ 58, &MainWidget::driverDownload },
		{ 59, &MainWidget::operationGuide },
		{ 60, &MainWidget::copyEmail },
		{ 61, &MainWidget::privacySettings },
		{ 62, &MainWidget::about },
	};
	const auto i = _methods.find(static_cast<int>(type));
	return (i != _methods.end()) ? i->second : nullptr;
}

void MainWidget::requestQuitApp() {
	QCoreApplication::quit();
}

void MainWidget::quit() {
	requestQuitApp();
}

void MainWidget::newFile() {
}

void MainWidget::openFile() {
}

void MainWidget::save() {
	saveCurrent(false);
}

void MainWidget::saveAs() {
	saveCurrent(true);
}

void MainWidget::saveCurrent(bool saveAs) {
	if (_editorKind == Workspace::EditorKind::Cable) {
		return;
	}
	if (const auto view = _tabWidget->currentView()) {
		view->save(saveAs, -1, false);
	}
}

void MainWidget::saveAsCloud() {
}

void MainWidget::saveAsLocal() {
}

void MainWidget::print() {
}

void MainWidget::backout() {
}

void MainWidget::recover() {
	for (const auto &path : Graphics::crashRecordFiles()) {
		if (tabLimitReached()) {
			return;
		}
		auto file = QFile(path);
		if (!file.open(QIODevice::ReadOnly)) {
			LOG(("Editor Error: could not open the crash copy %1.").arg(path));
			continue;
		}
		const auto base = QFileInfo(path).completeBaseName();
		const auto parts = base.split('_');
		auto name = QString();
		if (parts.size() == 4 && parts[0] == "crash") {
			auto ok = false;
			parts[1].toInt(&ok);
			if (ok) {
				name = parts[2];
			}
		}
		auto bytes = file.readAll();
		file.close();
		if (const auto zero = bytes.indexOf('\0'); zero >= 0) {
			bytes.truncate(zero);
		}
		const auto text = QString::fromUtf8(bytes);
		if (text.isEmpty()) {
			QFile::remove(path);
			continue;
		}
		const auto loaded = Graphics::Template::loadFromJson(
			name.isEmpty() ? base : name,
			text);
		if (!loaded) {
			LOG(("Editor Error: the crash copy %1 holds no template."
				).arg(path));
			QFile::remove(path);
			continue;
		}
		const auto &[labelTemplate, read] = *loaded;
		// The file name holds the name with its "_" replaced; the copy
		// itself holds it as it was, and the files the label belongs to.
		const auto origin = Graphics::crashRecordOrigin(read);
		if (!origin.templateName.isEmpty()) {
			name = origin.templateName;
			labelTemplate->_impl->_name = name;
		}
		labelTemplate->storageKind = int(Graphics::StorageKind::Local);
		labelTemplate->linkedFilePath = origin.linkedFilePath;
		labelTemplate->_impl->localDocumentPath = origin.localDocumentPath;
		auto label = labelTemplate->_impl->_label;
		if (!name.isEmpty()) {
			label.templateName = name;
		} else if (label.templateName.isEmpty()
			&& labelTemplate->_impl->_name.isEmpty()) {
			label.templateName = label.labelName.isEmpty()
				? base
				: label.labelName;
		}
		labelTemplate->_impl->bindLabel(label, false);

		// Cable copies open in the general editor until the cable editor
		// exists: left in the cable editor's state, Save and Save As
		// would do nothing for the reopened label.
		setEditorKind(Workspace::EditorKind::General);
		const auto &bound = labelTemplate->_impl->_label;
		_tabWidget->impl()->addTab(
			bound.templateName.isEmpty()
				? labelTemplate->_impl->_name
				: bound.templateName,
			labelTemplate,
			Graphics::withoutCrashRecordOrigin(read));
		if (const auto view = _tabWidget->currentView()) {
			view->setSaved(false);
			lookUpStock(view);
		}
		QFile::remove(path);
	}
	Graphics::forgetKeptCrashRecords();
}

void MainWidget::loadTemplateFromFile(
		const QString &path,
		int index,
		QString name) {
	if (path.isEmpty()) {
		return;
	} else if (tabLimitReached()) {
		LOG(("Editor Info: %1 not opened, %2 tabs are open."
			).arg(path).arg(kMaxTabs));
		return;
	}
	const auto info = QFileInfo(path);
	if (Core::Application::Instance) {
		Core::App().settings().templateFolder = info.absolutePath();
	}
	const auto text = Storage::Storage::Impl::readEncryptedFile(path);
	if (text.isEmpty()) {
		if (!info.exists()) {
			showLoadFailure(
				path,
				"no such file",
				tr::lng_table_data_desc3(tr::now));
		} else if (info.size() > Storage::Storage::Impl::kMaxTemplateFileSize) {
			showLoadFailure(
				path,
				"too large",
				tr::lng_homepae_login_fail(tr::now));
		} else {
			showLoadFailure(
				path,
				info.isDir() ? "a folder" : "unreadable or empty",
				tr::lng_identify_result_fail(tr::now));
		}
		return;
	}
	const auto loaded = Graphics::Template::loadFromJson(
		info.fileName().section('.', 0, 0),
		text);
	if (!loaded) {
		// Said as loudly as an unreadable file: the user asked for it.
		showLoadFailure(
			path,
			"not a template document",
			tr::lng_identify_result_fail(tr::now));
		return;
	}
	const auto &[labelTemplate, document] = *loaded;
	labelTemplate->templateId = index;
	labelTemplate->storageKind = int(Graphics::StorageKind::Local);
	labelTemplate->linkedFilePath = path;
	if (!name.isEmpty()) {
		auto label = labelTemplate->_impl->_label;
		label.templateName = name;
		labelTemplate->_impl->bindLabel(label, false);
	}
	setEditorKind(Workspace::EditorKind::General);
	const auto &bound = labelTemplate->_impl->_label;
	const auto title = bound.templateName.isEmpty()
		? labelTemplate->_impl->_name
		: bound.templateName;
	_tabWidget->impl()->addTab(title, labelTemplate, document);

	auto copy = bound;
	if (!copy.labelId.isEmpty() && Core::Application::Instance) {
		Core::App().settings().currentLabelId = copy.labelId;
		Storage::instance().impl().writeSettings();
	}
	copy.templateName = title;
	if (const auto view = _tabWidget->currentView()) {
		view->labelScene()->setCurrentLabel(copy);
		lookUpStock(view);
	}
	LOG(("Editor Info: opened the template %1 in tab %2."
		).arg(path).arg(_tabWidget->count()));
}

void MainWidget::lookUpStock(Graphics::View *view) {
	const auto labelTemplate = view->labelScene()->_labelTemplate;
	if (!labelTemplate->stockUnknown) {
		return;
	}
	labelTemplate->stockUnknown = false;
	const auto loading = Dialog::showLoading(
		this,
		Dialog::LayerOption::Push);
	const auto ended = std::make_shared<bool>(false);
	const auto end = [=] {
		if (std::exchange(*ended, true)) {
			return false;
		}
		if (loading) {
			loading->finish();
		}
		return true;
	};
	const auto stock = labelTemplate->_impl->_label.labelName;
	QTimer::singleShot(int(crl::wait(kStockLookupLimit)), this, [=] {
		if (end()) {
			LOG(("Editor Error: no label stock for %1 within %2 ms."
				).arg(stock).arg(kStockLookupLimit));
		}
	});
	const auto guard = QPointer<Graphics::View>(view);
	Graphics::Template::lookUpServerStock(
		labelTemplate->_impl->_label,
		[=](std::optional<Core::Label> stock) {
			if (!end() || !stock || !guard) {
				return;
			}
			// Only the stock's fields: the length of a continuous label
			// may have followed its content meanwhile.
			const auto scene = guard->labelScene();
			auto label = scene->_currentLabel;
			Graphics::Template::takeServerStock(label, *stock);
			scene->setCurrentLabel(label);
		});
}

Graphics::TabWidget *MainWidget::tabWidget() const {
	return _tabWidget.data();
}

TabBar::TabBar *MainWidget::tabBar() const {
	return _tabBar.data();
}

bool MainWidget::tabLimitReached() {
	if (_tabWidget->count() < kMaxTabs) {
		return false;
	}
	Ui::Toast::showToast(
		this,
		tr::lng_tabbar_tab_limits(tr::now),
		Ui::Toast::Warning);
	return true;
}

void MainWidget::showLoadFailure(
		const QString &path,
		const QString &reason,
		const QString &text) {
	LOG(("Editor Error: could not open the template %1: %2."
		).arg(path, reason));
	Ui::Toast::showToast(this, text, Ui::Toast::Failure);
}

void MainWidget::createLabel(Core::Label label) {
	if (Core::Application::Instance) {
		auto &settings = Core::App().settings();
		if (!label.labelId.isEmpty()) {
			settings.currentLabelId = label.labelId;
			Storage::instance().impl().writeSettings();
		}
		const auto number = settings.nextLabelNumber.current();
		settings.nextLabelNumber = number + 1;
		if (label.templateName.isEmpty()) {
			label.templateName = tr::lng_new_label_default_label(tr::now)
				+ QString::number(number);
		}
	}
	setEditorKind(Workspace::EditorKind::General);
	_tabWidget->impl()->addTab(
		label.templateName,
		std::make_shared<Graphics::Template>(
			label.templateName,
			label,
			Graphics::Direction::Normal),
		json11::Json());
	showHomePage(false, true);
	checkLabelAfterTemplateCreated();
}

void MainWidget::setEditorKind(Workspace::EditorKind kind) {
	_editorKind = kind;
	if (kind == Workspace::EditorKind::Home) {
		return;
	}
	// The cable editor is not built: its tabs are general ones.
	_tabWidget->impl()->setCanvasFactory(
		_factories[int(Workspace::EditorKind::General)]);
}

void MainWidget::showHomePage(bool show, bool /*reload*/) {
	_homePageShown = show;
	_homePage->setVisible(show);
	if (show) {
		_homePage->raise();
	}
}

void MainWidget::checkLabelAfterTemplateCreated() {
}

void MainWidget::openCableEditor() {
	if (tabLimitReached()) {
		return;
	}
	LOG(("Editor Info: no cable editor to open a label in yet."));
}

void MainWidget::resizeEvent(QResizeEvent */*e*/) {
	updateGeometries();
}

void MainWidget::updateGeometries() {
	const auto stripHeight = _tabBar->resizeGetHeight(width());
	_tabBar->setGeometry(0, 0, width(), stripHeight);
	const auto body = QRect(
		0,
		stripHeight,
		width(),
		std::max(height() - stripHeight, 0));
	_tabWidget->setGeometry(body);
	_homePage->setGeometry(body);
}

void MainWidget::showStickerList(
		ShowType type,
		Graphics::Item::Image *image) {
	// There is no sticker picker until the sticker catalogue is built.
	LOG(("Editor Info: no sticker picker to show yet (type %1, %2 item)."
		).arg(int(type)
		).arg(image ? "with an" : "without an"));
}

// Label check.
void MainWidget::checkLabel() {
	++_checkLabelRequests;
	LOG(("Editor Info: no printer label check to run yet."));
}

void MainWidget::copy() {
}

void MainWidget::paste() {
}

void MainWidget::cut() {
}

void MainWidget::remove() {
}

void MainWidget::selectAll() {
}

void MainWidget::reset() {
}

void MainWidget::checkForUpdate() {
}

void MainWidget::rule() {
}

void MainWidget::subline() {
}

void MainWidget::lockLabel() {
}

void MainWidget::inch() {
}

void MainWidget::millimeter() {
}

void MainWidget::setEnglish() {
}

void MainWidget::setZhCn() {
}

void MainWidget::setItalian() {
}

void MainWidget::setFrench() {
}

void MainWidget::setGerman() {
}

void MainWidget::setSpanish() {
}

void MainWidget::setJapanese() {
}

void MainWidget::setPortugal() {
}

void MainWidget::setKorean() {
}

void MainWidget::unitOfLengthMM() {
}

void MainWidget::unitOfLengthInch() {
}

void MainWidget::setApiEnvironmentAuto() {
}

void MainWidget::setApiEnvironmentProduction() {
}

void MainWidget::setApiEnvironmentTesting() {
}

void MainWidget::setApiEnvironmentPreRelease() {
}

void MainWidget::setApiEnvironmentDevelopment() {
}

void MainWidget::raiseOneStep() {
}

void MainWidget::lowerOneStep() {
}

void MainWidget::top() {
}

void MainWidget::bottom() {
}

void MainWidget::left() {
}

void MainWidget::horCenter() {
}

void MainWidget::right() {
}

void MainWidget::alignTop() {
}

void MainWidget::verCenter() {
}

void MainWidget::alignBottom() {
}

void MainWidget::lock() {
}

void MainWidget::zoomIn() {
}

void MainWidget::zoomOut() {
}

void MainWidget::actualSize() {
}

void MainWidget::autoView() {
}

void MainWidget::userTrain() {
}

void MainWidget::about() {
}

void MainWidget::purchase() {
}

void MainWidget::driverDownload() {
}

void MainWidget::operationGuide() {
}

void MainWidget::copyEmail() {
}

void MainWidget::privacySettings() {
}

void MainWidget::paintEvent(QPaintEvent *e) {
	auto p = QPainter(this);
	p.fillRect(e->rect(), st::windowBg->brush);
}
