#include "Dialog/newbie_guide.h"

#include "base/debug_log.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>

namespace Dialog {
namespace {

constexpr auto kCardWidth = 320;
constexpr auto kCardHeight = 120;

} // namespace

QPointer<NewbieGuide> NewbieGuide::_newbieGuideLayer;

NewbieGuide::EditLabelGuide::EditLabelGuide(QWidget *parent)
: RpWidget(parent) {
	resize(kCardWidth, kCardHeight);
}

void NewbieGuide::EditLabelGuide::paintEvent(QPaintEvent */*e*/) {
	auto p = QPainter(this);
	p.fillRect(rect(), Qt::white);
}

NewbieGuide::NewbieGuide(QWidget *parent, object_ptr<Ui::RpWidget> content)
: RpWidget(parent)
, _content(std::move(content)) {
	setAttribute(Qt::WA_DeleteOnClose);
	if (_content) {
		_content->setParent(this);
		_content->show();
	}
}

void NewbieGuide::showLayer(
		QWidget *anchor,
		object_ptr<Ui::RpWidget> content) {
	if (!anchor) {
		return;
	}
	if (const auto open = _newbieGuideLayer.data()) {
		open->close();
	}
	const auto window = anchor->window();
	const auto layer = new NewbieGuide(window, std::move(content));
	layer->setGeometry(window->rect());
	layer->show();
	layer->raise();
	_newbieGuideLayer = layer;
	LOG(("Guide Info: a first-use guide step is shown."));
}

void NewbieGuide::resizeEvent(QResizeEvent */*e*/) {
	if (_content) {
		_content->move(
			(width() - _content->width()) / 2,
			(height() - _content->height()) / 2);
	}
}

void NewbieGuide::paintEvent(QPaintEvent */*e*/) {
	auto p = QPainter(this);
	p.fillRect(rect(), QColor(0, 0, 0, 0x60));
}

void NewbieGuide::mousePressEvent(QMouseEvent */*e*/) {
	// It covers the whole window: the editor must not stay out of reach.
	close();
}

} // namespace Dialog
