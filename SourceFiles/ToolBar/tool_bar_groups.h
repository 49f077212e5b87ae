#pragma once

#include "ToolBar/tool_bar_button.h"
#include "core/tool_bar_index.h"
#include "rpl/event_stream.h"
#include "rpl/producer.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/rp_widget.h"

#include <QtCore/QList>
#include <QtCore/QPointer>

#include <map>
#include <utility>
#include <vector>

class QGraphicsItem;

namespace style {
struct ToolBarButton;
} // namespace style

namespace Graphics::Item {
class Base;
} // namespace Graphics::Item

namespace ToolBar {

class DeviceState;

// Shows or hides a button keeping its enabled state, which the button
// forgets when it is hidden.
void SetButtonShown(Ui::AbstractButton *button, bool shown);

// Which parts of the tool bar an editor shows.
struct Config {
	bool showSave = true;
	bool showAlign = true;
	bool showRotate = true;
	bool showMirror = true;
	bool showLock = true;
};

// How the tool bar fits a window narrower than its groups: the natural
// spacing, tighter gaps, then the buttons without their captions.
enum class Fit {
	Natural,
	Tight,
	IconsOnly,
};

// One button of the left group before it is built.
struct ButtonInfo {
	QString text;
	const style::ToolBarButton *buttonStyle = nullptr;
};

// The file commands: New, Open and Save, each at its index.
class LeftBar final : public Ui::RpWidget {
public:
	explicit LeftBar(QWidget *parent);

	[[nodiscard]] const std::vector<Button*> &buttons() const {
		return _buttons;
	}
	[[nodiscard]] rpl::producer<Index> clicked() const {
		return _clicked.events();
	}

	// Fits the group to its visible buttons and places them.
	void relayoutButtons();
	void setFit(Fit fit);

protected:
	void paintEvent(QPaintEvent *e) override;
	void resizeEvent(QResizeEvent *e) override;

private:
	rpl::event_stream<Index> _clicked;
	std::vector<Button*> _buttons;
	Fit _fit = Fit::Natural;

};

// The frame that clips the middle group's scroll area.
class MiddleBar final : public Ui::RpWidget {
public:
	explicit MiddleBar(QWidget *parent);

protected:
	void paintEvent(QPaintEvent *e) override;
	void resizeEvent(QResizeEvent *e) override;

};

// The editing commands: Undo, Redo, Align, Rotate, Mirror, and Lock or
// Unlock in one place.
class MiddleBarItems final : public Ui::RpWidget {
public:
	explicit MiddleBarItems(QWidget *parent);

	[[nodiscard]] Button *button(Index index) const;
	[[nodiscard]] rpl::producer<Index> clicked() const {
		return _clicked.events();
	}

	// Shows or hides one button, as the configuration allows.
	void setVisibled(const Index &index, bool visible);
	[[nodiscard]] bool isVisibled(Index index) const;
	// Rotate, Lock, Unlock, Mirror and Align as without a selection.
	void initStatus();
	// Whether a stored item that still exists is locked.
	[[nodiscard]] bool containsLock() const;
	void relayoutVisibleButtons();
	void setFit(Fit fit);

	void setConfig(const Config &config);
	// Keeps the canvas items of the selection; the count is of them all.
	void setSelection(const QList<QGraphicsItem*> &items);
	[[nodiscard]] QList<QGraphicsItem*> selection() const;
	[[nodiscard]] int selectedCount() const {
		return _count;
	}

protected:
	void mouseMoveEvent(QMouseEvent *e) override;
	void paintEvent(QPaintEvent *e) override;
	void resizeEvent(QResizeEvent *e) override;

private:
	// Items deleted after they were stored drop out.
	QList<QPointer<Graphics::Item::Base>> _selected;
	int _count = 0;
	std::map<Index, std::pair<QString, const style::ToolBarButton*>> _infos;
	rpl::event_stream<Index> _clicked;
	std::map<Index, Button*> _buttons;
	Config _config;
	Fit _fit = Fit::Natural;

};

// The printer indicator, Print and the handle at the right end.
class RightBar final : public Ui::RpWidget {
public:
	explicit RightBar(QWidget *parent);

	[[nodiscard]] DeviceState *deviceState() const {
		return _deviceState;
	}
	[[nodiscard]] Ui::IconButton *printButton() const {
		return _print;
	}
	[[nodiscard]] Ui::IconButton *handleButton() const {
		return _handle;
	}

protected:
	void paintEvent(QPaintEvent *e) override;
	void resizeEvent(QResizeEvent *e) override;

private:
	DeviceState *_deviceState = nullptr;
	Ui::IconButton *_print = nullptr;
	Ui::IconButton *_handle = nullptr;

};

} // namespace ToolBar
