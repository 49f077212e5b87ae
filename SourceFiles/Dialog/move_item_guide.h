#pragma once

#include "Dialog/newbie_guide.h"

class QHBoxLayout;

namespace Ui {
class MediaPlayerWidget;
} // namespace Ui

namespace Dialog::NewbieGuide {

// Step 2 of the editor guide (index 1): no hole; its own outlined video
// frame sits in the middle of the canvas with a text bubble to its right.
// Next adds an empty text element for step 3 to style.
class MoveItemGuide final : public StepGuide {
public:
	explicit MoveItemGuide(QWidget *parent);

	[[nodiscard]] const style::image *closeButtonImage() const override;
	[[nodiscard]] QPoint closeButtonPos() const override;
	// The video frame alone: the layer centres it on the canvas.
	[[nodiscard]] int guideWidgetWidth() const override;
	[[nodiscard]] int guideWidgetHeight() const override;
	void fitInto(QSize room) override;

	// The video frame, in the panel's coordinates.
	[[nodiscard]] QRect videoFrame() const;

	[[nodiscard]] Ui::PushButton *nextButton() const {
		return forwardButton();
	}
	[[nodiscard]] Ui::MediaPlayerWidget *player() const {
		return _player;
	}

protected:
	void showEvent(QShowEvent *e) override;
	void paintEvent(QPaintEvent *e) override;

private:
	void forward() override;
	void back() override;

	object_ptr<QHBoxLayout> _mainLayout;
	Ui::MediaPlayerWidget *_player = nullptr;

};

} // namespace Dialog::NewbieGuide
