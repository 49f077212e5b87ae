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
class NewLabelGuide final : public NewbieGuideLayerContent {
public:
	explicit NewLabelGuide(QWidget *parent);
	~NewLabelGuide();

	[[nodiscard]] const style::image *closeButtonImage() const override;
	[[nodiscard]] QColor clipBorderColor() const override;

	[[nodiscard]] Ui::Label *title() const;
	[[nodiscard]] Ui::Label *description() const;
	[[nodiscard]] Ui::Label *stepNumber() const;
	[[nodiscard]] Ui::Label *stepTotal() const;
	[[nodiscard]] Ui::PushButton *button() const;
	[[nodiscard]] Ui::MediaPlayerWidget *player() const {
		return _player;
	}

protected:
	void showEvent(QShowEvent *e) override;
	void paintEvent(QPaintEvent *e) override;

private:
	void done();

	object_ptr<QVBoxLayout> _layout;
	object_ptr<Ui::Label> _title;
	object_ptr<Ui::Label> _description;
	object_ptr<Ui::Label> _stepNumber;
	object_ptr<Ui::Label> _stepTotal;
	object_ptr<Ui::PushButton> _button;
	Ui::MediaPlayerWidget *_player = nullptr;
	int _textExtra = 0;

};

} // namespace Dialog::NewbieGuide
