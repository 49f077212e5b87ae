/*
 * Puts a title strip and a content body into one window and translates between content sizes and
 * window sizes. The body's geometry follows the window size, the strip's height and its
 * visibility. The size setters add the strip's present height to what the caller gives for the
 * content. Closing asks the window first through a close event and goes to the native side after
 * acceptance.
 */
#include "ui/platform/titled_window_helper.h"

#include "ui/platform/title_widget.h"
#include "ui/style/style_core.h"
#include "ui/ui_utility.h"
#include "styles/style_widgets.h"

#include "rpl/combine.h"
#include "rpl/with_next.h"

#include <QtCore/QPointer>
#include <QtGui/QCloseEvent>
#include <QtWidgets/QApplication>

namespace Ui::Platform {

TitledWindowHelper::TitledWindowHelper(
	gsl::not_null<RpWidget*> window,
	int titleHeight)
: BasicWindowHelper(window)
, _title(new TitleWidget(window, titleHeight))
, _body(new RpWidget(window)) {
	_customTitleVisible = true;
	// Virtual calls from a constructor stop at this class, so this reaches the empty
	// setNativeTitleVisible() here and not a platform override.
	updateCustomTitleVisibility(true);
	init();
}

TitledWindowHelper::~TitledWindowHelper() = default;

void TitledWindowHelper::init() {
	const auto window = this->window();
	style::PaletteChanged() | rpl::with_next([=] {
		Ui::ForceFullRepaint(window);
	}, window->lifetime());

	rpl::combine(
		window->sizeValue(),
		_title->heightValue(),
		_title->shownValue()
	) | rpl::with_next([=](QSize size, int titleHeight, bool shown) {
		const auto top = shown ? titleHeight : 0;
		// QRect takes both corners as inclusive, hence the minus one: an 800 by 600 window with a
		// 30 high title gives (0, 30) to (799, 599), a body of 800 by 570.
		_body->setGeometry(QRect(
			QPoint(0, top),
			QPoint(size.width() - 1, size.height() - 1)));
	}, _body->lifetime());

	setTitleAreaTest([](QPoint point) {
		return (point.y() < 0)
			? (WindowTitleHitTestFlag::Move | WindowTitleHitTestFlag::Maximize)
			: WindowTitleHitTestFlags();
	});
}

int TitledWindowHelper::titleHeight() const {
	return _title->isHidden() ? 0 : _title->height();
}

gsl::not_null<RpWidget*> TitledWindowHelper::body() {
	return _body;
}

QMargins TitledWindowHelper::frameMargins() {
	return QMargins(0, titleHeight(), 0, 0);
}

void TitledWindowHelper::setTitle(const QString &title) {
	if (_title->setText(title)) {
		_title->update();
	}
	window()->setWindowTitle(title);
}

void TitledWindowHelper::setTitleStyle(const style::WindowTitle &st) {
	_title->setStyle(st);
	_title->update();
	updateCustomTitleVisibility(false);
}

void TitledWindowHelper::setMinimumSize(QSize size) {
	window()->setMinimumSize(size.width(), size.height() + titleHeight());
}

void TitledWindowHelper::setFixedSize(QSize size) {
	window()->setFixedSize(size.width(), size.height() + titleHeight());
}

void TitledWindowHelper::setGeometry(QRect rect) {
	window()->setGeometry(rect.marginsAdded(QMargins(0, titleHeight(), 0, 0)));
}

void TitledWindowHelper::close() {
	// A handler of the close event may delete the window; the native close must not run then.
	const auto weak = QPointer<QWidget>(window().get());
	auto event = QCloseEvent();
	QApplication::sendEvent(window(), &event);
	if (event.isAccepted() && weak) {
		closeNativeWindow();
	}
}

const style::TextStyle &TitledWindowHelper::titleTextStyle() const {
	return _title->textStyle();
}

void TitledWindowHelper::updateTitleMenuBar(Graphics::View */*view*/) {
}

void TitledWindowHelper::updateCustomTitleVisibility(bool force) {
	// A style of zero height hides the strip, yet the native title still follows the flag alone,
	// so both can be hidden at once.
	const auto visible = _customTitleVisible && (_title->st().height != 0);
	if (!force && visible == !_title->isHidden()) {
		return;
	}
	_title->setVisible(visible);
	setNativeTitleVisible(!_customTitleVisible);
}

void TitledWindowHelper::setCustomTitleVisible(bool visible) {
	_customTitleVisible = visible;
	updateCustomTitleVisibility(true);
}

void TitledWindowHelper::setNativeTitleVisible(bool /*visible*/) {
}

void TitledWindowHelper::closeNativeWindow() {
}

} // namespace Ui::Platform
