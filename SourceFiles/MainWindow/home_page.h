#pragma once

#include "Dialog/guide_palette.h"
#include "base/basic_types.h"
#include "rpl/event_stream.h"
#include "rpl/lifetime.h"
#include "ui/widgets/rp_widget.h"

#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtWidgets/QStackedWidget>

#include <array>
#include <optional>
#include <tuple>
#include <vector>

class QHBoxLayout;
class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace Ui {
class IconButton;
class ProgressWidget;
} // namespace Ui

namespace Dialog {
class NoDataView;
} // namespace Dialog

namespace Graphics {

class Feedback;
class Manage;

// The start page: the left bar beside the right side (header, list
// headers, template grid, empty state, feedback and configuration pages,
// batch bar). It owns the load indicator both halves use and starts the
// first-use home guide.
class HomePage final : public Ui::RpWidget {
public:
	// What the home page needs of the editor window above this floor; the
	// main widget installs it right after making the page. Empty members
	// answer false or do nothing.
	struct Host {
		// Whether the main widget shows the home page (not a tab).
		Fn<bool()> homeShown;
		// Whether a first-use guide layer is visible.
		Fn<bool()> guideLayerShown;
		// Shows the welcome step of the home guide over `parent`, pointing
		// at `target`.
		Fn<void(QWidget *parent, QWidget *target)> showHomeGuide;
		// Closes every tab that holds a cloud template.
		Fn<void()> closeCloudTemplates;
		// The template (or else record) ids of the documents open in tabs
		// that are not closing.
		Fn<std::vector<int>()> openTemplateIds;
	};

	// The dialogs of the lists live above this floor; the window installs
	// them for the process (the empty view, the open-template dialog's
	// too, takes the login). A slot left empty opens nothing.
	struct Dialogs {
		// A confirmation with a heading, a message and, when not empty, a
		// check box; `confirmed` takes the box's state.
		Fn<void(
			const QString &heading,
			const QString &text,
			const QString &checkBox,
			Fn<void(bool checked)> confirmed,
			Fn<void()> cancelled)> confirm;
		// The login dialog: 1 replaces every layer, 2 keeps those below.
		Fn<void(int option)> login;
		// The rename dialog of a card (source, record id, card index,
		// current name); it tells the new name on notification 2.
		Fn<void(int source, int id, int index, const QString &name)> rename;
	};
	static void SetDialogs(Dialogs dialogs);
	[[nodiscard]] static const Dialogs &dialogs();

	// The left column: logo, printer card, the navigation entries in a
	// scroll area with the survey card under them, and the app card whose
	// hover shows the QR code.
	class LeftView final
		: public Ui::RpWidget
		, public Dialog::NewbieGuide::GuidePalette {
	public:
		class CodeView;
		class AppView;
		class ResearchView;

		// The entries, in the bar's own order.
		enum class Entry {
			NewLabel,
			Home,
			MyTemplates,
			PrintHistory,
			IndustryTemplates,
			Feedback,
			Manage,
			VideoTutorials,
		};
		static constexpr auto kEntryCount = 8;
		// The Video Tutorials entry stays disabled this long after a click.
		static constexpr auto kVideoReenable = 1000;

		explicit LeftView(QWidget *parent);
		~LeftView();

		// Takes the printer card, which the editor above this floor
		// makes, into its place under the logo.
		void setDeviceState(QWidget *card);
		[[nodiscard]] QWidget *deviceState() const {
			return _deviceState.data();
		}

		// The template-configuration entry, for manager accounts only.
		void setManageEntryShown(bool shown);
		[[nodiscard]] bool manageEntryShown() const;
		// Fits the scroll area between the printer card and the app card.
		void setScrollAreaHeight();
		// The least height that shows the column whole with a few
		// entries in its list.
		[[nodiscard]] int neededHeight() const;
		// The survey card, offered by the survey rule.
		void setSurveyEntryShown(bool shown);
		[[nodiscard]] bool surveyEntryShown() const;

		[[nodiscard]] Ui::IconButton *entry(Entry entry) const;
		[[nodiscard]] QScrollArea *scrollArea() const {
			return _scroll;
		}
		[[nodiscard]] QWidget *scrollContent() const {
			return _content;
		}
		[[nodiscard]] CodeView *codeView() const {
			return _code;
		}
		[[nodiscard]] AppView *appView() const {
			return _app;
		}
		[[nodiscard]] ResearchView *researchView() const {
			return _research;
		}

		HomePage *home = nullptr;

	protected:
		void resizeEvent(QResizeEvent *e) override;
		void paintEvent(QPaintEvent *e) override;

	private:
		void setupEntries();
		void setupLayout();
		void checkOnly(Entry entry);
		void entryClicked(Entry entry);
		void showList(int viewType, int leftIndex);
		void finishEntry(int leftIndex);
		void openHelp();
		[[nodiscard]] int separatorTop() const;

		std::array<Ui::IconButton*, kEntryCount> _entries = {};
		QPointer<QWidget> _deviceState;
		QHBoxLayout *_deviceRow = nullptr;
		QLabel *_logo = nullptr;
		CodeView *_code = nullptr;
		AppView *_app = nullptr;
		ResearchView *_research = nullptr;
		QScrollArea *_scroll = nullptr;
		QWidget *_content = nullptr;
		QVBoxLayout *_layout = nullptr;
		rpl::lifetime _lifetime;

	};

