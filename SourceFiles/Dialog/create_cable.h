#pragma once

#include "Dialog/content.h"
#include "ui/widgets/buttons.h"

#include <QtWidgets/QLabel>

class QCheckBox;

namespace Dialog {

// The introduction of the cable-label editor: a picture, a title, a
// description, "don't show again" and the button that opens the editor.
class CreateCable final : public Content {
public:
	explicit CreateCable(QWidget *parent);
	~CreateCable();

	[[nodiscard]] QLabel *picture() {
		return &_picture;
	}
	[[nodiscard]] QCheckBox *checkBox() const {
		return _checkBox;
	}
	[[nodiscard]] Ui::IconButtonOld *closeButton() const {
		return _close.data();
	}
	[[nodiscard]] Ui::PushButton *startButton() const {
		return _start.data();
	}

protected:
	void prepare() override;
	void paintEvent(QPaintEvent *e) override;
	void resizeEvent(QResizeEvent *e) override;

private:
	void start();

	QLabel _picture;
	QLabel _title;
	QLabel _description;
	object_ptr<Ui::IconButtonOld> _close;
	object_ptr<Ui::PushButton> _start;
	QCheckBox *_checkBox = nullptr;
};

// The cable-label entry of the home page: the cable editor at once when
// the user asked not to see the introduction again, else the
// introduction over every other dialog.
void OpenCableLabel();

} // namespace Dialog
