/*
 * Paints one picture tile and reports a press on it through a handler. The pixmap is kept in the
 * shared picture as showPixmap and not in the card, so what PreparePixmap() or a first paint makes
 * also serves other cards that hold the same picture. A sticker's pixmap can come late: the card
 * repaints on imageLoaded, and paintEvent() asks again while there is none.
 */
#include "Dialog/sticker_card.h"

#include "Data/data_image.h"
#include "RightBar/sticker.h"
#include "rpl/with_next.h"
#include "ui/style/style_core_scale.h"
#include "ui/widgets/widget_paint.h"

#include "styles/palette.h"
#include "styles/style_Dialog.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>

#include <cmath>

namespace Dialog {
namespace {

constexpr auto kPictureInset = 8;
constexpr auto kRadius = 4;

// The type has to be tested before the cast, which relies on it. The sticker stays owned by the
// picture.
[[nodiscard]] RightBar::Sticker::Sticker *StickerOf(
		const Data::Image &picture) {
	if (picture.type() != Data::Image::kStickerImage) {
		return nullptr;
	}
	return static_cast<const Data::StickerImage&>(
		picture.data()).sticker.get();
}

// The sticker's list picture, loaded at its own list size first, then at
// the card's size.
[[nodiscard]] QPixmap StickerPixmap(
		RightBar::Sticker::Sticker &sticker,
		QSize size) {
	// A zero side passes; only a negative one, such as the -1 of a default QSize, does not.
	const auto valid = [&] {
		return sticker.listImageSize.width() >= 0
			&& sticker.listImageSize.height() >= 0;
	};
	// Each of the three loads runs only while the pixmap is still null. It can be null even after
	// the last one, so callers have to allow for that.
	if (sticker.listImage.isNull() && valid()) {
		sticker.loadListShowImage(sticker.listImageSize);
	}
	if (sticker.listImage.isNull()) {
		sticker.loadListShowImage(size);
	}
	if (sticker.listImage.isNull() && valid()) {
		sticker.loadListShowImage(sticker.listImageSize);
	}
	return sticker.listImage;
}

} // namespace

StickerCard::StickerCard(
	std::shared_ptr<Data::Image> picture,
	QString typeLabel,
	QString nameLabel,
	bool selected,
	QWidget *parent,
	Handler handler)
: QWidget(parent)
, _picture(std::move(picture))
, _typeLabel(std::move(typeLabel))
, _nameLabel(std::move(nameLabel))
, _selected(selected)
, _handler(std::move(handler)) {
	setFixedSize(st::stickerList.cardSize);
	if (const auto sticker = _picture ? StickerOf(*_picture) : nullptr) {
		// A repaint is enough, as paintEvent() fetches the missing pixmap itself. _lifetime ends
		// the subscription with the card.
		sticker->imageLoaded.events() | rpl::with_next([=] {
			update();
		}, _lifetime);
	}
}

// A sticker's pixmap is assigned at each call, null included. Another picture keeps the first
// pixmap it got, even when a later call asks for a different size.
void StickerCard::PreparePixmap(Data::Image &picture, QSize size) {
	if (const auto sticker = StickerOf(picture)) {
		picture.showPixmap = StickerPixmap(*sticker, size);
		return;
	} else if (!picture.showPixmap.isNull()) {
		return;
	}
	auto image = picture.image(size);
	if (image.isNull() || image.width() <= 0 || image.height() <= 0) {
		return;
	}
	if (image.size() != size) {
		// The longer side gets the card's width less 16, and the other follows in proportion. In a
		// card 100 wide at scale one, a 400 x 200 image becomes 84 x 42; a square takes the second
		// branch and becomes 84 x 84.
		const auto side = size.width() - Ui::px(16);
		const auto target = (image.width() > image.height())
			? QSize(side, int(double(side) * image.height() / image.width()))
			: QSize(int(double(side) * image.width() / image.height()), side);
		const auto ratio = style::DevicePixelRatio();
		// Scaled in device pixels and then marked with the ratio: at a ratio of 2, 84 x 42 is
		// stored as 168 x 84 and still paints as 84 x 42.
		const auto pixels = QSize(
			int(std::lround(target.width() * ratio)),
			int(std::lround(target.height() * ratio)));
		// A long strip can lose its short side: 1000 x 10 gives 84 * 10 / 1000 = 0.84, cut to 0.
		// Such a picture stays without a pixmap.
		if (pixels.isEmpty()) {
			return;
		}
		image = image.scaled(
			pixels,
			Qt::KeepAspectRatio,
			Qt::SmoothTransformation);
		image.setDevicePixelRatio(ratio);
	}
	picture.showPixmap = QPixmap::fromImage(std::move(image));
}

void StickerCard::setSelected(bool selected) {
	if (_selected != selected) {
		_selected = selected;
		update();
	}
}

void StickerCard::paintEvent(QPaintEvent */*e*/) {
	auto p = QPainter(this);
	p.setRenderHint(QPainter::Antialiasing);
	p.setRenderHint(QPainter::SmoothPixmapTransform);
	const auto radius = Ui::px(kRadius);
	p.setPen(Qt::NoPen);
	p.setBrush(QColor(_hovered ? "#EBEBEB" : "#F7F7F7"));
	p.drawRoundedRect(rect(), radius, radius);

	// Only a sticker is tried again here; another picture without a pixmap shows as a bare tile.
	auto pixmap = _picture ? _picture->showPixmap : QPixmap();
	if (pixmap.isNull() && _picture) {
		if (const auto sticker = StickerOf(*_picture)) {
			pixmap = StickerPixmap(*sticker, st::stickerList.cardSize);
			if (!pixmap.isNull()) {
				_picture->showPixmap = pixmap;
			}
		}
	}
	if (!pixmap.isNull()) {
		const auto ratio = pixmap.devicePixelRatio();
		const auto logical = QSize(
			int(std::lround(pixmap.width() / ratio)),
			int(std::lround(pixmap.height() / ratio)));
		const auto inset = Ui::px(kPictureInset);
		// The longer side starts at the inset and the shorter one is centred: 84 x 42 in a 100 x
		// 100 card goes to (8, 29).
		const auto at = (logical.width() > logical.height())
			? QPoint(inset, (height() - logical.height()) / 2)
			: QPoint((width() - logical.width()) / 2, inset);
		p.drawPixmap(QRect(at, logical), pixmap);
	}
	if (_selected) {
		p.setBrush(Qt::NoBrush);
		p.setPen(QPen(st::themeColor->color, Ui::px(1), Qt::SolidLine));
		p.drawRoundedRect(
			QRect(1, 1, width() - 3, height() - 3),
			radius,
			radius);
	}
}

void StickerCard::mousePressEvent(QMouseEvent *e) {
	// Any button picks; a card without a picture picks nothing.
	if (!_handler || !_picture || _picture->image(QSize(-1, -1)).isNull()) {
		// An ignored press goes on to the parent widget.
		e->ignore();
		return;
	}
	// The handler may rebuild the grid and delete this card.
	const auto handler = _handler;
	// Keep this call last: no member may be used after it.
	handler(_picture, _typeLabel, _nameLabel);
}

void StickerCard::enterEvent(QEvent */*e*/) {
	_hovered = true;
	update();
}

void StickerCard::leaveEvent(QEvent */*e*/) {
	_hovered = false;
	update();
}

} // namespace Dialog
