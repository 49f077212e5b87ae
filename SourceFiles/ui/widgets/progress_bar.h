#pragma once

#include "ui/widgets/rp_widget.h"

#include <QtWidgets/QProgressBar>

namespace Ui {

// Qt's progress bar with the reactive widget base, so that it can be
// owned through object_ptr and followed through the geometry and
// visibility streams. Its users set range, value, text and style sheet.
class ProgressBar final
	: public RpWidgetBase<QProgressBar, RpWidgetDefaultTraits> {
public:
	explicit ProgressBar(QWidget *parent);
	~ProgressBar();

};

} // namespace Ui
