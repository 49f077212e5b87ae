#pragma once

#include "Graphics/widgets/home/feedback.h"
#include "ui/widgets/rp_widget.h"

namespace Graphics {

// The template-configuration page of the home page. Stand-in until the
// template services are built: an empty page.
class Manage final : public Ui::RpWidget {
public:
	using RpWidget::RpWidget;

};

} // namespace Graphics
