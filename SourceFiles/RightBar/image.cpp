/*
 * Shows the settings of one selected picture and turns the user's input into property changes.
 * bind picks the picture and subscribes to it; its changes run refresh, which copies its values
 * into the controls, picks the rows for its source type and redraws the previews. Input goes the
 * other way, through record to propertyChange. A slider drag is split: its steps act on the
 * picture directly, and the release records one change from the value held at the press. Rows are
 * placed by hand, so code that shows or hides one must run updateControlLayout afterwards.
 */
#include "RightBar/image.h"

#include "Data/data_image.h"
#include "Graphics/items/item_editor_context.h"
#include "Graphics/items/item_image.h"
#include "RightBar/live_items.h"
#include "RightBar/property_change.h"
#include "RightBar/set_blocked.h"
#include "RightBar/slider_widget.h"
#include "RightBar/sticker_control.h"
#include "lang/lang_keys.h"
#include "rpl/with_next.h"
#include "styles/style_RightBar.h"
#include "ui/image/image_prepare.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/checkbox.h"
#include "ui/widgets/label.h"
#include "ui/widgets/slider.h"
#include "ui/widgets/widget_paint.h"

#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>

#include <cmath>

namespace RightBar {
namespace {

using Item = Graphics::Item::Image;

constexpr auto kValueWidth = 48;
constexpr auto kSliderWidth = 208;
constexpr auto kSliderHeight = 14;
// Equal to the slider's height. placeBubble takes it off the slider's width to get the handle's
// travel, 208 - 14 = 194, so both uses have to change together.
constexpr auto kHandle = 14;
constexpr auto kGroove = 4;
constexpr auto kHandleBorder = 2;
constexpr auto kRight = 16;
constexpr auto kSliderSkip = 10;
constexpr auto kBubbleSkip = 2;
constexpr auto kButtonsSkip = 26;
constexpr auto kReplaceInset = 5;
constexpr auto kPictureTop = 17;
constexpr auto kWarningWidth = 208;
// What the warning's width leaves for the text: 208 less two margins of 6, the icon's 12 and the
// spacing of 4 makes 180.
constexpr auto kWarningTextWidth = 180;
constexpr auto kWarningIcon = 12;
constexpr auto kWarningFontSize = 11;
// Serves both as the slider's upper end and as the limit in contrastChanged, which drops larger
// values.
constexpr auto kMaxContrast = 255;
// How many picture pixels per preview pixel are kept for its smoothing.
constexpr auto kThinOut = 4;

// The range goes in before the value, because a Qt slider clamps to its current range: with the
// default 0 to 99 a start value of 100 would become 99. Nothing is connected yet, so this first
// value is not taken for an edit. The slider stays hidden until updatePreviewImage knows the
// source type.
[[nodiscard]] Ui::Slider *MakeSlider(QWidget *parent, int min, int max, int value) {
	const auto result = new Ui::Slider(Qt::Horizontal, parent);
	result->setRange(min, max);
	result->setValue(value);
	result->setSingleStep(1);
	result->setFixedSize(Ui::px(kSliderWidth), Ui::px(kSliderHeight));
	result->setCursor(Qt::PointingHandCursor);
	result->setCircleHandleStyle(
		Ui::px(kHandle),
		Ui::px(kGroove),
		QColor(0xEE, 0xEE, 0xEE),
		QColor(0x1F, 0xAB, 0xA5),
		QColor(0xFF, 0xFF, 0xFF),
		QColor(0x1F, 0xAB, 0xA5),
		Ui::px(kHandleBorder));
	result->hide();
	return result;
}

// The height comes from the row's label, so that the number, centered vertically, lines up with
// the label's text when both are moved to the same y.
[[nodiscard]] QLabel *MakeValue(QWidget *parent, int height) {
	const auto result = new QLabel(parent);
	result->setFixedSize(Ui::px(kValueWidth), height);
	result->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
	result->hide();
	return result;
}

} // namespace

Image::Image(QWidget *parent)
: Page(parent) {
	const auto &page = st::rightPage;
	// Labels passed as not shown belong to rows that depend on the source type; updatePreviewImage
	// reveals them. The title and the proportions row are there for either type.
	const auto label = [&](const QString &text, bool shown) {
		const auto result = new Ui::Label(this, text, page.label);
		result->setVisible(shown);
		return result;
	};
	label(tr::lng_image_in_use(tr::now), true)->setObjectName("ImageTitle");
	const auto frame = new QLabel(this);
	frame->setObjectName("ImagePreviewFrame");
	frame->setFixedSize(st::stickerStyle.previewSize);
	frame->setStyleSheet("background: #F7F7F7;"
		"border: 1px solid #EAEBEF;border-radius: 4px;");
	_c.replace = new Ui::IconButton(this, st::stickerStyle.replaceButton);
	_c.replace->setToolTip(tr::lng_sticker_replace(tr::now), false);
	_c.picture = new QLabel(this);
	_c.picture->setFixedSize(st::stickerStyle.thumbnailSize);
	_c.picture->setAlignment(Qt::AlignCenter);
	_c.proportionsLabel = label(tr::lng_msg_1_9_0_31(tr::now), true);
	_c.filterLabel = label(tr::lng_msg_1_9_0_27(tr::now), false);
	_c.contrastLabel = label(tr::lng_msg_1_9_0_28(tr::now), false);
	_c.fillLabel = label(tr::lng_msg_1_9_0_29(tr::now), false);
	_c.lineWidthLabel = label(tr::lng_linewidthstyle_text(tr::now), false);
	_c.grayscale = new Ui::IconButton(this, st::stickerStyle.modeButton);
	_c.blackWhite = new Ui::IconButton(this, st::stickerStyle.modeButton);
	for (const auto button : { _c.grayscale, _c.blackWhite }) {
		button->setCheckable(true);
		button->hide();
	}
	_c.contrastValue = MakeValue(this, _c.contrastLabel->height());
	_c.lineWidthValue = MakeValue(this, _c.lineWidthLabel->height());
	setupWarning();
	_c.contrast = MakeSlider(this, 0, kMaxContrast, 100);
	_c.lineWidth = MakeSlider(
		this,
		Item::kMinThickness,
		Item::kMaxThickness,
		Item::kMinThickness);
	_c.proportions = new Ui::SwitchButton(this, st::imageSwitchButton);
	_c.fill = new Ui::SwitchButton(this, st::imageSwitchButton);
	_c.fill->hide();
	_c.contrastBubble = new SliderWidget(this);
	_c.contrastBubble->setText("0");
	_c.contrastBubble->hide();
	_c.lineWidthBubble = new SliderWidget(this);
	_c.lineWidthBubble->setText("1");
	_c.lineWidthBubble->hide();

	setupConnections();
	_c.warning->setVisible(_c.fill->isSwitchedOn());

	Sticker::Control::instance().checkIsNeedToUpdateStickers();
}

Image::~Image() = default;

void Image::setupWarning() {
	_c.warning = new QWidget(this);
	_c.warning->setObjectName("WarningContainer");
	_c.warning->setAttribute(Qt::WA_StyledBackground);
	const auto layout = new QHBoxLayout(_c.warning);
	layout->setContentsMargins(6, 6, 6, 6);
	layout->setSpacing(4);
	layout->setAlignment(Qt::AlignVCenter);
	const auto icon = new QLabel(_c.warning);
	icon->setFixedSize(Ui::px(kWarningIcon), Ui::px(kWarningIcon));
	icon->setContentsMargins(0, 0, 0, 0);
	icon->setScaledContents(true);
	icon->setPixmap(QPixmap::fromImage(
		st::labelInfoStyle.hintIcon.ensureImage()));
	const auto text = new QLabel(
		tr::lng_msg_1_9_0_30(tr::now),
		_c.warning);
	text->setObjectName("WarningText");
	text->setContentsMargins(0, 0, 0, 0);
	text->setFixedWidth(Ui::px(kWarningTextWidth));
	text->setWordWrap(true);
	layout->addWidget(icon, 0, Qt::AlignTop);
	layout->addWidget(text, 0, Qt::AlignTop);
	_c.warning->setStyleSheet(QString(
		"QWidget#WarningContainer { background-color: #FFF5F5; "
		"border: none solid #FAD4D4; border-radius: 6px; }"
		"QWidget#WarningContainer QLabel { color: #C73A3A; "
		"font-size: %1px; "
		"font-family: \"Microsoft YaHei\", \"PingFang SC\", sans-serif; "
		"background-color: transparent; }").arg(Ui::px(kWarningFontSize)));
	// The font size comes from the style sheet set on the container. Polishing applies it now;
	// otherwise the height would be measured with the font the label had before, and the fixed
	// height could cut the text or leave a gap.
	text->ensurePolished();
	text->adjustSize();
	const auto textHeight = text->heightForWidth(text->width());
	text->setFixedHeight(textHeight);
	_c.warning->setFixedWidth(Ui::px(kWarningWidth));
	// The 12 is the layout's top and bottom margin of 6 each: a text 30 high gives a box 42 high.
	_c.warning->setFixedHeight(textHeight + 12);
	_c.warning->hide();
}

// The sliders use three signals: press opens an edit, valueChanged carries the steps, and release
// closes it. A value that changes with no press before it is recorded at once by the valueChanged
// handler.
void Image::setupConnections() {
	_c.replace->clickEvents(
	) | rpl::with_next([=] {
		replace();
	}, lifetime());

	connect(_c.contrast, &QSlider::sliderPressed, this, [=] {
		startSliderEdit(ContrastParameter);
	});
	connect(_c.contrast, &QSlider::sliderReleased, this, [=] {
		finishSliderEdit();
	});
	connect(_c.contrast, &QSlider::valueChanged, this, [=](int value) {
		contrastChanged(value);
	});
	connect(_c.lineWidth, &QSlider::sliderPressed, this, [=] {
		startSliderEdit(ThicknessParameter);
	});
	connect(_c.lineWidth, &QSlider::sliderReleased, this, [=] {
		finishSliderEdit();
	});
	connect(_c.lineWidth, &QSlider::valueChanged, this, [=](int value) {
		lineWidthChanged(value);
	});

	// The warning and the line width row exclude each other: fill on shows the warning, fill off
	// shows the line width, and that for an SVG only. The layout runs last because it reads which
	// rows are hidden.
	_c.fill->checkedChanges(
	) | rpl::with_next([=](bool on) {
		_c.warning->setVisible(on);
		const auto line = !on && _isSvg;
		_c.lineWidthLabel->setVisible(line);
		_c.lineWidth->setVisible(line);
		_c.lineWidthValue->setVisible(line);
		_c.lineWidthBubble->hide();
		updateControlLayout();
	}, lifetime());
	// A switch has two states, so the value before the change is simply the opposite of the new
	// one: switching on records 1 with 0 as the old value.
	_c.fill->checkedChanges(
	) | rpl::with_next([=](bool on) {
		if (_bound) {
			record(_bound, FillParameter, on ? 1 : 0, on ? 0 : 1);
		}
	}, lifetime());

	_c.grayscale->clickEvents(
	) | rpl::with_next([=] {
		filterChosen(0);
	}, lifetime());
	_c.blackWhite->clickEvents(
	) | rpl::with_next([=] {
		filterChosen(1);
	}, lifetime());

	_c.proportions->checkedChanges(
	) | rpl::with_next([=](bool on) {
		if (_bound) {
			record(_bound, AspectRatioParameter, on ? 1 : 0, on ? 0 : 1);
		}
	}, lifetime());
}

// Keeps the pictures among the items and edits one of them: for a picture followed by its mirror
// twin, the picture itself. With no picture to edit it returns early, and the earlier binding and
// its subscriptions stay.
void Image::bind(QList<QGraphicsItem*> items) {
	auto images = QList<QPointer<Item>>();
	for (const auto item : items) {
		if (const auto image = dynamic_cast<Item*>(item)) {
			images.push_back(image);
		}
	}
	_images = images;
	// A mirror twin follows its main picture: the page edits the last
	// picture that is no twin.
	auto bound = static_cast<Item*>(nullptr);
	for (const auto &image : images) {
		if (image && !image->getIsMirrorSelected()) {
			bound = image.data();
		}
	}
	if (!bound) {
		return;
	}
	// Ends the subscriptions to the picture bound before. Without this, a later change of that
	// picture would still run refresh and put its values into controls that now edit another one.
	_bindingLifetime.destroy();
	_bound = bound;
	setEnabled(!bound->isLocked());
	bound->lockChanges(
	) | rpl::with_next([=](bool locked) {
		setEnabled(!locked);
	}, _bindingLifetime);
	bound->changes(
	) | rpl::with_next([=] {
		refresh(bound);
	}, _bindingLifetime);
	refresh(bound);
}

void Image::onSelectChanged(bool) {
}

// Runs once on binding and again on each change the picture reports, so it has to be cheap when
// the pixels are the same.
void Image::refresh(Item *item) {
	// Has to come before updatePreviewImage, which reads the fill switch to choose between the
	// warning and the line width row.
	setCurrentValue(item);
	const auto &source = item->image();
	const auto sourceType = source ? source->type() : 0;
	const auto path = source ? source->localPath() : QString();
	const auto svg = path.toLower().endsWith("svg");
	auto picture = source ? source->image(QSize()) : QImage();
	// The source's picture comes first; the item's own is used when there is no source or the
	// source yields a null image.
	if (picture.isNull()) {
		picture = item->picture();
	}
	// The cache key identifies the image's contents, so a change such as a new line width reuses
	// the scaled copy while the key is the same. A null picture skips the comparison and clears
	// the preview.
	if (picture.isNull() || picture.cacheKey() != _previewKey) {
		_previewKey = picture.cacheKey();
		_scaled = rescaleImage(picture);
	}
	updatePreviewImage(sourceType, path, svg, QPixmap::fromImage(_scaled));
}

void Image::setCurrentValue(Item *item) {
	if (!item) {
		return;
	}
	// The controls are filled with their signals blocked, so that loading a value is not taken for
	// an edit. A stored contrast of 300, for example, sets the slider to 255; if its signal got
	// through, contrastChanged would see 255 against 300 and record a change nobody made. The
	// texts are set by hand here because the handlers that normally update them do not run.
	const auto blocked = {
		static_cast<QObject*>(_c.grayscale),
		static_cast<QObject*>(_c.blackWhite),
		static_cast<QObject*>(_c.fill),
		static_cast<QObject*>(_c.proportions),
		static_cast<QObject*>(_c.contrast),
		static_cast<QObject*>(_c.lineWidth),
	};
	// Remembers whether each object was blocked already, so that the end restores that state and
	// does not lift a block set by a caller.
	auto was = std::vector<bool>();
	for (const auto object : blocked) {
		was.push_back(object->blockSignals(true));
	}
	_c.grayscale->setChecked(item->filterType() == 0);
	_c.blackWhite->setChecked(item->filterType() != 0);
	_c.fill->setChecked(item->isFill());
	const auto thickness = QString::number(item->thickness());
	_c.lineWidth->setValue(item->thickness());
	_c.lineWidthBubble->setText(thickness);
	_c.lineWidthValue->setText(thickness);
	// A stored contrast above the range shows the slider at its end.
	_c.contrast->setValue(item->contrast());
	const auto contrast = QString::number(_c.contrast->value());
	_c.contrastBubble->setText(contrast);
	_c.contrastValue->setText(contrast);
	_c.proportions->setChecked(item->isAspectRatio());
	auto i = 0;
	for (const auto object : blocked) {
		object->blockSignals(was[i++]);
	}
}

// Chooses the rows by source type. A sticker that is an SVG gets the fill switch with either the
// line width or the warning, any other sticker gets neither, and a local image gets the filter and
// contrast rows. Another type returns before the layout and the previews, which then stay as they
// were.
void Image::updatePreviewImage(
		int sourceType,
		const QString &path,
		bool isSvg,
		const QPixmap &picture) {
	Q_UNUSED(path);
	_isSvg = isSvg;
	if (sourceType == Data::Image::kStickerImage) {
		const auto fill = _c.fill->isSwitchedOn();
		_c.fillLabel->setVisible(isSvg);
		_c.fill->setVisible(isSvg);
		_c.lineWidthLabel->setVisible(isSvg && !fill);
		_c.lineWidth->setVisible(isSvg && !fill);
		_c.lineWidthValue->setVisible(isSvg && !fill);
		for (const auto widget : std::initializer_list<QWidget*>{
				_c.lineWidthBubble,
				_c.filterLabel,
				_c.contrastLabel,
				_c.contrastValue,
				_c.grayscale,
				_c.blackWhite,
				_c.contrast }) {
			widget->hide();
		}
		_c.warning->setVisible(isSvg && fill);
	} else if (sourceType == Data::Image::kLocalImage) {
		for (const auto widget : std::initializer_list<QWidget*>{
				_c.filterLabel,
				_c.contrastLabel,
				_c.contrastValue,
				_c.grayscale,
				_c.blackWhite,
				_c.contrast }) {
			widget->show();
		}
		for (const auto widget : std::initializer_list<QWidget*>{
				_c.fillLabel,
				_c.fill,
				_c.lineWidthLabel,
				_c.lineWidth,
				_c.lineWidthValue,
				_c.lineWidthBubble,
				_c.warning }) {
			widget->hide();
		}
		if (_bound) {
			_c.grayscale->setChecked(_bound->filterType() == 0);
			_c.blackWhite->setChecked(_bound->filterType() != 0);
			const auto contrast = QString::number(_c.contrast->value());
			_c.contrastValue->setText(contrast);
			_c.contrastBubble->setText(contrast);
		}
		updateSliderViewPosition();
	} else {
		return;
	}
	updateControlLayout();
	_c.picture->setPixmap(picture);
	updatePreviews(picture.toImage());
}

// Draws on the two filter buttons what each filter would make of the picture, from the thumbnail
// and not the full image. A null picture leaves the buttons as they are.
void Image::updatePreviews(const QImage &picture) {
	if (picture.isNull()) {
		return;
	}
	auto gray = QImage(picture.size(), QImage::Format_ARGB32);
	// Matches the picture's ratio so that drawing at 0, 0 covers the canvas. With a ratio of 2
	// against a canvas of 1, the picture would fill only its upper left quarter.
	gray.setDevicePixelRatio(picture.devicePixelRatio());
	// The grayscale format has no alpha. Over white, transparent parts turn white instead of
	// taking the color stored under them.
	gray.fill(Qt::white);
	{
		auto p = QPainter(&gray);
		p.setCompositionMode(QPainter::CompositionMode_SourceOver);
		p.drawImage(0, 0, picture);
	}
	gray = gray.convertToFormat(QImage::Format_Grayscale8)
		.convertToFormat(QImage::Format_ARGB32);
	auto mono = Images::ConvertToGrayscale(picture)
		.convertToFormat(QImage::Format_Mono);
	if (!gray.isNull()) {
		_c.grayscale->setPixmap(QPixmap::fromImage(gray));
		_c.grayscale->update();
	}
	if (!mono.isNull()) {
		_c.blackWhite->setPixmap(QPixmap::fromImage(mono));
		_c.blackWhite->update();
	}
}

// Fits the picture into the thumbnail in device pixels, keeping its proportions. For a target of
// 100 by 80, a picture of 4000 by 3000 exceeds the limit of 400 by 320, is cut quickly to 400 by
// 300 and then smoothed down to 100 by 75.
QImage Image::rescaleImage(const QImage &image) {
	if (image.isNull()) {
		return image;
	}
	const auto ratio = double(style::DevicePixelRatio());
	const auto size = st::stickerStyle.thumbnailSize;
	const auto target = QSize(
		int(std::round(size.width() * ratio)),
		int(std::round(size.height() * ratio)));
	// A large photograph is first thinned out: smoothing all its pixels
	// on every live contrast step would take longer than a frame.
	const auto large = (image.width() > kThinOut * target.width())
		|| (image.height() > kThinOut * target.height());
	const auto source = large
		? image.scaled(
			target * kThinOut,
			Qt::KeepAspectRatio,
			Qt::FastTransformation)
		: image;
	auto result = source.scaled(
		target,
		Qt::KeepAspectRatio,
		Qt::SmoothTransformation);
	result.setDevicePixelRatio(ratio);
	return result;
}

// Places the rows from top to bottom with y as the running position. Hidden rows are moved as well
// but do not advance y, so the rows below close the gap.
void Image::updateControlLayout() {
	const auto &page = st::rightPage;
	const auto m = page.padding;
	const auto s1 = page.rowSpacing;
	const auto s2 = page.groupSpacing;
	const auto w = width();
	const auto r = Ui::px(kRight);
	// Both are found by the object names set in the constructor and used without a check, so a
	// name has to be changed in both places.
	const auto title = findChild<Ui::Label*>("ImageTitle");
	const auto frame = findChild<QLabel*>("ImagePreviewFrame");
	title->setGeometry(m, 0, w, title->height());
	frame->setGeometry(m, title->height() + s1, w - 2 * m, frame->height());
	const auto replaceMargins = _c.replace->getMargins();
	_c.replace->move(
		frame->x() + frame->width() - Ui::px(kReplaceInset)
			- _c.replace->width() + replaceMargins.right(),
		frame->y() + Ui::px(kReplaceInset) - replaceMargins.top());
	_c.picture->move(
		frame->x() + (frame->width() - _c.picture->width()) / 2,
		frame->y() + Ui::px(kPictureTop));
	auto y = frame->y() + frame->height() + s2;
	const auto right = [&](QWidget *widget) {
		return w - widget->width() - r;
	};
	_c.proportionsLabel->move(m, y);
	_c.proportions->move(right(_c.proportions), y);
	y += _c.proportionsLabel->height() + s2;
	_c.fillLabel->move(m, y);
	_c.fill->move(right(_c.fill), y);
	// Takes the place of the line width row below the fill switch; the two are not shown together.
	_c.warning->move(m, y + _c.fill->height() + s2);
	// isHidden tells whether the widget itself was hidden, whatever the state of the page.
	// isVisible would be false for each row until the page is on screen, and a layout made before
	// that would collapse.
	if (!_c.fillLabel->isHidden() || !_c.lineWidthLabel->isHidden()) {
		y += _c.fillLabel->height() + s2;
	}
	_c.lineWidthLabel->move(m, y);
	_c.lineWidthValue->move(right(_c.lineWidthValue), y);
	_c.lineWidth->move(m, y + _c.lineWidthLabel->height() + Ui::px(kSliderSkip));
	_c.lineWidthBubble->move(_c.lineWidth->pos());
	if (!_c.lineWidthLabel->isHidden()) {
		y += _c.lineWidthLabel->height()
			+ Ui::px(kSliderSkip)
			+ _c.lineWidth->height()
			+ s2;
	}
	const auto buttonWidth = _c.grayscale->width();
	const auto buttonHeight = _c.grayscale->height();
	_c.filterLabel->move(m, y + (buttonHeight - _c.filterLabel->height()) / 2);
	_c.blackWhite->move(w - 2 * buttonWidth - Ui::px(kButtonsSkip), y);
	_c.grayscale->move(w - buttonWidth - r, y);
	y += buttonHeight + s2;
	_c.contrastLabel->move(m, y);
	_c.contrastValue->move(right(_c.contrastValue), y);
	_c.contrast->move(m, y + _c.contrastLabel->height() + Ui::px(kSliderSkip));
	updateSliderViewPosition();
}

// Centers the bubble over the handle, whose center travels the slider's width less one handle. For
// contrast 100 of 255 on a slider 208 wide with a handle of 14, that is 7 + floor(194 * 100 / 255)
// = 83 from the slider's left edge. An empty range counts as the left end.
void Image::placeBubble(SliderWidget *bubble, Ui::Slider *slider) {
	const auto range = slider->maximum() - slider->minimum();
	const auto ratio = (range > 0)
		? (double(slider->value() - slider->minimum()) / range)
		: 0.;
	const auto h = Ui::px(kHandle);
	const auto x = slider->x()
		+ h / 2
		+ int(std::floor((slider->width() - h) * ratio))
		- bubble->width() / 2;
	const auto y = slider->y() - bubble->height() - Ui::px(kBubbleSkip);
	bubble->move(x, y);
	bubble->raise();
}

// A bubble shows only while its slider's handle is held. Placing one is enough, as
// updatePreviewImage does not show both sliders together.
void Image::updateSliderViewPosition() {
	_c.contrastBubble->setText(QString::number(_c.contrast->value()));
	_c.lineWidthBubble->setText(QString::number(_c.lineWidth->value()));
	_c.contrastBubble->setVisible(
		!_c.contrast->isHidden() && _c.contrast->isSliderDown());
	_c.lineWidthBubble->setVisible(
		!_c.lineWidth->isHidden() && _c.lineWidth->isSliderDown());
	if (!_c.lineWidth->isHidden()) {
		placeBubble(_c.lineWidthBubble, _c.lineWidth);
	} else {
		placeBubble(_c.contrastBubble, _c.contrast);
	}
}

// Keeps the picture and its value at the press. The steps of a line width drag are written to the
// picture itself, so the old value could not be read from it at the release.
void Image::startSliderEdit(int parameter) {
	_sliderEdit = SliderEdit();
	if (!_bound) {
		return;
	}
	_sliderEdit.target = _bound;
	_sliderEdit.parameter = parameter;
	_sliderEdit.startValue = (parameter == ContrastParameter)
		? _bound->contrast()
		: _bound->thickness();
	updateSliderViewPosition();
}

void Image::finishSliderEdit() {
	_c.contrastBubble->hide();
	_c.lineWidthBubble->hide();
	// The edit is taken out and reset before anything is recorded, so code that runs in response
	// finds no drag in progress.
	const auto edit = std::exchange(_sliderEdit, SliderEdit());
	const auto target = edit.target.data();
	if (!target || edit.parameter == NoParameter) {
		return;
	}
	const auto now = (edit.parameter == ContrastParameter)
		? target->contrast()
		: target->thickness();
	// A drag from 100 to 140 with stops between records one change, 140 from 100. A drag that ends
	// where it began records nothing.
	if (now != edit.startValue) {
		record(target, edit.parameter, now, edit.startValue);
	}
	// The drag converted a screen-sized copy: the full picture is made
	// again here unless the recorded change already did it or makes it.
	if (const auto item = edit.target.data()
		; item
			&& item->isPreviewingContrast()
			&& !item->isConvertingInFull()) {
		item->setContrast(item->contrast());
	}
}

// With the handle held, the value is only previewed on the picture the drag started on, and
// finishSliderEdit records the result. Otherwise the change is recorded here, unless the picture
// has that value already.
void Image::contrastChanged(int value) {
	if (value < 0 || value > kMaxContrast || !_bound) {
		return;
	}
	_c.contrastValue->setText(QString::number(value));
	updateSliderViewPosition();
	if (_c.contrast->isSliderDown()) {
		const auto target = _sliderEdit.target.data();
		if (target && _sliderEdit.parameter == ContrastParameter) {
			target->previewContrast(value);
		}
	} else if (value != _bound->contrast()) {
		record(_bound, ContrastParameter, value, _bound->contrast());
	}
}

void Image::lineWidthChanged(int value) {
	if (value < Item::kMinThickness
		|| value > Item::kMaxThickness
		|| !_bound) {
		return;
	}
	_c.lineWidthValue->setText(QString::number(value));
	_c.lineWidthBubble->setText(QString::number(value));
	// Lays the page out again, which also moves the bubble along with the handle through
	// updateSliderViewPosition.
	updateControlLayout();
	if (_c.lineWidth->isSliderDown()) {
		const auto target = _sliderEdit.target.data();
		if (target && _sliderEdit.parameter == ThicknessParameter) {
			target->setThickness(value);
		}
	} else if (value != _bound->thickness()) {
		record(_bound, ThicknessParameter, value, _bound->thickness());
	}
}

// Both buttons are set again because they are checkable: a click on the chosen one would otherwise
// uncheck it and leave neither marked. Choosing the filter already in use records nothing.
void Image::filterChosen(int filter) {
	_c.grayscale->setChecked(filter == 0);
	_c.blackWhite->setChecked(filter != 0);
	if (_bound && _bound->filterType() != filter) {
		record(_bound, FilterParameter, filter, _bound->filterType());
	}
}

void Image::replace() {
	if (const auto image = FirstLive(_images)) {
		Graphics::Item::EditorContext::Current().showStickerList(
			ShowTypeProperty,
			image);
	}
}

// The single way from this page to propertyChange. The new value goes before the old one, and as
// both are plain integers a swapped pair would compile unnoticed. Without a picture or a handler,
// nothing is sent.
void Image::record(Item *item, int parameter, int now, int was) {
	if (item && propertyChange) {
		propertyChange->onImageStatusChanged({ item }, parameter, now, was);
	}
}

void Image::paintEvent(QPaintEvent */*e*/) {
	auto p = QPainter(this);
	p.fillRect(rect(), Qt::white);
}

// The right-aligned controls and the preview frame are placed from the page's width, so a new
// width needs a new layout.
void Image::resizeEvent(QResizeEvent *e) {
	Page::resizeEvent(e);
	updateControlLayout();
}

} // namespace RightBar
