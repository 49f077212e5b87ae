#pragma once

#include "ui/widgets/rp_widget.h"

#include <QtCore/QMargins>
#include <QtCore/QSize>
#include <QtGui/QColor>

#include <QtWidgets/QLabel>
#include <QtWidgets/QTextEdit>

namespace Ui {

// Sizes and colours of a CustomTextEdit, taken from its owner's record:
// `padding` left and right pad the text, all four place the counter.
struct CustomTextEditStyle {
	QSize size;
	QMargins padding;
	QColor textFg;
	int borderWidth = 1;
	QColor border;
	QColor borderOver;
	QColor borderFocus;
	int radius = 0;
	QColor emptyFg;
};

// A multi-line text box that keeps at most `maxLength` UTF-16 units and
// shows "length/maximum" in its lower right corner; the text takes the
// record's empty colour while the box is empty.
class CustomTextEdit final
	: public RpWidgetBase<QTextEdit, RpWidgetDefaultTraits> {
public:
	CustomTextEdit(QWidget *parent, const CustomTextEditStyle &st);

	void prepare(int maxLength);

	[[nodiscard]] int maxLength() const {
		return _maxLength;
	}
	[[nodiscard]] QLabel *counter() const {
		return _counter.data();
	}
	[[nodiscard]] const QString &emptySheet() const {
		return _emptySheet;
	}
	[[nodiscard]] const QString &filledSheet() const {
		return _filledSheet;
	}

private:
	void textChanged();

	object_ptr<QLabel> _counter;
	const CustomTextEditStyle _st;
	int _maxLength = 500;
	QString _filledSheet;
	QString _emptySheet;

};

} // namespace Ui
