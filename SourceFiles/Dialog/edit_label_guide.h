#pragma once

#include "Dialog/newbie_guide.h"

class QHBoxLayout;
class QSpacerItem;
class QVBoxLayout;

namespace Ui {
class MediaPlayerWidget;
} // namespace Ui

namespace Dialog::NewbieGuide {

// Steps 1, 3 and 4 of the editor guide (index 0, 2, 3): a video, the
// step's title and text, "n/5", Back and Next, on a bubble whose arrow
// points at the palette, the property panel or the tool bar.
class EditLabelGuide final : public StepGuide {
public:
	explicit EditLabelGuide(QWidget *parent);

	[[nodiscard]] const style::image *closeButtonImage() const override;
	[[nodiscard]] QPoint closeButtonPos() const override;
	void fitInto(QSize room) override;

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
	void adaptToIndex();
	void showTexts();
	void forward() override;
	void back() override;

	object_ptr<QHBoxLayout> _mainLayout;
	QVBoxLayout *_contentLayout = nullptr;
	Ui::MediaPlayerWidget *_player = nullptr;
	QSpacerItem *_leftSpacer = nullptr;
	QSpacerItem *_topSpacer = nullptr;
	bool _adapted = false;
	// The room the layer gave at the last placement.
	QSize _room = QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);

};

} // namespace Dialog::NewbieGuide
