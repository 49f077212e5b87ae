#include "MainWindow/main_widget.h"

#include "base/debug_log.h"
#include "ui/platform/menu_streams.h"
#include "styles/palette.h"
#include "styles/style_basic.h"

#include "rpl/with_next.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QPaintEvent>
#include <QtGui/QPainter>

#include <map>

namespace {

const auto kPlaceholderText = QString("Tavrio Label Design");

} // namespace

MainWidget::MainWidget(
	QWidget *parent,
	std::function<void(Graphics::View*)> currentViewChanged)
: RpWidget(parent)
, _currentViewChanged(std::move(currentViewChanged)) {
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
}

void MainWidget::saveAs() {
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
}

void MainWidget::loadTemplateFromFile(
		const QString &path,
		int index,
		QString name) {
	// There are no tabs to open it in until the editor is built.
	LOG(("Editor Info: no editor to open the template %1 in yet.").arg(path));
}

void MainWidget::showStickerList(
		ShowType type,
		Graphics::Item::Image *image) {
	// There is no sticker picker until the sticker catalogue is built.
	LOG(("Editor Info: no sticker picker to show yet (type %1, %2 item)."
		).arg(int(type)
		).arg(image ? "with an" : "without an"));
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
	p.setFont(st::boxTextFont->font);
	p.setPen(st::windowSubTextFg->pen);
	p.drawText(rect(), Qt::AlignCenter, kPlaceholderText);
}
