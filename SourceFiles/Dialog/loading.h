#pragma once

#include "Dialog/content.h"

#include <QtCore/QPointer>

namespace Dialog {

// The busy layer shown while a request runs. Stand-in until the dialog
// framework is built: a plain body with a text instead of the animation.
class Loading final : public Content {
public:
	explicit Loading(QWidget *parent = nullptr);

	void stopAnimation();
	[[nodiscard]] bool animating() const {
		return _animating;
	}

protected:
	void paintEvent(QPaintEvent *e) override;

private:
	bool _animating = true;

};

// Shows a loading layer over the main window; null when there is none.
QPointer<Loading> showLoading(QWidget *parent, LayerOptions options);

} // namespace Dialog
