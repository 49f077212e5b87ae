#pragma once

#include <QtWidgets/QMenu>

namespace Ui {

// The menu of the canvas and its elements. Only a plain menu for now: the
// widget library completes it in place.
class MenuWidget : public QMenu {
public:
	explicit MenuWidget(QWidget *parent = nullptr);

};

} // namespace Ui
