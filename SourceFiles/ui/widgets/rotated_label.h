#pragma once

#include <QtWidgets/QLabel>

namespace Ui {

// A label whose text reads from bottom to top, centred in the widget.
class RotatedLabel : public QLabel {
	Q_OBJECT

public:
	using QLabel::QLabel;
	~RotatedLabel();

protected:
	void paintEvent(QPaintEvent *e) override;

};

} // namespace Ui
