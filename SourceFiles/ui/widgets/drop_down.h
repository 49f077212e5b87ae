#pragma once

#include "rpl/event_stream.h"
#include "rpl/producer.h"
#include "ui/widgets/rp_widget.h"
#include "styles/style_widgets.h"

#include <QtCore/QMargins>
#include <QtCore/QModelIndex>
#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

class QCheckBox;
class QLineEdit;
class QPainterPath;
class QPushButton;

namespace Ui {

class DropDownWidget;

// The text field's style sheet: %1 the font's pixel size, %2 the colour.
extern const char kLineEditStyle[];

// Where a popup goes: a floating window (relativeTo null) or a panel
// inside relativeTo at the margins, right-aligned when alignRight is 1.
struct DropDownPosition {
	int alignRight = 0;
	QWidget *relativeTo = nullptr;
	QMargins margins;
};

// A combo-like field with read-only text, an arrow and optionally a check
// box in front; clicking it opens its popup, which decides what is chosen.
class DropDownController : public RpWidget {
	Q_OBJECT

public:
	DropDownController(
		QWidget *parent,
		bool primaryArrows,
		bool checkable,
		const style::DropDownController &st = st::defaultDropDownController);
	~DropDownController();

	void setDropDownWidget(DropDownWidget *widget);
	[[nodiscard]] DropDownWidget *dropDownWidget() const {
		return _popup.data();
	}
	void refreshCurrentText();
	void setEnabled(bool enabled);
	void setEnabledChecked(bool allowed);
	void changeComboBoxStatus();
	void initComboBoxStyle();
	void initChildWidgetPosition();
	void initConnections();

	void setCurrentText(const QString &text) {
		_currentText = text;
	}
	[[nodiscard]] const QString &currentText() const {
		return _currentText;
	}
	void setCurrentIndex(const QModelIndex &index) {
		_currentIndex = index;
	}
	[[nodiscard]] QModelIndex currentIndex() const {
		return _currentIndex;
	}
	// The name the popup gave for the current text, before any eliding.
	[[nodiscard]] const QString &shownText() const {
		return _shownText;
	}
	[[nodiscard]] bool isPopupShown() const {
		return _popupShown;
	}
	[[nodiscard]] rpl::producer<QString> popupLeaveTexts() const {
		return _leaveTexts.events();
	}
	[[nodiscard]] const style::DropDownController &st() const {
		return _st;
	}
	[[nodiscard]] QLineEdit *textField() const {
		return _textField;
	}
	[[nodiscard]] QCheckBox *checkBox() const {
		return _checkBox;
	}
	[[nodiscard]] QPushButton *arrowButton() const {
		return _arrowButton;
	}
	[[nodiscard]] const style::image *arrowImage() const {
		return _arrowImage;
	}

Q_SIGNALS:
	void currentTextChanged(const QString &text);
	void currentIndexChanged(const QModelIndex &index);
	void textHighlighted(const QString &text);
	void showDropDownWidget();
	void enabledChanged(bool enabled);
	void checkedChanged(bool checked);

protected:
	bool eventHook(QEvent *e) override;
	void paintEvent(QPaintEvent *e) override;
	void resizeEvent(QResizeEvent *e) override;
	void showEvent(QShowEvent *e) override;

private:
	friend class DropDownWidget;

	void checkStateChanged(int state);
	void checkBoxToggled(bool checked);
	void textChanged(const QString &text);
	void dropDownTextHighlighted(const QString &text);
	void closePopupUnlessFocused();
	void popupShownChanged(bool shown);
	void leftPopup();

	const style::DropDownController &_st;
	QPointer<DropDownWidget> _popup;
	QWidget *_host = nullptr;
	QPushButton *_arrowButton = nullptr;
	QLineEdit *_textField = nullptr;
	QCheckBox *_checkBox = nullptr;
	QString _currentText;
	QString _shownText;
	bool _hovered = false;
	bool _popupShown = false;
	style::color _bg;
	style::color _borderFg;
	style::color _textFg;
	const style::image *_arrowImage = nullptr;
	rpl::event_stream<QString> _leaveTexts;
	bool _primaryArrows = true;
	bool _checkable = false;
	bool _checkToggleAllowed = true;
	int _lastCheckState = Qt::Checked;
	QFont _font;
	QModelIndex _currentIndex;
	QMetaObject::Connection _connections[4];

};

// The popup base of the drop-down field: a floating frameless window with
// a pointer at the field, or a panel inside another widget.
class DropDownWidget : public QWidget {
	Q_OBJECT

public:
	DropDownWidget(
		DropDownController *controller,
		const style::DropDownController &st = st::defaultDropDownController);
	~DropDownWidget();

	void refresh();
	[[nodiscard]] static QRect calculateVisibleRect();

	[[nodiscard]] virtual int showWidth() const;
	[[nodiscard]] virtual int showHeight() const;
	[[nodiscard]] virtual QString currentShowText(const QString &text);
	[[nodiscard]] virtual QString currentOriginalText(const QString &text);
	[[nodiscard]] virtual DropDownPosition relativePosition();

	// 1 below the field, 0 above it.
	[[nodiscard]] int below() const {
		return _below;
	}
	[[nodiscard]] DropDownController *controller() const {
		return _controller.data();
	}

Q_SIGNALS:
	void textHighlighted(const QString &text);

protected:
	bool event(QEvent *e) override;
	bool eventFilter(QObject *object, QEvent *e) override;
	void enterEvent(QEvent *e) override;
	void leaveEvent(QEvent *e) override;
	void paintEvent(QPaintEvent *e) override;
	void closeEvent(QCloseEvent *e) override;
	void showEvent(QShowEvent *e) override;
	void hideEvent(QHideEvent *e) override;

	// Closes the popup as if the pointer had left it first, so that what
	// it previewed is taken back, and gives the field the focus again.
	void dismiss();
	// Escape pressed in the open popup, in one of its children or in its
	// field: the popup watches the application while it is shown.
	[[nodiscard]] bool escapePressed(QObject *object, QEvent *e) const;

private:
	friend class DropDownController;

	void closed();
	// The left end of the pointer's base in a floating popup: over its
	// field wherever the popup was moved to fit the screen.
	[[nodiscard]] int pointerLeft() const;
	[[nodiscard]] QPainterPath outline() const;
	void cutToOutline();

	const style::DropDownController *_st = nullptr;
	int _below = 1;
	// The field's left end and width in the popup's coordinates, as the
	// last placement found them; no width before the first.
	int _fieldLeft = 0;
	int _fieldWidth = 0;
	// A panel placed in another widget may outlive its field.
	QPointer<DropDownController> _controller;
	bool _filtering = false;

};

} // namespace Ui
