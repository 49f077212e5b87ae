#pragma once

#include "Dialog/newbie_guide.h"

#include <QtGui/QFont>

class QVBoxLayout;

namespace Dialog::NewbieGuide {

// Where the label-length setting of a continuous label went: a floating
// bubble beside it, without dimming, shown once (showing it marks it
// done).
class ContinueLabelGuide final : public NewbieGuideLayerContent {
public:
	// An empty `description` stands for the default text.
	ContinueLabelGuide(QWidget *parent, const QString &description);

	[[nodiscard]] const style::image *closeButtonImage() const override;
	[[nodiscard]] QPoint closeButtonPos() const override;
	[[nodiscard]] int guideWidgetWidth() const override;

	[[nodiscard]] Ui::Label *title() const;
	[[nodiscard]] Ui::Label *description() const;
	[[nodiscard]] Ui::PushButton *gotItButton() const;

protected:
	void showEvent(QShowEvent *e) override;
	void paintEvent(QPaintEvent *e) override;

private:
	void initWidgets();
	void fadeIn();

	object_ptr<QVBoxLayout> _mainLayout;
	object_ptr<Ui::Label> _title;
	object_ptr<Ui::Label> _description;
	object_ptr<Ui::PushButton> _gotItButton;
	QFont _font;

};

} // namespace Dialog::NewbieGuide
