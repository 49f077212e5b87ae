#pragma once

#include "ui/widgets/rp_widget.h"

#include <memory>

namespace Graphics {
class View;
} // namespace Graphics

namespace Ui {
namespace Platform {
class BasicWindowHelper;
} // namespace Platform

// A top-level window with the window helper of its platform. It is built
// hidden; its owner shows it once the window is complete.
class RpWindow : public RpWidget {
public:
	RpWindow();
	~RpWindow();

	[[nodiscard]] Platform::BasicWindowHelper &windowHelper() const {
		return *_helper;
	}

	virtual void updateTitleMenuBar(Graphics::View *view);

private:
	std::unique_ptr<Platform::BasicWindowHelper> _helper;

};

} // namespace Ui
