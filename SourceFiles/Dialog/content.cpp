#include "Dialog/content.h"

#include "Dialog/delegate.h"
#include "Dialog/layer_host.h"
#include "base/assertion.h"
#include "base/debug_log.h"
#include "Database/global.h"
#include "ui/abstract_button.h"
#include "ui/widgets/scroll_area.h"
#include "styles/palette.h"
#include "styles/style_Dialog.h"

#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>

namespace Dialog {

Content::Content(QWidget *parent) : RpWidget(parent) {
	setAttribute(Qt::WA_OpaquePaintEvent);
	setFocusPolicy(Qt::ClickFocus);
}

void Content::parentResized() {
}

int Content::bottomSkip() const {
	return 0;
}

void Content::setDelegate(gsl::not_null<Delegate*> delegate) {
	_delegate = delegate;
}

Delegate &Content::frame() const {
	Expects(_delegate != nullptr);

	return *_delegate;
}

void Content::closeDialog() {
	frame().closeDialog();
}

QPointer<Ui::AbstractButton> Content::addButton(
		object_ptr<Ui::AbstractButton> button,
		Fn<void()> callback) {
	auto &delegate = frame();
	const auto result = QPointer<Ui::AbstractButton>(button.data());
	if (result) {
		result->setClickHandler(std::move(callback));
	}
	delegate.addButton(std::move(button));
	return result;
}

void Content::keyPressEvent(QKeyEvent *e) {
	// Keys typed into a dialog stay in it: Escape closes the layers only
	// while the focus is outside every body.
	e->accept();
}

void Content::paintEvent(QPaintEvent */*e*/) {
	auto p = QPainter(this);
	p.setRenderHint(QPainter::Antialiasing);
	const auto radius = st::boxRadius;
	const auto w = width();
	const auto h = height();
	p.setPen(Qt::NoPen);
	p.setBrush(st::windowBg->brush);
	p.drawRoundedRect(rect(), radius, radius);
	const auto title = _delegate && _delegate->hasTitle();
	const auto bottom = _delegate && _delegate->hasBottom();
	// Square the corners that meet the title above or the buttons below.
	const auto square = (title && bottom)
		? QRect(0, 0, w, h)
		: title
		? QRect(0, 0, w, h - radius)
		: bottom
		? QRect(0, radius, w, h - radius)
		: QRect(0, radius, w, h - 2 * radius);
	p.fillRect(square, st::windowBg->brush);
}

void Content::resizeEvent(QResizeEvent *e) {
	RpWidget::resizeEvent(e);
	placeInnerScroll();
}

Ui::ScrollArea *Content::setInnerScroll(object_ptr<Ui::ScrollArea> scroll) {
	delete _scroll.release();
	_scroll = std::move(scroll);
	const auto raw = _scroll.data();
	if (raw) {
		raw->setParent(this);
		raw->show();
		placeInnerScroll();
	}
	return raw;
}

void Content::placeInnerScroll() {
	if (const auto scroll = _scroll.data()) {
		scroll->setGeometry(0, 0, width(), height() - bottomSkip());
	}
}

namespace {

LayerHost *CurrentHost = nullptr;

} // namespace

LayerHost *LayerHost::Current() {
	return CurrentHost;
}

void LayerHost::SetCurrent(LayerHost *host) {
	CurrentHost = host;
}

void show(object_ptr<Content> content, LayerOptions options) {
	if (!content) {
		return;
	}
	// Scenes built without an application reach here from their
	// reactions; there is no window to show anything over.
	const auto host = LayerHost::Current();
	if (!host) {
		if (!Global::hasApplication()) {
			LOG(("Dialog Error: a dialog was shown without an application."));
		}
		// A body never shown has no frame to close it later.
		delete content.release();
		return;
	}
	host->showDialog(std::move(content), options);
}

void hideDialog() {
	if (const auto host = LayerHost::Current()) {
		host->hideDialog();
	}
}

} // namespace Dialog
