#pragma once

#include <QtWidgets/QDoubleSpinBox>

class QLineEdit;
class QTimer;

namespace Ui {

// A QDoubleSpinBox with the house look: a painted rounded field and up and
// down buttons that repeat while held, a caret and selection kept out of
// the prefix and suffix, and an integer-only mode. The wheel steps it only
// while it has the focus; otherwise the wheel goes on to its parents.
class CustomDoubleSpinBox : public QDoubleSpinBox {
public:
	explicit CustomDoubleSpinBox(QWidget *parent = nullptr);
	~CustomDoubleSpinBox();

	void setDecimals(int decimals);
	[[nodiscard]] bool integerOnly() const {
		return _integerOnly;
	}
	[[nodiscard]] int editableEnd() const;
	[[nodiscard]] QRect upRect() const {
		return _upRect;
	}
	[[nodiscard]] QRect downRect() const {
		return _downRect;
	}
	[[nodiscard]] QLineEdit *editor() const {
		return _lineEdit;
	}

protected:
	bool event(QEvent *e) override;
	bool eventFilter(QObject *object, QEvent *e) override;
	void paintEvent(QPaintEvent *e) override;
	void resizeEvent(QResizeEvent *e) override;
	void showEvent(QShowEvent *e) override;

private:
	void updateSelectionFromMouse(QPoint position);
	void drawCustomButton(QPainter *p, QRect rect, bool up);
	void startStepCount();
	void updateButtonRects();
	void stepByPressed();
	[[nodiscard]] int clampedPosition(QPoint position) const;

	QRect _upRect;
	QRect _downRect;
	QLineEdit *_lineEdit = nullptr;
	bool _hovered = false;
	bool _upPressed = false;
	bool _downPressed = false;
	bool _upHovered = false;
	bool _downHovered = false;
	QTimer *_stepTimer = nullptr;
	bool _integerOnly = false;
	bool _selecting = false;
	int _selectionAnchor = 0;

};

} // namespace Ui
