#pragma once

#include "base/basic_types.h"
#include "ui/widgets/rp_widget.h"

#include <QtGui/QImage>
#include <QtWidgets/QLabel>

namespace Ui {
class IconButton;
class PushButton;
} // namespace Ui

namespace Graphics {

// The invitation to the printing-experience survey at the bottom of a
// canvas view. Joining opens the survey link; joining and closing both
// mark the survey handled in the settings and count a usage event. It is
// built hidden.
class ResearchView final : public TWidget {
public:
	explicit ResearchView(QWidget *parent);
	~ResearchView();

	[[nodiscard]] QLabel *textLabel() {
		return &_text;
	}
	[[nodiscard]] Ui::IconButton *closeButton() const;
	[[nodiscard]] Ui::PushButton *joinButton() const;

	// The address the browser gets for a stored survey link: the link
	// without its last "?version=" part, unless the link starts with one.
	[[nodiscard]] static QString SurveyAddress(const QString &link);

protected:
	void resizeEvent(QResizeEvent *e) override;
	void paintEvent(QPaintEvent *e) override;

private:
	void closeSurvey();
	void joinSurvey();

	QLabel _text;
	object_ptr<Ui::IconButton> _close;
	object_ptr<Ui::PushButton> _join;
	QImage _left;
	QImage _middle;
	QImage _right;
	int _leftWidth = 0;

};

} // namespace Graphics