	class RightView final : public Ui::RpWidget {
	public:
		class topRightView;
		class NavigationRightView;
		class middleRightView;
		class GridView;
		// The empty state, which the open-template dialog shows too.
		using NoDataView = Dialog::NoDataView;
		class BottomView;

		// View types of setViewType.
		static constexpr auto kRecentAll = -1;
		static constexpr auto kRecent = 0;
		static constexpr auto kMine = 1;
		static constexpr auto kCloud = 2;
		static constexpr auto kPrint = 3;
		static constexpr auto kFeedback = 4;
		static constexpr auto kEmpty = 5;
		static constexpr auto kManage = 6;
		static constexpr auto kIndustry = 7;

		// The parent is not used: the home page puts the view into its
		// layout.
		explicit RightView(QWidget *parent);
		~RightView();

		// Switches the pages by view type; with `reload` a grid page loads
		// its list again.
		void setViewType(int kind, bool reload);
		// Fits the grid to the height the other rows leave.
		void setGridViewHeight();
		// The least height that keeps the header, the cards, the strip
		// and a part of the list apart.
		[[nodiscard]] int neededHeight() const;

		[[nodiscard]] int viewType() const {
			return _viewType;
		}
		[[nodiscard]] int selectedCount() const {
			return _selectedCount;
		}
		void setSelectedCount(int count) {
			_selectedCount = count;
		}
		// The left-bar entry last chosen: 0 Home, 1 My Templates, 2 Print
		// History, 3 Industry Templates, 4 Feedback, 5 Video Tutorials, 6
		// configuration.
		int leftIndex = 0;

		[[nodiscard]] topRightView *topView() const {
			return _top;
		}
		[[nodiscard]] NavigationRightView *navigationView() const {
			return _navigation;
		}
		// The pages below and beside the list that the first screen does
		// not show are built after the first paint, or at once when one
		// of them is asked for.
		[[nodiscard]] middleRightView *middleView(int page) const;
		[[nodiscard]] QStackedWidget *pages() const {
			return const_cast<QStackedWidget*>(&_pages);
		}
		[[nodiscard]] GridView *gridView() const {
			return _grid;
		}
		[[nodiscard]] NoDataView *noDataView() const {
			return _noData;
		}
		[[nodiscard]] Feedback *feedback() const;
		[[nodiscard]] Manage *manage() const;
		[[nodiscard]] BottomView *bottomView() const;
		// Builds them now: the other list pages' strips, the feedback
		// form, the manage page and the selection bar.
		void buildHidden();
		[[nodiscard]] bool hiddenBuilt() const {
			return _hiddenBuilt;
		}

