#pragma once

#include "MainWindow/home_page.h"
#include "rpl/lifetime.h"

#include <QtCore/QPointer>
#include <QtCore/QStringList>
#include <QtGui/QFont>
#include <QtGui/QPalette>

#include <tuple>
#include <vector>

class QHBoxLayout;
class QLabel;
class QPushButton;
class CustomIndustryTemplateSize;

namespace Ui {
class IconButton;
} // namespace Ui

namespace Graphics {

// One header strip of the page stack above the grid: the list's titles as
// tabs with the current one underlined, and what its list needs beside
// them: the cloud count and the cloud-limit notice, the print-history hint
// and notice, the industry size filter.
class HomePage::RightView::middleRightView final : public Ui::RpWidget {
public:
	class NoticeView;

	// Page types: the view type of the page's first tab.
	static constexpr auto kRecentType = 0;
	static constexpr auto kMineType = 1;
	static constexpr auto kPrintType = 3;
	static constexpr auto kFeedbackType = 4;
	static constexpr auto kIndustryType = 5;

	// `type` is the view type of the first tab: tab i shows type + i. The
	// parent is the right side that builds every strip.
	middleRightView(QStringList titles, int type, QWidget *parent);
	~middleRightView();

	[[nodiscard]] int type() const {
		return _type;
	}
	[[nodiscard]] const QStringList &titles() const {
		return _titles;
	}
	[[nodiscard]] int currentTab() const {
		return _currentTab;
	}
	// Marks a tab current without switching the right side's list.
	void setCurrentTab(int index);
	[[nodiscard]] const std::vector<QPushButton*> &tabs() const {
		return _tabs;
	}

	// The cloud tab's count: above 0 "<title>(n/50)", else the title.
	void setCloudTemplateNum(int count);
	// The count last given, -1 before any.
	[[nodiscard]] int cloudTemplateNum() const {
		return _cloudCount;
	}
	// Shows the page's notice when signed in and not closed for good;
	// false hides it.
	void setNoticeViewState(bool visible);
	// Whether the page's notice shows.
	[[nodiscard]] bool noticeViewState() const;
	// The industry filter back to all sizes, without a search.
	void setDefaultSize();

	[[nodiscard]] NoticeView *cloudNotice() const {
		return _cloudNotice;
	}
	[[nodiscard]] NoticeView *printNotice() const {
		return _printNotice;
	}
	[[nodiscard]] Ui::IconButton *printHint() const {
		return _printHint.data();
	}
	[[nodiscard]] Ui::IconButton *sizeButton() const {
		return _sizeButton.data();
	}
	[[nodiscard]] CustomIndustryTemplateSize *sizePicker() const;
	// Width and height texts of the size chosen: "-1" before any choice,
	// empty after a reset.
	[[nodiscard]] std::pair<QString, QString> chosenSize() const {
		return { _chosenWidth, _chosenHeight };
	}

protected:
	void paintEvent(QPaintEvent *e) override;

private:
	using SizeEntry = std::tuple<QString, QString, QString>;

	void tabClicked(int index);
	void markTabs();
	void toggleSizePicker();
	void sizeChosen(const SizeEntry &entry);
	void generalNotification(int code, int first);
	void setupSizeFilter();
	[[nodiscard]] NoticeView *pageNotice() const;

	QStringList _titles;
	std::vector<QPushButton*> _tabs;
	QFont _tabFont;
	QPalette _normalPalette;
	QPalette _currentPalette;
	int _type = 0;
	int _currentTab = 0;
	QHBoxLayout *_layout = nullptr;
	RightView *_right = nullptr;
	NoticeView *_cloudNotice = nullptr;
	NoticeView *_printNotice = nullptr;
	QPointer<Ui::IconButton> _printHint;
	QPointer<Ui::IconButton> _sizeButton;
	QPointer<CustomIndustryTemplateSize> _sizePicker;
	QString _chosenWidth = "-1";
	QString _chosenHeight = "-1";
	int _cloudCount = -1;

};

// A red notice beside the tabs, with its close button: 1 the cloud limit,
// 2 the print-history limit. Closed once, it stays closed for good.
class HomePage::RightView::middleRightView::NoticeView final
	: public Ui::RpWidget {
public:
	static constexpr auto kCloudLimit = 1;
	static constexpr auto kPrintLimit = 2;

	NoticeView(int kind, QWidget *parent);
	~NoticeView();

	[[nodiscard]] int kind() const {
		return _kind;
	}
	[[nodiscard]] QLabel *label() const {
		return _label;
	}
	[[nodiscard]] Ui::IconButton *closeButton() const {
		return _close.data();
	}
	// Whether the settings still want this kind shown.
	[[nodiscard]] static bool Wanted(int kind);

protected:
	void paintEvent(QPaintEvent *e) override;

private:
	void closeForGood();

	QPointer<Ui::IconButton> _close;
	QLabel *_label = nullptr;
	QHBoxLayout *_layout = nullptr;
	QFont _font;
	QPalette _palette;
	int _kind = 0;

};

} // namespace Graphics
