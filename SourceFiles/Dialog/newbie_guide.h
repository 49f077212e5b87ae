#pragma once

#include "ui/widgets/rp_widget.h"

#include <QtCore/QPointer>

class QLabel;
class QPushButton;

namespace Dialog {

// The first-use guide layer over the main window. Stand-in until the
// guides are built: it covers the window and shows the step it was given
// as a card with its title and text, with no video, arrows or further
// steps. Its button, Escape or a click beside the card leave the
// tutorial, which marks the editor guide as done.
class NewbieGuide final : public Ui::RpWidget {
public:
	// The editor's first step: where to start adding elements.
	class EditLabelGuide final : public Ui::RpWidget {
	public:
		explicit EditLabelGuide(QWidget *parent);

		[[nodiscard]] QLabel *title() const {
			return _title;
		}
		[[nodiscard]] QLabel *description() const {
			return _description;
		}
		[[nodiscard]] QPushButton *nextButton() const {
			return _nextButton;
		}

	protected:
		void paintEvent(QPaintEvent *e) override;

	private:
		QLabel *_title = nullptr;
		QLabel *_description = nullptr;
		QPushButton *_nextButton = nullptr;

	};

	// Where to set the print length of a continuous label: the title
	// "Set Label Length", the message given and "Got it". Shown once per
	// installation: showing it stores the guide state as done.
	class ContinueLabelGuide final : public Ui::RpWidget {
	public:
		ContinueLabelGuide(QWidget *parent, const QString &message);

		[[nodiscard]] const QString &title() const {
			return _title;
		}
		[[nodiscard]] const QString &message() const {
			return _message;
		}

	protected:
		void paintEvent(QPaintEvent *e) override;
		void showEvent(QShowEvent *e) override;

	private:
		QString _title;
		QString _message;
		QString _button;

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

	// Leaves the tutorial: the editor guide counts as done from now on.
	void leave();

protected:
	void resizeEvent(QResizeEvent *e) override;
	void paintEvent(QPaintEvent *e) override;
	void mousePressEvent(QMouseEvent *e) override;
	void keyPressEvent(QKeyEvent *e) override;

private:
	object_ptr<Ui::RpWidget> _content;

};

} // namespace Dialog
