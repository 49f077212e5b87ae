/*
 * Lets the user define a custom label by name, size and print direction, with a scaled preview.
 * The constructor copies the given label into _label and builds the widgets; prepare() fills the
 * fields and connects them. Sizes in _label are millimetres, while the fields and the measure
 * texts use the user's unit. A finished size edit goes through commitSpinBox() and set_spinbox(),
 * which update _label, the texts and the preview. confirm() stores a copy of _label under the
 * typed name, announces it and closes the dialog.
 */
#include "Dialog/create_label.h"

#include "Dialog/delegate.h"
#include "Dialog/editor_window.h"
#include "Dialog/fit_gaps.h"
#include "Dialog/label_list.h"
#include "Dialog/tip_box.h"
#include "Database/global.h"
#include "Graphics/widgets/tab_widget.h"
#include "Net/event_tracking.h"
#include "core/core_settings.h"
#include "core/units_of_length.h"
#include "lang/lang_keys.h"
#include "ui/style/style_core_scale.h"
#include "ui/widgets/combo_box.h"
#include "ui/widgets/double_spin_box.h"
#include "ui/widgets/popup_host.h"
#include "ui/widgets/rotated_label.h"
#include "styles/palette.h"
#include "styles/style_Dialog.h"
#include "styles/style_RightBar.h"
#include "ui/widgets/widget_paint.h"

#include <QtGui/QFontMetrics>
#include <QtGui/QPixmap>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include <cmath>

