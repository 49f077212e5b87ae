#pragma once

#include <QtWidgets/QWidget>

class QLabel;

namespace RightBar {

// The bubble over a slider that shows its value while the handle is held.
class SliderWidget final : public QWidget {
public:
	explicit SliderWidget(QWidget *parent);

	void setText(const QString &text);
	[[nodiscard]] QString text() const;

protected:
	void paintEvent(QPaintEvent *e) override;

private:
	QLabel *_label = nullptr;

};

} // namespace RightBar
