#pragma once

#include "ui/widgets/rp_widget.h"

#include <QtGui/QColor>
#include <QtGui/QFont>

namespace style {
struct Label;
} // namespace style

namespace Ui {

// A text with an optional suffix in another colour, on an optional rounded
// and bordered background. It grows with its text up to the style's
// maximum, eliding one line or splitting into several where there is room.
class Label : public RpWidget {
public:
	Label(QWidget *parent, const QString &text, const style::Label &st);

	[[nodiscard]] const style::Label &st() const {
		return _st;
	}
	[[nodiscard]] const QString &text() const {
		return _text;
	}
	void setText(const QString &text);
	[[nodiscard]] const QString &suffix() const {
		return _suffix;
	}
	void setSuffix(const QString &suffix);
	void resizeWidget();
	// The font its text is drawn in.
	[[nodiscard]] const QFont &textFont() const {
		return _font;
	}
	// The height it chose for its lines, at its minimum width: a layout
	// keeps a text of several lines whole.
	[[nodiscard]] QSize sizeHint() const override;

	QColor textColor;
	QColor suffixColor;
	// Qt::TextWrapAnywhere, or Qt::TextWordWrap to break at words.
	int wrapFlags = Qt::TextWrapAnywhere;

protected:
	void paintEvent(QPaintEvent *e) override;
	void showEvent(QShowEvent *e) override;
	void resizeEvent(QResizeEvent *e) override;

private:
	// The whole text as the tool tip while it is drawn elided, unless the
	// caller gave the label a tip of its own.
	void updateElidedToolTip();

	QString _text;
	const style::Label &_st;
	QFont _font;
	QString _suffix;
	int _lineHeight = 0;
	bool _elidedToolTip = false;

};

} // namespace Ui
