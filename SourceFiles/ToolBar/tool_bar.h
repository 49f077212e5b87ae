#pragma once

#include "ToolBar/tool_bar_groups.h"
#include "core/tool_bar_index.h"
#include "rpl/event_stream.h"
#include "rpl/producer.h"
#include "ui/widgets/rp_widget.h"

#include <QtCore/QList>
#include <QtCore/QPointer>

#include <memory>
#include <tuple>

class QGraphicsItem;
class QScrollArea;

namespace Graphics {
class Scene;
} // namespace Graphics

namespace Workspace {
class EditorHost;
} // namespace Workspace

namespace ToolBar {

class AlignView;
class Button;
class DeviceState;

// The editor tool bar: the file commands at the left, the editing
// commands in the middle and the printer indicator with Print at the
// right. It edits nothing itself: a press becomes an index on `clicked`,
// an alignment chosen in its popup a pair on `alignClicked`.
class ToolBar final : public Ui::RpWidget {
public:
	explicit ToolBar(QWidget *parent);
	~ToolBar();

	[[nodiscard]] LeftBar *leftBar() const {
		return _leftBar;
	}
	// The editing commands' group.
	[[nodiscard]] MiddleBarItems *middleBar() const {
		return _middleBarItems;
	}
	// The frame around the editing commands.
	[[nodiscard]] MiddleBar *middleFrame() const {
		return _middleBar;
	}
	[[nodiscard]] RightBar *rightBar() const {
		return _rightBar;
	}
	[[nodiscard]] Ui::IconButton *printButton() const;
	// The printer indicator beside Print.
	[[nodiscard]] DeviceState *deviceState() const;

	void applyConfig(const Config &config);
	[[nodiscard]] const Config &config() const {
		return _config;
	}

	// The selected elements and whether one of them is an RFID element.
	void onSelectedItemsChanged(
		const QList<QGraphicsItem*> &items,
		bool hasRfid);
	// The stored selection's canvas items that still exist.
	[[nodiscard]] QList<QGraphicsItem*> selectedItems() const;
	[[nodiscard]] bool rfidSelected() const {
		return _rfidSelected;
	}
	// Bit 0 enables Undo, bit 1 Redo; other bits are ignored.
	void updateUndoOrRedo(int state);

	// Opens the alignment popup under Align, or says that elements are
	// locked. Nothing opens without a selected element.
	void alignView();
	// The popup opened last, while it lives.
	[[nodiscard]] AlignView *latestAlignView() const;
	void layoutBars();

	// The index of a pressed button of the left or the middle group; never
	// Align, which the tool bar handles itself.
	[[nodiscard]] rpl::producer<Index> clicked() const {
		return _clicked.events();
	}
	// An alignment chosen in a popup with its page: 1 to the label, 2 the
	// items among themselves.
	[[nodiscard]] rpl::producer<std::tuple<Index, int>> alignClicked() const {
		return _alignClicked.events();
	}
	// Fires a choice as the popup would.
	void chooseAlignment(Index index, int mode) {
		_alignClicked.fire({ index, mode });
	}

protected:
	void paintEvent(QPaintEvent *e) override;
	void resizeEvent(QResizeEvent *e) override;
	void showEvent(QShowEvent *e) override;

private:
	void middleClicked(Index index);
	[[nodiscard]] Workspace::EditorHost *editorHost() const;
	[[nodiscard]] Graphics::Scene *currentScene() const;

	rpl::event_stream<Index> _clicked;
	rpl::event_stream<std::tuple<Index, int>> _alignClicked;
	LeftBar *_leftBar = nullptr;
	MiddleBar *_middleBar = nullptr;
	RightBar *_rightBar = nullptr;
	QScrollArea *_scroll = nullptr;
	MiddleBarItems *_middleBarItems = nullptr;
	QPointer<AlignView> _alignView;
	// Popups of the Align button not yet destroyed. Shared with their
	// destruction's handler: the bar's own end deletes them, when its
	// members are gone.
	std::shared_ptr<int> _alignViewsOpen = std::make_shared<int>(0);
	Config _config;
	bool _rfidSelected = false;
	// Set while the groups try their fits: their width changes then are
	// the fit's own.
	bool _fitting = false;

};

} // namespace ToolBar
