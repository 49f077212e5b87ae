#pragma once

#include "Graphics/widgets/home_page.h"

#include <QtCore/QStringList>

namespace Graphics {

// One header page of the stack above the grid: the list's title or titles
// as tabs. Stand-in until the header pages are built: it paints its
// titles, keeps its current tab, the cloud count and whether its notices
// may show.
class HomePage::RightView::middleRightView final : public Ui::RpWidget {
public:
	middleRightView(QStringList titles, int type, RightView *right);

	[[nodiscard]] int type() const {
		return _type;
	}
	[[nodiscard]] const QStringList &titles() const {
		return _titles;
	}
	[[nodiscard]] int currentTab() const {
		return _currentTab;
	}
	void setCurrentTab(int index);

	// The cloud tab's count: -1 shows the title alone.
	void setCloudTemplateNum(int count);
	[[nodiscard]] int cloudTemplateNum() const {
		return _cloudCount;
	}
	void setNoticeViewState(bool allowed);
	[[nodiscard]] bool noticeViewState() const {
		return _noticesAllowed;
	}

protected:
	void paintEvent(QPaintEvent *e) override;

private:
	QStringList _titles;
	int _type = 0;
	RightView *_right = nullptr;
	int _currentTab = 0;
	int _cloudCount = -1;
	bool _noticesAllowed = false;

};

} // namespace Graphics
