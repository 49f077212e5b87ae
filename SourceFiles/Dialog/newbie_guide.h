#pragma once

#include "ui/widgets/rp_widget.h"

#include <QtCore/QPointer>

namespace Dialog {

// The first-use guide layer over the main window. Stand-in until the
// guides are built: it covers the window and shows the step it was given
// as a plain card, with no pictures, arrows or further steps, until a
// click anywhere closes it.
class NewbieGuide final : public Ui::RpWidget {
public:
	// The editor's first step: where to start adding elements.
	class EditLabelGuide final : public Ui::RpWidget {
	public:
		explicit EditLabelGuide(QWidget *parent);

	protected:
		void paintEvent(QPaintEvent *e) override;

	};

	NewbieGuide(QWidget *parent, object_ptr<Ui::RpWidget> content);

	[[nodiscard]] Ui::RpWidget *content() const {
		return _content.data();
	}

	// Shows `content` as the guide layer over the window of `anchor`; the
	// layer goes when it is closed.
	static void showLayer(QWidget *anchor, object_ptr<Ui::RpWidget> content);

	// The open guide layer, if any.
	static QPointer<NewbieGuide> _newbieGuideLayer;

protected:
	void resizeEvent(QResizeEvent *e) override;
	void paintEvent(QPaintEvent *e) override;
	void mousePressEvent(QMouseEvent *e) override;

private:
	object_ptr<Ui::RpWidget> _content;

};

} // namespace Dialog
