#pragma once

#include "Dialog/newbie_guide.h"

class QHBoxLayout;

namespace Dialog::NewbieGuide {

// Step 5 of the editor guide (index 4): points at Print; "Done" ends the
// guide for good.
class PrintLabelGuide final : public StepGuide {
public:
	explicit PrintLabelGuide(QWidget *parent);

	[[nodiscard]] const style::image *closeButtonImage() const override;
	[[nodiscard]] QPoint closeButtonPos() const override;

	[[nodiscard]] Ui::PushButton *doneButton() const {
		return forwardButton();
	}

protected:
	void showEvent(QShowEvent *e) override;
	void paintEvent(QPaintEvent *e) override;

private:
	void forward() override;
	void back() override;

	object_ptr<QHBoxLayout> _mainLayout;

};

} // namespace Dialog::NewbieGuide
