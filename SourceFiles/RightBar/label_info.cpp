/*
 * Shows one label's name, size, direction and paper type, and turns edits of them into events.
 * setLabelInfo() copies a label into _label and fills the controls without reporting anything. A
 * user's edit of size or direction runs through refreshLabelInfo(), which updates _label and fires
 * the whole label with the kind of edit, while the print length and its switch have streams of
 * their own and leave _label alone. Lengths are kept in millimetres and converted where a field is
 * filled or read. The label's kind decides which rows are visible and so the form's height, which
 * is why changes of visibility end in a new layout.
 */
#include "RightBar/label_info.h"

#include "Database/global.h"
#include "Workspace/prompts.h"
#include "core/core_settings.h"
#include "core/units_of_length.h"
#include "crl/crl_wait.h"
#include "lang/lang_keys.h"
#include "rpl/with_next.h"
#include "styles/style_RightBar.h"
#include "ui/widgets/checkbox.h"
#include "ui/widgets/combo_box.h"
#include "ui/widgets/double_spin_box.h"
#include "ui/widgets/label.h"
#include "ui/widgets/popup_host.h"
#include "ui/widgets/scroll_area.h"
#include "ui/widgets/text_switch_editor.h"
#include "ui/widgets/widget_paint.h"

#include <QtCore/QTimer>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>

#include <algorithm>
#include <cmath>

