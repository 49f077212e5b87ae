#pragma once

#include "rpl/event_stream.h"
#include "rpl/lifetime.h"
#include "rpl/producer.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/rp_widget.h"
#include "styles/style_widgets.h"

#include <QtWidgets/QWidget>

class QHBoxLayout;

namespace Ui {

// A split button: "Disconnect" and a toggle in one bordered frame; the
// toggle shows a small popup with one more option. The chosen action goes
// out as 1 (main) or 2 (option) and leaves both buttons disabled.
class CombinationButton : public QWidget {
public:
	class PopupWidget;

	CombinationButton(const QString &text, QWidget *parent = nullptr);
	~CombinationButton();

	[[nodiscard]] rpl::producer<int> actions() const {
		return _actions.events();
	}

	[[nodiscard]] PushButton *mainButton() const {
		return _mainButton.data();
	}
	[[nodiscard]] IconButton *toggleButton() const {
		return _toggleButton.data();
	}
	[[nodiscard]] PopupWidget *popup() const {
		return _popup;
	}

protected:
	void paintEvent(QPaintEvent *e) override;

private:
	void placePopup();

	object_ptr<PushButton> _mainButton;
	object_ptr<IconButton> _toggleButton;
	QHBoxLayout *_layout = nullptr;
	PopupWidget *_popup = nullptr;
	rpl::lifetime _lifetime;
	rpl::event_stream<int> _actions;

};

class CombinationButton::PopupWidget : public QWidget {
public:
	PopupWidget(QWidget *parent, const QString &text);
	~PopupWidget();

	void setPointerAtBottom(int atBottom) {
		_pointerAtBottom = atBottom;
		update();
	}
	[[nodiscard]] PushButton *optionButton() const {
		return _optionButton.data();
	}
	[[nodiscard]] rpl::producer<bool> chosen() const {
		return _chosen.events();
	}
	void chosenFire();

protected:
	void paintEvent(QPaintEvent *e) override;
	void resizeEvent(QResizeEvent *e) override;

private:
	int _pointerAtBottom = 0;
	object_ptr<PushButton> _optionButton;
	rpl::event_stream<bool> _chosen;

};

} // namespace Ui
