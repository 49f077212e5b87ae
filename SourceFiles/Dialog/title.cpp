#include "Dialog/title.h"

#include "Dialog/content.h"
#include "rpl/never.h"
#include "ui/style/style_core_scale.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/label.h"
#include "styles/style_Dialog.h"
#include "ui/widgets/widget_paint.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>

namespace Dialog {
namespace {

// The buttons of a title close the top layer first; their callback then
// runs on a copy, as the title is gone by then.
void SetCloseHandler(Ui::AbstractButton *button, Fn<void()> callback) {
	button->setClickHandler([callback = std::move(callback)] {
		const auto copy = callback;
		hideDialog();
		if (copy) {
			copy();
		}
	});
}

void MoveToRight(QWidget *widget, int right, int top) {
	const auto parent = widget->parentWidget();
	widget->move(parent->width() - right - widget->width(), top);
}


} // namespace

struct Title::Impl {
	QString text;
};

Title::Title(QWidget *parent)
: RpWidget(parent)
, _impl(std::make_unique<Impl>()) {
	setAttribute(Qt::WA_OpaquePaintEvent);
}

Title::~Title() = default;

const QString &Title::text() const {
	return _impl->text;
}

void Title::setText(const QString &text) {
	if (_impl->text != text) {
		_impl->text = text;
		update();
	}
}

void Title::mousePressEvent(QMouseEvent *e) {
	e->accept();
}

void Title::mouseReleaseEvent(QMouseEvent *e) {
	e->accept();
}

void Title::mouseMoveEvent(QMouseEvent *e) {
	e->accept();
}

void Title::paintEvent(QPaintEvent */*e*/) {
	auto p = QPainter(this);
	paintBackground(p, st::defaultDialogTitle);
}

void Title::paintBackground(
		QPainter &p,
		const style::DialogTitle &st) const {
	p.save();
	p.setRenderHint(QPainter::Antialiasing);
	p.setPen(Qt::NoPen);
	p.setBrush(st.bg->brush);
	const auto radius = st::boxRadius;
	p.drawRoundedRect(rect(), radius, radius);
	if (height() > radius) {
		p.setClipRect(0, radius, width(), height() - radius);
		p.fillRect(rect(), st.bg->brush);
	}
	p.restore();
}

void Title::paintText(
		const style::DialogTitle &st,
		const QFont &font,
		const QRect &area,
		int flags) {
	auto p = QPainter(this);
	paintBackground(p, st);
	p.setFont(font);
	p.setPen(st.textFg->pen);
	p.drawText(area, flags, text());
}

void Title::paintText(
		const style::DialogTitle &st,
		const QFont &font,
		QPoint baseline) {
	auto p = QPainter(this);
	paintBackground(p, st);
	p.setFont(font);
	p.setPen(st.textFg->pen);
	p.drawText(baseline, text());
}

DefaultTitle::DefaultTitle(
	const QString &text,
	QWidget *parent,
	Fn<void()> close)
: Title(parent)
, _close(this, st::defaultDialogTitle.closeButton) {
	setText(text);
	setFixedHeight(st::defaultTitleHeight);
	SetCloseHandler(_close.data(), std::move(close));
	resizeEvent(nullptr);
}

rpl::producer<> DefaultTitle::notifyClose() const {
	return _closeRequests.events();
}

void DefaultTitle::setCloseShown(bool shown) {
	_close->setVisible(shown);
}

void DefaultTitle::resizeEvent(QResizeEvent */*e*/) {
	const auto skip = (st::defaultTitleHeight - _close->height()) / 2;
	MoveToRight(_close.data(), skip, skip);
}

void DefaultTitle::paintEvent(QPaintEvent */*e*/) {
	const auto &st = st::defaultDialogTitle;
	const auto left = st.textPosition.x();
	paintText(
		st,
		st.font->font,
		QRect(left, 0, width() - left, height()),
		Qt::AlignLeft | Qt::AlignVCenter);
}

EmptyTitle::EmptyTitle(QWidget *parent) : Title(parent) {
}

rpl::producer<> EmptyTitle::notifyClose() const {
	return rpl::never<>();
}

void EmptyTitle::paintEvent(QPaintEvent */*e*/) {
	auto p = QPainter(this);
	paintBackground(p, st::defaultDialogTitle);
}

ExcelTitle::ExcelTitle(
	const QString &text,
	QWidget *parent,
	Fn<void()> close,
	bool backMode)
: Title(parent)
, _back(
	this,
	st::excelDialogTitle.backButton,
	QString(),
	Qt::AlignRight,
	Ui::RadiusPosition::All)
, _close(this, st::excelDialogTitle.closeButton)
, _font(Ui::HouseFont(st::excelDialogTitle.font))
, _backMode(backMode) {
	const auto &st = st::excelDialogTitle;
	setText(text);
	setFixedHeight(st.height);
	SetCloseHandler(_back.data(), nullptr);
	SetCloseHandler(_close.data(), std::move(close));
	if (_backMode) {
		_close->hide();
		_back->move(
			st.textPosition.x(),
			(st.height - _back->height()) / 2);
	} else {
		_back->hide();
	}
	resizeEvent(nullptr);
}

rpl::producer<> ExcelTitle::notifyClose() const {
	return _closeRequests.events();
}

void ExcelTitle::setCloseShown(bool shown) {
	_close->setVisible(shown);
}

void ExcelTitle::resizeEvent(QResizeEvent */*e*/) {
	const auto skip = (st::excelDialogTitle.height - _close->height()) / 2;
	MoveToRight(_close.data(), skip, skip);
}

void ExcelTitle::paintEvent(QPaintEvent */*e*/) {
	const auto &st = st::excelDialogTitle;
	const auto box = QFontMetrics(_font).boundingRect(text());
	paintText(st, _font, _backMode
		? QPoint(
			_back->x() + _back->width() - 1 + style::ConvertScale(8),
			_back->y() + _back->height() / 2 - box.height() / 2 - box.top())
		: QPoint(
			st.textPosition.x(),
			(height() - box.height()) / 2 - box.top()));
}

ConfirmTitle::ConfirmTitle(
	const QString &text,
	QWidget *parent,
	Fn<void()> close)
: Title(parent)
, _close(this, st::confirmTitle.closeButton)
, _icon(
	this,
	st::confirmTitle.iconButton,
	QString(),
	Qt::AlignRight,
	Ui::RadiusPosition::All)
, _font(Ui::HouseFont(st::confirmTitle.font)) {
	setText(text);
	setFixedHeight(st::confirmTitle.height);
	_icon->setDisabled(true);
	SetCloseHandler(_close.data(), std::move(close));
	resizeEvent(nullptr);
}

rpl::producer<> ConfirmTitle::notifyClose() const {
	return _closeRequests.events();
}

void ConfirmTitle::resizeEvent(QResizeEvent */*e*/) {
	const auto skip = style::ConvertScale(16);
	MoveToRight(_close.data(), skip, skip);
	_icon->move(style::ConvertScale(20), style::ConvertScale(20));
}

void ConfirmTitle::paintEvent(QPaintEvent */*e*/) {
	const auto &st = st::confirmTitle;
	const auto left = _icon->width() - 1 + st.textPosition.x();
	paintText(
		st,
		_font,
		QRect(left, 0, width() - left, height()),
		Qt::AlignLeft | Qt::AlignVCenter);
}

IdentifyTitle::IdentifyTitle(
	const QString &text,
	const QString &subtitle,
	QWidget *parent,
	Fn<void()> close)
: Title(parent)
, _close(this, st::idenfityDialogTitle.closeButton)
, _subtitle(this, subtitle, st::idenfityDialogTitle.subTitle)
, _font(Ui::HouseFont(st::idenfityDialogTitle.font)) {
	const auto &st = st::idenfityDialogTitle;
	setText(text);
	setFixedHeight(st.height);
	SetCloseHandler(_close.data(), std::move(close));
	// Its second line starts at a word, not inside one.
	_subtitle->wrapFlags = Qt::TextWordWrap;
	_subtitle->resizeWidget();
	_subtitle->move(
		st.textPosition.x(),
		st.textPosition.y() + st.font->height + st.subTitleSkip);
	resizeEvent(nullptr);
}

rpl::producer<> IdentifyTitle::notifyClose() const {
	return _closeRequests.events();
}

void IdentifyTitle::resizeEvent(QResizeEvent */*e*/) {
	const auto &position = st::idenfityDialogTitle.textPosition;
	MoveToRight(_close.data(), position.x(), position.y());
}

void IdentifyTitle::paintEvent(QPaintEvent */*e*/) {
	const auto &st = st::idenfityDialogTitle;
	paintText(
		st,
		_font,
		QRect(st.textPosition, rect().bottomRight()),
		Qt::AlignLeft | Qt::AlignTop);
}

IdentifySubTitle::IdentifySubTitle(
	const QString &text,
	QWidget *parent,
	Fn<void()> back,
	Fn<void()> close)
: Title(parent)
, _close(this, st::idenfityDialogTitle.closeButton)
, _back(
	this,
	st::idenfityDialogTitle.backButton,
	QString(),
	Qt::AlignRight,
	Ui::RadiusPosition::All)
, _font(Ui::HouseFont(st::idenfityDialogTitle.font)) {
	setText(text);
	setFixedHeight(st::idenfityDialogTitle.subTitleHeight);
	SetCloseHandler(_close.data(), std::move(close));
	SetCloseHandler(_back.data(), std::move(back));
	resizeEvent(nullptr);
}

rpl::producer<> IdentifySubTitle::notifyClose() const {
	return _closeRequests.events();
}

void IdentifySubTitle::resizeEvent(QResizeEvent */*e*/) {
	const auto &position = st::idenfityDialogTitle.textPosition;
	MoveToRight(_close.data(), position.x(), position.y());
	_back->move(position);
}

void IdentifySubTitle::paintEvent(QPaintEvent */*e*/) {
	const auto &st = st::idenfityDialogTitle;
	const auto left = st.textPosition.x()
		+ _back->width()
		+ style::ConvertScale(4);
	paintText(
		st,
		_font,
		QRect(QPoint(left, st.textPosition.y()), rect().bottomRight()),
		Qt::AlignLeft | Qt::AlignTop);
}

SelectColumnsTitle::SelectColumnsTitle(
	QWidget *parent,
	const QString &text,
	const QString &subtitle)
: Title(parent)
, _subtitle(this, subtitle, st::selectColumnsTitle.subTitle)
, _font(Ui::HouseFont(st::selectColumnsTitle.font)) {
	setText(text);
	setFixedHeight(st::selectColumnsTitle.height);
}

rpl::producer<> SelectColumnsTitle::notifyClose() const {
	return rpl::never<>();
}

void SelectColumnsTitle::resizeEvent(QResizeEvent */*e*/) {
	const auto &st = st::selectColumnsTitle;
	_subtitle->move(
		st.textPosition.x(),
		st.textPosition.y() + st.font->height + st.subTitleSkip);
}

void SelectColumnsTitle::paintEvent(QPaintEvent */*e*/) {
	const auto &st = st::selectColumnsTitle;
	paintText(
		st,
		_font,
		QRect(st.textPosition, rect().bottomRight()),
		Qt::AlignLeft | Qt::AlignTop);
}

ExcelBindListTitle::ExcelBindListTitle(
	QWidget *parent,
	const QString &text,
	const QString &subtitle)
: Title(parent)
, _subtitle(this, subtitle, st::excelBindListTitle.subTitle)
, _icon(
	this,
	st::excelBindListTitle.iconButton,
	QString(),
	Qt::AlignRight,
	Ui::RadiusPosition::All)
, _font(Ui::HouseFont(st::excelBindListTitle.font)) {
	const auto &st = st::excelBindListTitle;
	setText(text);
	setFixedHeight(st.height);
	_subtitle->wrapFlags = Qt::TextWordWrap;
	_subtitle->resizeWidget();
	_icon->setDisabled(true);
	_icon->move(st.textPosition);
}

rpl::producer<> ExcelBindListTitle::notifyClose() const {
	return rpl::never<>();
}

void ExcelBindListTitle::resizeEvent(QResizeEvent */*e*/) {
	_subtitle->move(
		st::excelBindListTitle.textPosition.x(),
		_icon->y() + _icon->height() - 1 + st::excelBindListTitle.subTitleSkip);
}

void ExcelBindListTitle::paintEvent(QPaintEvent */*e*/) {
	const auto &st = st::excelBindListTitle;
	const auto box = QFontMetrics(_font).boundingRect(text());
	paintText(st, _font, QPoint(
		_icon->x() + _icon->width() - 1 + st.subTitleSkip,
		_icon->y() - box.top()));
}

} // namespace Dialog
