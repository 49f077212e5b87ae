/*
 * Builds, lays out and paints the row of text style controls, and the tip that explains the
 * highlight switch. The row knows no items: a size button only changes the text of the size box,
 * and whoever listens to that box applies the size. A long press also raises a preview flag on the
 * bridge of the nearest parent page, and its release commits. Visibility drives the layout:
 * resizeGetHeight() skips hidden rows and stores the frames that paintEvent() draws, so a change
 * of visibility needs a new layout.
 */
#include "RightBar/text_property.h"

#include "RightBar/page.h"
#include "RightBar/property_change.h"
#include "lang/lang_keys.h"
#include "styles/palette.h"
#include "styles/style_RightBar.h"
#include "styles/style_widgets.h"
#include "ui/style/style_core_scale.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/checkbox.h"
#include "ui/widgets/combo_box.h"
#include "ui/widgets/double_spin_box.h"
#include "ui/widgets/drop_down.h"
#include "ui/widgets/label.h"
#include "ui/widgets/widget_paint.h"

#include <QtCore/QLocale>
#include <QtGui/QIntValidator>
#include <QtGui/QPainter>
#include <QtGui/QPalette>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

namespace RightBar {
namespace {

constexpr auto kLabelWeight = 57;
// Free space kept under the last row; it is added to the height as it stands, without scaling.
constexpr auto kBottomReserve = 50;
// The compact size list runs from 5 to 34 without gaps and ignores the maximum.
constexpr auto kCompactFirst = 5;
constexpr auto kCompactLast = 34;
constexpr auto kTipSideMargin = 16;
// Must stay ascending and above 50: FontSizeList() appends these after its run up to 50 and stops
// at the first one over the maximum.
constexpr int kLargeSizes[] = {
	60, 70, 80, 90, 100, 120, 150, 180, 200, 300, 400, 500, 800, 1000,
};

// Clamps a typed number into the range; leaves other text alone.
class FontSizeValidator final : public QIntValidator {
public:
	using QIntValidator::QIntValidator;

