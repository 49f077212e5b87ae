#pragma once

#include "TabBar/tab_bar_widget.h"
#include "Workspace/tab_strip.h"
#include "rpl/event_stream.h"
#include "rpl/producer.h"
#include "ui/widgets/rp_widget.h"

#include <QtCore/QPoint>

#include <functional>
#include <utility>

class QHBoxLayout;
class QWindow;

namespace Ui {
class IconButton;
} // namespace Ui

namespace TabBar {

// The framed pair of buttons right of the tabs: a new label, and the menu
// of the ways to make one (shown while there are recently used labels).
class RightPanel final : public Ui::RpWidget {
public:
	explicit RightPanel(QWidget *parent);
	~RightPanel();

	[[nodiscard]] rpl::producer<> newLabelRequests() const;
	// The bottom centre of the menu button, in global coordinates.
	[[nodiscard]] rpl::producer<QPoint> newMenuRequests() const;

	[[nodiscard]] Ui::IconButton *newLabelButton() const;
	[[nodiscard]] Ui::IconButton *menuButton() const;
	[[nodiscard]] bool hovered() const {
		return _hovered;
	}

protected:
	void paintEvent(QPaintEvent *e) override;
	void enterEventHook(QEvent *e) override;
	void leaveEventHook(QEvent *e) override;

private:
	void prepare();
	void clicked();

	object_ptr<Ui::IconButton> _newLabel;
	object_ptr<Ui::IconButton> _newMenu;
	rpl::event_stream<> _newLabelRequests;
	rpl::event_stream<QPoint> _newMenuRequests;
	bool _hovered = false;

};

// The home button's size for a caption of `textAdvance` pixels.
[[nodiscard]] QSize HomeButtonSize(int textAdvance);

// How a drag on the strip moves its window; the window system's move by
// default. Null restores it.
using SystemMove = std::function<void(QWindow *window)>;
void SetSystemMove(SystemMove move);

// The band across the top of the main window: the home tab, the document
// tabs and the new-label panel. It is also the window's title bar, and
// the strip the editor's tabs drive.
class TabBar final
	: public Ui::RpWidget
	, public Workspace::TabStrip {
public:
	explicit TabBar(QWidget *parent);
	~TabBar();

	[[nodiscard]] TabBarWidget *tabBar() const {
		return _tabBar.data();
	}
	[[nodiscard]] RightPanel *rightPanel() const {
		return _rightPanel.data();
	}
	[[nodiscard]] Ui::IconButton *homeButton() const;

	// The new current document index, and -1 from every homeClicks.
	[[nodiscard]] rpl::producer<int> currentIndexChanges() const override;

	// A negative index names the current tab, when there is one.
	void setTabText(int index, const QString &text) override;
	void setCurrentIndex(int index);

	// Shows the home page (true) or the current document (false) through
	// the main widget.
	void homeClicks(bool home, bool reload) override;
	[[nodiscard]] rpl::producer<std::pair<bool, bool>> homeRequests() const;
	[[nodiscard]] bool homeShown() const {
		return _homeCurrent;
	}

	// Set with the first document tab, for good.
	static bool isInited;

	int resizeGetHeight(int newWidth) override;

	// Workspace::TabStrip.
	[[nodiscard]] QWidget *stripWidget() override;
	[[nodiscard]] int tabCount() const override;
	[[nodiscard]] int currentTab() const override;
	[[nodiscard]] QVariant tabDataAt(int index) const override;
	int appendTab(
		const QString &name,
		const QVariant &data,
		bool cable) override;
	void removeTabAt(int index) override;
	void selectTab(int index) override;
	void fitWidth(int width) override;
	[[nodiscard]] rpl::producer<> newLabelRequests() const override;
	[[nodiscard]] rpl::producer<QPoint> newMenuRequests() const override;
	[[nodiscard]] rpl::producer<int> closeRequests() const override;
	[[nodiscard]] rpl::producer<int> renameRequests() const override;

protected:
	void mousePressEvent(QMouseEvent *e) override;
	void mouseReleaseEvent(QMouseEvent *e) override;
	void mouseDoubleClickEvent(QMouseEvent *e) override;
	void mouseMoveEvent(QMouseEvent *e) override;
	void paintEvent(QPaintEvent *e) override;

private:
	void prepare();

	QHBoxLayout *_layout = nullptr;
	object_ptr<TabBarWidget> _tabBar;
	object_ptr<RightPanel> _rightPanel;
	object_ptr<Ui::IconButton> _homeButton;
	rpl::event_stream<int> _currentIndexChanges;
	rpl::event_stream<std::pair<bool, bool>> _homeRequests;
	bool _pressed = false;
	bool _homeCurrent = true;

};

} // namespace TabBar
