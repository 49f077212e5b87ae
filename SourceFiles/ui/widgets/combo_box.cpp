/*
 * Switches off inserting typed text and swallows wheel events on top of the custom combo box.
 */
#include "ui/widgets/combo_box.h"

#include <QtGui/QWheelEvent>

namespace Ui {

ComboBox::ComboBox(QWidget *parent)
: RpWidgetBase(parent) {
	setCursor(Qt::PointingHandCursor);
	setInsertPolicy(0);
}

ComboBox::~ComboBox() = default;

void ComboBox::wheelEvent(QWheelEvent *e) {
	e->accept();
}

} // namespace Ui
