#include "LeftBar/left_bar.h"

#include "LeftBar/left_bar_button.h"
#include "lang/lang_keys.h"
#include "ui/style/style_core_scale.h"
#include "ui/widgets/scroll_area.h"
#include "styles/style_GeneralLeftBar.h"

#include <QtGui/QPainter>

namespace LeftBar {
namespace {

// The palette lays its entries out in three columns.
constexpr auto kColumns = 3;
// The panel's right edge line.
const auto kBorderColor = QColor(0xE6, 0xEB, 0xE9);

} // namespace

Inner::Inner(QWidget *parent, const style::LeftBar &st)
: RpWidget(parent)
, _st(st) {
	struct Entry {
		Core::GraphicsType type;
		const style::LeftBarButton *st;
		QString text;
	};
	const auto entries = std::initializer_list<Entry>{
		{ Core::GraphicsType::Text, &_st.text, tr::lng_leftbar_text(tr::now) },
		{
			Core::GraphicsType::BarCode,
			&_st.barCode,
			tr::lng_leftbar_barcode(tr::now),
		},
		{
			Core::GraphicsType::QrCode,
			&_st.qrCode,
			tr::lng_leftbar_qrcode(tr::now),
		},
		{
			Core::GraphicsType::Picture,
			&_st.picture,
			tr::lng_leftbar_sticker_upload_image(tr::now).trimmed(),
		},
		{
			Core::GraphicsType::Sticker,
			&_st.sticker,
			tr::lng_leftbar_sticker(tr::now),
		},
		{
			Core::GraphicsType::DateTime,
			&_st.time,
			tr::lng_leftbar_time(tr::now),
		},
		{
			Core::GraphicsType::SerialNumber,
			&_st.serialNumber,
			tr::lng_leftbar_serialNo(tr::now),
		},
		{ Core::GraphicsType::Line, &_st.line, tr::lng_leftbar_line(tr::now) },
		{
			Core::GraphicsType::Shape,
			&_st.shape,
			tr::lng_leftbar_shape(tr::now),
		},
		{
			Core::GraphicsType::Table,
			&_st.table,
			tr::lng_leftbar_table(tr::now),
		},
		{ Core::GraphicsType::Rfid, &_st.rfid, tr::lng_leftbar_rfid(tr::now) },
	};
	for (const auto &[type, entry, text] : entries) {
		const auto button = new Button(this, *entry, type, text);
		button->setClickHandler([=] {
			_buttonClicks.fire_copy(button);
		});
		_buttons.push_back(button);
	}
	_identify = new Button(
		this,
		_st.identify,
		kNoKind,
		tr::lng_leftbar_identify(tr::now));
	_identify->setClickHandler([=] {
		_identifyRequests.fire({});
	});
	_excel = new Button(
		this,
		_st.excel,
		kNoKind,
		tr::lng_leftbar_excel(tr::now));
	_excel->setClickHandler([=] {
		_pendingTypeRequests.fire_copy(kNoKind);
	});
	layoutButtons();
}

int Inner::contentWidth() const {
	return kColumns * _st.text.width;
}

void Inner::setColumnGap(int gap) {
	_gap = gap;
	layoutButtons();
}

void Inner::layoutButtons() {
	const auto columns = kColumns;
	const auto size = QSize(_st.text.width, _st.text.height);
	auto index = 0;
	const auto place = [&](Button *button) {
		const auto column = index % columns;
		const auto row = index / columns;
		button->move(
			_gap + column * (size.width() + _gap),
			_gap + row * (size.height() + _gap));
		++index;
	};
	for (const auto button : _buttons) {
		place(button);
	}
	place(_identify);
	place(_excel);
	const auto rows = (index + columns - 1) / columns;
	resize(
		contentWidth() + (columns + 1) * _gap,
		_gap + rows * (size.height() + _gap));
}

void Inner::paintEvent(QPaintEvent */*e*/) {
	QPainter(this).fillRect(rect(), _st.bg->brush);
}

LeftBar::LeftBar(QWidget *parent)
: RpWidget(parent)
, _st(st::leftBar) {
	_scroll = new Ui::ScrollArea(this);
	_width = _st.width;
	_gap = _st.margin;
	const auto inner = _scroll->setOwnedWidget(
		object_ptr<Inner>(this, _st));
	_inner = inner;

	const auto rule = ApplyWidthRule(
		_width,
		_gap,
		inner->contentWidth(),
		style::ConvertScale(8, style::Scale()));
	_width = rule.width;
	_gap = rule.gap;
	inner->setColumnGap(_gap);
	setFixedWidth(_width);
	setEnabled(true);
}

LeftBar::~LeftBar() = default;

LeftBar::Width LeftBar::ApplyWidthRule(int W, int G, int C, int p8) {
	const auto lower = std::max(std::max(p8, 1), G / 2);
	const auto gap = std::min(std::max((W - C) / 4, lower), G);
	return { std::max(W, C + 4 * gap), gap };
}

void LeftBar::resizeEvent(QResizeEvent */*e*/) {
	if (_scroll) {
		_scroll->setGeometry(rect());
	}
	if (_inner) {
		_inner->resize(width(), _inner->height());
	}
}

void LeftBar::paintEvent(QPaintEvent */*e*/) {
	auto p = QPainter(this);
	p.fillRect(rect(), _st.bg->brush);
	p.fillRect(width() - 1, 0, 1, height(), kBorderColor);
}

} // namespace LeftBar
