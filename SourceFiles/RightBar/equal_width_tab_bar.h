#pragma once

#include <QtWidgets/QTabBar>

namespace RightBar {

// A tab bar whose tabs share its width equally, on a white rounded
// frame.
class EqualWidthTabBar final : public QTabBar {
public:
	explicit EqualWidthTabBar(QWidget *parent = nullptr);

protected:
	void paintEvent(QPaintEvent *e) override;
	QSize tabSizeHint(int index) const override;

};

} // namespace RightBar
