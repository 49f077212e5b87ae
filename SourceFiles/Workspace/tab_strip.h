#pragma once

#include "rpl/producer.h"

#include <QtCore/QPoint>
#include <QtCore/QString>
#include <QtCore/QVariant>

class QWidget;

namespace Workspace {

// The strip of document tabs the tabs drive, without including it: the
// editor window's tab bar is it. Each tab carries its view as data.
class TabStrip {
public:
	[[nodiscard]] virtual QWidget *stripWidget() = 0;

	[[nodiscard]] virtual int tabCount() const = 0;
	[[nodiscard]] virtual int currentTab() const = 0;
	[[nodiscard]] virtual QVariant tabDataAt(int index) const = 0;
	// Adds a tab captioned `name` that carries `data`; a cable label's tab
	// has no rename button and shows its close button at rest. The index.
	virtual int appendTab(
		const QString &name,
		const QVariant &data,
		bool cable) = 0;
	virtual void removeTabAt(int index) = 0;
	// Makes the tab current without leaving the home page.
	virtual void selectTab(int index) = 0;
	// A negative index names the current tab, when there is one.
	virtual void setTabText(int index, const QString &text) = 0;
	// Shows the home page (true) or the current document (false).
	virtual void homeClicks(bool home, bool reload) = 0;
	// Takes `width` and the height the strip needs for it.
	virtual void fitWidth(int width) = 0;

	[[nodiscard]] virtual rpl::producer<> newLabelRequests() const = 0;
	// The bottom centre of the menu button, in global coordinates.
	[[nodiscard]] virtual rpl::producer<QPoint> newMenuRequests() const = 0;
	// The new current document index, and -1 when the home page shows.
	[[nodiscard]] virtual rpl::producer<int> currentIndexChanges() const = 0;
	[[nodiscard]] virtual rpl::producer<int> closeRequests() const = 0;
	[[nodiscard]] virtual rpl::producer<int> renameRequests() const = 0;

protected:
	~TabStrip() = default;

};

} // namespace Workspace
