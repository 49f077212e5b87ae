#pragma once

#include "base/timer.h"
#include "rpl/event_stream.h"
#include "rpl/producer.h"
#include "ui/abstract_button.h"
#include "styles/style_widgets.h"

#include <QtCore/QList>
#include <QtGui/QFont>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>

namespace Ui {

// A sliding on/off switch. Clicks reach users through checkedChanges;
// isChecked follows only setChecked.
class SwitchButton : public AbstractButton {
	Q_OBJECT

public:
	SwitchButton(QWidget *parent, const style::SwitchButton &st);

	void setChecked(bool checked) override;
	[[nodiscard]] bool isSwitchedOn() const {
		return _checked;
	}
	[[nodiscard]] rpl::producer<bool> checkedChanges() const;
	[[nodiscard]] double knobPosition() const {
		return _knob;
	}
	[[nodiscard]] bool animating() const {
		return _timer.isActive();
	}

	void updateValue();

protected:
	void mouseReleaseEvent(QMouseEvent *e) override;
	void paintEvent(QPaintEvent *e) override;

private:
	[[nodiscard]] double onPosition() const;

	bool _checked = false;
	double _knob = 0.;
	double _target = 0.;
	double _step = 0.;
	base::Timer _timer;
	const style::SwitchButton &_st;
	rpl::event_stream<bool> _checkedChanges;
	double _penWidth = 1.;

};

// A row of text segments of which one is selected.
class SwitchTextButton : public QWidget {
	Q_OBJECT

public:
	SwitchTextButton(QWidget *parent, const style::SwitchTextButton &st);

	void addButtons(const QList<QPushButton*> &buttons);
	void setCheckedButtonIndex(int index);
	[[nodiscard]] int currentIndex() const {
		return _current;
	}

Q_SIGNALS:
	void checkedButtonChanged(int index);

protected:
	void paintEvent(QPaintEvent *e) override;

private:
	const style::SwitchTextButton &_st;
	QButtonGroup *_group = nullptr;
	QList<QPushButton*> _buttons;
	int _current = 0;
	QFont _font;

};

// A toggling text button painted like a push button.
class CheckableButton : public QPushButton {
	Q_OBJECT

public:
	CheckableButton(
		const QString &text,
		QWidget *parent,
		const style::PushButton &st);

	// The width its text takes, uncut.
	[[nodiscard]] int textWidth() const;

Q_SIGNALS:
	void onClicked(bool isChecked);

protected:
	void enterEvent(QEvent *e) override;
	void leaveEvent(QEvent *e) override;
	void paintEvent(QPaintEvent *e) override;
	void resizeEvent(QResizeEvent *e) override;

private:
	[[nodiscard]] QFont textFont() const;

	const style::PushButton &_st;
	bool _over = false;
	QString _text;

};

// A check mark image with a text; a press on either toggles it.
class CheckBox : public AbstractButton {
public:
	CheckBox(
		const QString &text,
		QWidget *parent,
		const style::CheckBox &st);

	[[nodiscard]] QSize calcSize() const;
	[[nodiscard]] QSize sizeHint() const override;

	// Without signals or events.
	void setChecked(bool checked) override;
	// False while not interactive, whatever is stored.
	[[nodiscard]] bool isChecked() const override;
	[[nodiscard]] rpl::producer<bool> checkedChanges() const;
	void setInteractive(bool interactive);
	void setCheckOnly(bool checkOnly);
	[[nodiscard]] const QString &text() const {
		return _text;
	}

protected:
	void mousePressEvent(QMouseEvent *e) override;
	void paintEvent(QPaintEvent *e) override;

private:
	[[nodiscard]] QSize boxSize() const;

	QString _text;
	style::CheckBox _st;
	bool _checked = false;
	bool _interactive = true;
	bool _checkOnly = false;
	QRect _hitRect;
	rpl::event_stream<bool> _checkedChanges;
	QFont _font;

};

// A Qt radio button with the application's look.
class RadioButton : public RpWidgetBase<QRadioButton> {
public:
	RadioButton(const QString &text, QWidget *parent);
	~RadioButton();

	// The indicator's side in pixels at the current scale.
	[[nodiscard]] static int IndicatorSize();

private:
	void initParams();

};

} // namespace Ui
