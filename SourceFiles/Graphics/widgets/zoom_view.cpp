/*
 * Turns list picks, steps and resets into one stream of percents, shown in a small fixed-size bar.
 * The list box is the hub: a pick or a step changes its text, the text signal calls setValue with
 * notify on, and that call fires the event. Steps start from the text on show, while _value holds
 * the last percent asked for.
 */
#include "Graphics/widgets/zoom_view.h"

#include "styles/style_Graphics.h"
#include "ui/style/style_core_scale.h"
#include "ui/widgets/buttons.h"

#include <QtGui/QPainter>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QListView>

namespace Graphics {
namespace {

constexpr auto kFirstPercent = 10;
constexpr auto kLastPercent = 500;
constexpr auto kPercentStep = 10;
constexpr auto kBoxFontSize = 14;
constexpr auto kBoxWidth = 40;
constexpr auto kPopupMinWidth = 50;

[[nodiscard]] int S(int value) {
	return style::ConvertScale(value);
}

[[nodiscard]] QString PercentText(int percent) {
	return QString("%1%").arg(percent);
}

} // namespace

ZoomView::ZoomView(QWidget *parent)
: TWidget(parent)
, _zoomOut(this, st::zoomView.zoomOutButton)
, _box(this)
, _zoomIn(this, st::zoomView.zoomInButton)
, _reset(this, st::zoomView.fitButton) {
	setFixedSize(S(145), S(32));

	auto font = QFont();
	// Absent on most systems: the font database falls back to the default.
	font.setFamily("PingFang SC");
	font.setPixelSize(kBoxFontSize);
	_box->setFont(font);
	_box->setFixedSize(S(kBoxWidth), S(16));
	// Set before the popup's sheet further down, which goes to whatever view() returns at that
	// moment.
	_box->setView(new QListView(_box.data()));
	_box->setStyleSheet(QString("QComboBox{text-align: center!important; "
		"width: %1px; border: none!important; "
		"padding-left: 0px!important; padding-right: 0px; "
		"background-color: #ffffff; color: #53565A; font: %2px}"
		"                                "
		"QComboBox::down-arrow{width: 0px!important; "
		"height: 0px!important; border: none; right: 0px!important}"
		"                                "
		"QComboBox::drop-down {width: 0px; border: none;}"
		).arg(S(kBoxWidth)).arg(S(kBoxFontSize)));
	_box->view()->setStyleSheet(QString("QAbstractItemView {"
		"    background-color: #F0F0F0;"
		"    selection-background-color: #C0C0C0;"
		"    color: #000000;"
		"    min-width: %1px;}"
		"QAbstractItemView::item {"
		"    height: 24px; padding-left: 2px; text-align: center;}"
		"QScrollBar:vertical {    width: 8px;    background: #E0E0E0;}"
		"QScrollBar::handle:vertical {"
		"    background: #A0A0A0;    min-height: 8px;}"
		"QScrollBar::add-line:vertical,QScrollBar::sub-line:vertical {"
		"    background: none;}").arg(S(kPopupMinWidth)));
	for (auto percent = kFirstPercent
		; percent <= kLastPercent
		; percent += kPercentStep) {
		_box->addItem(PercentText(percent));
	}
	// Connected after the fill: the first item added to an empty box becomes current, which would
	// run this handler with 10.
	connect(_box.data(), &QComboBox::currentTextChanged, this, [=](
			const QString &text) {
		setValue(true, text.chopped(1).toInt());
	});
	setValue(false, 100);

	_zoomOut->setClickHandler([=] {
		zoom(true);
	});
	_zoomIn->setClickHandler([=] {
		zoom(false);
	});
	_reset->setClickHandler([=] {
		// Passing true reports 100 even when the box already shows 100%, a case in which the text
		// signal stays silent.
		setValue(true, 100);
	});
	show();
}

ZoomView::~ZoomView() = default;

// Setting a new text re-enters this method through the text signal with notify on, so the event
// can fire with notify false too. The nested call finds its text already current, changes nothing
// and ends the loop.
void ZoomView::setValue(bool notify, int percent) {
	_value = percent;
	// Not editable: a text that is no item leaves the box as it is.
	_box->setCurrentText(PercentText(percent));
	if (notify) {
		_valueChanges.fire_copy(percent);
	}
}

int ZoomView::shownValue() const {
	return _box->currentText().chopped(1).toInt();
}

void ZoomView::zoom(bool out) {
	const auto shown = shownValue();
	// Notify is off because the text signal reports the step: from 100%, out gives 90. From 500%,
	// in asks for 510%, which is no item, so the box stays at 500% and nothing fires.
	setValue(false, out
		? (std::min(shown, kLastPercent + kPercentStep) - kPercentStep)
		: (std::max(shown, 0) + kPercentStep));
}

QComboBox *ZoomView::box() const {
	return _box.data();
}

Ui::IconButton *ZoomView::zoomOutButton() const {
	return _zoomOut.data();
}

Ui::IconButton *ZoomView::zoomInButton() const {
	return _zoomIn.data();
}

Ui::IconButton *ZoomView::resetButton() const {
	return _reset.data();
}

rpl::producer<int> ZoomView::valueChanges() const {
	return _valueChanges.events();
}

void ZoomView::resizeEvent(QResizeEvent */*e*/) {
	_zoomOut->move(S(13), S(8));
	_box->move(S(38), S(8));
	_zoomIn->move(S(84), S(8));
	_reset->move(S(122), S(8));
	_box->raise();
}

void ZoomView::paintEvent(QPaintEvent */*e*/) {
	auto p = QPainter(this);
	p.setRenderHint(QPainter::Antialiasing);
	p.setPen(Qt::NoPen);
	p.setBrush(Qt::white);
	p.drawRoundedRect(rect(), 2, 2);
	// Antialiasing serves the rounded corners; with it off, the one-pixel separator stays sharp on
	// whole coordinates.
	p.setRenderHint(QPainter::Antialiasing, false);
	p.setPen(QPen(
		QColor(0xe6, 0xeb, 0xe9),
		1,
		Qt::SolidLine,
		Qt::SquareCap,
		Qt::BevelJoin));
	p.drawLine(S(110), S(8), S(110), S(24));
}

} // namespace Graphics