namespace Dialog {
namespace {

// The same limits in both units: 1000 / 25.4 gives the inch maximum and 10 / 25.4 the minimum.
// They hold for values in the shown unit, before conversion.
constexpr auto kMaxMillimetres = 1000.;
constexpr auto kMinMillimetres = 10.;
constexpr auto kMaxInches = 39.37007874015748;
constexpr auto kMinInches = 0.3937007874015748;
// Wider than the real limits, so that a typed 1200 is accepted by the field and then clamped to
// 1000 by commitSpinBox().
constexpr auto kFieldMaximum = 9999.;
constexpr auto kContinuousLabelType = 1;
constexpr auto kContinuousLabelWidth = 40.f; // mm
// The dialog's height at 100 %, and the rows of its right panel there.
constexpr auto kDialogHeight = 440;
constexpr auto kCloseTop = 24;
constexpr auto kNameCaptionTop = 88;
constexpr auto kSizeCaptionTop = 168;
constexpr auto kDirectionCaptionTop = 248;
constexpr auto kButtonsTop = 380;
constexpr auto kButtonHeight = 36;
constexpr auto kBottomMargin = kDialogHeight - kButtonsTop - kButtonHeight;
// What each gap keeps where the window is lower than the dialog.
constexpr auto kFieldsGapMin = 8;
constexpr auto kButtonsGapMin = 16;
constexpr auto kBottomMarginMin = 16;

constexpr auto kNameStyle
	= "QLineEdit{background: #ffffff; "
	  "border: 1px solid #e0e7e5; border-radius: 0px; padding-left: 12px; "
	  "border-radius: 4px;padding-right: 12px;} "
	  "QLineEdit:Hover{border: 1px solid %1;}";
constexpr auto kSpinBoxStyle
	= "QDoubleSpinBox{background: #ffffff; "
	  "border: 1px solid #e0e7e5; border-radius: 4px; padding-left: 18px; "
	  "padding-right: 16px; color: #2B2E2D;}          "
	  "QDoubleSpinBox:Hover{border: 1px solid %1;}          "
	  "QDoubleSpinBox::up-button{border:transparent; width: 18px; "
	  "height: 18px;padding-left: 0px; padding-top: 4px; padding-right: 4px; "
	  "image:url(:/Create/spin_up.png);}                                    "
	  "QDoubleSpinBox::up-button:hover, QDoubleSpinBox::up-button:pressed"
	  "{border:transparent; width: 18px; height: 18px;padding-left: 0px; "
	  "padding-top: 4px; padding-right: 4px; "
	  "image:url(:/Create/spin_up_selected.png);}                              "
	  "       "
	  "QDoubleSpinBox::down-button:hover, QDoubleSpinBox::down-button:pressed"
	  "{border:transparent; width: 18px; height: 18px; padding-left: 0px; "
	  "padding-bottom: 4px; padding-right: 4px; "
	  "image:url(:/Create/spin_down_selected.png);}                            "
	  "         "
	  "QDoubleSpinBox::down-button{border:transparent; width: 18px; "
	  "height: 18px; padding-left: 0px; padding-bottom: 4px; "
	  "padding-right: 4px; image:url(:/Create/spin_down.png);}";
constexpr auto kCloseStyle
	= "QPushButton { border-image: "
	  "url(:/Create/close.png);}                    "
	  "QPushButton:hover { border-image: url(:/Create/close_hover.png);}";

using Ui::px;

// Each number with up to 6 significant digits and no trailing zeros.
[[nodiscard]] QString SizePair(float first, float second) {
	return QString("%1mm*%2mm").arg(double(first)).arg(double(second));
}

[[nodiscard]] QString MeasureText(double value, const QString &unit) {
	return QString("%1%2").arg(value, 0, 'f', 2).arg(unit);
}

[[nodiscard]] int TextAdvance(const QWidget *widget, const QString &text) {
	return QFontMetrics(widget->font()).horizontalAdvance(text);
}

void SetTextColor(QWidget *widget, const QColor &color) {
	auto palette = widget->palette();
	palette.setColor(QPalette::WindowText, color);
	widget->setPalette(palette);
}

} // namespace

CreateLabel::CreateLabel(
	const Core::Label &label, QWidget *parent, bool closeOnCancel)
: Content(parent)
, _closeOnCancel(closeOnCancel) {
	// Held for the dialog's whole life: the destructor undoes it, so the two calls must stay
	// paired.
	Global::blockLabelCheck();

	_label.direction = label.direction;
	_label.editTop = label.editTop;
	_label.editBottom = label.editBottom;
	_label.editLeft = label.editLeft;
	_label.editRight = label.editRight;
	_label.height = label.height;
	// A continuous label starts at 40 mm wide whatever width it came with; its height is kept.
	_label.width = (label.labelType == kContinuousLabelType)
		? kContinuousLabelWidth
		: label.width;
	_label.typeId = label.typeId;
	_label.labelId = label.labelId;
	_label.labelName = label.labelName;
	_label.templateName = label.templateName;
	_label.labelSize = label.labelSize;
	_label.labelType = label.labelType;
	_label.previewUrl = label.previewUrl;
	_label.printBackground = label.printBackground;
	_label.sceneType = label.sceneType;
	_label.machineType = 0;

	const auto mm = inMillimetres();
	// The unit text and the limits are fixed here, while set_spinbox() asks for the unit again, so
	// the setting has to stay the same while the dialog is open.
	_unit = mm ? QString("mm") : QString("in");
	_maxSize = mm ? kMaxMillimetres : kMaxInches;
	_minSize = mm ? kMinMillimetres : kMinInches;

	setWindowFlags(Qt::FramelessWindowHint);
	setAttribute(Qt::WA_TranslucentBackground);

	const auto marker = st::color159->color.name();
	_font.setFamily("PingFang SC");
	_font.setPixelSize(px(16));
	_lineStyle
		= QString(
			  "QLabel{border: none; background: %1; margin: 0px; padding: 0px}")
			  .arg(marker);
	_spinBoxStyle = QString(kSpinBoxStyle).arg(marker);

	_leftPanel = new QWidget(this);
	// The panels take the dialog's height, which the window may bound.
	_leftPanel->setFixedWidth(px(360));
	_leftPanel->setStyleSheet(
		QString("QWidget{background: #f8f8f8; "
				"border-top-left-radius: %1; border-bottom-left-radius: %1; }")
			.arg(px(16)));
	_rightPanel = new QWidget(this);
	_rightPanel->setFixedWidth(px(280));
	_rightPanel->setStyleSheet(
		QString("QWidget{background: #ffffff; "
				"border-top-right-radius: %1; border-bottom-right-radius: %1}")
			.arg(px(16)));

	const auto right = _rightPanel;
	_okButton = new QPushButton(tr::lng_ok(tr::now), right);
	setFontStyle(_okButton, 16, 50);
	_okButton->setStyleSheet(
		QString("QPushButton{background: %1; "
				"border: none; border-radius: 4px; color: white;}"
				"QPushButton:hover{background: %2;}")
			.arg(st::themeColor->color.name(), st::color157->color.name()));
	{
		auto palette = _okButton->palette();
		palette.setColor(QPalette::ButtonText, Qt::white);
		_okButton->setPalette(palette);
	}
	_okButton->setCursor(Qt::PointingHandCursor);
	_okButton->resize(px(124), px(kButtonHeight));

	_cancelButton = new QPushButton(tr::lng_cancel(tr::now), right);
	setFontStyle(_cancelButton, 16, 50);
	_cancelButton->setStyleSheet(
		"QPushButton{background: #F0F0F0; "
		"border: none; border-radius: 4px; color: #4D4D4D;}");
	_cancelButton->setCursor(Qt::PointingHandCursor);
	_cancelButton->resize(px(96), px(kButtonHeight));

	_closeButton = new QPushButton(right);
	_closeButton->setStyleSheet(kCloseStyle);
	_closeButton->setCursor(Qt::PointingHandCursor);
	_closeButton->setGeometry(px(232), px(kCloseTop), px(24), px(24));

	_directionBox = new Ui::ComboBox(right);
	setFontStyle(_directionBox, 14, 50);
	// _font is shared and still holds the 14 and 50 that setFontStyle() has just put in, so these
	// lines must follow that call.
	_directionBox->lineEdit()->setFont(_font);
	_directionBox->listView()->setFont(_font);
	_directionBox->resize(px(230), px(40));

	const auto spinBox = [&](int x) {
		const auto result = new Ui::CustomDoubleSpinBox(right);
		// Millimetres are edited whole, inches in hundredths. The y of 0 is provisional:
		// placeFields() sets the row.
		result->setDecimals(mm ? 0 : 2);
		result->setSingleStep(mm ? 1. : 0.01);
		result->setGeometry(px(x), 0, px(110), px(40));
		return result;
	};
	_widthBox = spinBox(24);
	_heightBox = spinBox(146);

	// A caption keeps to its field's column: the width and height ones
	// stand side by side, and a longer translation elides at the end
	// (the first words tell the two apart), with the whole text as tip.
	const auto caption = [&](const QString &text, int x, int width) {
		const auto result = new QLabel(right);
		setFontStyle(result, 14, 57);
		result->setStyleSheet("color: #1F2124");
		result->setFixedSize(px(width), px(20));
		result->move(px(x), 0);
		// The ellipsis is measured apart from the text it ends: narrow the
		// room until the shown text's own advance fits.
		const auto metrics = QFontMetricsF(result->font());
		auto shown = text;
		for (auto room = result->width();
			room > 0 && metrics.horizontalAdvance(shown) > result->width();
			room -= px(1)) {
			shown = metrics.elidedText(text, Qt::ElideRight, room);
		}
		result->setText(shown);
		if (shown != text) {
			result->setToolTip(text);
		}
		return result;
	};
	_nameCaption = caption(tr::lng_new_label_name(tr::now), 24, 230);
	_widthCaption = caption(tr::lng_new_label_width(tr::now), 24, 116);
	_heightCaption = caption(tr::lng_new_label_height(tr::now), 146, 110);
	_directionCaption = caption(tr::lng_new_label_dir(tr::now), 24, 230);

	_nameEdit = new QLineEdit(right);
	setFontStyle(_nameEdit, 14, 50);
	_nameEdit->setStyleSheet(QString(kNameStyle).arg(marker));
	_nameEdit->resize(px(230), px(40));

	const auto left = _leftPanel;
	_titleLabel = new QLabel(tr::lng_new_label(tr::now), left);
	setFontStyle(_titleLabel, 24, 57);
	_titleLabel->setStyleSheet("color: #1F2124;");
	_titleLabel->resize(_titleLabel->sizeHint());
	_titleLabel->move(px(24), px(24));

	_preview = new QLabel(left);
	// The panel's sheet reaches its child widgets too, so the preview clears the background it
	// would inherit.
	_preview->setStyleSheet("QLabel{background: transparent; border: none;}");
	_preview->setAlignment(Qt::AlignCenter);
	_preview->setGeometry(px(64), px(85), px(250), px(250));
	_preview->setVisible(true);

	const auto measureColor = QColor(0x4D, 0x4D, 0x4D);
	// The text runs along the height here, so the width is fixed and updateMeasure() sets the
	// height from the text's length.
	_heightValue = new Ui::RotatedLabel(left);
	setFontStyle(_heightValue, 14, 50);
	SetTextColor(_heightValue, measureColor);
	_heightValue->setFixedWidth(px(22));
	_widthValue = new QLabel(left);
	setFontStyle(_widthValue, 14, 50);
	SetTextColor(_widthValue, measureColor);

	const auto block = [&](int width, int height) {
		const auto result = new QLabel(left);
		result->setStyleSheet(_lineStyle);
		result->resize(px(width), px(height));
		return result;
	};
	_heightTopTick = block(4, 1);
	_heightBottomTick = block(4, 1);
	// The lengths of 100 for this line and the width line are replaced by setViewLabBg(), which
	// fits them to the preview.
	_heightLine = block(1, 100);
	_widthLeftTick = block(1, 4);
	_widthRightTick = block(1, 4);
	_widthLine = block(100, 1);

	_layout = new QHBoxLayout(this);
	_layout->setContentsMargins(0, 0, 0, 0);
	_layout->addWidget(_leftPanel);
	_layout->addWidget(_rightPanel);
	_layout->addStretch();

	const auto &directions = st::labelInfoStyle;
	// The entries' order differs from the direction numbers they carry: the second entry holds 2
	// and the third 1. Code that reads the selection has to use the item data, not the index.
	const auto addDirection
		= [&](const style::image &image, const QString &text, int data) {
			  _directionBox->addItem(
				  QIcon(QPixmap::fromImage(image.ensureImage())), text, data);
		  };
	addDirection(
		directions.directionUpIcon,
		tr::lng_label_info_direct_top(tr::now),
		0);
	addDirection(
		directions.directionDownIcon,
		tr::lng_label_info_direct_bottom(tr::now),
		2);
	addDirection(
		directions.directionLeftIcon,
		tr::lng_label_info_direct_left(tr::now),
		1);
	addDirection(
		directions.directionRightIcon,
		tr::lng_label_info_direct_right(tr::now),
		3);
	_directionBox->setIconPlacement(2);
	// A direction that no entry carries selects the first one. The selection is made before
	// prepare() connects the signal, so directionChanged() does not run for it.
	auto index = 0;
	for (auto i = 0; i != _directionBox->count(); ++i) {
		if (_directionBox->itemData(i).toInt() == _label.direction) {
			index = i;
			break;
		}
	}
	_directionBox->setCurrentIndex(index);
}

CreateLabel::~CreateLabel() {
	Global::unblockLabelCheck();
}

bool CreateLabel::inMillimetres() const {
	return Core::IsUnitsOfLengthMM(Global::settings());
}

void CreateLabel::setFontStyle(QWidget *widget, int pixelSize, int weight) {
	// Changes the shared _font, which later direct uses of it pick up; setFont() gives the widget
	// its own copy, so earlier widgets are unaffected.
	_font.setPixelSize(px(pixelSize));
	_font.setWeight(weight);
	widget->setFont(_font);
}

// Nothing is painted here: the two panels cover themselves through their style sheets, and the
// rest stays see-through.
void CreateLabel::paintEvent(QPaintEvent * /*e*/) {}

void CreateLabel::resizeEvent(QResizeEvent *e) {
	Content::resizeEvent(e);
	placeFields();
	// prepare() creates this pixmap at its end, so an earlier resize places only the fields and
	// leaves the preview alone.
	if (_previewBackground) {
		setViewLabBg();
	}
}

void CreateLabel::placeFields() {
	// A window lower than the dialog takes the room from the empty gaps,
	// the one above the buttons first: OK and Cancel stay in sight.
	auto shortBy = std::max(px(kDialogHeight) - height(), 0);
	const auto give = [&](int gap, int least) {
		return GiveUp(shortBy, px(gap), px(least));
	};
	// At 100 % the gaps are 68, 40 and 24 and may fall to 16, 8 and 16, so they can yield 92 in
	// all and the rows still fit at a height of 348. The calls share shortBy, so their order
	// decides which gap shrinks first.
	const auto buttonsGap = give(
		kButtonsTop - (kDirectionCaptionTop + 64),
		kButtonsGapMin);
	const auto fieldsGap = give(
		kNameCaptionTop - (kCloseTop + 24),
		kFieldsGapMin);
	const auto bottomMargin = give(kBottomMargin, kBottomMarginMin);

	const auto nameTop = _closeButton->y() + _closeButton->height()
		+ fieldsGap;
	// Puts the field under its caption in the left column. The height pair stands at 146, so it is
	// moved separately below.
	const auto row = [&](int top, QWidget *caption, QWidget *field) {
		caption->move(caption->x(), top);
		field->move(px(24), top + px(24));
	};
	row(nameTop, _nameCaption, _nameEdit);
	const auto sizeTop = nameTop + px(kSizeCaptionTop - kNameCaptionTop);
	row(sizeTop, _widthCaption, _widthBox);
	_heightCaption->move(_heightCaption->x(), sizeTop);
	_heightBox->move(px(146), sizeTop + px(24));
	const auto directionTop = sizeTop
		+ px(kDirectionCaptionTop - kSizeCaptionTop);
	row(directionTop, _directionCaption, _directionBox);

	// At a height of 440 both terms give 380. In a taller dialog the second wins and keeps the
	// buttons at the bottom; when the gaps are used up the first wins, so the buttons never cover
	// the direction field.
	const auto buttonsTop = std::max(
		_directionBox->y() + _directionBox->height() + buttonsGap,
		height() - bottomMargin - px(kButtonHeight));
	_cancelButton->move(px(24), buttonsTop);
	_okButton->move(px(130), buttonsTop);
}

void CreateLabel::prepare() {
	frame().setSize(QSize(px(640), px(kDialogHeight)));

	_font.setPixelSize(px(14));
	_font.setWeight(50);
	const auto suffix = QString(" %1").arg(_unit);
	for (const auto box : { _widthBox, _heightBox }) {
		box->setSpecialValueText(QString());
		box->setSuffix(suffix);
		box->setStyleSheet(_spinBoxStyle);
		box->editor()->setFont(_font);
		// Has to precede setValue() below: a spin box bounds the values it is given, and Qt's
		// default maximum is 99.99.
		box->setMaximum(kFieldMaximum);
	}
	const auto mm = inMillimetres();
	const auto shown = [&](float millimetres) {
		return Core::ShownLength(millimetres, mm);
	};
	_widthBox->setValue(shown(_label.width));
	_heightBox->setValue(shown(_label.height));

	const auto host = EditorWindow::Current();
	const auto tabs = host ? host->tabWidget() : nullptr;
	// An existing template name comes first, then the name the tabs propose, and without an editor
	// window or tabs the default text with the next number.
	_nameEdit->setText(
		!_label.templateName.isEmpty()
			? _label.templateName
			: tabs
			? tabs->nextLabelName(false)
			: (tr::lng_new_label_default_label(tr::now)
			   + QString::number(
				   Global::settings().nextLabelNumber.current())));

	// Sets the texts only; set_spinbox() would also clamp and convert the sizes in _label, which
	// stay as given until an edit or OK.
	updateMeasure(1, shown(_label.width));
	updateMeasure(2, shown(_label.height));

	// Comes on Enter or on losing the focus, not for each key: typing 120 passes through 1, which
	// would be clamped to 10 at once.
	connect(_widthBox, &QDoubleSpinBox::editingFinished, this, [=] {
		commitSpinBox(1);
	});
	connect(_heightBox, &QDoubleSpinBox::editingFinished, this, [=] {
		commitSpinBox(2);
	});
	connect(_okButton, &QPushButton::clicked, this, [=] {
		confirm();
	});
	connect(_cancelButton, &QPushButton::clicked, this, [=] {
		cancel();
	});
	connect(_closeButton, &QPushButton::clicked, this, [=] {
		closeDialog();
	});
	connect(
		_directionBox, &Ui::CustomComboBox::currentIndexChanged, this,
		[=](int index) {
			directionChanged(index);
		});

	_previewBackground = std::make_unique<QPixmap>(_preview->size());
	_previewBackground->fill(Qt::transparent);
	setViewLabBg();
}

// Takes 1 for the width and any other number for the height, as set_spinbox() and updateMeasure()
// do.
void CreateLabel::commitSpinBox(int which) {
	if (Global::isQuitingApp()) {
		return;
	}
	const auto box = (which == 1) ? _widthBox : _heightBox;
	// A typed text not yet taken (the field still has the focus) counts.
	box->interpretText();
	const auto value = box->value();
	const auto clamped = std::clamp(value, _minSize, _maxSize);
	if (clamped != value) {
		box->setValue(clamped);
	}
	set_spinbox(which, clamped);
}

void CreateLabel::set_spinbox(int which, double value) {
	value = std::clamp(value, _minSize, _maxSize);
	// Inches become tenths of a millimetre, cut off rather than rounded: 1.57 in gives
	// trunc(398.78) / 10 = 39.8 mm.
	const auto millimetres = inMillimetres()
		? float(value)
		: float(std::trunc(254. * value) / 10.);
	if (which == 1) {
		_label.width = millimetres;
	} else {
		_label.height = millimetres;
	}
	updateMeasure(which, value);
	_label.labelSize = SizePair(_label.height, _label.width);
	setViewLabBg();
}

// Expects the value in the shown unit, not in millimetres. Both labels are sized from the text's
// advance plus 10, so the centring in setViewLabBg() has to follow this call.
void CreateLabel::updateMeasure(int which, double value) {
	const auto text = MeasureText(value, _unit);
	if (which == 1) {
		_widthValue->setText(text);
		_widthValue->setFixedWidth(TextAdvance(_widthValue, text) + px(10));
	} else {
		_heightValue->setText(text);
		_heightValue->setFixedHeight(TextAdvance(_heightValue, text) + px(10));
	}
}

void CreateLabel::setViewLabBg() {
	const auto c = px(16);
	const auto panelWidth = _leftPanel->width();
	const auto panelHeight = _leftPanel->height();
	const auto titleBottom = _titleLabel->y() + _titleLabel->height() - 1;
	const auto areaWidth = _preview->width();
	const auto areaHeight = _preview->height();
	// Centres the preview area in the panel below the title, inside a margin of 16. At 100 %, with
	// the title ending at 60 and a panel 440 high, the area lands at x 55 and y 125.
	_preview->move(
		int(std::round(c + (panelWidth - 2. * c) / 2. - areaWidth / 2.)),
		int(std::round(
			c + titleBottom + (panelHeight - 2. * c - titleBottom) / 2.
			- areaHeight / 2.)));

	// Only whole millimetres count for the proportions, so 50.8 is drawn as 50.
	const auto w = int(std::trunc(_label.width));
	const auto h = int(std::trunc(_label.height));
	// Tested first, since 0 by 0 would otherwise pass for a square and fill the area.
	if (w <= 0 || h <= 0) {
		_previewWidth = _previewHeight = 0;
	} else if (w == h) {
		_previewWidth = areaWidth;
		_previewHeight = areaHeight;
	} else if (w > h) {
		// The longer side fills the area of 250 and the other keeps the ratio: 40 by 30 gives 250
		// by 187, and 40 by 80 gives 125 by 250.
		_previewWidth = areaWidth;
		_previewHeight = int(double(h) / w * areaWidth);
	} else {
		_previewHeight = areaHeight;
		_previewWidth = int(double(w) / h * areaHeight);
	}
	if (_previewBackground) {
		_preview->setPixmap(*_previewBackground);
	}
	auto rectangle = QPixmap(_previewWidth, _previewHeight);
	rectangle.fill(Qt::white);
	_preview->setPixmap(rectangle);

	const auto x0 = _preview->x();
	const auto y0 = _preview->y();
	// Repeats the centring that the label's alignment applies to the pixmap, so the measure lines
	// meet the drawn rectangle: a height of 187 starts 31 below the area's top. A change of the
	// alignment has to be made here too.
	const auto rectTop = y0 + (areaHeight - _previewHeight) / 2;
	const auto rectLeft = x0 + (areaWidth - _previewWidth) / 2;

	_heightLine->resize(px(1), _previewHeight);
	// The height line keeps to the area's left edge even beside a narrow rectangle, while the
	// width line below follows the rectangle's top.
	_heightTopTick->move(x0 - px(14), rectTop);
	_heightLine->move(x0 - px(11), rectTop);
	_heightBottomTick->move(
		x0 - px(14), y0 + (areaHeight + _previewHeight) / 2);
	_heightValue->move(
		x0 - px(32), y0 + areaHeight / 2 - _heightValue->height() / 2);

	_widthLine->resize(_previewWidth, px(1));
	_widthLeftTick->move(rectLeft, rectTop - px(14));
	_widthLine->move(rectLeft, rectTop - px(11));
	_widthRightTick->move(rectLeft + _previewWidth, rectTop - px(14));
	_widthValue->move(
		x0 + (areaWidth - _widthValue->width()) / 2 + px(20), rectTop - px(32));
}

void CreateLabel::directionChanged(int index) {
	// An index out of range, such as -1 for no selection, counts as direction 0.
	const auto data = (index >= 0 && index < _directionBox->count())
		? _directionBox->itemData(index).toInt()
		: 0;
	_label.direction = (data == 1 || data == 2 || data == 3) ? data : 0;
}

void CreateLabel::confirm() {
	if (Global::isQuitingApp()) {
		return;
	}
	// A size typed into a field that still has the focus is committed
	// only when editing finishes, and a click on OK does not take the
	// focus everywhere: commit both before reading them.
	commitSpinBox(1);
	commitSpinBox(2);

	const auto name = _nameEdit->text();
	// An empty name stores nothing: the tip is laid over this dialog, which stays open with the
	// sizes committed above.
	if (name.isEmpty()) {
		auto option = TipBox::Option();
		option.kind = 0;
		option.title = tr::lng_default_title(tr::now);
		option.text = tr::lng_label_empty_error(tr::now);
		option.okText = tr::lng_sure(tr::now);
		showTipBox(
			std::make_unique<TipBox>(
				option, Ui::HostMainWindow(), nullptr, nullptr, nullptr),
			LayerOption::Push);
		return;
	}
	auto label = _label;
	label.labelName = label.templateName = name;
	// The shown size text is height first; the stored one width first.
	label.labelSize = SizePair(label.height, label.width);
	// A width of 40 and a height of 30 give 30mm*40mm as labelSize and 40mm*30mm here.
	label.storedSize = SizePair(label.width, label.height);
	label.isCustom = true;
	if (label.labelId.isEmpty()) {
		label.labelId = "0";
	}
	Global::cacheLabel(label);
	Global::insertOrReplaceLabel(label);
	Global::notifyCreateLabelChanged(label);
	Network::EventTracking::instance().addEvent(
		Network::EventTrackingKey::EVENT_CREATE_LABEL,
		QString::fromUtf8("自定义标签"), QString(), QString());
	// Closing the layer destroys this body.
	hideDialog();
}

void CreateLabel::cancel() {
	// Decides for the Cancel button alone; the close button calls closeDialog() in either case.
	if (_closeOnCancel) {
		closeDialog();
		return;
	}
	// The list replaces this dialog and destroys it.
	Dialog::show(
		object_ptr<LabelList>(Ui::HostMainWindow()), LayerOption::ReplaceAll);
}

} // namespace Dialog
