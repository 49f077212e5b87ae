#pragma once

#include "rpl/event_stream.h"
#include "rpl/producer.h"
#include "ui/widgets/rp_widget.h"

#include <QtWidgets/QProxyStyle>
#include <QtWidgets/QStyleOptionTab>
#include <QtWidgets/QTabBar>

#include <map>
#include <memory>

namespace style {
struct TabBar;
} // namespace style

namespace TabBar {

// The look of one button drawn inside a tab: 0 normal, 1 hovered.
using TabButtonState = int;

// The paint option of the tab bar's second pass: a tab with its two
// buttons. Type 4, version 5; older versions draw nothing.
class TabBarWidgetStyleOption final : public QStyleOptionTab {
public:
	enum {
		Type = 4,
		Version = 5,
	};

	TabBarWidgetStyleOption();

	bool nextHovered = false;
	QRect closeRect;
	QRect renameRect;
	TabButtonState closeState = 0;
	TabButtonState renameState = 0;

};

// Draws the document tabs: the white folder shape of the selected tab,
// the hover fill, the separators, the captions and the in-tab buttons.
class TabBarWidgetStyle final : public QProxyStyle {
public:
	explicit TabBarWidgetStyle(const style::TabBar &st);

	// Set 100 ms after the home page is shown or left.
	static bool isHomePageView;

	void drawControl(
		ControlElement element,
		const QStyleOption *option,
		QPainter *painter,
		const QWidget *widget = nullptr) const override;
	QRect subElementRect(
		SubElement element,
		const QStyleOption *option,
		const QWidget *widget = nullptr) const override;

	// The caption's rectangle inside the tab rectangle.
	[[nodiscard]] QRect textRect(const QRect &tab) const;

private:
	void drawLabel(const QStyleOptionTab &option, QPainter *painter) const;
	void drawShape(const QStyleOptionTab &option, QPainter *painter) const;
	void drawTab(
		const TabBarWidgetStyleOption &option,
		QPainter *painter) const;

	const style::TabBar &_st;

};

// The document tabs. Qt neither closes nor moves them; the close and
// rename buttons are drawn and hit-tested here.
class TabBarWidget final : public Ui::RpWidgetBase<QTabBar> {
public:
	explicit TabBarWidget(QWidget *parent);
	~TabBarWidget();

	// 0 on every left press; the strip leaves the home page with it.
	[[nodiscard]] rpl::producer<int> tabPresses() const;
	// The index of the tab whose button got the click.
	[[nodiscard]] rpl::producer<int> closeRequests() const;
	[[nodiscard]] rpl::producer<int> renameRequests() const;

	// Whether the tab offers renaming at all (a cable label does not).
	void setRenameButtonShown(int index, bool shown);
	[[nodiscard]] bool renameButtonShown(int index) const;
	void setTabButtonState(int index, TabButtonState state);
	[[nodiscard]] TabButtonState closeButtonState(int index) const;
	[[nodiscard]] TabButtonState renameButtonState(int index) const;

	// Where the buttons of a tab are, in the bar's coordinates.
	[[nodiscard]] QRect closeButtonRect(int index) const;
	[[nodiscard]] QRect renameButtonRect(int index) const;

	[[nodiscard]] TabBarWidgetStyle &tabStyle() const;

	QSize minimumSizeHint() const override;

protected:
	void mousePressEvent(QMouseEvent *e) override;
	void mouseReleaseEvent(QMouseEvent *e) override;
	void mouseMoveEvent(QMouseEvent *e) override;
	void paintEvent(QPaintEvent *e) override;
	void resizeEvent(QResizeEvent *e) override;
	QSize tabSizeHint(int index) const override;
	QSize minimumTabSizeHint(int index) const override;
	void tabInserted(int index) override;
	void tabRemoved(int index) override;
	void leaveEventHook(QEvent *e) override;
	bool eventHook(QEvent *e) override;

private:
	class Impl;

	std::unique_ptr<Impl> _impl;
	rpl::event_stream<int> _tabPresses;

};

} // namespace TabBar
