#pragma once

#include <QtWidgets/QLabel>
#include <QtWidgets/QWidget>

class QLineEdit;
class QToolButton;

namespace Dialog {

// A whole-millimetre offset: a minus arrow, a centred number field and a
// plus arrow in one rounded box, from -20 to 20. The pictures are resource
// paths without size suffix and extension.
class OffsetSpinWidget final : public QWidget {
	Q_OBJECT

public:
	OffsetSpinWidget(
		QString leftIcon,
		QString leftHoverIcon,
		QString rightIcon,
		QString rightHoverIcon,
		QWidget *parent);

	// Clamps; sends valueChanged only when the value changed, but always
	// puts the value's number into the field.
	void setValue(int value);
	// Takes the number typed in the field; an empty field or a lone sign
	// shows the current value again.
	void commitEdit();

	QToolButton *leftButton = nullptr;
	QToolButton *rightButton = nullptr;
	QLineEdit *edit = nullptr;
	QString leftIcon;
	QString leftHoverIcon;
	QString rightIcon;
	QString rightHoverIcon;
	int minimum = -20;
	int maximum = 20;
	int value = 0;

Q_SIGNALS:
	void valueChanged(int value);

protected:
	void changeEvent(QEvent *e) override;

private:
	void updateButtons();

};

// The print dialog's offset panel: the horizontal and the vertical offset
// control, each under its title. Built hidden.
class OffsetSpinView final : public QWidget {
public:
	explicit OffsetSpinView(QWidget *parent);

	QLabel horizontalTitle;
	QLabel verticalTitle;
	OffsetSpinWidget *horizontalSpin = nullptr;
	OffsetSpinWidget *verticalSpin = nullptr;

protected:
	void resizeEvent(QResizeEvent *e) override;

};

} // namespace Dialog
