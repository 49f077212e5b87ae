#include "Graphics/widgets/home/navigation_right_view.h"

#include "lang/lang_keys.h"
#include "ui/style/style_core_scale.h"

#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>

namespace Graphics {
namespace {

constexpr auto kCardWidth = 300;
constexpr auto kCardHeight = 120;
constexpr auto kRowHeight = 140;

} // namespace

HomePage::RightView::NavigationRightView::NavigationRightView(
	RightView *right)
: RpWidget(right)
, _right(right) {
	setFixedHeight(style::ConvertScale(kRowHeight));
	const auto layout = new QHBoxLayout(this);
	layout->setContentsMargins(0, 0, 0, 0);
	layout->setSpacing(style::ConvertScale(20));
	_items.push_back(new ItemView(
		1,
		tr::lng_msg_1_9_0_1(tr::now),
		QString(),
		":/Homepage/new_editor_ico2",
		":/Homepage/new_editor_bg.png",
		":/Homepage/new_editor_ico1",
		this));
	_items.push_back(new ItemView(
		2,
		tr::lng_new_cable_label(tr::now),
		QString(),
		":/Homepage/new_cable_ico2",
		":/Homepage/new_cable_bg.png",
		":/Homepage/new_cable_ico1",
		this));
	for (const auto item : _items) {
		layout->addWidget(item, 0, Qt::AlignLeft | Qt::AlignTop);
	}
	layout->addStretch(1);
}

// The cards go with Qt parenthood.
HomePage::RightView::NavigationRightView::~NavigationRightView() = default;

HomePage::RightView::NavigationRightView::ItemView::ItemView(
	int kind,
	QString title,
	QString subtitle,
	QString iconPath,
	QString backgroundPath,
	QString picturePath,
	QWidget *parent)
: RpWidget(parent)
, _kind(kind)
, _title(std::move(title))
, _subtitle(std::move(subtitle))
, _iconPath(std::move(iconPath))
, _backgroundPath(std::move(backgroundPath))
, _picturePath(std::move(picturePath)) {
	setFixedSize(
		style::ConvertScale(kCardWidth),
		style::ConvertScale(kCardHeight));
}

HomePage::RightView::NavigationRightView::ItemView::~ItemView() = default;

void HomePage::RightView::NavigationRightView::ItemView::paintEvent(
		QPaintEvent */*e*/) {
	auto p = QPainter(this);
	p.setRenderHint(QPainter::Antialiasing);
	p.setPen(Qt::NoPen);
	p.setBrush(QColor(0xF2, 0xF5, 0xFF));
	p.drawRoundedRect(rect(), 8, 8);
	auto font = p.font();
	font.setPixelSize(style::ConvertScale(18));
	p.setFont(font);
	p.setPen(QColor(0x1F, 0x21, 0x24));
	p.drawText(
		rect().marginsRemoved({ 20, 0, 20, 0 }),
		Qt::AlignLeft | Qt::AlignVCenter,
		_title);
}

} // namespace Graphics
