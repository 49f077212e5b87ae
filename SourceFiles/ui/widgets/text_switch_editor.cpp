/*
 * Shows text in a disabled line edit inside a painted border and turns clicks on the button into
 * events for the owner. The full string stays in `_text` while the line edit holds the elided
 * form, so a new text, font or size goes through setText(), which cuts the string afresh.
 */
#include "ui/widgets/text_switch_editor.h"

#include "ui/style/style_core_scale.h"
#include "ui/widgets/buttons.h"
#include "styles/style_widgets.h"

#include <QtGui/QPainter>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOptionFrame>

#include <algorithm>

namespace Ui {
namespace {

[[nodiscard]] QString ColorName(const style::color &color) {
	return color->color.name(QColor::HexRgb);
}

// The room for text inside a line edit, as the line edit itself lays it
// out: the style's contents rectangle less the text margins.
[[nodiscard]] int TextWidth(QLineEdit *edit) {
	auto option = QStyleOptionFrame();
	option.initFrom(edit);
	option.rect = edit->rect();
	// Without a frame the style must not take off a frame width, or the text would be elided too
	// early.
	option.lineWidth = edit->hasFrame()
		? edit->style()->pixelMetric(
			QStyle::PM_DefaultFrameWidth,
			&option,
			edit)
		: 0;
	option.midLineWidth = 0;
	option.state |= QStyle::State_Sunken;
	option.features = QStyleOptionFrame::None;
	const auto contents = edit->style()->subElementRect(
		QStyle::SE_LineEditContents,
		&option,
		edit);
	const auto margins = edit->textMargins();
	return std::max(
		0,
		contents.width() - margins.left() - margins.right());
}

} // namespace

TextSwitchEditor::TextSwitchEditor(QWidget *parent)
: QWidget(parent)
, _textBox(this)
, _button(
	this,
	st::textSwitchEditor.switchButton,
	QString(),
	Qt::AlignRight,
	RadiusPosition::All) {
	const auto &st = st::textSwitchEditor;
	_textBox->setStyleSheet(
		QString("QLineEdit{border-radius:%1; border:0px; "
			"background-color:%2; color:%3;}"
		).arg(st.radius
		).arg(ColorName(st.bg)
		).arg(ColorName(st.textFg)));
	_textBox->setEnabled(false);
	_button->setClickHandler([=] {
		_switchRequests.fire({});
	});
	setFont(st.font->font);
}

TextSwitchEditor::~TextSwitchEditor() = default;

rpl::producer<> TextSwitchEditor::switchRequests() const {
	return _switchRequests.events();
}

void TextSwitchEditor::setFont(const QFont &font) {
	auto copy = font;
	copy.setFamily("PingFang SC");
	_textBox->setFont(copy);
	// Another font changes the glyph widths, so the kept string is elided again.
	setText(_text);
}

void TextSwitchEditor::setText(const QString &text) {
	_text = text;
	// The width comes from the line edit's present geometry, so that must be set before this runs.
	const auto width = TextWidth(_textBox.data());
	_textBox->setText(_textBox->fontMetrics().elidedText(
		_text,
		Qt::ElideRight,
		width));
	_textBox->setCursorPosition(0);
}

void TextSwitchEditor::resizeEvent(QResizeEvent *e) {
	QWidget::resizeEvent(e);
	const auto &st = st::textSwitchEditor;
	const auto buttonX = width() - _button->width() - st.switchRight;
	_button->move(buttonX, (height() - _button->height()) / 2);
	const auto two = style::ConvertScale(2);
	const auto four = style::ConvertScale(4);
	// The right edge lands at `buttonX - st.switchSkip`: the left offset of `two` is taken off the
	// width again. The height loses `four`, which is `two` above and below.
	_textBox->setGeometry(
		two,
		two,
		buttonX - st.switchSkip - two,
		height() - four);
	setText(_text);
}

void TextSwitchEditor::paintEvent(QPaintEvent *e) {
	QWidget::paintEvent(e);
	const auto &st = st::textSwitchEditor;
	auto p = QPainter(this);
	p.setPen(QPen(st.borderFg->color, 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
	p.setBrush(Qt::NoBrush);
	// The inset leaves the one-pixel outline inside the widget, where it isn't clipped.
	p.drawRoundedRect(QRect(1, 1, width() - 2, height() - 2), st.radius, st.radius);
}

} // namespace Ui