	// Qt calls this when editing ends on text that is not acceptable. With a range of 5 to 34,
	// "40" becomes "34" and " 3 " becomes "5", while "abc" is left as typed. The number is read as
	// 64-bit, so a value too large for int is still clamped.
	void fixup(QString &input) const override {
		auto ok = false;
		const auto value = locale().toLongLong(input.trimmed(), &ok);
		if (!ok) {
			return;
		}
		input = QString::number(std::clamp(
			value,
			qlonglong(bottom()),
			qlonglong(top())));
	}

};

// Finds the nearest Page above the widget, or null when there is none. The row looks it up at each
// use and so keeps no page pointer that could go stale.
[[nodiscard]] Page *ParentPage(QWidget *widget) {
	for (auto parent = widget->parentWidget(); parent;) {
		if (const auto page = dynamic_cast<Page*>(parent)) {
			return page;
		}
		parent = parent->parentWidget();
	}
	return nullptr;
}

// Gives the colour as #rrggbb, which both style sheets and HTML accept; alpha is lost.
[[nodiscard]] QString FontColorName(const style::color &color) {
	return Ui::ColorOf(color, QColor(Qt::black)).name();
}

} // namespace

TextHighlightTips::TextHighlightTips(QWidget *parent)
: RpWidget(parent)
, _caption(
	this,
	tr::lng_text_highlight_tip_title(tr::now),
	st::textHighlightTipsStyle.title)
, _sampleBox(this)
, _sampleImage(_sampleBox.data())
, _before(
	_sampleBox.data(),
	tr::lng_text_highlight_tip_content3(tr::now),
	st::textHighlightTipsStyle.captionBefore)
, _after(
	_sampleBox.data(),
	tr::lng_text_highlight_tip_content4(tr::now),
	st::textHighlightTipsStyle.captionAfter)
, _warning(this) {
	const auto &st = st::textHighlightTipsStyle;
	resize(st.size);
	for (const auto label : { _caption.data(), _before.data(), _after.data() }) {
		// The layouts place labels at the size of their text.
		label->resizeWidget();
		// Fixed after the resize, so the layouts can neither stretch nor squeeze the label.
		label->setFixedSize(label->size());
	}

	_sampleBox->setFixedSize(st.pictureBoxSize);
	_sampleBox->setObjectName(QStringLiteral("textHighlightSampleBox"));
	_sampleBox->setAttribute(Qt::WA_StyledBackground);
	_sampleBox->setStyleSheet(QStringLiteral("background:%1;border-radius:%2;")
		.arg(FontColorName(st.pictureBoxBg))
		.arg(st.pictureBoxRadius));
	_sampleImage->setFixedSize(st.pictureSize);
	_sampleImage->setScaledContents(true);
	_sampleImage->setPixmap(QPixmap::fromImage(st.picture.ensureImage()));
	// The sheet of the box has no selector and therefore reaches its children too; the picture
	// overrides the background it would inherit.
	_sampleImage->setStyleSheet(QStringLiteral("background:transparent;"));

	// The markup names a size in pixels, which is no HTML font size and
	// is ignored: the label's own font gives the size.
	const auto &note = st.note;
	const auto noteFont = note.font ? note.font->font : QFont();
	_warning->setFont(noteFont);
	_warning->setTextFormat(Qt::RichText);
	_warning->setWordWrap(true);
	_warning->setFixedSize(note.maxSize);
	_warning->setAlignment(Qt::Alignment(note.align));
	// Each arg() fills the lowest marker still left, so the calls must follow the numbers. Size
	// and family are used twice but passed once. The translated texts are escaped, or a "<" or "&"
	// in them would be read as markup.
	_warning->setText(QStringLiteral(
		"<font color='%1' size='%2px' face='%3'>%4</font>"
		"<font color='%5' size='%2px' face='%3'>%6</font>")
		.arg(FontColorName(note.textFg))
		.arg(note.font ? note.font->size : noteFont.pixelSize())
		.arg(noteFont.family())
		.arg(tr::lng_text_highlight_tip_content1(tr::now).toHtmlEscaped())
		.arg(FontColorName(note.suffixFg))
		.arg(tr::lng_text_highlight_tip_content2(tr::now).toHtmlEscaped()));

	const auto margin = style::ConvertScale(kTipSideMargin);
	const auto layout = new QVBoxLayout(this);
	layout->setContentsMargins(margin, 0, margin, 0);
	layout->setSpacing(0);
	layout->addSpacing(st.titleSkip);
	layout->addWidget(_caption.data(), 0, Qt::AlignHCenter);
	layout->addSpacing(st.pictureSkip);
	layout->addWidget(_sampleBox.data(), 0, Qt::AlignHCenter);
	layout->addSpacing(st.noteSkip);
	layout->addWidget(_warning.data());
	// Takes up the spare height, so the parts above stay packed at the top.
	layout->addStretch(1);

	const auto inner = new QVBoxLayout(_sampleBox.data());
	inner->setContentsMargins(0, 0, 0, 0);
	inner->setSpacing(0);
	inner->addSpacing(st.pictureTopSkip);
	inner->addWidget(_sampleImage.data(), 0, Qt::AlignHCenter);
	inner->addSpacing(st.captionSkip);
	const auto row = new QHBoxLayout();
	row->setContentsMargins(0, 0, 0, 0);
	row->setSpacing(0);
	row->addSpacing(st.captionIndent);
	row->addWidget(_before.data());
	row->addSpacing(st.captionSpacing);
	row->addWidget(_after.data());
	row->addStretch(1);
	inner->addLayout(row);
	inner->addStretch(1);
}

// The result is ascending and never empty, and the constructor relies on both when it takes the
// first and last entry as the limits of the validator. A maximum of 75 gives 5, 10 to 50, 60, 70
// and 75; a maximum of 7 gives 5 and 7; a maximum of 5 or less gives just 5.
QStringList TextProperty::FontSizeList(bool compact, int maxFontSize) {
	auto result = QStringList();
	if (compact) {
		for (auto size = kCompactFirst; size <= kCompactLast; ++size) {
			result.push_back(QString::number(size));
		}
		return result;
	}
	const auto max = maxFontSize;
	// Remembers the last size pushed, so that the maximum is appended at the end only when the
	// list does not already reach it: 70 adds nothing more, 75 adds one entry.
	auto last = 5;
	result.push_back(QString::number(last));
	if (max > 9) {
		for (auto size = 10; size <= std::min(max, 50); ++size) {
			result.push_back(QString::number(last = size));
		}
	}
	for (const auto size : kLargeSizes) {
		if (size > max) {
			break;
		}
		result.push_back(QString::number(last = size));
	}
	if (last < max) {
		result.push_back(QString::number(max));
	}
	return result;
}

// Creates every control in every mode; compact and auto size modes only hide some of them. No item
// is known yet, so the values set here are plain defaults until an owner fills the row.
TextProperty::TextProperty(QWidget *parent, bool compact, int maxFontSize)
: RpWidget(parent)
, _fontFamily(this, false, false, st::defaultDropDownController)
, _fontSize(this)
, _fontSizeUp(this, st::textPageStyle.fontSizeUpButton)
, _fontSizeDown(this, st::textPageStyle.fontSizeDownButton)
, _title(this, tr::lng_address_text_set(tr::now), st::textPageStyle.titleLabel)
, _italic(this, st::textPageStyle.italicButton)
, _bold(this, st::textPageStyle.boldButton)
, _underline(this, st::textPageStyle.underlineButton)
, _alignLeft(this, st::textPageStyle.alignLeftButton)
, _alignCenter(this, st::textPageStyle.alignCenterButton)
, _alignRight(this, st::textPageStyle.alignRightButton)
, _alignJustify(this, st::textPageStyle.alignJustifyButton)
, _rowSpacingLabel(
	this,
	tr::lng_rowspace_lab(tr::now),
	st::textPageStyle.spacingLabel)
, _rowSpacing(this)
, _letterSpacingLabel(
	this,
	tr::lng_fontspace_lab(tr::now),
	st::textPageStyle.spacingLabel)
, _letterSpacing(this)
, _directionLabel(
	this,
	tr::lng_text_direction(tr::now),
	st::textPageStyle.titleLabel)
, _horizontal(this, st::textPageStyle.horizontalButton)
, _vertical(this, st::textPageStyle.verticalButton)
, _highlightLabel(
	this,
	tr::lng_text_highlight(tr::now),
	st::textPageStyle.switchLabel)
, _highlightTipsIcon(this, st::textPageStyle.helpButton)
, _highlight(this, st::textPageStyle.switchButton)
, _autoFontSizeLabel(
	this,
	tr::lng_text_auto_font_size(tr::now),
	st::textPageStyle.switchLabel)
, _autoFontSize(this, st::textPageStyle.switchButton)
, _autoFontSizeLine(this)
, _compact(compact) {
	const auto &st = st::textPageStyle;
	_autoFontSizeLine->setAttribute(Qt::WA_StyledBackground);
	_autoFontSizeLine->setStyleSheet(QStringLiteral("QWidget{background:%1;}")
		.arg(FontColorName(st::color114)));

	// The family goes on a copy: the style's font objects are shared by
	// every widget of the program that uses an equal font.
	_labelFont = _title->font();
	_labelFont.setFamily(QStringLiteral("PingFang SC"));
	_labelFont.setPixelSize(Ui::px(14));
	_labelFont.setWeight(kLabelWeight);

	// The captions take the near-black of the page texts, not the labels' black.
	const auto labelFg = st::color101->color;
	auto palette = _title->palette();
	palette.setBrush(QPalette::All, QPalette::WindowText, labelFg);
	for (const auto label : {
			_title.data(),
			_rowSpacingLabel.data(),
			_letterSpacingLabel.data(),
			_directionLabel.data(),
			_highlightLabel.data(),
			_autoFontSizeLabel.data() }) {
		label->setFont(_labelFont);
		label->setPalette(palette);
		// The label carries a text colour of its own besides the palette, so both are set to the
		// same value.
		label->textColor = labelFg;
	}

	// Compact mode drops spacing, direction and highlight. Hiding the labels matters for the
	// layout as well, which tests them to decide whether a row takes space.
	if (_compact) {
		for (const auto widget : std::initializer_list<QWidget*>{
				_rowSpacingLabel.data(),
				_rowSpacing.data(),
				_letterSpacingLabel.data(),
				_letterSpacing.data(),
				_directionLabel.data(),
				_horizontal.data(),
				_vertical.data(),
				_highlightLabel.data(),
				_highlightTipsIcon.data(),
				_highlight.data() }) {
			widget->hide();
		}
	}

	_fontSize->setFixedSize(st.fontSizeBoxSize);
	_rowSpacing->setFixedSize(st.lineSpacingBoxSize);
	_letterSpacing->setFixedSize(st.kerningBoxSize);
	_highlight->setFixedSize(st.switchButton.size);
	_autoFontSize->setFixedSize(st.switchButton.size);
	// The automatic size row stays off until setAutoFontSizeVisible(true). The line is not hidden
	// here; the layout gives it an empty rectangle while the row is off.
	_autoFontSizeLabel->hide();
	_autoFontSize->hide();

	_highlightTipsIcon->setToolTip(new TextHighlightTips(this), true);

	// Comes before the uses of lineEdit() below, since a combo box has a line edit only while it
	// is editable.
	_fontSize->setEditable(true);
	_fontSize->setSelectAllOnFocus(true);
	const auto sizes = FontSizeList(_compact, maxFontSize);
	for (const auto &size : sizes) {
		_fontSize->addItem(size, QVariant());
	}
	// The limits come from the list, but values between its entries are accepted: with a maximum
	// of 75, 55 can be typed although the list goes from 50 to 60. The line edit owns the
	// validator.
	const auto validator = new FontSizeValidator(
		sizes.front().toInt(),
		sizes.back().toInt(),
		_fontSize->lineEdit());
	// Numbers in the box are written by QString::number(), which uses the C locale, so the
	// validator must read them the same way whatever the user's locale is.
	validator->setLocale(QLocale::c());
	_fontSize->lineEdit()->setValidator(validator);

	const auto setup = [&](
			Ui::CustomDoubleSpinBox *box,
			double min,
			double max,
			double value,
			double step,
			int decimals) {
		box->setMinimum(min);
		box->setMaximum(max);
		// The default value must not pass for a user's change. The earlier blocking state is put
		// back instead of plain unblocking, so a block set elsewhere survives.
		const auto blocked = box->blockSignals(true);
		box->setValue(value);
		box->blockSignals(blocked);
		box->setSingleStep(step);
		box->setDecimals(decimals);
		// With no special text the minimum shows as a number like any other value.
		box->setSpecialValueText(QString());
		auto font = box->font();
		font.setPixelSize(Ui::px(14));
		font.setFamily(_labelFont.family());
		box->setFont(font);
		box->update();
	};
	// Line spacing goes from 0 to 5 in steps of 0.1 and starts at 1; letter spacing goes from -5
	// to 20 in whole steps and starts at 0.
	setup(_rowSpacing.data(), 0., 5., 1., 0.1, 1);
	setup(_letterSpacing.data(), -5., 20., 0., 1., 0);

	// A click makes one step at once. A long press makes its steps as a preview, which the release
	// turns into a committed change.
	for (const auto &[button, direction] : {
			std::pair{ _fontSizeUp.data(), 1 },
			std::pair{ _fontSizeDown.data(), -1 } }) {
		// A plain copy for the lambdas, because C++ did not let them capture a structured binding
		// before C++20.
		const auto step = direction;
		button->setLongClickEnabled(true);
		button->setClickHandler([=] { stepFontSize(step); });
		button->setLongClickHandler([=] { previewFontSize(step); });
		button->setLongClickReleaseHandler([=] { commitFontSizePreview(); });
	}
}

void TextProperty::stepFontSize(int direction) {
	changeFontSizeBy(direction);
}

// The flag must be up before the text changes: the change signal reaches the bridge from within
// changeFontSizeBy(). Without a page or bridge the box still steps, only not as a preview.
void TextProperty::previewFontSize(int direction) {
	if (const auto page = ParentPage(this)) {
		if (const auto bridge = page->propertyChange) {
			bridge->fontSizePreview = true;
		}
	}
	changeFontSizeBy(direction);
}

// The flag goes down first, so that the commits no longer run in preview mode. Items and tables
// hold separate previews and both are committed, whichever the press was changing.
void TextProperty::commitFontSizePreview() {
	const auto page = ParentPage(this);
	const auto bridge = page ? page->propertyChange : nullptr;
	if (!bridge) {
		return;
	}
	bridge->fontSizePreview = false;
	bridge->commitFontSizePreview();
	bridge->commitTableFontSizePreview();
}

// Steps by one unit, not to the next entry of the list: 60 goes up to 61, not to 70. The first and
// last entries are the limits, so with a list of 5 to 34 a step up from 34 or down from 5 does
// nothing. An empty list has no limits to read and is left alone.
void TextProperty::changeFontSizeBy(int direction) {
	const auto count = _fontSize->count();
	if (!count) {
		return;
	}
	const auto number = _fontSize->lineEdit()->text().trimmed().toInt();
	auto result = number;
	if (direction > 0) {
		if (number >= _fontSize->itemText(count - 1).toInt()) {
			return;
		}
		++result;
	} else {
		if (_fontSize->itemText(0).toInt() >= number) {
			return;
		}
		--result;
	}
	// The box is editable, so a number missing from the list can be set too. Its change signal is
	// what carries the new size to the items.
	_fontSize->setCurrentText(QString::number(result));
}

// Swaps two sets of controls: the automatic size row against family, spacing, direction and
// highlight. Size, style and alignment stay in both. Nothing is moved here, so the caller has to
// lay the row out again, as Text::Inner does with fitToWidth().
void TextProperty::setAutoFontSizeVisible(bool visible) {
	for (const auto widget : std::initializer_list<QWidget*>{
			_autoFontSizeLabel.data(),
			_autoFontSize.data(),
			_autoFontSizeLine.data() }) {
		widget->setVisible(visible);
	}
	for (const auto widget : std::initializer_list<QWidget*>{
			_fontFamily.data(),
			_letterSpacingLabel.data(),
			_letterSpacing.data(),
			_rowSpacingLabel.data(),
			_rowSpacing.data(),
			_directionLabel.data(),
			_horizontal.data(),
			_vertical.data(),
			_highlightLabel.data(),
			_highlightTipsIcon.data(),
			_highlight.data() }) {
		widget->setVisible(!visible);
	}
}

// Works down the row with y as the top of the next block and returns the full height. Sizes come
// from the style and the widgets, so the same width and visibility give the same result.
int TextProperty::resizeGetHeight(int newWidth) {
	if (newWidth < 1) {
		return 0;
	}
	const auto &st = st::textPageStyle;
	const auto w = newWidth;
	const auto one = Ui::px(1);
	auto y = 0;

	_title->setGeometry(1, 0, w - 2, _title->height());
	y = _title->height();

	// isHidden() tells whether the control itself was hidden; isVisible() would also be false
	// while a parent is not shown yet, and the row would be measured wrongly.
	const auto autoRow = !_autoFontSizeLabel->isHidden();
	if (autoRow) {
		y += st.groupSpacing;
		const auto h = std::max(
			_autoFontSizeLabel->height(),
			_autoFontSize->height());
		_autoFontSizeLabel->move(
			1,
			y + (h - _autoFontSizeLabel->height()) / 2);
		_autoFontSize->move(
			w - 1 - _autoFontSize->width(),
			y + (h - _autoFontSize->height()) / 2);
		y += h + st.groupSpacing;
		_autoFontSizeLine->setGeometry(1, y, w - 2, one);
		y += one + st.groupSpacing;
	} else {
		_autoFontSizeLine->setGeometry(QRect());
		y += st.rowSpacing;
	}

	if (!_compact && !autoRow) {
		_fontFamily->setMaximumWidth(w - 2);
		_fontFamily->setGeometry(1, y, w - 2, st.fontFamilyHeight);
		y += st.fontFamilyHeight + st.rowSpacing;
	}

	// The box fills the row left of the two buttons, narrower than its
	// record's width where the row is short, so the row stays inside.
	const auto sizeWidth = std::max(
		1,
		w
			- _fontSizeUp->width()
			- _fontSizeDown->width()
			- 2 * st.itemSpacing
			- 2);
	// Starts at x = 1, like the title and the family field, so the left edges line up.
	_fontSize->move(1, y);
	_fontSize->setFixedWidth(sizeWidth);
	_fontSizeUp->move(_fontSize->x() + sizeWidth + st.itemSpacing, y);
	_fontSizeDown->move(
		_fontSizeUp->x() + _fontSizeUp->width() + st.itemSpacing,
		y);
	y += _fontSize->height() + st.rowSpacing;

	// Three equal columns inside the frame. With w = 200 and a spacing of 8, k is (200 - 16 - 4) /
	// 3 = 60 and the buttons start at 2, 70 and 138, ending at 198. A remainder of the division
	// stays free on the right.
	const auto k = (w - 2 * st.itemSpacing - 4) / 3;
	auto x = 2;
	for (const auto button : {
			_italic.data(),
			_bold.data(),
			_underline.data() }) {
		button->setGeometry(x, y, k, button->height());
		x += k + st.itemSpacing;
	}
	const auto styleHeight = _italic->height();
	// Reaches one unit above and below the buttons; the 2 added to y afterwards makes room for
	// that.
	_styleFrame = QRectF(0, y - 1, w - 1, styleHeight + 2);
	if (!_compact) {
		y += styleHeight + 2 + st.rowSpacing;
	}

	// Four columns set one scaled pixel apart. With w = 200 and that pixel being 1, a is (200 - 3
	// - 4) / 4 = 48 and the buttons start at 2, 51, 100 and 149.
	const auto a = (w - 3 * one - 4) / 4;
	x = 2;
	for (const auto button : {
			_alignLeft.data(),
			_alignCenter.data(),
			_alignRight.data(),
			_alignJustify.data() }) {
		button->setGeometry(x, y, a, button->height());
		x += a + one;
	}
	const auto alignHeight = _alignLeft->height();
	_alignFrame = QRectF(0, y - 1, w - 1, alignHeight + 2);
	y += alignHeight + 2;

	if (!_rowSpacingLabel->isHidden() && !autoRow) {
		y += st.groupSpacing;
		_rowSpacingLabel->setGeometry(
			1,
			y,
			_rowSpacing->width(),
			_rowSpacingLabel->height());
		// The letter spacing column sits at the right edge unless it would run into the first
		// column. With boxes 90 wide and a gap of 8, w = 200 gives max(109, 99) = 109 and w = 150
		// gives max(59, 99) = 99. QRect::right() is the last pixel inside, hence the + 1.
		const auto letterX = std::max(
			w - 1 - _letterSpacing->width(),
			_rowSpacingLabel->geometry().right() + 1 + st.columnSpacing);
		_letterSpacingLabel->setGeometry(
			letterX,
			y,
			_letterSpacing->width(),
			_letterSpacingLabel->height());
		y += _rowSpacingLabel->height() + st.rowSpacing;
		_rowSpacing->move(_rowSpacingLabel->x(), y);
		_letterSpacing->move(_letterSpacingLabel->x(), y);
		y += _rowSpacing->height();
	}

	if (!_directionLabel->isHidden() && !autoRow) {
		y += st.groupSpacing;
		_directionLabel->setGeometry(1, y, w - 2, _directionLabel->height());
		y += _directionLabel->height() + st.rowSpacing;
		const auto d = (w - 2 * one - 4) / 2;
		_horizontal->setGeometry(2, y, d, _horizontal->height());
		_vertical->setGeometry(2 + d + one, y, d, _vertical->height());
		_directionFrame = QRectF(0, y - 1, w - 1, _horizontal->height() + 2);
		y += _horizontal->height() + 2;
	} else {
		// Cleared, or paintEvent() would go on drawing the frame of a row that is gone.
		_directionFrame = QRectF();
	}

	if (!_highlightLabel->isHidden() && !autoRow) {
		y += st.groupSpacing;
		// The label, help icon and switch differ in height, so each is centred on the tallest of
		// label and switch.
		const auto h = std::max(_highlightLabel->height(), _highlight->height());
		_highlightLabel->move(1, y + (h - _highlightLabel->height()) / 2);
		_highlightTipsIcon->move(
			_highlightLabel->x() + _highlightLabel->width() + st.helpSpacing,
			y + (h - _highlightTipsIcon->height()) / 2);
		_highlight->move(
			w - 1 - _highlight->width(),
			y + (h - _highlight->height()) / 2);
		y += h + st.rowSpacing;
	}
	return y + kBottomReserve;
}

// Draws only the rounded frames around the button groups; the buttons are child widgets and paint
// themselves.
void TextProperty::paintEvent(QPaintEvent *e) {
	Q_UNUSED(e);
	auto p = QPainter(this);
	p.setRenderHints(QPainter::Antialiasing
		| QPainter::TextAntialiasing
		| QPainter::SmoothPixmapTransform);
	p.setPen(QPen(QColor(234, 235, 239), st::textPageStyle.groupBorderWidth));
	p.setBrush(Qt::NoBrush);
	const auto radius = st::textPageStyle.groupBorderRadius;
	const auto frame = [&](const QRectF &rect) {
		// Skips a frame with no width, which is how the layout marks an absent group and how all
		// frames start before the first layout.
		if (rect.width() > 0) {
			p.drawRoundedRect(
				QRectF(
					rect.x() + 0.5,
					rect.y() + 0.5,
					rect.width() - 1,
					rect.height() - 1),
				radius,
				radius);
		}
	};
	if (!_compact) {
		frame(_styleFrame);
	}
	frame(_alignFrame);
	frame(_directionFrame);
}

} // namespace RightBar
