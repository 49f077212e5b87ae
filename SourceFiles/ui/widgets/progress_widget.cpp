#include "ui/widgets/progress_widget.h"

#include "lang/lang_keys.h"
#include "ui/widgets/rp_widget.h"
#include "styles/style_widgets.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QMovie>
#include <QtGui/QPainter>
#include <QtWidgets/QSpacerItem>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace Ui {
namespace {

const auto kFamily = QStringLiteral("PingFang SC");

[[nodiscard]] QString Translated(const char *text) {
	return QCoreApplication::translate("Ui::ProgressWidget", text);
}

void StyleLabel(QLabel *label, const style::font &font, const style::color &fg) {
	auto palette = label->palette();
	palette.setColor(QPalette::WindowText, fg->color);
	label->setPalette(palette);
	auto copy = font->font;
	copy.setFamily(kFamily);
	label->setFont(copy);
	label->adjustSize();
}

[[nodiscard]] QColor WithAlpha(const style::color &color, int alpha) {
	auto result = color->color;
	result.setAlpha(std::clamp(alpha, 0, 255));
	return result;
}

[[nodiscard]] QPen RoundPen(const QColor &color, int width) {
	return QPen(color, width, Qt::SolidLine, Qt::RoundCap);
}

} // namespace

int ProgressArcSpan(int current, int total) {
	if (total < 1) {
		return 0;
	}
	const auto done = std::clamp(current, 0, total);
	return int(done * -360. / total * 16.);
}

ProgressGifLabel::~ProgressGifLabel() = default;

void ProgressGifLabel::showEvent(QShowEvent *e) {
	Q_EMIT shownEvent();
	QLabel::showEvent(e);
}

void ProgressGifLabel::hideEvent(QHideEvent *e) {
	Q_EMIT hiddenEvent();
	QLabel::hideEvent(e);
}

ProgressWidget::ProgressWidget(QWidget *parent, const style::ProgressBar &st)
: QWidget(parent)
, _st(&st) {
	const auto layout = new QVBoxLayout(this);
	layout->setSpacing(0);
	layout->setContentsMargins(0, 0, 0, 0);

	_introLabel = new QLabel(tr::lng_progress_intro(tr::now), this);
	_countLabel = new QLabel(
		Translated("%1/%2").arg(_current).arg(_total),
		this);
	_percentLabel = new QLabel(
		Translated("%1%").arg(_current * 100 / _total),
		this);
	StyleLabel(_introLabel, _st->titleFont, _st->titleFg);
	StyleLabel(_countLabel, _st->countFont, _st->countFg);
	StyleLabel(_percentLabel, _st->percentFont, _st->percentFg);

	const auto size = _st->size;
	const auto spacer = [&](int width, int height) {
		layout->addItem(new QSpacerItem(
			width,
			height,
			QSizePolicy::Minimum,
			QSizePolicy::Expanding));
	};
	const auto half = (size.height() - _percentLabel->height()) / 2;
	spacer(size.width(), half);
	layout->addWidget(_percentLabel, 0, Qt::AlignHCenter);
	spacer(size.width(), half + _st->titleSkip);
	layout->addWidget(_introLabel, 0, Qt::AlignHCenter);
	spacer(_percentLabel->width(), _st->countSkip);
	layout->addWidget(_countLabel, 0, Qt::AlignHCenter);

	_gifLabel = new ProgressGifLabel(this);
	_gifLabel->setFixedSize(size);
	_gifLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
	_gifLabel->setStyleSheet("background: transparent; border: none;");
	// Parented too, so that it goes with the widget even when no event
	// loop runs to carry out the deleteLater below.
	_movie = new QMovie(QStringLiteral(":/Create/waiting.gif"), {}, this);
	_movie->setScaledSize(size);
	_gifLabel->setMovie(_movie);
	_gifLabel->hide();
	_gifLabel->raise();
	disconnect(_gifLabel, &ProgressGifLabel::shownEvent, nullptr, nullptr);
	disconnect(_gifLabel, &ProgressGifLabel::hiddenEvent, nullptr, nullptr);
	const auto movie = _movie;
	connect(_gifLabel, &ProgressGifLabel::shownEvent, movie, [=] {
		movie->start();
	});
	connect(_gifLabel, &ProgressGifLabel::hiddenEvent, movie, [=] {
		movie->stop();
	});

	hide();
}

ProgressWidget::~ProgressWidget() {
	for (const auto object : std::initializer_list<QObject*>{
			_introLabel,
			_countLabel,
			_percentLabel,
			_gifLabel,
			_movie }) {
		object->deleteLater();
	}
}

void ProgressWidget::initProgress(
		int total,
		ProgressStyle style,
		bool showIntro,
		bool showPercent,
		bool showCount,
		bool coverParent) {
	_total = total;
	_style = style;
	_showIntro = showIntro;
	_showPercent = showPercent;
	_showCount = showCount;
	_coverParent = coverParent;
	_current = std::clamp(_current, 0, std::max(_total, 0));
	refresh();
	resizeToTarget();
	if (isVisible()) {
		repaint();
	}
}

void ProgressWidget::startProgress() {
	resizeToTarget();
	setProgress(0);
	raise();
	show();
}

void ProgressWidget::setProgress(int current) {
	_current = std::clamp(current, 0, std::max(_total, 0));
	refresh();
	update();
}

void ProgressWidget::setOverlayRadius(int radius) {
	_overlayRadius = radius;
	update();
}

void ProgressWidget::setOverlayColor(const QColor &color) {
	_overlayColor = color;
	update();
}

void ProgressWidget::setBlockInput(bool block) {
	_blockInput = block;
}