		HomePage *home = nullptr;

	protected:
		void resizeEvent(QResizeEvent *e) override;
		void paintEvent(QPaintEvent *e) override;

	private:
		void setupBottomView();
		void fitHidden();
		void subscribe();
		void loginEvent(int event);
		void signedInRefresh(bool login);
		void sessionReset();
		void signedOutHeader();
		void listRefresh();
		void saveEvent(int kind, int status, int row, int templateId);
		void checkedChanged(bool checked);
		void selectAll(bool on);
		void deleteSelected(bool withTemplate);
		void showManageEntry(bool shown);
		void toastOverHeader(const QString &text, int type);
		void toastOverMain(const QString &text, int type);
		void startProgress();
		void stopProgress();

		topRightView *_top = nullptr;
		NavigationRightView *_navigation = nullptr;
		std::array<middleRightView*, 5> _middle = {};
		QStackedWidget _pages;
		GridView *_grid = nullptr;
		NoDataView *_noData = nullptr;
		Feedback *_feedback = nullptr;
		Manage *_manage = nullptr;
		BottomView *_bottom = nullptr;
		QVBoxLayout *_layout = nullptr;
		QHBoxLayout *_feedbackRow = nullptr;
		// What the selection bar shows once it is built.
		int _listKind = 0;
		bool _hiddenBuilt = false;
		bool _hiddenScheduled = false;
		rpl::lifetime _lifetime;
		int _selectedCount = 0;
		int _viewType = 0;

	};

	explicit HomePage(QWidget *parent);
	~HomePage();

	void setHost(Host host);
	[[nodiscard]] const Host &host() const {
		return _host;
	}

	[[nodiscard]] LeftView &leftView() {
		return _leftView;
	}
	[[nodiscard]] RightView &rightView() {
		return _rightView;
	}
	[[nodiscard]] Ui::ProgressWidget *loadIndicator() const {
		return _loadIndicator;
	}

	// Holds the two columns; the page scrolls where the window is lower
	// than they need (200 % on a small screen).
	[[nodiscard]] QScrollArea *pageScroll() const {
		return _page;
	}
	// Keeps the columns at least as high as they need.
	void updatePageFloor();

	// The feedback entry: the feedback page in place of the lists, its
	// contact refilled from the signed-in user.
	void showFeedback();

	// Decides, once the usage policy is agreed (0) and while the home
	// guide was never done, whether this user needs the first-use guide:
	// one database query at a time on the global thread pool.
	void startHomePageGuide();
	// Queries started by startHomePageGuide.
	[[nodiscard]] int homeGuideStarts() const {
		return _homeGuideStarts;
	}
	[[nodiscard]] bool guideCheckRunning() const {
		return _guideCheckRunning;
	}

	// Shows the load indicator; one that nobody stops goes after 4.5 s.
	void startProgress();
	void stopProgress();
	// Timeouts since the indicator was last started.
	[[nodiscard]] int progressTicks() const {
		return _progressTicks;
	}
	[[nodiscard]] bool progressRunning() const {
		return _progressTimer.isActive();
	}

protected:
	void showEvent(QShowEvent *e) override;
	void resizeEvent(QResizeEvent *e) override;

private:
	void progressTimeout();
	[[nodiscard]] bool guideWanted() const;
	void guideChecked(bool used);

	// Made before the columns, which live on its body.
	QScrollArea *_page = nullptr;
	QWidget *_body = nullptr;
	LeftView _leftView;
	RightView _rightView;
	QPointer<QHBoxLayout> _layout;
	rpl::lifetime _lifetime;
	QTimer _progressTimer;
	int _progressTicks = 0;
	Ui::ProgressWidget *_loadIndicator = nullptr;
	bool _guideCheckRunning = false;
	// The user whose check found no template of theirs.
	std::optional<int> _guideAnsweredFor;
	int _homeGuideStarts = 0;
	Host _host;

};

} // namespace Graphics
