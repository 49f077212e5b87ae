#pragma once

#include "Dialog/newbie_guide.h"

#include <QtGui/QFont>

class QHBoxLayout;
class QPushButton;
class QSpacerItem;
class QVBoxLayout;

namespace Ui {
class MediaPlayerWidget;
} // namespace Ui

namespace Dialog::NewbieGuide {

// Steps 1, 3 and 4 of the editor guide (index 0, 2, 3): a video, the
// step's title and text, "n/5", Back and Next, on a bubble whose arrow
// points at the palette, the property panel or the tool bar.
class EditLabelGuide final : public NewbieGuideLayerContent {
public:
	explicit EditLabelGuide(QWidget *parent);

	[[nodiscard]] const style::image *closeButtonImage() const override;
	[[nodiscard]] QPoint closeButtonPos() const override;
	void fitInto(QSize room) override;

	[[nodiscard]] Ui::Label *title() const;
	[[nodiscard]] Ui::Label *description() const;
	[[nodiscard]] Ui::Label *stepNumber() const;
	[[nodiscard]] Ui::Label *stepTotal() const;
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
	void adaptToIndex();
	void showTexts();
	void next();
	void back();

	object_ptr<QHBoxLayout> _mainLayout;
	QVBoxLayout *_contentLayout = nullptr;
	object_ptr<Ui::Label> _title;
	object_ptr<Ui::Label> _description;
	object_ptr<Ui::Label> _stepNumber;
	object_ptr<Ui::Label> _stepTotal;
	object_ptr<QPushButton> _backButton;
	object_ptr<Ui::PushButton> _nextButton;
	Ui::MediaPlayerWidget *_player = nullptr;
	int _textExtra = 0;
	QSpacerItem *_leftSpacer = nullptr;
	QSpacerItem *_topSpacer = nullptr;
	QFont _font;
	bool _adapted = false;
	// The room the layer gave at the last placement.
	QSize _room = QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);

};

} // namespace Dialog::NewbieGuide
