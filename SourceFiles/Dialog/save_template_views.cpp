#include "Dialog/save_template_views.h"

#include "Dialog/confirm.h"
#include "Dialog/dialog_font.h"
#include "Dialog/fit_gaps.h"
#include "lang/lang_keys.h"
#include "ui/image/image_name.h"
#include "ui/image/image_prepare.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/progress_bar.h"
#include "ui/widgets/widget_paint.h"
#include "styles/palette.h"
#include "styles/style_Dialog.h"

#include <QtGui/QFontInfo>
#include <QtGui/QFontMetrics>
#include <QtGui/QMouseEvent>
#include <QtGui/QPixmap>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

namespace Dialog {
namespace {

using Ui::px;

constexpr auto kRadioSize = 16;
constexpr auto kIconSize = 18;
constexpr auto kTitleWeight = 57;
constexpr auto kTextWeight = 50;
// A tile at 100 %: its height over one description line, its padding and
// the gap under its title, and what a low window leaves of each.
constexpr auto kTileHeight = 72;
constexpr auto kTileTop = 15;
constexpr auto kTileTopMin = 6;
constexpr auto kTileBottom = 10;
constexpr auto kTileBottomMin = 4;
constexpr auto kTileSpacing = 4;
constexpr auto kTileSpacingMin = 2;
constexpr auto kUsageHeight = 72;
constexpr auto kUsagePadding = 11;
constexpr auto kUsagePaddingMin = 6;

[[nodiscard]] QString RadioStyleSheet() {
	return QString("QRadioButton {   border: none;  color: #999999; "
		"width: %1px; height: %1px;}"
		"QRadioButton:checked {    color: #1F2124;}"
		"QRadioButton::indicator {    width: %1px;    height: %1px;    "
		"image: url(%2);}"
		"QRadioButton::indicator:checked {    width: %1px;    "
		"height: %1px;    image: url(%3);}"
	).arg(px(kRadioSize)
	).arg(imageName(":/Print/radio_normal")
	).arg(imageName(":/Print/radio_checked"));
}

[[nodiscard]] QString BarStyleSheet(const QColor &color) {
	return QString("QProgressBar { border-radius: 3px; "
		"background-color: #ebebeb; height: 6px; }                     "
		"QProgressBar::chunk { background-color: qlineargradient("
		"x1:0, y1:0, x2:1, y2:0,stop:0 %1, stop:1 %1); "
		"border-radius: 3px; }").arg(color.name());
}

} // namespace

SaveTemplate::TemplateView::TemplateView(int kind, QWidget *parent)
: QWidget(parent)
, _kind(kind)
, _icon(this)
, _title(this)
, _description(this)
, _radio(this)
, _column(this)
, _row(static_cast<QWidget*>(nullptr))
, _normalLook("QWidget{background: #FFFFFF; border: 1px solid #EAEBEF; "
	"border-radius: 4px;}")
, _chosenLook(QString("QWidget{background: #FFFFFF; border: 1px solid %1; "
	"border-radius: 4px;}").arg(st::themeColor->color.name())) {
	const auto local = (_kind == kLocal);
	_title->setText(local
		? tr::lng_savetemplate_login_local_templage(tr::now)
		: tr::lng_savetemplate_login_cloud_template(tr::now));
	_description->setText(local
		? tr::lng_savetemplate_login_message3(tr::now)
		: tr::lng_savetemplate_login_message4(tr::now));

	_radio->show();
	_radio->setAutoExclusive(true);
	_radio->setChecked(false);
	_radio->setFixedSize(px(kRadioSize), px(kRadioSize));
	_radio->setStyleSheet(RadioStyleSheet());

	_title->setStyleSheet("QLabel{background: transparent; border: none;}");
	_icon->setStyleSheet("QLabel{background: transparent; border: none;}");
	_description->setStyleSheet(
		"QLabel{background: transparent; border: none; color: #999999;}");

	setFixedSize(px(456), px(70));
	setStyleSheet(_normalLook);

	setLabelLook(_title.data(), kTitleWeight, 14);
	_title->setFixedHeight(px(20));
	_title->setFixedWidth(px(320));
	setLabelLook(_description.data(), kTextWeight, 12);
	_description->setWordWrap(true);
	// A longer description (German) takes a second line: the tile and
	// the dialog grow by it.
	const auto description = std::max(
		px(18),
		_description->heightForWidth(px(420)));
	_extraHeight = description - px(18);
	_description->setFixedSize(px(420), description);

	_icon->setFixedSize(px(kIconSize), px(kIconSize));
	const auto image = createImage(local
		? ":/Homepage/local"
		: ":/Homepage/upload");
	if (!image.isNull()) {
		_icon->setPixmap(QPixmap::fromImage(Images::Prepare(
			image,
			_icon->width(),
			_icon->height())));
	}

	_row->setContentsMargins(0, 0, 0, 0);
	_row->setSpacing(px(6));
	_row->addWidget(_icon.data(), 0, Qt::AlignVCenter);
	_row->addWidget(_title.data(), 0, Qt::AlignVCenter);
	_row->addStretch();
	_row->addWidget(_radio.data(), 0, Qt::AlignVCenter);

	_column->addLayout(_row.data());
	_column->addWidget(_description.data(), 0, Qt::AlignLeft);
	_column->addStretch();
	tighten(0);

	connect(_radio.data(), &QRadioButton::clicked, this, [=] {
		_choices.fire_copy(_radio->isChecked());
	});
}

SaveTemplate::TemplateView::~TemplateView() {
	_choices.fire_done();
	_clears.fire_done();
}

int SaveTemplate::TemplateView::tighten(int wanted) {
	auto left = std::max(wanted, 0);
	// The room under the description goes first, then the padding.
	const auto used = px(kTileTop) + px(20) + px(kTileSpacing)
		+ _description->height() + px(kTileBottom);
	static_cast<void>(GiveUp(left, px(kTileHeight) + _extraHeight - used, 0));
	const auto top = GiveUp(left, px(kTileTop), px(kTileTopMin));
	const auto bottom = GiveUp(left, px(kTileBottom), px(kTileBottomMin));
	const auto spacing = GiveUp(
		left,
		px(kTileSpacing),
		px(kTileSpacingMin));
	_column->setContentsMargins(px(15), top, px(15), bottom);
	_column->setSpacing(spacing);
	const auto given = std::max(wanted, 0) - left;
	setFixedHeight(px(kTileHeight) + _extraHeight - given);
	return given;
}

QRadioButton *SaveTemplate::TemplateView::radio() const {
	return _radio.data();
}

void SaveTemplate::TemplateView::setChosen(bool chosen) {
	const auto blocked = signalsBlocked();
	blockSignals(true);
	_radio->blockSignals(true);
	_radio->setChecked(chosen);
	_radio->blockSignals(false);
	blockSignals(blocked);
	setStyleSheet(chosen ? _chosenLook : _normalLook);
}

bool SaveTemplate::TemplateView::chosen() const {
	return _radio->isChecked();
}

void SaveTemplate::TemplateView::setLabelLook(
		QLabel *label,
		int weight,
		int size) {
	_font.setWeight(weight);
	_font.setPixelSize(px(size));
	label->setFont(_font);
	SetTextColor(_palette, QColor(0x1F, 0x21, 0x24));
	label->setPalette(_palette);
}

void SaveTemplate::TemplateView::mousePressEvent(QMouseEvent *e) {
	if (_radio->isChecked()) {
		_radio->setChecked(false);
		setStyleSheet(_normalLook);
		_clears.fire({});
	} else {
		_choices.fire(true);
	}
	e->accept();
}

void SaveTemplate::TemplateView::enterEvent(QEvent *e) {
	setStyleSheet(_chosenLook);
	setCursor(Qt::PointingHandCursor);
	QWidget::enterEvent(e);
}

void SaveTemplate::TemplateView::leaveEvent(QEvent *e) {
	setStyleSheet(_radio->isChecked() ? _chosenLook : _normalLook);
	unsetCursor();
	QWidget::leaveEvent(e);
}

void SaveTemplate::TemplateView::paintEvent(QPaintEvent *e) {
	QWidget::paintEvent(e);
}

SaveTemplate::cloudUsageView::cloudUsageView(
	const QFont &font,
	int count,
	QWidget *parent)
: QWidget(parent)
, _label(this)
, _bar(this)
, _manage(
	tr::lng_savetemplate_login_manage(tr::now),
	this,
	st::saveTemplate.manageButton)
, _column(this)
, _row(static_cast<QWidget*>(nullptr))
, _font(font)
, _heldCount(count) {
	auto manageFont = QFont(_font.family());
	manageFont.setPixelSize(px(10));
	manageFont.setWeight(kTextWeight);
	_manage->setFont(manageFont);
	const auto textWidth = QFontMetrics(manageFont).horizontalAdvance(
		_manage->text()) + 4;
	if (_manage->width() < textWidth) {
		_manage->setFixedWidth(textWidth);
	}

	_bar->setFixedSize(px(426), px(6));
	_bar->setRange(0, 100);
	_bar->setTextVisible(false);

	setUsedValue(count);

	_label->setTextFormat(Qt::RichText);

	setFixedWidth(px(458));
	setStyleSheet(
		"QWidget{background: #F7F7F7; border: none; border-radius: 4px;}");
	// The count keeps the font it is drawn in at 100 %, the one it takes
	// from the window, at the interface scale; set after the style sheet,
	// which takes back a font set before it.
	auto labelFont = _label->font();
	labelFont.setPixelSize(px(QFontInfo(labelFont).pixelSize()));
	_label->setFont(labelFont);

	_row->setContentsMargins(0, 0, 0, 0);
	_row->addWidget(_label.data(), 0, Qt::AlignLeft | Qt::AlignVCenter);
	_row->addStretch();
	_row->addWidget(_manage.data(), 0, Qt::AlignRight | Qt::AlignVCenter);

	_column->setSpacing(px(6));
	_column->addLayout(_row.data());
	_column->addWidget(_bar.data(), 0, Qt::AlignHCenter);
	tighten(0);

	_manage->setClickHandler([=] {
		_manageRequests.fire({});
	});
}

SaveTemplate::cloudUsageView::~cloudUsageView() {
	_manageRequests.fire_done();
}

int SaveTemplate::cloudUsageView::tighten(int wanted) {
	auto left = std::max(wanted, 0);
	const auto full = px(kUsagePadding);
	// The room under the bar goes first, then the padding; the row is
	// measured with the Manage button, which shows from 46 templates.
	const auto row = std::max(
		_label->sizeHint().height(),
		_manage->height());
	const auto used = 2 * full + row + _column->spacing() + _bar->height();
	static_cast<void>(GiveUp(left, px(kUsageHeight) - used, 0));
	const auto padding = GiveUp(left, 2 * full, 2 * px(kUsagePaddingMin));
	_column->setContentsMargins(
		px(15),
		padding - padding / 2,
		px(15),
		padding / 2);
	const auto given = std::max(wanted, 0) - left;
	setFixedHeight(px(kUsageHeight) - given);
	return given;
}

QColor SaveTemplate::cloudUsageView::BarColor(int count) {
	return (count >= kManageFrom)
		? QColor("#D43030")
		: (count >= kWarnFrom)
		? QColor("#F59A00")
		: st::themeColor->color;
}

void SaveTemplate::cloudUsageView::setUsedValue(int count) {
	_barColor = BarColor(count);
	// Outside 0 ... 100 the bar keeps its value.
	_bar->setValue(count ? (2 * count) : 2);
	_bar->setStyleSheet(BarStyleSheet(_barColor));
	_label->setText(tr::lng_savetemplate_login_message6(tr::now)
		.arg(count)
		.arg(kCloudLimit));
	_manage->setVisible(_heldCount >= kManageFrom);
}

QLabel *SaveTemplate::cloudUsageView::label() const {
	return _label.data();
}

Ui::ProgressBar *SaveTemplate::cloudUsageView::bar() const {
	return _bar.data();
}

Ui::PushButton *SaveTemplate::cloudUsageView::manageButton() const {
	return _manage.data();
}

} // namespace Dialog
