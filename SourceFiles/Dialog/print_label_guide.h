#pragma once

#include "Dialog/newbie_guide.h"

#include <QtGui/QFont>

class QHBoxLayout;
class QPushButton;

namespace Dialog::NewbieGuide {

// Step 5 of the editor guide (index 4): points at Print; "Done" ends the
// guide for good.
class PrintLabelGuide final : public NewbieGuideLayerContent {
public:
	explicit PrintLabelGuide(QWidget *parent);

	[[nodiscard]] const style::image *closeButtonImage() const override;
	[[nodiscard]] QPoint closeButtonPos() const override;

	[[nodiscard]] Ui::Label *title() const;
	[[nodiscard]] Ui::Label *stepNumber() const;
	[[nodiscard]] QPushButton *backButton() const;
	[[nodiscard]] Ui::PushButton *doneButton() const;

protected:
	void showEvent(QShowEvent *e) override;
	void paintEvent(QPaintEvent *e) override;

private:
	void initWidgets();

	object_ptr<QHBoxLayout> _mainLayout;
	object_ptr<Ui::Label> _title;
	object_ptr<Ui::Label> _description;
	object_ptr<Ui::Label> _stepNumber;
	object_ptr<Ui::Label> _stepTotal;
	object_ptr<QPushButton> _backButton;
	object_ptr<Ui::PushButton> _doneButton;
	QFont _font;
	int _textExtra = 0;

};

} // namespace Dialog::NewbieGuide
