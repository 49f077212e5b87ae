#pragma once

#include "ui/widgets/rp_widget.h"

#include <QtCore/QBasicTimer>
#include <QtWidgets/QTextEdit>

namespace Graphics::Item {

// The in-place editor of one table cell. It paints its own tint and
// frame, keeps a short text block centred vertically (and maps the mouse
// to match), applies the cell's line spacing to every paragraph, pastes
// plain text only, and takes Alt+Return as a line break: a plain Return
// commits the cell through the grid.
class CellTextEditor final : public Ui::RpWidgetBase<QTextEdit> {
public:
	// `position` holds the cell's edge flags (TableHelper::Edge).
	explicit CellTextEditor(int position);
	~CellTextEditor();

	[[nodiscard]] int position() const {
		return _position;
	}
	void setLineSpacing(double spacing) {
		_lineSpacing = spacing;
	}
	[[nodiscard]] double lineSpacing() const {
		return _lineSpacing;
	}
	// The cell in the grid viewport, widened by one pixel on every side
	// that is not an edge of the grid.
	void setCellRect(const QRect &rect) {
		_cellRect = rect;
	}
	[[nodiscard]] QRect cellRect() const {
		return _cellRect;
	}

	void updateLineSpacing();

	// How far the text block is moved down to sit in the middle, in
	// whole pixels; 0 when it fills the editor.
	[[nodiscard]] int centringOffset() const;

	// The caret blinks at the platform's flash time while the editor has
	// the focus; every edit or cursor move shows it again.
	[[nodiscard]] bool isCaretShown() const {
		return _caretShown;
	}
	[[nodiscard]] bool isCaretBlinking() const {
		return _caretTimer.isActive();
	}
	// Where the caret is painted, in viewport coordinates.
	[[nodiscard]] QRect caretRect() const;

protected:
	void mousePressEvent(QMouseEvent *e) override;
	void mouseReleaseEvent(QMouseEvent *e) override;
	void mouseDoubleClickEvent(QMouseEvent *e) override;
	void mouseMoveEvent(QMouseEvent *e) override;
	void keyPressEvent(QKeyEvent *e) override;
	void paintEvent(QPaintEvent *e) override;
	void insertFromMimeData(const QMimeData *source) override;
	void focusInEvent(QFocusEvent *e) override;
	void focusOutEvent(QFocusEvent *e) override;
	void timerEvent(QTimerEvent *e) override;

private:
	// Hands the text edit the event moved by the centring.
	void forwardMouse(QMouseEvent *e);
	// The whole document in the editor's font, in the emoji family when
	// the text holds an emoji; only applied when it changes anything.
	void applyDocumentFont();
	// Shows the caret and starts its blinking over.
	void restartCaretBlink();
	void updateCaret();
	// How the document is moved when painted: left by x, down by y.
	[[nodiscard]] QPointF paintShift() const;

	double _lineSpacing = 1.;
	int _position = 0;
	QRect _cellRect;
	QBasicTimer _caretTimer;
	bool _caretShown = true;
	QRect _caretArea;

};

} // namespace Graphics::Item
