/*
 * Keeps one clamped integer in step across two arrows and a text field. All three end in
 * setValue(), which stores the number, rewrites the field, enables the arrows and then signals a
 * change. Typed text goes through commitEdit() first, which parses it or falls back to the current
 * value. OffsetSpinView only places two such controls under their titles and leaves their values
 * and signals to its user.
 */
#include "Dialog/offset_spin_widget.h"

#include "Database/global.h"
#include "core/core_settings.h"
#include "lang/lang_keys.h"
#include "ui/image/image_name.h"
#include "ui/style/style_core_scale.h"
#include "styles/palette.h"
#include "styles/style_widgets.h"

#include <QtGui/QIntValidator>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QToolButton>

namespace Dialog {
namespace {

// Of the width of 100 the paddings take 16 and the arrows 52, which leaves about 32 for the
// number.
constexpr auto kSpinWidth = 100;
constexpr auto kSpinHeight = 40;
constexpr auto kSpinPadding = 8;
constexpr auto kArrowSize = 26;
constexpr auto kFallbackFontSize = 14;

// The selectors go by object name, so the names set in the code below must match them. The
// :disabled rules stand after the :hover ones and win over them, so a disabled arrow keeps its
// plain picture under the mouse.
const auto kSpinStyle = QStringLiteral(
	"QWidget#OffsetSpinWidget {  background: #FFFFFF;  border: 1px solid %1;"
	"  border-radius: 4px;}"
	"QWidget#OffsetSpinWidget:hover {  border: 1px solid %2;}"
	"QLineEdit#OffsetSpinEdit {  background: transparent;  border: none;"
	"  color: %3;  padding: 0px;  margin: 0px;}"
	"QToolButton#OffsetSpinLeftButton,QToolButton#OffsetSpinRightButton {"
	"  background: transparent;  border: none;  padding: 0px;  margin: 0px;}"
	"QToolButton#OffsetSpinLeftButton {  image: url(%4);}"
	"QToolButton#OffsetSpinLeftButton:hover,"
	"QToolButton#OffsetSpinLeftButton:pressed {  image: url(%5);}"
	"QToolButton#OffsetSpinLeftButton:disabled {  image: url(%4);}"
	"QToolButton#OffsetSpinRightButton {  image: url(%6);}"
	"QToolButton#OffsetSpinRightButton:hover,"
	"QToolButton#OffsetSpinRightButton:pressed {  image: url(%7);}"
	"QToolButton#OffsetSpinRightButton:disabled {  image: url(%6);}");

[[nodiscard]] QToolButton *ArrowButton(QWidget *parent, const char *name) {
	const auto result = new QToolButton(parent);
	result->setObjectName(QLatin1String(name));
	result->setCursor(Qt::PointingHandCursor);
	// A press leaves the focus where it is, so an arrow does not end an edit in the field.
	result->setFocusPolicy(Qt::NoFocus);
	result->setAutoRaise(true);
	result->setFixedSize(
		style::ConvertScale(kArrowSize),
		style::ConvertScale(kArrowSize));
	return result;
}

[[nodiscard]] QFont TitleFont() {
	auto result = Global::settings().defaultFont;
	result.setWeight(50);
	result.setPixelSize(style::ConvertScale(14));
	return result;
}

} // namespace

OffsetSpinWidget::OffsetSpinWidget(
	QString leftIcon,
	QString leftHoverIcon,
	QString rightIcon,
	QString rightHoverIcon,
	QWidget *parent)
: QWidget(parent)
, leftIcon(std::move(leftIcon))
, leftHoverIcon(std::move(leftHoverIcon))
, rightIcon(std::move(rightIcon))
, rightHoverIcon(std::move(rightHoverIcon)) {
	setObjectName(QStringLiteral("OffsetSpinWidget"));
	setFixedSize(
		style::ConvertScale(kSpinWidth),
		style::ConvertScale(kSpinHeight));
	// A click on the box beside the field takes the focus from it, which ends the edit.
	setFocusPolicy(Qt::ClickFocus);
	// Without this attribute Qt does not paint the style sheet's background and border for a
	// QWidget subclass.
	setAttribute(Qt::WA_StyledBackground, true);

	const auto layout = new QHBoxLayout(this);
	const auto padding = style::ConvertScale(kSpinPadding);
	layout->setContentsMargins(padding, 0, padding, 0);
	layout->setSpacing(0);

	leftButton = ArrowButton(this, "OffsetSpinLeftButton");
	edit = new QLineEdit(this);
	edit->setObjectName(QStringLiteral("OffsetSpinEdit"));
	edit->setAlignment(Qt::AlignCenter);
	edit->setFrame(false);
	// The validator copies the range as it is now, while setValue() reads the two members at each
	// call.
	edit->setValidator(new QIntValidator(minimum, maximum, edit));
	rightButton = ArrowButton(this, "OffsetSpinRightButton");

	layout->addWidget(leftButton, 0, Qt::AlignVCenter);
	layout->addWidget(edit, 1);
	layout->addWidget(rightButton, 0, Qt::AlignVCenter);

	connect(leftButton, &QToolButton::clicked, this, [=] {
		setValue(value - 1);
	});
	connect(rightButton, &QToolButton::clicked, this, [=] {
		setValue(value + 1);
	});
	connect(
		edit,
		&QLineEdit::editingFinished,
		this,
		&OffsetSpinWidget::commitEdit);
	// Enter raises both signals. The second commitEdit() finds the value unchanged and so sends
	// nothing.
	connect(
		edit,
		&QLineEdit::returnPressed,
		this,
		&OffsetSpinWidget::commitEdit);

	// One arg() call fills all the places in a single pass, so a percent sign in a path is not
	// taken for another place. The this-> is needed: the parameters of the same names were moved
	// from.
	setStyleSheet(kSpinStyle.arg(
		st::color181->color.name(),
		st::themeColor->color.name(),
		st::color101->color.name(),
		imageName(this->leftIcon),
		imageName(this->leftHoverIcon),
		imageName(this->rightIcon),
		imageName(this->rightHoverIcon)));

	const auto &pickerFont = st::defaultNumberPicker.font;
	auto font = pickerFont ? pickerFont->font : QFont();
	if (!pickerFont) {
		font.setPixelSize(kFallbackFontSize);
	}
	font.setFamily(QStringLiteral("PingFang SC"));
	edit->setFont(font);

	// The value is 0 already, so no signal goes out; the call fills the field and sets the arrows.
	setValue(0);
}

void OffsetSpinWidget::setValue(int v) {
	// Needs minimum <= maximum. From 18, setValue(25) stores 20, writes "20", turns the right
	// arrow off and sends valueChanged(20); a second setValue(25) sends nothing.
	const auto now = std::clamp(v, minimum, maximum);
	const auto was = value;
	value = now;
	const auto text = QString::number(now);
	if (edit->text() != text) {
		const auto blocker = QSignalBlocker(edit);
		edit->setText(text);
	}
	updateButtons();
	if (now != was) {
		// Sent last, so a receiver that reads the control or sets it again meets a finished state.
		Q_EMIT valueChanged(now);
	}
}

void OffsetSpinWidget::commitEdit() {
	const auto text = edit->text().trimmed();
	if (text.isEmpty()
		|| text == QLatin1String("-")
		|| text == QLatin1String("+")) {
		setValue(value);
		return;
	}
	auto ok = false;
	// "35" parses and is clamped to 20, "007" shows as 7, and a number too large for an int fails,
	// which brings the current value back.
	const auto parsed = text.toInt(&ok, 10);
	setValue(ok ? parsed : value);
}

void OffsetSpinWidget::updateButtons() {
	const auto enabled = isEnabled();
	leftButton->setEnabled(enabled && minimum < value);
	rightButton->setEnabled(enabled && value < maximum);
}

void OffsetSpinWidget::changeEvent(QEvent *e) {
	if (e->type() == QEvent::EnabledChange) {
		// isEnabled() has the new state by now. Qt does not re-enable a child that was disabled by
		// its own setEnabled(false), so the arrows and the field are set here in both directions.
		updateButtons();
		edit->setEnabled(isEnabled());
	}
	QWidget::changeEvent(e);
}

// The titles are members with the view as parent: they are destroyed before the QWidget base and
// leave its child list, so Qt does not delete them again.
OffsetSpinView::OffsetSpinView(QWidget *parent)
: QWidget(parent)
, horizontalTitle(this)
, verticalTitle(this) {
	setStyleSheet(
		QStringLiteral("QWidget{background: transparent; border: 0px;}"));
	// The view is not visible, so Qt holds the resize event back until the first show, when the
	// two controls resizeEvent() moves exist.
	setFixedSize(style::ConvertScale(230), style::ConvertScale(64));
	hide();

	const auto font = TitleFont();
	for (const auto title : { &horizontalTitle, &verticalTitle }) {
		title->setFont(font);
		auto palette = title->palette();
		palette.setColor(QPalette::WindowText, st::color101->color);
		title->setPalette(palette);
	}
	horizontalTitle.setText(tr::lng_msg_1_9_0_12(tr::now));
	verticalTitle.setText(tr::lng_msg_1_9_0_13(tr::now));
	horizontalTitle.adjustSize();
	verticalTitle.adjustSize();

	horizontalSpin = new OffsetSpinWidget(
		QStringLiteral(":/Print/left_arrow"),
		QStringLiteral(":/Print/left_arrow_hover"),
		QStringLiteral(":/Print/right_arrow"),
		QStringLiteral(":/Print/right_arrow_hover"),
		this);
	// The up picture sits on the left button, so it lowers the offset by one and the down picture
	// raises it.
	verticalSpin = new OffsetSpinWidget(
		QStringLiteral(":/Print/up_arrow"),
		QStringLiteral(":/Print/up_arrow_hover"),
		QStringLiteral(":/Print/down_arrow"),
		QStringLiteral(":/Print/down_arrow_hover"),
		this);
}

void OffsetSpinView::resizeEvent(QResizeEvent *e) {
	QWidget::resizeEvent(e);
	horizontalTitle.move(0, 0);
	// The second column ends at 120 + 100 = 220 of the view's 230, and the controls end at 24 + 40
	// = 64, its full height.
	verticalTitle.move(style::ConvertScale(120), 0);
	horizontalSpin->move(0, style::ConvertScale(24));
	verticalSpin->move(style::ConvertScale(120), style::ConvertScale(24));
}

} // namespace Dialog
