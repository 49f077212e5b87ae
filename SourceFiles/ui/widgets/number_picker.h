#pragma once

#include "ui/widgets/buttons.h"
#include "ui/widgets/rp_widget.h"
#include "styles/style_widgets.h"

#include <QtWidgets/QWidget>

namespace Ui {

// A small integer field between a minus and a plus button; the value
// stays in [minimum, maximum] and the buttons step by one.
class NumberPicker : public QWidget {
	Q_OBJECT

public:
	NumberPicker(QWidget *parent, const style::NumberPicker &st);

	void setValue(int value, bool byUser);
	void setMinimum(int minimum);
	void setMaximum(int maximum);
	void initWidgetStyle();

	[[nodiscard]] int value() const {
		return _value.toInt();
	}
	[[nodiscard]] int minimum() const {
		return _minimum;
	}
	[[nodiscard]] int maximum() const {
		return _maximum;
	}
	[[nodiscard]] IconButton *minusButton() const {
		return _minus.data();
	}
	[[nodiscard]] IconButton *plusButton() const {
		return _plus.data();
	}

Q_SIGNALS:
	void onValueChanged(int previous, int value, bool byUser);

protected:
	void enterEvent(QEvent *e) override;
	void leaveEvent(QEvent *e) override;
	void paintEvent(QPaintEvent *e) override;
	void resizeEvent(QResizeEvent *e) override;
	void changeEvent(QEvent *e) override;

private:
	const style::NumberPicker &_st;
	object_ptr<IconButton> _minus;
	object_ptr<IconButton> _plus;
	bool _hovered = false;
	style::color _textFg;
	style::color _bg;
	style::color _borderFg;
	QString _value = QString("1");
	int _maximum = 10;
	int _minimum = 1;

};

} // namespace Ui
