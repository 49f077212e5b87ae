#pragma once

#include "Dialog/newbie_guide.h"

#include <QtGui/QFont>

class QHBoxLayout;
class QPushButton;

namespace Ui {
class MediaPlayerWidget;
} // namespace Ui

namespace Dialog::NewbieGuide {

// Step 2 of the editor guide (index 1): no hole; its own outlined video
// frame sits in the middle of the canvas with a text bubble to its right.
// Next adds an empty text element for step 3 to style.
class MoveItemGuide final : public NewbieGuideLayerContent {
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

	[[nodiscard]] Ui::Label *title() const;
	[[nodiscard]] Ui::Label *description() const;
	[[nodiscard]] Ui::Label *stepNumber() const;
	[[nodiscard]] QPushButton *backButton() const;
	[[nodiscard]] Ui::PushButton *nextButton() const;
	[[nodiscard]] Ui::MediaPlayerWidget *player() const {
		return _player;
	}

protected:
	void showEvent(QShowEvent *e) override;
	void paintEvent(QPaintEvent *e) override;

private:
	void initWidgets();
	void next();
	void back();

	object_ptr<QHBoxLayout> _mainLayout;
	object_ptr<Ui::Label> _title;
	object_ptr<Ui::Label> _description;
	object_ptr<Ui::Label> _stepNumber;
	object_ptr<Ui::Label> _stepTotal;
	object_ptr<QPushButton> _backButton;
	object_ptr<Ui::PushButton> _nextButton;
	Ui::MediaPlayerWidget *_player = nullptr;
	int _textExtra = 0;
	QFont _font;

};

} // namespace Dialog::NewbieGuide
