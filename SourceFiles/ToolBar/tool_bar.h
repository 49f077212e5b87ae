#pragma once

#include "core/tool_bar_index.h"
#include "rpl/event_stream.h"
#include "rpl/producer.h"
#include "ui/widgets/rp_widget.h"

#include <QtCore/QList>

#include <map>
#include <tuple>
#include <vector>

class QGraphicsItem;

namespace Ui {
class AbstractButton;
} // namespace Ui

namespace style {
struct EditorToolBar;
} // namespace style

namespace ToolBar {

class DeviceState;

// The file commands of a tool bar: New, Open and Save, in this order.
class LeftBar final : public Ui::RpWidget {
public:
	explicit LeftBar(QWidget *parent);

	[[nodiscard]] const std::vector<Ui::AbstractButton*> &buttons() const {
		return _buttons;
	}

private:
	std::vector<Ui::AbstractButton*> _buttons;

};

// The editing commands in the middle of the tool bar: Undo, Redo, Align,
// Rotate, Mirror, Lock and Unlock, by their index.
class MiddleBarItems final : public Ui::RpWidget {
public:
	explicit MiddleBarItems(QWidget *parent);

	[[nodiscard]] Ui::AbstractButton *button(Index index) const;
	// Shows or hides one button and lays the group out again.
	void setVisibled(Index index, bool visible);
	[[nodiscard]] bool isVisibled(Index index) const;

private:
	void layoutButtons();

	std::map<Index, Ui::AbstractButton*> _buttons;
	std::map<Index, bool> _visible;

};

// Which parts of the tool bar an editor shows.
struct Config {
	bool save = true;
	bool align = true;
	bool rotate = true;
	bool mirror = true;
	bool lock = true;
};

// The editor tool bar. Stand-in until the tool bars are built: its
// buttons keep the state the editor gives them and send their index; the
// alignment popup is not built. The printer indicator is the real one.
class ToolBar final : public Ui::RpWidget {
public:
	explicit ToolBar(QWidget *parent);

	[[nodiscard]] LeftBar *leftBar() const {
		return _leftBar;
	}
	[[nodiscard]] MiddleBarItems *middleBar() const {
		return _middleBar;
	}
	[[nodiscard]] Ui::AbstractButton *printButton() const {
		return _print;
	}
	// The printer indicator beside Print.
	[[nodiscard]] DeviceState *deviceState() const {
		return _deviceState;
	}

	void applyConfig(const Config &config);
	[[nodiscard]] const Config &config() const {
		return _config;
	}

	// The selected elements and whether one of them is an RFID element.
	void onSelectedItemsChanged(
		const QList<QGraphicsItem*> &items,
		bool hasRfid);
	[[nodiscard]] const QList<QGraphicsItem*> &selectedItems() const {
		return _selected;
	}
	[[nodiscard]] bool rfidSelected() const {
		return _rfidSelected;
	}
	// Bit 0 enables Undo, bit 1 Redo.
	void updateUndoOrRedo(int state);
	[[nodiscard]] int undoOrRedo() const {
		return _undoOrRedo;
	}

	// The index of a pressed button of the left or the middle group.
	[[nodiscard]] rpl::producer<Index> clicks() const {
		return _clicks.events();
	}
	// An alignment with the popup's mode.
	[[nodiscard]] rpl::producer<std::tuple<Index, int>> alignClicks() const {
		return _alignClicks.events();
	}
	// What the alignment popup fires for a chosen alignment: mode 1 for
	// the selection group, 2 for the label and distribution group.
	void chooseAlignment(Index index, int mode) {
		_alignClicks.fire({ index, mode });
	}

protected:
	void resizeEvent(QResizeEvent *e) override;
	void paintEvent(QPaintEvent *e) override;

private:
	const style::EditorToolBar &_st;
	LeftBar *_leftBar = nullptr;
	MiddleBarItems *_middleBar = nullptr;
	Ui::AbstractButton *_print = nullptr;
	DeviceState *_deviceState = nullptr;
	Config _config;
	QList<QGraphicsItem*> _selected;
	bool _rfidSelected = false;
	int _undoOrRedo = 0;
	rpl::event_stream<Index> _clicks;
	rpl::event_stream<std::tuple<Index, int>> _alignClicks;

};

} // namespace ToolBar