void ProgressWidget::refresh() {
	_indeterminate = (_total < 1);
	if (_indeterminate) {
		_introLabel->hide();
		_countLabel->hide();
		_percentLabel->hide();
	} else {
		_countLabel->setText(
			Translated("%1/%2").arg(_current).arg(_total));
		const auto percent = std::lround(_current * 100.f / _total);
		_percentLabel->setText(Translated("%1%").arg(percent));
		_countLabel->adjustSize();
		_percentLabel->adjustSize();
		_countLabel->setVisible(_showCount);
		_introLabel->setVisible(_showIntro);
		_percentLabel->setVisible(_showPercent);
	}
	_gifLabel->setVisible(_indeterminate);
}

QSize ProgressWidget::targetSize() const {
	if (_coverParent && parentWidget()) {
		return parentWidget()->size();
	}
	// The texts below the ring need their own room.
	const auto texts = !_indeterminate
		&& (_showIntro || _showCount || _showPercent);
	const auto height = texts
		? std::max(_st->size.height(), layout()->sizeHint().height())
		: _st->size.height();
	return QSize(_st->size.width(), height);
}

void ProgressWidget::resizeToTarget() {
	if (const auto layout = this->layout()) {
		layout->invalidate();
	}
	resize(targetSize());
}

bool ProgressWidget::event(QEvent *e) {
	if (_blockInput) {
		switch (e->type()) {
		case QEvent::MouseButtonPress:
		case QEvent::MouseButtonRelease:
		case QEvent::MouseButtonDblClick:
		case QEvent::MouseMove:
		case QEvent::KeyPress:
		case QEvent::KeyRelease:
		case QEvent::Wheel:
		case QEvent::ShortcutOverride:
		case QEvent::ContextMenu:
			e->accept();
			return true;
		default:
			break;
		}
	}
	return QWidget::event(e);
}

void ProgressWidget::resizeEvent(QResizeEvent *e) {
	QWidget::resizeEvent(e);
	if (_coverParent && parentWidget() && size() != parentWidget()->size()) {
		resize(parentWidget()->size());
		return;
	}
	_gifLabel->move(
		(width() - _gifLabel->width()) / 2,
		(height() - _gifLabel->height()) / 2);
}

void ProgressWidget::showEvent(QShowEvent *e) {
	QWidget::showEvent(e);
	if (const auto layout = this->layout()) {
		layout->activate();
	}
	const auto text = tr::lng_progress_intro(tr::now);
	const auto metrics = _introLabel->fontMetrics();
	const auto available = _introLabel->width();
	if (metrics.horizontalAdvance(text) > available) {
		_introLabel->setText(
			metrics.elidedText(text, Qt::ElideRight, available));
	}
}

void ProgressWidget::paintEvent(QPaintEvent * /*e*/) {
	auto p = QPainter(this);
	p.setRenderHint(QPainter::Antialiasing);
	p.setBrush(Qt::NoBrush);
	if (_coverParent) {
		p.setPen(Qt::NoPen);
		p.setBrush(_overlayColor);
		p.drawRoundedRect(rect(), _overlayRadius, _overlayRadius);
		p.setBrush(Qt::NoBrush);
	}
	if (_indeterminate) {
		return;
	}
	const auto left = (width() - _st->size.width()) / 2;
	if (_style == ProgressStyle::Ring) {
		paintRing(p, left);
	} else {
		paintBar(p, left);
	}
}

void ProgressWidget::paintRing(QPainter &p, int left) {
	const auto size = _st->size;
	const auto border = _st->borderWidth;
	const auto ring = _st->lineWidth;
	const auto w = size.width() - 2 * border;
	const auto h = size.height() - 2 * border;
	const auto center = QPointF(left + border + w / 2, border + h / 2);

	p.setPen(RoundPen(_st->borderFg->color, border));
	const auto outline = (std::min(size.width(), size.height()) - border) / 2.;
	p.drawEllipse(center, outline, outline);

	const auto radius = (std::min(w, h) - ring) / 2.;
	p.setPen(RoundPen(WithAlpha(_st->trackFg, _st->trackAlpha), ring));
	p.drawEllipse(center, radius, radius);

	const auto span = ProgressArcSpan(_current, _total);
	if (span) {
		p.setPen(RoundPen(WithAlpha(_st->progressFg, _st->progressAlpha), ring));
		p.drawArc(
			QRectF(center.x() - radius, center.y() - radius, 2 * radius, 2 * radius),
			90 * 16,
			span);
	}
}

void ProgressWidget::paintBar(QPainter &p, int left) {
	const auto size = _st->size;
	const auto border = _st->borderWidth;
	const auto radius = _st->radius;
	// The bar lies in the middle of the ring's area.
	const auto height = std::max(2 * border + 2, _st->lineWidth);
	const auto outer = QRect(
		left,
		(size.height() - height) / 2,
		size.width(),
		height);
	const auto rounded = [&](const QRect &rect) {
		if (radius > 0) {
			p.drawRoundedRect(rect, radius, radius);
		} else {
			p.drawRect(rect);
		}
	};
	p.setPen(QPen(_st->borderFg->color, border));
	rounded(outer);
	p.setPen(Qt::NoPen);
	const auto inner = outer.marginsRemoved(
		QMargins(border, border, border, border));
	p.setBrush(WithAlpha(_st->trackFg, _st->trackAlpha));
	rounded(inner);
	const auto done = std::clamp(_current, 0, _total);
	const auto filled = QRect(
		inner.x(),
		inner.y(),
		int(std::int64_t(inner.width()) * done / _total),
		inner.height());
	if (filled.width() > 0) {
		p.setBrush(WithAlpha(_st->progressFg, _st->progressAlpha));
		rounded(filled);
	}
}

} // namespace Ui
