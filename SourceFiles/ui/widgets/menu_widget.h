#pragma once

#include <QtWidgets/QMenu>

namespace Ui {

// A popup menu that widens itself so that its longest entry and its
// longest shortcut always fit.
class MenuWidget : public QMenu {
public:
	explicit MenuWidget(QWidget *parent = nullptr);

	void adjustLayout();

protected:
	void actionEvent(QActionEvent *e) override;

};

} // namespace Ui
