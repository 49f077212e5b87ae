#include "MainWindow/home/navigation_right_view.h"

#include "Database/global.h"
#include "Dialog/confirm.h"
#include "Dialog/content.h"
#include "Dialog/create_cable.h"
#include "Dialog/label_list.h"
#include "base/debug_log.h"
#include "core/core_settings.h"
#include "lang/lang_keys.h"
#include "ui/style/style_core_scale.h"
#include "ui/widgets/flow_layout.h"
#include "ui/widgets/popup_host.h"
#include "ui/widgets/widget_paint.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QFontMetrics>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QResizeEvent>
#include <QtWidgets/QLabel>
#include <QtWidgets/QStyleOption>

#include <algorithm>
#include <numeric>

namespace Graphics {
namespace {

constexpr auto kRowHeight = 143;
constexpr auto kCardWidth = 306;
constexpr auto kCardHeight = 118;
constexpr auto kSpacing = 25;
constexpr auto kMediumWeight = 57;
// The part of each picture the card shows.
constexpr auto kIconSize = 30;
constexpr auto kPictureWidth = 160;
// Between a long title and the picture moved aside for it.
constexpr auto kTextGap = 8;
// The texts' places, and their least room below and between lines.
constexpr auto kTextLeft = 20;
constexpr auto kTitleTop = 60;
constexpr auto kSubtitleTop = 85;
constexpr auto kTextSkip = 3;
constexpr auto kTextBottom = 16;

[[nodiscard]] int Scaled(int value) {
	return style::ConvertScale(value);
}

[[nodiscard]] int FirstInkedColumn(const QImage &image, QRect part) {
	part = part.intersected(image.rect());
	const auto argb = image.convertToFormat(QImage::Format_ARGB32);
	for (auto x = part.left(); x <= part.right(); ++x) {
		for (auto y = part.top(); y <= part.bottom(); ++y) {
			if (qAlpha(argb.pixel(x, y)) > 0) {
				return x - part.left();
			}
		}
	}
	return part.width();
}

[[nodiscard]] QFont CardFont() {
	auto result = Global::hasSettings()
		? Global::settings().defaultFont
		: QFont();
	result.setWeight(kMediumWeight);
	return result;
}

} // namespace

HomePage::RightView::NavigationRightView::NavigationRightView(
	RightView *right)
: RpWidget(right)
, _right(right) {
	setStyleSheet(
		"QWidget{background: #FFFFFF; border: none; border-radius: 4px;}");
	setFixedHeight(Scaled(kRowHeight));
	if (right) {
		setFixedWidth(right->width());
	}
	_layout = new FlowLayout(this);
	_layout->setContentsMargins(0, 0, kSpacing, kSpacing);
	_layout->horizontalSpacing = kSpacing;
	_layout->verticalSpacing = kSpacing;
	_layout->setAlignment(Qt::AlignLeft);
	_items.push_back(new ItemView(
		ItemView::kGeneralLabel,
		tr::lng_msg_1_9_0_1(tr::now),
		tr::lng_msg_1_9_0_2(tr::now),
		":/Homepage/new_editor_ico2",
		":/Homepage/new_editor_bg.png",
		":/Homepage/new_editor_ico1",
		this));
	_items.push_back(new ItemView(
		ItemView::kCableLabel,
		tr::lng_new_cable_label(tr::now),
		tr::lng_msg_1_9_0_4(tr::now),
		":/Homepage/new_cable_ico2",
		":/Homepage/new_cable_bg.png",
		":/Homepage/new_cable_ico1",
		this));
	for (const auto item : _items) {
		_layout->addWidget(item);
	}
	show();
}

// The cards go with Qt parenthood.
HomePage::RightView::NavigationRightView::~NavigationRightView() = default;

void HomePage::RightView::NavigationRightView::resizeEvent(
		QResizeEvent *e) {
	RpWidget::resizeEvent(e);
	// Where the whole cards miss the row, they give up width down to what
	// still shows each picture as whole as a full card does, the one that
	// needs more keeping more; narrower still, they wrap under one
	// another, and the page scrolls.
	const auto count = int(_items.size());
	if (count > 0) {
		const auto full = Scaled(kCardWidth);
		// The row is as wide as the right side; what shows is up to the
		// window's edge.
		auto visible = width();
		if (const auto w = window(); w != this) {
			visible = std::min(visible, w->width() - mapTo(w, QPoint()).x());
		}
		const auto total = visible - kSpacing * count - 1;
		auto leasts = std::vector<int>();
		for (const auto item : _items) {
			leasts.push_back(item->leastWidth());
		}
		const auto least = std::accumulate(leasts.begin(), leasts.end(), 0);
		const auto share = (total - least) / count;
		for (auto i = 0; i != count; ++i) {
			// A card of its own row may grow past its full width for a
			// longer text, up to the row's.
			const auto alone = std::max(
				std::min(
					std::max(_items[i]->wholeWidth(), full),
					visible - kSpacing - 1),
				full / 2);
			const auto cardWidth = (total >= count * full)
				? full
				: (share >= 0)
				? std::min(leasts[i] + share, full)
				: alone;
			if (_items[i]->width() != cardWidth) {
				_items[i]->fitWidth(cardWidth);
			}
		}
	}
	const auto height = _layout->heightForWidth(width());
	if (height != this->height()) {
		setFixedHeight(height);
		// The right side fitted its grid, empty state and feedback page
		// to the row's former height: it lays itself out again, as after
		// a left-bar entry.
		if (_right) {
			auto resize = QResizeEvent(_right->size(), _right->size());
			QCoreApplication::sendEvent(_right, &resize);
		}
	}
}

HomePage::RightView::NavigationRightView::ItemView::ItemView(
	int kind,
	QString title,
	QString subtitle,
	QString iconPath,
	QString backgroundPath,
	QString picturePath,
	QWidget *parent)
: RpWidget(parent)
, _title(new QLabel(title, this))
, _subtitle(new QLabel(subtitle, this))
, _font(CardFont())
, _backgroundPath(std::move(backgroundPath))
, _picturePath(std::move(picturePath))
, _iconPath(std::move(iconPath))
, _kind(kind) {
	setStyleSheet(QString("QWidget{background-image: url(%1); "
		"border: none; border-radius: 8px;}").arg(_backgroundPath));
	setFixedSize(Scaled(kCardWidth), Scaled(kCardHeight));

	_font.setPixelSize(Scaled(16));
	_title->setFont(_font);
	_title->setStyleSheet(
		"QLabel{background: transparent; border: 0px; color: #1F2124;}");

	auto small = _font;
	small.setPixelSize(Scaled(12));
	_subtitle->setFont(small);
	_subtitle->setStyleSheet(
		"QLabel{background: transparent; border: 0px; color: #53565A;}");
	fitWidth(width());

	_picture = createImage(_picturePath);
	_icon = createImage(_iconPath);
	_pictureInk = FirstInkedColumn(
		_picture,
		QRect(0, 0, Scaled(kPictureWidth), Scaled(kCardHeight)));
	if (_picture.isNull() || _icon.isNull()) {
		LOG(("Home card %1: picture missing, %2 %3"
			).arg(_kind
			).arg(_picture.isNull() ? _picturePath : QString()
			).arg(_icon.isNull() ? _iconPath : QString()));
	}
}

HomePage::RightView::NavigationRightView::ItemView::~ItemView() = default;

void HomePage::RightView::NavigationRightView::ItemView::fitWidth(int width) {
	const auto left = Scaled(kTextLeft);
	const auto room = width - 2 * left;
	// A text wider than the card breaks into lines at its width.
	const auto fit = [&](QLabel *label) {
		label->setWordWrap(false);
		label->adjustSize();
		if (label->width() <= room) {
			return false;
		}
		label->setWordWrap(true);
		label->resize(room, label->heightForWidth(room));
		return true;
	};
	const auto titleBroken = fit(_title);
	const auto subtitleBroken = fit(_subtitle);
	const auto broken = titleBroken || subtitleBroken;
	_title->move(left, Scaled(kTitleTop));
	if (!broken) {
		_subtitle->move(left, Scaled(kSubtitleTop));
		setFixedSize(width, Scaled(kCardHeight));
		return;
	}
	_subtitle->move(left, std::max(
		Scaled(kSubtitleTop),
		_title->y() + _title->height() + Scaled(kTextSkip)));
	setFixedSize(width, std::max(
		Scaled(kCardHeight),
		_subtitle->y() + _subtitle->height() + Scaled(kTextBottom)));
}

void HomePage::RightView::NavigationRightView::ItemView::paintEvent(
		QPaintEvent */*e*/) {
	auto p = QPainter(this);
	// The style sheet's background picture and rounding.
	auto option = QStyleOption();
	option.initFrom(this);
	style()->drawPrimitive(QStyle::PE_Widget, &option, &p, this);
	if (!_icon.isNull()) {
		p.drawImage(
			QPoint(Scaled(20), Scaled(16)),
			_icon,
			QRect(0, 0, Scaled(kIconSize), Scaled(kIconSize)));
	}
	if (!_picture.isNull()) {
		const auto area = pictureArea();
		p.drawImage(area.topLeft(), _picture, QRect(QPoint(), area.size()));
	}
}

QRect HomePage::RightView::NavigationRightView::ItemView::pictureArea() const {
	return QRect(
		QPoint(pictureLeft(), 0),
		QSize(Scaled(kPictureWidth), Scaled(kCardHeight)).boundedTo(
			_picture.size()));
}

int HomePage::RightView::NavigationRightView::ItemView::leastWidth() const {
	return std::min(Scaled(kCardWidth), wholeWidth());
}

int HomePage::RightView::NavigationRightView::ItemView::wholeWidth() const {
	// As wide as a label of one line takes it.
	const auto line = [](const QLabel *label) {
		return QFontMetrics(label->font()).boundingRect(
			QRect(0, 0, 1 << 20, 1 << 20),
			int(label->alignment()) | Qt::TextSingleLine,
			label->text()).width();
	};
	const auto texts = Scaled(kTextLeft)
		+ std::max(line(_title), line(_subtitle));
	return texts + Scaled(kTextGap) - _pictureInk + Scaled(kPictureWidth);
}

int HomePage::RightView::NavigationRightView::ItemView::pictureLeft() const {
	const auto texts = std::max(
		_title->x() + _title->width(),
		_subtitle->x() + _subtitle->width());
	return std::max(
		width() - Scaled(kPictureWidth),
		texts + Scaled(kTextGap) - _pictureInk);
}

void HomePage::RightView::NavigationRightView::ItemView::enterEventHook(
		QEvent *e) {
	// The home page hides under the cursor as a label opens.
	Ui::ShowHoverShadow(this, 8, QPointF(4, 4), QColor(0xEB, 0xEB, 0xEB));
	setCursor(Qt::PointingHandCursor);
	RpWidget::enterEventHook(e);
}

void HomePage::RightView::NavigationRightView::ItemView::leaveEventHook(
		QEvent *e) {
	Ui::HideHoverShadow(this);
	unsetCursor();
	RpWidget::leaveEventHook(e);
}

void HomePage::RightView::NavigationRightView::ItemView::mousePressEvent(
		QMouseEvent *e) {
	if (e->button() != Qt::LeftButton) {
		return;
	}
	if (_kind == kGeneralLabel) {
		Dialog::show(
			object_ptr<Dialog::LabelList>(Ui::HostMainWindow()),
			Dialog::LayerOption::ReplaceAll);
	} else if (_kind == kCableLabel) {
		// The editor at once when the introduction was declined for good.
		Dialog::OpenCableLabel();
	}
}

} // namespace Graphics
