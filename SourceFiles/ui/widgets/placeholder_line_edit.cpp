#include "ui/widgets/placeholder_line_edit.h"

#include <QtCore/QEvent>
#include <QtGui/QFontMetrics>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOptionFrame>

namespace Ui {
namespace {

// QLineEdit keeps this much on either side of the line it draws its
// placeholder and text in.
constexpr auto kQtHorizontalMargin = 2;

} // namespace

PlaceholderLineEdit::PlaceholderLineEdit(QWidget *parent, Drawing drawing)
: QLineEdit(parent)
, _drawing(drawing) {
}

void PlaceholderLineEdit::setPlaceholderText(const QString &text) {
	// The old placeholder's tip goes with it.
	if (toolTip() == _placeholder) {
		setToolTip(QString());
	}
	_placeholder = text;
	QLineEdit::setPlaceholderText(
		(_drawing == Drawing::Qt) ? text : QString());
	updatePlaceholderTip();
	update();
}

QRect PlaceholderLineEdit::placeholderArea() const {
	auto option = QStyleOptionFrame();
	initStyleOption(&option);
	const auto contents = style()->subElementRect(
		QStyle::SE_LineEditContents,
		&option,
		this).marginsRemoved(textMargins());
	return (_drawing == Drawing::Qt)
		? contents.adjusted(kQtHorizontalMargin, 0, -kQtHorizontalMargin, 0)
		: contents;
}

bool PlaceholderLineEdit::placeholderElided() const {
	return !_placeholder.isEmpty()
		&& (QFontMetrics(font()).elidedText(
			_placeholder,
			Qt::ElideRight,
			placeholderArea().width()) != _placeholder);
}

void PlaceholderLineEdit::updatePlaceholderTip() {
	const auto tip = toolTip();
	if (!tip.isEmpty() && tip != _placeholder) {
		return;
	}
	setToolTip(placeholderElided() ? _placeholder : QString());
}

void PlaceholderLineEdit::resizeEvent(QResizeEvent *e) {
	QLineEdit::resizeEvent(e);
	updatePlaceholderTip();
}

void PlaceholderLineEdit::changeEvent(QEvent *e) {
	QLineEdit::changeEvent(e);
	if (e->type() == QEvent::FontChange || e->type() == QEvent::StyleChange) {
		updatePlaceholderTip();
	}
}

} // namespace Ui
