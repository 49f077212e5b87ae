#pragma once

#include "rpl/event_stream.h"
#include "rpl/producer.h"
#include "ui/widgets/rp_widget.h"

#include <QtCore/QPointer>
#include <QtCore/QPoint>
#include <QtWidgets/QTabBar>

class QPushButton;

#include <vector>

namespace TabBar {

// How a tab's buttons look; 0 is the plain state.
using TabButtonState = int;

// The document tabs: a QTabBar whose close and rename buttons are drawn by
// the strip itself, so Qt neither moves nor closes tabs on its own.
// Stand-in until the tool bars are built: plain boxes, no home tab.
class TabBarWidget final : public QTabBar {
public:
	explicit TabBarWidget(QWidget *parent);

	void setRenameButtonShown(int index, bool shown);
	[[nodiscard]] bool renameButtonShown(int index) const;
	void setTabButtonState(int index, TabButtonState state);
	[[nodiscard]] TabButtonState tabButtonState(int index) const;

	// Where the buttons of a tab are drawn, in the strip's coordinates.
	[[nodiscard]] QRect closeButtonRect(int index) const;
	[[nodiscard]] QRect renameButtonRect(int index) const;

	// Index of the tab whose button got a left-button release.
	[[nodiscard]] rpl::producer<int> closeClicks() const;
	[[nodiscard]] rpl::producer<int> renameClicks() const;

protected:
	void tabInserted(int index) override;
	void tabRemoved(int index) override;
	QSize tabSizeHint(int index) const override;
	void paintEvent(QPaintEvent *e) override;
	void mousePressEvent(QMouseEvent *e) override;
	void mouseReleaseEvent(QMouseEvent *e) override;

private:
	struct Marks {
		bool renameShown = true;
		TabButtonState state = 0;
	};

	std::vector<Marks> _marks;
	int _pressedClose = -1;
	int _pressedRename = -1;
	rpl::event_stream<int> _closeClicks;
	rpl::event_stream<int> _renameClicks;

};

// The right end of the strip: the new-label button and the button of the
// new-label menu. Stand-in until the tool bars are built: two plain push
// buttons without icons.
class RightPanel final : public Ui::RpWidget {
public:
	explicit RightPanel(QWidget *parent);

	[[nodiscard]] QPushButton *newLabelButton() const;
	[[nodiscard]] QPushButton *menuButton() const;

	[[nodiscard]] rpl::producer<> newLabelClicks() const;
	// The bottom centre of the menu button, in global coordinates.
	[[nodiscard]] rpl::producer<QPoint> menuRequests() const;

private:
	QPointer<QPushButton> _newLabel;
	QPointer<QPushButton> _menu;
	rpl::event_stream<> _newLabelClicks;
	rpl::event_stream<QPoint> _menuRequests;

};

// The strip of document tabs above the editor.
class TabBar final : public Ui::RpWidget {
public:
	explicit TabBar(QWidget *parent);

	[[nodiscard]] TabBarWidget *tabBar() const {
		return _tabBar;
	}
	[[nodiscard]] RightPanel *rightPanel() const {
		return _rightPanel;
	}

	// QTabBar::currentChanged forwarded.
	[[nodiscard]] rpl::producer<int> currentChanges() const;

	// A negative index names the current tab, when there is one.
	void setTabText(int index, const QString &text);

	// Leaves (false) or shows (true) the home page through the main widget.
	void homeClicks(bool home, bool reload);
	[[nodiscard]] rpl::producer<std::pair<bool, bool>> homeRequests() const;
	[[nodiscard]] bool homeShown() const {
		return _homeShown;
	}

	// Set whenever a tab is opened; false until the first one.
	static bool isInited;

	int resizeGetHeight(int newWidth) override;

private:
	QPointer<TabBarWidget> _tabBar;
	QPointer<RightPanel> _rightPanel;
	rpl::event_stream<int> _currentChanges;
	rpl::event_stream<std::pair<bool, bool>> _homeRequests;
	bool _homeShown = true;

};

} // namespace TabBar
