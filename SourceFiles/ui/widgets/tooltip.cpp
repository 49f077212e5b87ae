#include "ui/widgets/tooltip.h"

#include <QtCore/QPropertyAnimation>
#include <QtGui/QPainter>
#include <QtWidgets/QLabel>
#include <QtWidgets/QToolTip>
#include <QtWidgets/QVBoxLayout>

#include <utility>

namespace Ui {
namespace {

constexpr auto kPadding = 6;
constexpr auto kSkip = 4;
constexpr auto kRadius = 4;
constexpr auto kFadeDuration = 150;

} // namespace

ToolTipWidget::ToolTipWidget(QWidget *parent)
: QWidget(parent, Qt::ToolTip | Qt::FramelessWindowHint)
, _opacity(new QPropertyAnimation(this, "windowOpacity", this))
, _layout(new QVBoxLayout(this)) {
	setAttribute(Qt::WA_TranslucentBackground);
	setAttribute(Qt::WA_ShowWithoutActivating);
	_layout->setSpacing(0);
	_layout->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
	_opacity->setDuration(kFadeDuration);
}

ToolTipWidget::~ToolTipWidget() = default;

void ToolTipWidget::clearContent() {
	if (_label) {
		delete std::exchange(_label, nullptr);
	}
	if (_content) {
		_content->deleteLater();
		_content = nullptr;
	}
}

void ToolTipWidget::setTipText(const QString &text) {
	if (!_label) {
		clearContent();
		_label = new QLabel(this);
		auto palette = _label->palette();
		palette.setColor(
			QPalette::WindowText,
			QToolTip::palette().color(QPalette::ToolTipText));
		_label->setPalette(palette);
		_layout->addWidget(_label);
	}
	_label->setText(text);
	adjustSize();
}

void ToolTipWidget::setTipWidget(QWidget *content) {
	clearContent();
	if (content) {
		_content = content;
		content->setParent(this);
		_layout->addWidget(content);
		content->show();
	}
	adjustSize();
}

void ToolTipWidget::setTarget(QWidget *target) {
	_target = target;
}

void ToolTipWidget::setBelow(bool below) {
	_below = below ? 1 : 0;
}

void ToolTipWidget::setShown(bool shown) {
	_shown = shown;
}

void ToolTipWidget::showToolTip(QPoint point) {
	if (_shown) {
		return;
	}
	_shown = true;
	adjustSize();
	const auto anchor = [&] {
		if (!point.isNull() || !_target) {
			return QRect(point, QSize(1, 1));
		}
		return QRect(_target->mapToGlobal(QPoint()), _target->size());
	}();
	const auto left = anchor.x() + (anchor.width() - width()) / 2;
	const auto top = _below
		? (anchor.y() + anchor.height() + kSkip)
		: (anchor.y() - height() - kSkip);
	move(left, top);

	_opacity->stop();
	_opacity->setStartValue(0.);
	_opacity->setEndValue(1.);
	show();
	_opacity->start();
}

void ToolTipWidget::stopAnimation() {
	_opacity->stop();
	_opacity->setStartValue(1.);
	_opacity->setEndValue(0.);
	_opacity->start();
	hide();
}

void ToolTipWidget::paintEvent(QPaintEvent *e) {
	auto p = QPainter(this);
	p.setRenderHint(QPainter::Antialiasing);
	const auto palette = QToolTip::palette();
	p.setPen(palette.color(QPalette::ToolTipText));
	p.setBrush(palette.color(QPalette::ToolTipBase));
	p.drawRoundedRect(
		QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5),
		kRadius,
		kRadius);
}

} // namespace Ui
