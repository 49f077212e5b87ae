#pragma once

#include "ui/widgets/rp_widget.h"
#include "styles/style_widgets.h"

#include <QtGui/QImage>

namespace Ui {

// An image and a one-line text side by side on an optional rounded
// background, laid out right-aligned, centred or left-aligned.
class IconLabel : public RpWidget {
public:
	IconLabel(
		QWidget *parent,
		const QString &text,
		const QImage &image,
		const style::IconLabel &st);

	[[nodiscard]] QSize sizeHint() const override;

	[[nodiscard]] const QImage &image() const {
		return _image;
	}
	// Where image and text go at the present size.
	[[nodiscard]] QRect imageRect() const;
	[[nodiscard]] QRect textRect() const;

protected:
	void paintEvent(QPaintEvent *e) override;

private:
	[[nodiscard]] QSize imageSize() const;
	[[nodiscard]] QSize textSize() const;

	QString _text;
	QImage _image;
	const style::IconLabel &_st;
	QFont _font;

};

} // namespace Ui
