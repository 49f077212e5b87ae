#pragma once

#include "Dialog/newbie_guide.h"

class QVBoxLayout;

namespace Ui {
class MediaPlayerWidget;
} // namespace Ui

namespace Dialog::NewbieGuide {

// The home guide's one step on the layer: beside the home page's printer
// card it asks to connect a printer. Index 0: no printer yet (red
// outline, first video); 1: a printer is connected (theme outline,
// second video). "Done" ends the home guide.
class NewLabelGuide final : public StepGuide {
public:
	explicit NewLabelGuide(QWidget *parent);
	~NewLabelGuide();

	[[nodiscard]] const style::image *closeButtonImage() const override;
	[[nodiscard]] QColor clipBorderColor() const override;

	[[nodiscard]] Ui::PushButton *button() const {
		return forwardButton();
	}
	[[nodiscard]] Ui::MediaPlayerWidget *player() const {
		return _player;
	}

protected:
	void showEvent(QShowEvent *e) override;
	void paintEvent(QPaintEvent *e) override;

private:
	// "Done" ends the home guide.
	void forward() override;

	object_ptr<QVBoxLayout> _layout;
	Ui::MediaPlayerWidget *_player = nullptr;

};

} // namespace Dialog::NewbieGuide