namespace RightBar {
namespace {

// Both limits are in millimetres whichever unit is displayed; ConfigureLengthField converts them
// for the fields.
constexpr auto kMinMillimetres = 10.;
constexpr auto kMaxMillimetres = 1000.;
constexpr auto kGuideInterval = crl::time(1500);

// List position of each stored direction, and back.
constexpr int kPositionOfDirection[] = { 0, 2, 1, 3 };
// The two tables must stay inverse to each other and match the order in which setupFields adds the
// entries. Swapping 1 and 2 is its own inverse, so they hold the same numbers: stored direction 1
// is shown at position 2, the left entry, and choosing position 2 stores 1 again.
constexpr int kDirectionAtPosition[] = { 0, 2, 1, 3 };

// Without loaded settings the display falls back to millimetres.
[[nodiscard]] bool ShowsMillimetres() {
	return !Global::hasSettings()
		|| Core::IsUnitsOfLengthMM(Global::settings());
}

[[nodiscard]] double ToDisplay(double millimetres) {
	return Core::ShownLength(millimetres, ShowsMillimetres());
}

[[nodiscard]] double FromDisplay(double value) {
	return Core::LengthFromShown(value, ShowsMillimetres());
}

// Six significant digits hide the noise of a float widened to double: 50.8f prints as 50.8, and 50
// prints without a decimal point.
[[nodiscard]] QString Number(double value) {
	return QString::number(value, 'g', 6);
}

[[nodiscard]] QString LineEditSheet(QColor bg, QColor fg) {
	const auto &st = st::labelInfoStyle;
	return QString(
		"QLineEdit{border-radius:%1; border:1px solid %2; "
		"background-color:%3; color:%4;}"
	).arg(st.inputRadius
	).arg(st.inputBorderFg->color.name()
	).arg(bg.name()
	).arg(fg.name());
}

void ConfigureLengthField(Ui::CustomDoubleSpinBox *field, bool printLength) {
	const auto mm = ShowsMillimetres();
	// The decimals go first, because the spin box rounds its range and values to them. With none
	// set for inches, the lower limit of 10 mm could not be held as 0.39.
	field->setDecimals(mm ? 0 : 2);
	field->setRange(ToDisplay(kMinMillimetres), ToDisplay(kMaxMillimetres));
	field->setSingleStep(mm
		? (printLength ? 5. : 1.)
		: (printLength ? 0.05 : 0.01));
	field->setSuffix(mm ? " mm" : " in");
	// Half-typed numbers would otherwise be reported at every key; now valueChanged waits until
	// the entry is committed.
	field->setKeyboardTracking(false);
}

} // namespace

LabelInfo::LabelInfo(QWidget *parent)
: FormPage(parent) {
	_inner = setForm(object_ptr<Inner>(this));
}

LabelInfo::~LabelInfo() = default;

// The label decides which rows are visible, so the page has to be fitted to the form's new height
// afterwards.
void LabelInfo::setLabelInfo(const Core::Label &label) {
	_inner->setLabelInfo(label);
	fitForm();
}

const Core::Label &LabelInfo::labelInfo() const {
	return _inner->labelInfo();
}

LabelInfo::Inner *LabelInfo::inner() const {
	return _inner.data();
}

void LabelInfo::showEvent(QShowEvent *e) {
	Page::showEvent(e);
	fitForm();
}

LabelInfo::Inner::Inner(QWidget *parent)
: RpWidget(parent) {
	const auto &st = st::labelInfoStyle;
	_nameCaption = new Ui::Label(this, tr::lng_label_info_model(tr::now), st.titleLabel);
	_name = new Ui::TextSwitchEditor(this);
	_widthCaption = new Ui::Label(this, tr::lng_label_info_width(tr::now), st.titleLabel);
	_width = new Ui::CustomDoubleSpinBox(this);
	_heightCaption = new Ui::Label(this, tr::lng_label_info_height(tr::now), st.titleLabel);
	_height = new Ui::CustomDoubleSpinBox(this);
	_sizeCaption = new Ui::Label(this, tr::lng_label_info_size_label(tr::now), st.titleLabel);
	_size = new QLineEdit(this);
	_printLengthCaption = new Ui::Label(
		this,
		tr::lng_label_info_fixed_print_length(tr::now),
		st.fixedLengthLabel);
	_printLengthSwitch = new Ui::SwitchButton(this, st.fixedLengthSwitch);
	_printLength = new Ui::CustomDoubleSpinBox(this);
	// Text and icon are children of the strip, so hiding or moving the strip takes both along.
	_tipBox = new QWidget(this);
	_tipText = new Ui::Label(
		_tipBox,
		tr::lng_label_info_fixed_print_tips(tr::now),
		st.hintLabel);
	_tipIcon = new QLabel(_tipBox);
	_directionCaption = new Ui::Label(this, tr::lng_label_info_direct(tr::now), st.titleLabel);
	_direction = new Ui::ComboBox(this);
	_paperTypeCaption = new Ui::Label(
		this,
		tr::lng_label_info_paper_type(tr::now),
		st.titleLabel);
	_paperType = new QLineEdit(this);

	setupFields();
	// Handlers are connected after the fields are configured. A spin box starts at 0, and setting
	// its range lifts it to the minimum and emits valueChanged, which would otherwise reach
	// refreshLabelInfo before a label was set.
	setupHandlers();
}

LabelInfo::Inner::~Inner() = default;

void LabelInfo::Inner::setupFields() {
	const auto &st = st::labelInfoStyle;
	_enabledSheet = LineEditSheet(st.inputBg->color, st.inputFg->color);
	_disabledSheet = LineEditSheet(
		st.inputBgDisabled->color,
		st.inputFgDisabled->color);

	{
		const auto blocked = _printLengthSwitch->blockSignals(true);
		_printLengthSwitch->setChecked(false);
		_printLengthSwitch->blockSignals(blocked);
	}
	// Matches the unchecked switch: the length can be typed only while a fixed length is switched
	// on.
	_printLength->setEnabled(false);

	ConfigureLengthField(_width, false);
	ConfigureLengthField(_height, false);
	ConfigureLengthField(_printLength, true);
	auto font = st.titleLabel.font->font;
	font.setFamily("PingFang SC");
	for (const auto field : { _width, _height, _printLength }) {
		field->setFont(font);
	}
	_name->setFont(font);
	_size->setFont(font);
	_paperType->setFont(font);
	_size->setEnabled(false);
	_paperType->setEnabled(false);

	_tipBox->setStyleSheet(QString("QWidget {   background: %1;   "
		"border-radius: %2;}"
	).arg(st.hintBg->color.name()
	).arg(st.hintRadius));
	_tipText->wrapFlags = Qt::TextWordWrap;
	// The strip reaches a few pixels up behind the length field, see resizeGetHeight, so it must
	// lie below the field in the stacking order.
	_tipBox->stackUnder(_printLength);

	_tipIcon->setFixedSize(st.hintIconSize);
	_tipIcon->setScaledContents(true);
	_tipIcon->setPixmap(QPixmap::fromImage(st.hintIcon.ensureImage()));
	_tipIcon->setStyleSheet(QStringLiteral("background:transparent;"));

	const auto add = [&](const style::image &image, const QString &text) {
		_direction->addItem(
			QIcon(QPixmap::fromImage(image.ensureImage())),
			text);
	};
	// The order up, down, left, right is what the two direction tables count on; moving an entry
	// means changing both.
	add(st.directionUpIcon, tr::lng_label_info_direct_top(tr::now));
	add(st.directionDownIcon, tr::lng_label_info_direct_bottom(tr::now));
	add(st.directionLeftIcon, tr::lng_label_info_direct_left(tr::now));
	add(st.directionRightIcon, tr::lng_label_info_direct_right(tr::now));
	_direction->setIconPlacement(2);
}

void LabelInfo::Inner::setupHandlers() {
	connect(_direction, &Ui::CustomComboBox::currentIndexChanged, this, [=](
			int index) {
		// The index is -1 when nothing is selected. A label that is not custom keeps its direction
		// whatever the box reports.
		if (!_label.isCustom || index < 0 || index > 3) {
			return;
		}
		// This also runs when setLabelInfo selects the entry; for a valid direction it then writes
		// back the same value, and _updating keeps refreshLabelInfo from firing.
		_label.direction = kDirectionAtPosition[index];
		refreshLabelInfo(3);
	});
	const auto changed = qOverload<double>(&QDoubleSpinBox::valueChanged);
	connect(_width, changed, this, [=] { refreshLabelInfo(1); });
	connect(_height, changed, this, [=] { refreshLabelInfo(2); });
	connect(_printLength, changed, this, [=] { reportPrintLength(); });
	connect(_width, &QAbstractSpinBox::editingFinished, this, [=] {
		// Losing focus ends editing too, so this can arrive while the application shuts down, when
		// nothing should be reported any more. Otherwise it reports even an unchanged value, so
		// listeners can receive the same size twice for one entry.
		if (!Global::isQuitingApp()) {
			refreshLabelInfo(1);
		}
	});
	connect(_height, &QAbstractSpinBox::editingFinished, this, [=] {
		if (!Global::isQuitingApp()) {
			refreshLabelInfo(2);
		}
	});
	connect(_printLength, &QAbstractSpinBox::editingFinished, this, [=] {
		if (!Global::isQuitingApp()) {
			reportPrintLength();
		}
	});
	_name->switchRequests(
	) | rpl::with_next([=] {
		openLabelLibrary();
	}, lifetime());
	_printLengthSwitch->checkedChanges(
	) | rpl::with_next([=](bool on) {
		// Switch on means a fixed length, hence the negation. The form is brought up to date
		// before listeners hear of the change.
		setLabelWidthAdaptive(!on);
		_widthAdaptiveChanged.fire_copy(!on);
	}, lifetime());
}

void LabelInfo::Inner::setLabelInfo(const Core::Label &label) {
	// Selecting the direction below can emit a change; the flag makes refreshLabelInfo ignore it,
	// so that loading a label is not reported as an edit and half-filled fields are not read back.
	_updating = true;
	// Stored before the controls are filled, since setLabelWidthAdaptive reads the label type from
	// _label.
	_label = label;

	_direction->setEnabled(label.isCustom);
	_direction->changeComboBoxStatus();
	// An unknown direction is shown as the first entry, which also keeps the table lookup within
	// its four elements.
	const auto direction = (label.direction >= 0 && label.direction <= 3)
		? label.direction
		: 0;
	_direction->setCurrentIndex(kPositionOfDirection[direction]);

	_widthCaption->setVisible(label.isCustom);
	_width->setVisible(label.isCustom);
	_heightCaption->setVisible(label.isCustom);
	_height->setVisible(label.isCustom);
	_sizeCaption->setVisible(!label.isCustom);
	_size->setVisible(!label.isCustom);

	// Type 2 has its text built from the measures, width first, such as 50mm*30mm; other types
	// show the text they carry.
	const auto size = (label.labelType == 2)
		? QString("%1mm*%2mm").arg(Number(label.width), Number(label.height))
		: label.labelSize;
	{
		const auto blocked = _size->blockSignals(true);
		_size->setText(Core::LabelSizeToInch(size, ShowsMillimetres()));
		_size->blockSignals(blocked);
	}

	const auto continuous = (label.labelType == 1);
	_printLengthCaption->setVisible(continuous);
	_printLengthSwitch->setVisible(continuous);
	_printLength->setVisible(continuous);
	_tipBox->setVisible(continuous && label.isLockLabel == 0);
	if (continuous) {
		// A lock value of 1 selects the fixed length, other values the adaptive one. This call
		// also has the last word on whether the tip is visible.
		setLabelWidthAdaptive(label.isLockLabel != 1);
		// The print length takes whole millimetres, so 50.8 becomes 50. Converting a NaN or
		// infinity to int is undefined, so those become 0, which the field raises to its minimum.
		setTemplateWidth(std::isfinite(label.width) ? int(label.width) : 0);
	}

	{
		const auto blocked = _paperType->blockSignals(true);
		_paperType->setText(continuous
			? tr::lng_label_info_paper_type2(tr::now)
			: tr::lng_label_info_paper_type1(tr::now));
		_paperType->blockSignals(blocked);
	}
	_name->setText(label.isCustom
		? tr::lng_new_label_custom(tr::now)
		: label.labelName);

	setFieldValue(_height, label.height);
	setFieldValue(_width, label.width);

	for (const auto field : { _size, _paperType }) {
		const auto &sheet = field->isEnabled() ? _enabledSheet : _disabledSheet;
		// Setting a style sheet makes Qt restyle the widget even if the text is the same, so an
		// unchanged one is skipped.
		if (field->styleSheet() != sheet) {
			field->setStyleSheet(sheet);
		}
	}
	_updating = false;
	// The rows may have changed while the width did not, so no resize would come by itself to lay
	// them out again.
	fitToWidth(width());
}

void LabelInfo::Inner::setFieldValue(
		Ui::CustomDoubleSpinBox *field,
		double millimetres) {
	// A broken stock shows the smallest size, never a NaN.
	const auto value = std::isfinite(millimetres)
		? ToDisplay(millimetres)
		: field->minimum();
	if (field->value() == value) {
		return;
	}
	// Values set by code must not look like typing: the print length handler has no _updating
	// check and relies on this block alone.
	const auto blocked = field->blockSignals(true);
	field->setValue(value);
	field->blockSignals(blocked);
}

// Changes only the fields, not _label, and fires nothing. The next reported edit, even one of the
// direction, reads the fields and so takes this size into _label.
void LabelInfo::Inner::showLabelSize(QSizeF size) {
	setFieldValue(_height, size.height());
	setFieldValue(_width, size.width());
}

// The width is in millimetres and goes to the print length field, without an event.
void LabelInfo::Inner::setTemplateWidth(int width, bool /*unused*/) {
	setFieldValue(_printLength, width);
}

void LabelInfo::Inner::setLabelWidthAdaptive(bool adaptive) {
	_widthAdaptive = adaptive;
	{
		const auto blocked = _printLengthSwitch->blockSignals(true);
		_printLengthSwitch->setChecked(!adaptive);
		_printLengthSwitch->blockSignals(blocked);
	}
	_printLength->setEnabled(!adaptive);
	_tipBox->setVisible(_label.labelType == 1 && adaptive);
	// The tip strip takes up height, so showing or hiding it moves the rows below.
	fitToWidth(width());
}

// Returns the stored length as long as the field still shows it, so that display rounding does not
// creep into the label. In inches 50 mm shows as 1.97; converting that back would give about
// 50.04, but both sides round to 197 hundredths, so 50 is returned.
float LabelInfo::Inner::readField(
		Ui::CustomDoubleSpinBox *field,
		float stored) const {
	const auto factor = std::pow(10., field->decimals());
	// The stored length is clamped as the field clamps it. A stored 5 mm shows as the minimum of
	// 10 mm and, left untouched, still comes back as 5.
	const auto storedShown = std::clamp(
		ToDisplay(stored),
		field->minimum(),
		field->maximum());
	if (std::isfinite(stored)
		&& std::round(storedShown * factor)
			== std::round(field->value() * factor)) {
		return stored;
	}
	return float(FromDisplay(field->value()));
}

// The kind tells listeners what was edited: 1 width, 2 height, 3 direction. Width and height are
// both read whatever the kind is.
void LabelInfo::Inner::refreshLabelInfo(int kind) {
	if (_updating) {
		return;
	}
	_label.width = readField(_width, _label.width);
	_label.height = readField(_height, _label.height);
	// Millimetres in both display units, as every writer of the size
	// text stores it: the inch text is made from it when shown.
	const auto size = QString("%1mm*%2mm").arg(
		Number(_label.width),
		Number(_label.height));
	_label.labelSize = size;
	_label.storedSize = size;
	_labelInfoChanged.fire({ kind, _label });
}

void LabelInfo::Inner::reportPrintLength() {
	// The fraction is cut off, not rounded: 2.00 in is 50.8 mm and is reported as 50. The field
	// keeps what was typed.
	_printLengthChanged.fire(int(FromDisplay(_printLength->value())));
}

void LabelInfo::Inner::openLabelLibrary() {
	if (const auto prompts = Workspace::Prompts::Current()) {
		prompts->switchFromLabelLibrary(Ui::HostMainWindow());
	}
}

rpl::producer<std::tuple<int, Core::Label>> LabelInfo::Inner::labelInfoChanged() const {
	return _labelInfoChanged.events();
}

rpl::producer<int> LabelInfo::Inner::printLengthChanged() const {
	return _printLengthChanged.events();
}

rpl::producer<bool> LabelInfo::Inner::widthAdaptiveChanged() const {
	return _widthAdaptiveChanged.events();
}

// The height of the strip below the length field, without the part hidden behind it. The taller of
// text and icon counts, and the text is resized first so that its height is current.
int LabelInfo::Inner::tipHeight() const {
	const auto &st = st::labelInfoStyle;
	_tipText->resizeWidget();
	return std::max(_tipText->height(), st.hintIconSize.height())
		+ 2 * st.hintPadding;
}

int LabelInfo::Inner::resizeGetHeight(int newWidth) {
	const auto &st = st::labelInfoStyle;
	const auto fieldWidth = std::max(newWidth - 2 * st.padding, 0);
	auto top = st.paddingTop;
	const auto row = [&](QWidget *caption, QWidget *field) {
		// Tests isHidden() and not isVisible(), because the latter is false for every child until
		// the form itself is shown, and the layout would come out empty. Only the caption is
		// asked, so a caption and its field must be shown and hidden together.
		if (caption->isHidden()) {
			return;
		}
		caption->setGeometry(st.padding, top, fieldWidth, caption->height());
		top += caption->height() + st.labelSpacing;
		field->setGeometry(st.padding, top, fieldWidth, st.fieldHeight);
		top += st.fieldHeight + st.groupSpacing;
	};
	row(_nameCaption, _name);
	row(_sizeCaption, _size);
	row(_widthCaption, _width);
	row(_heightCaption, _height);
	if (!_printLengthCaption->isHidden()) {
		// Caption and switch share a line and are centred on the taller one: with heights 16 and
		// 20 the caption moves down by 2.
		const auto captionHeight = std::max(
			_printLengthCaption->height(),
			_printLengthSwitch->height());
		_printLengthCaption->setGeometry(
			st.padding,
			top + (captionHeight - _printLengthCaption->height()) / 2,
			fieldWidth - _printLengthSwitch->width(),
			_printLengthCaption->height());
		_printLengthSwitch->move(
			newWidth - st.padding - _printLengthSwitch->width(),
			top + (captionHeight - _printLengthSwitch->height()) / 2);
		top += captionHeight + st.labelSpacing;
		_printLength->setGeometry(st.padding, top, fieldWidth, st.fieldHeight);
		top += st.fieldHeight;
		if (!_tipBox->isHidden()) {
			const auto overlap = std::max(1, Ui::px(4));
			const auto height = tipHeight();
			// The strip starts higher by the overlap and is taller by as much, so its lower edge
			// is unaffected. With top 100, height 40 and overlap 4 it spans 96 to 140, and the
			// next row counts from 140.
			_tipBox->setGeometry(
				st.padding,
				top - overlap,
				fieldWidth,
				height + overlap);
			// The picture stands near the strip's top, the text beside it
			// centred on the strip.
			_tipIcon->move(st.hintPadding, overlap + st.hintPadding + 3);
			_tipText->move(
				st.hintPadding + _tipIcon->width() + st.hintIconSpacing,
				overlap + (height - _tipText->height()) / 2);
			top += height;
		}
		top += st.groupSpacing;
	}
	row(_directionCaption, _direction);
	row(_paperTypeCaption, _paperType);
	return top;
}

void LabelInfo::Inner::showEvent(QShowEvent *e) {
	RpWidget::showEvent(e);
	if (!Global::hasSettings()) {
		return;
	}
	// A state above 1 means that no guide is due. An existing timer, even a stopped one, keeps the
	// form from arming the guide again on a later show.
	const auto state = Global::settings().continueGuideDone.current();
	if (state > 1 || _guideTimer || !isVisible() || !_printLength->isVisible()) {
		return;
	}
	_guideTimer = new QTimer(this);
	connect(_guideTimer, &QTimer::timeout, this, [=] { guideStep(state); });
	_guideTimer->start(int(crl::wait(kGuideInterval)));
}

// Runs on every tick until the guide can be shown. Returning early leaves the timer running, so a
// tick that finds another guide open or the length field hidden is simply tried again at the next
// one.
void LabelInfo::Inner::guideStep(int state) {
	const auto prompts = Workspace::Prompts::Current();
	if (!prompts
		|| prompts->guideShown()
		|| !isVisible()
		|| !_printLength->isVisible()) {
		return;
	}
	_guideTimer->stop();
	// The state is the one read when the form was shown; only state 1 brings the message text
	// along.
	prompts->showLabelLengthGuide(
		window(),
		_printLength,
		(state == 1) ? tr::lng_user_guidance_msg26(tr::now) : QString());
	_guideShown = true;
}

void LabelInfo::Inner::hideEvent(QHideEvent *e) {
	RpWidget::hideEvent(e);
	const auto prompts = Workspace::Prompts::Current();
	// Only a guide opened from this form is closed with it; one that was already open for
	// something else stays.
	if (_guideShown && prompts && prompts->guideShown()) {
		_guideShown = false;
		prompts->closeGuide();
	}
}

} // namespace RightBar
