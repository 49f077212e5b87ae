/*
 * Builds, fits and paints one stock tile as a rounded card with a picture, a name and a size text.
 * The record comes in through initLabel(), which computes the picture size, sets the texts and
 * hands over to loadBg(); that shows the preview from disk, or white while a missing one may be
 * queued. Positions come from GeometryOf(), so the constructor, shortenPicture() and resizeEvent()
 * agree on the layout. The placeholder leaves the constructor early, and the paint and resize
 * handlers return at once for it. A press sends out a copy of the record.
 */
#include "Dialog/label_list_item.h"

#include "Database/global.h"
#include "Dialog/dialog_font.h"
#include "Dialog/label_list_task.h"
#include "Util/image_util.h"
#include "base/debug_log.h"
#include "core/core_settings.h"
#include "core/units_of_length.h"
#include "lang/lang_keys.h"
#include "styles/palette.h"
#include "ui/image/image_prepare.h"
#include "ui/widgets/widget_paint.h"

#include <QtGui/QPainter>
#include <QtGui/QPen>
#include <QtGui/QPixmap>
#include <QtGui/QFontMetrics>
#include <QtGui/QPainterPath>
#include <QtGui/QRegion>

#include <algorithm>
#include <cmath>
#include <limits>

namespace Dialog {
namespace {

using Ui::px;

constexpr auto kContinuousLabelType = 1;
// Shorter preview addresses name no picture.
constexpr auto kMinPreviewUrl = 10;
// The text labels are this much narrower than the tile, at 100 %: they
// start 12 px in and end inside the border at every scale.
constexpr auto kTextInset = 20;
constexpr auto kRadius = 8;

const auto kLightGrey = QColor(0xF7, 0xF7, 0xF7);
const auto kNameColour = QColor(0x1F, 0x21, 0x24);
const auto kSizeColour = QColor(0x99, 0x99, 0x99);
const auto kShadowColour = QColor(0x1F, 0xAB, 0xA5, 38);

// Scaled pixel layout of one tile; `name` and `size` are the top left corners of the two text
// labels in tile coordinates.
struct Geometry {
	QSize tile;
	QRect pictureArea;
	QRect textArea;
	QPoint name;
	QPoint size;
};

[[nodiscard]] QRect Area(int x, int y, int width, int height) {
	return QRect(px(x), px(y), px(width), px(height));
}

[[nodiscard]] Geometry FullGeometryOf(int index) {
	// Both areas stay empty because the placeholder paints nothing itself: its picture comes from
	// the style sheet.
	if (index == LabelListItem::kPlaceholder) {
		return {
			QSize(px(320), px(200)),
			QRect(),
			QRect(),
			QPoint(px(12), px(233)),
			QPoint(px(12), px(255)),
		};
	} else if (index < 0) {
		// The heights add up to the tile: 223 of picture, a gap of 1 and 56 of text make 280.
		return {
			QSize(px(320), px(280)),
			Area(0, 0, 320, 223),
			Area(0, 224, 320, 56),
			QPoint(px(12), px(233)),
			QPoint(px(12), px(255)),
		};
	}
	// Here 119 + 1 + 48 make 168, and the areas stop 2 units short of the tile's right side.
	return {
		QSize(px(184), px(168)),
		Area(0, 0, 182, 119),
		Area(0, 120, 182, 48),
		QPoint(px(12), px(127)),
		QPoint(px(12), px(147)),
	};
}

// The geometry with `shortBy` pixels taken from the picture area.
[[nodiscard]] Geometry GeometryOf(int index, int shortBy) {
	auto result = FullGeometryOf(index);
	if (shortBy > 0) {
		// What lies below the picture area moves up by the same amount. At 100 %, a shortBy of 40
		// makes the large tile 240 high instead of 280, its picture area 183 instead of 223, and
		// moves the name from y 233 to 193.
		result.tile.rheight() -= shortBy;
		result.pictureArea.setHeight(result.pictureArea.height() - shortBy);
		result.textArea.translate(0, -shortBy);
		result.name.ry() -= shortBy;
		result.size.ry() -= shortBy;
	}
	return result;
}

[[nodiscard]] QColor ThemeColour() {
	return Ui::ColorOf(st::themeColor, QColor(0x1F, 0xAB, 0xA5));
}

[[nodiscard]] QColor BorderColour() {
	return Ui::ColorOf(
		st::comboBoxListViewBorderColor,
		QColor(0xE6, 0xEB, 0xE9));
}

// Millimetres as the whole number the picture is computed from; a size
// that is no number, not positive or beyond an int counts as 0.
[[nodiscard]] double WholeMillimetres(double value) {
	// NaN compares false with 1, so the finite test has to catch it. 40.7 gives 40, and 0.9 gives
	// 0.
	if (!std::isfinite(value) || value < 1.) {
		return 0.;
	}
	return std::min(
		std::trunc(value),
		double(std::numeric_limits<int>::max()));
}

[[nodiscard]] int Truncated(double value) {
	// Clamped before the cast, since converting a double outside the range of int is undefined.
	return int(std::clamp(
		std::trunc(value),
		0.,
		double(std::numeric_limits<int>::max())));
}

// The size text in the length unit of the settings.
[[nodiscard]] QString SizeInUnit(const QString &size) {
	// The settings are read only when they exist; without them the flag says millimetres.
	return Core::LabelSizeToInch(
		size,
		!Global::hasSettings() || Core::IsUnitsOfLengthMM(Global::settings()));
}

void SetTextColour(QLabel &label, const QColor &colour) {
	auto palette = label.palette();
	palette.setColor(QPalette::All, QPalette::WindowText, colour);
	label.setPalette(palette);
}

[[nodiscard]] QString PlaceholderSheet(qreal ratio) {
	// A ratio of exactly 1.5 still takes the plain picture.
	return QString("QWidget{background: transparent; image: url(%1); "
		"border:1px solid #E6EBE9; border-radius:8px;}").arg(ratio > 1.5
			? ":/Homepage/identifyTagType-2x.png"
			: ":/Homepage/identifyTagType.png");
}

} // namespace

// Only the large tile starts highlighted, and leaveEvent() keeps it that way.
LabelListItem::LabelListItem(int index, QWidget *parent)
: QWidget(parent)
, _highlighted(index == kLarge)
, _index(index) {
	_nameLabel.setFont(HouseDefaultFont(px(14), 57));
	SetTextColour(_nameLabel, kNameColour);
	_sizeLabel.setFont(HouseDefaultFont(px(12), 57));
	SetTextColour(_sizeLabel, kSizeColour);

	const auto geometry = GeometryOf(index, 0);
	// The sheet draws the whole placeholder, and its QWidget selector would match child labels
	// too, so the constructor stops before the labels get a parent.
	if (index == kPlaceholder) {
		setStyleSheet(PlaceholderSheet(devicePixelRatioF()));
		setFixedSize(geometry.tile);
		return;
	}
	// The labels are members as well as children. They are destroyed before the QWidget base, and
	// so leave its child list before it deletes what is on it.
	_nameLabel.setParent(this);
	_sizeLabel.setParent(this);
	_pictureLabel.setParent(this);
	_nameLabel.setStyleSheet(
		"QLabel{background: transparent; border: none; }");
	_sizeLabel.setStyleSheet("QLabel{background: transparent; border: none}");
	_pictureLabel.setStyleSheet(
		"QLabel{background: transparent; border: none}");
	setFixedSize(geometry.tile);
	_pictureArea = geometry.pictureArea;
	_textArea = geometry.textArea;
	// The name is elided to this width before the first resize event.
	_nameLabel.setFixedWidth(geometry.tile.width() - px(kTextInset));
	_sizeLabel.setFixedWidth(geometry.tile.width() - px(kTextInset));
	_nameLabel.move(geometry.name);
	_sizeLabel.move(geometry.size);
}

// `by` is the total taken from the full height, not a further step: 20 after an earlier 30 gives
// 10 pixels back.
int LabelListItem::shortenPicture(int by) {
	if (_index != kLarge) {
		return 0;
	}
	const auto area = FullGeometryOf(_index).pictureArea.height();
	// With an area of 223 at most 111 can go, which leaves 112.
	const auto taken = std::clamp(by, 0, area / 2);
	if (taken == _shortBy) {
		return taken;
	}
	_shortBy = taken;
	const auto geometry = GeometryOf(_index, _shortBy);
	_pictureArea = geometry.pictureArea;
	_textArea = geometry.textArea;
	setFixedSize(geometry.tile);
	// The size is (-1, -1) and not valid until initLabel() has run; before that there is no
	// picture to refit.
	if (_pictureSize.isValid()) {
		_pictureSize = FitPicture(_label.width, _label.height, pictureBox());
		_pictureLabel.setFixedSize(_pictureSize);
		// No download here: initLabel() has already asked for a missing preview, and each change
		// of height would queue it again.
		loadBg(false);
	}
	update();
	return taken;
}

QSize LabelListItem::pictureBox() const {
	const auto full = PictureBox(_index);
	if (_shortBy <= 0) {
		return full;
	}
	const auto area = FullGeometryOf(_index).pictureArea.height();
	// Multiplied before dividing to keep integer precision. With 100 of 223 taken, the box of 240
	// x 152 becomes 152 * 123 / 223 = 83 high and 240 * 83 / 152 = 131 wide.
	const auto height = full.height() * (area - _shortBy) / area;
	return QSize(full.width() * height / full.height(), height);
}

QSize LabelListItem::PictureBox(int index) {
	return (index < 0) ? QSize(px(240), px(152)) : QSize(px(144), px(76));
}

QSize LabelListItem::FitPicture(double width, double height, QSize box) {
	const auto w = WholeMillimetres(width);
	const auto h = WholeMillimetres(height);
	const auto bw = double(box.width());
	const auto bh = double(box.height());
	// Also keeps a zero side out of the divisions below.
	if (w == 0. || h == 0.) {
		return QSize(0, 0);
	} else if (w == h) {
		const auto side = (bh > bw) ? bw : bh;
		return QSize(Truncated(side), Truncated(side));
	} else if (w < h) {
		// An upright label fills the height first: 30 x 40 mm in 240 x 152 gives 114 x 152.
		const auto fitted = w / h * bh;
		return (fitted > bw)
			? QSize(Truncated(bw), Truncated(h / w * bw))
			: QSize(Truncated(fitted), Truncated(bh));
	}
	// A wide label fills the width first and falls back to the height if that overflows. In 240 x
	// 152, 80 x 30 mm gives 240 x 90; 40 x 30 mm would be 180 high, so it becomes 202 x 152.
	const auto fitted = h / w * bw;
	return (fitted > bh)
		? QSize(Truncated(w / h * bh), Truncated(bh))
		: QSize(Truncated(bw), Truncated(fitted));
}

void LabelListItem::initLabel(Core::Label *label) {
	// Null keeps the record already in _label and refreshes the tile from it.
	if (label) {
		_label = *label;
	}
	initLabel();
}

void LabelListItem::initLabel() {
	// Has to come before loadBg(), which reads the picture at this size and centres the label by
	// it.
	_pictureSize = FitPicture(_label.width, _label.height, pictureBox());

	const auto name = (_label.isCustom && _index < 0)
		? tr::lng_new_label_custom(tr::now)
		: _label.labelName;
	_nameLabel.setText(QFontMetrics(_nameLabel.font()).elidedText(
		name,
		Qt::ElideRight,
		_nameLabel.width()));

	// A record without a size text gets one from its sides: 40.5 and 30 give "40.5*30mm".
	const auto size = !_label.labelSize.isEmpty()
		? _label.labelSize
		: QString("%1*%2mm").arg(
			QString::number(double(_label.width), 'g'),
			QString::number(double(_label.height), 'g'));
	_sizeLabel.setText(SizeInUnit(size));

	_pictureLabel.setFixedSize(_pictureSize);
	loadBg(true);
}

void LabelListItem::loadBg(bool allowDownload) {
	_initialised = false;
	auto shown = false;
	if (_label.previewUrl.size() > kMinPreviewUrl) {
		auto path = Global::resolveLabelPreviewPath(_label);
		if (path.isEmpty()) {
			path = Global::labelPreviewCanonicalPath(_label.previewUrl);
		}
		auto image = QImage();
		if (!path.isEmpty() && !_pictureSize.isEmpty()) {
			auto args = Images::ReadArgs();
			args.filePath = path;
			args.boundingSize = _pictureSize;
			image = Images::Read(std::move(args)).image;
		}
		if (!image.isNull()) {
			// The picture has to fill the size computed from the millimetres exactly, so one with
			// other proportions is stretched.
			if (image.size() != _pictureSize) {
				image = image.scaled(
					_pictureSize,
					Qt::IgnoreAspectRatio,
					Qt::SmoothTransformation);
			}
			showPicture(QPixmap::fromImage(std::move(image)));
			shown = true;
		} else if (allowDownload) {
			const auto task = LabelListTask::getInstance();
			task->add({
				LabelListTask::kLabelPreview,
				_index,
				_label.previewUrl,
			});
			LabelListTask::getInstance()->start();
		}
	}
	// Also runs when a download has just been queued, so the tile has its final picture size
	// before the preview arrives.
	if (!shown) {
		auto white = QPixmap();
		if (!_pictureSize.isEmpty()) {
			white = QPixmap(_pictureSize);
			white.fill(Qt::white);
		}
		showPicture(white);
		auto size = _sizeLabel.text();
		if (_label.labelType != kContinuousLabelType) {
			size = Util::ImageUtil::getLabelSizeFromImage(
				size,
				QString(),
				_pictureSize.width(),
				_pictureSize.height());
		}
		_sizeLabel.setText(SizeInUnit(size));
	}
	// Centred in the picture area rather than the tile, so a shortened area gets its picture
	// centred anew. At 100 %, a 202 x 152 picture on the large tile lands at (320 - 202) / 2 = 59
	// and (223 - 152) / 2 = 35.
	_pictureLabel.move(
		_pictureArea.x()
			+ (_pictureArea.width() - _pictureLabel.width()) / 2,
		_pictureArea.y()
			+ (_pictureArea.height() - _pictureLabel.height()) / 2);
}

void LabelListItem::showPicture(const QPixmap &picture) {
	_pictureLabel.setPixmap(picture);
	_pictureLabel.setAlignment(Qt::AlignCenter);
	_initialised = true;
}

void LabelListItem::paintEvent(QPaintEvent */*e*/) {
	if (_index == kPlaceholder) {
		return;
	}
	auto p = QPainter(this);
	const auto radius = px(kRadius);
	{
		auto path = QPainterPath();
		path.addRoundedRect(QRectF(rect()), radius, radius);
		p.fillPath(path, Qt::white);
	}
	p.setRenderHint(QPainter::Antialiasing);
	p.setRenderHint(QPainter::SmoothPixmapTransform);
	{
		auto path = QPainterPath();
		path.addRoundedRect(QRectF(_pictureArea), radius, radius);
		p.fillPath(path, kLightGrey);
	}
	{
		const auto half = _textArea.height() / 2;
		auto path = QPainterPath();
		path.addRoundedRect(QRectF(_textArea), radius, radius);
		path.addRect(QRectF(
			_textArea.x(),
			_textArea.y() + half,
			_textArea.width(),
			half));
		p.fillPath(path, Qt::white);
	}
	auto pen = QPen(_highlighted ? ThemeColour() : BorderColour());
	// A cosmetic pen keeps its width whatever transform the painter has.
	pen.setCosmetic(true);
	pen.setWidth(1);
	pen.setStyle(Qt::SolidLine);
	pen.setCapStyle(Qt::SquareCap);
	pen.setJoinStyle(Qt::BevelJoin);
	p.setPen(pen);
	p.setBrush(Qt::NoBrush);
	// Drawn 1 px inside the tile, as half of the pen lies outside the rectangle and would be cut
	// off at the edge.
	p.drawRoundedRect(QRect(1, 1, width() - 2, height() - 2), radius, radius);
}

void LabelListItem::resizeEvent(QResizeEvent */*e*/) {
	if (_index == kPlaceholder) {
		return;
	}
	// shortenPicture() does not move the texts itself: its setFixedSize() leads here, and _shortBy
	// puts them at the new height.
	const auto geometry = GeometryOf(_index, _shortBy);
	_nameLabel.move(geometry.name);
	_sizeLabel.move(geometry.size);
	_nameLabel.setFixedWidth(width() - px(kTextInset));
	_sizeLabel.setFixedWidth(width() - px(kTextInset));
}

void LabelListItem::enterEvent(QEvent *e) {
	if (_hoverHighlight) {
		_highlighted = true;
	}
	if (_index == kPlaceholder) {
		QWidget::enterEvent(e);
		return;
	}
	setCursor(Qt::PointingHandCursor);
	if (_index == kLarge) {
		setAttribute(Qt::WA_TranslucentBackground);
		// Both flags leave a child a child: the tile is not hidden.
		setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
		auto path = QPainterPath();
		path.addRoundedRect(
			QRectF(0, 0, width(), height()),
			px(kRadius),
			px(kRadius));
		// Corners outside the rounded outline neither paint nor take the mouse. The mask is made
		// from the current size on each entry, so a tile shortened later gets a fitting one the
		// next time.
		setMask(QRegion(
			path.toFillPolygon().toPolygon(),
			Qt::OddEvenFill));
		Ui::ShowHoverShadow(this, px(32), QPointF(0, px(8)), kShadowColour);
		DEBUG_LOG(("LabelListItem::enterEvent  %1,%2 %3x%4").arg(
			geometry().x()).arg(geometry().y()).arg(
			geometry().width()).arg(geometry().height()));
	}
	update();
	QWidget::enterEvent(e);
}

void LabelListItem::leaveEvent(QEvent *e) {
	if (_index != kLarge) {
		_highlighted = false;
	}
	if (_index == kPlaceholder) {
		QWidget::leaveEvent(e);
		return;
	}
	unsetCursor();
	update();
	if (_index == kLarge) {
		Ui::HideHoverShadow(this);
	}
	QWidget::leaveEvent(e);
}

// Fires for any mouse button. The base handler is not called, so the press stays accepted and does
// not go on to the parent.
void LabelListItem::mousePressEvent(QMouseEvent */*e*/) {
	labelClicked.fire_copy(_label);
}

} // namespace Dialog
