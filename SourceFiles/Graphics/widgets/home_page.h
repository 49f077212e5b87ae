#pragma once

#include "rpl/event_stream.h"
#include "rpl/lifetime.h"
#include "ui/widgets/rp_widget.h"

#include <QtCore/QPointer>
#include <QtCore/QTimer>

class QHBoxLayout;
class QStackedWidget;

namespace Ui {
class ProgressWidget;
} // namespace Ui

namespace Graphics {

class Feedback;
class Manage;

// Asks the home page's grid to reload with true; false is ignored.
[[nodiscard]] rpl::event_stream<bool> &refreshHomeDataEvent();

// The start page: navigation on the left; header, template grid and its
// pages on the right. Stand-in until the home page is built: the grid
// lists no template, the navigation does nothing.
class HomePage final : public Ui::RpWidget {
public:
	class LeftView final : public Ui::RpWidget {
	public:
		explicit LeftView(QWidget *parent);

		// Takes the printer card, which the editor above this floor
		// makes, into its place under the logo.
		void setDeviceState(QWidget *card);
		[[nodiscard]] QWidget *deviceState() const {
			return _deviceState.data();
		}

		HomePage *home = nullptr;

	protected:
		void paintEvent(QPaintEvent *e) override;

	private:
		QPointer<QWidget> _deviceState;

	};

	class RightView final : public Ui::RpWidget {
	public:
		class GridView final : public Ui::RpWidget {
		public:
			using RpWidget::RpWidget;

			// Reloads the grid for the list shown.
			void reloadData();
			[[nodiscard]] int reloads() const {
				return _reloads;
			}
			[[nodiscard]] int cardCount() const {
				return 0;
			}

			HomePage *home = nullptr;

		private:
			int _reloads = 0;

		};

		class NoDataView final : public Ui::RpWidget {
		public:
			using RpWidget::RpWidget;

		};

		// The batch-action bar under the grid.
		class BottomView final : public Ui::RpWidget {
		public:
			explicit BottomView(QWidget *parent);

			// "%1 items selected" with `selected`; the select-all box is
			// checked when the two are equal.
			void setNumber(int selected, int total);
			[[nodiscard]] QString text() const {
				return _text;
			}
			[[nodiscard]] bool allChecked() const {
				return _allChecked;
			}

		protected:
			void paintEvent(QPaintEvent *e) override;

		private:
			QString _text;
			bool _allChecked = false;

		};

		explicit RightView(QWidget *parent);

		[[nodiscard]] Ui::RpWidget *topRightView() const {
			return _top;
		}
		[[nodiscard]] QStackedWidget *pages() const {
			return _pages;
		}
		[[nodiscard]] GridView *gridView() const {
			return _grid;
		}
		[[nodiscard]] NoDataView *noDataView() const {
			return _noData;
		}
		[[nodiscard]] Feedback *feedback() const {
			return _feedback;
		}
		[[nodiscard]] Manage *manage() const {
			return _manage;
		}
		[[nodiscard]] BottomView *bottomView() const {
			return _bottom;
		}

		HomePage *home = nullptr;

	protected:
		void paintEvent(QPaintEvent *e) override;
		void resizeEvent(QResizeEvent *e) override;

	private:
		Ui::RpWidget *_top = nullptr;
		QStackedWidget *_pages = nullptr;
		GridView *_grid = nullptr;
		NoDataView *_noData = nullptr;
		Feedback *_feedback = nullptr;
		Manage *_manage = nullptr;
		BottomView *_bottom = nullptr;

	};

	explicit HomePage(QWidget *parent);
	~HomePage();

	[[nodiscard]] LeftView &leftView() {
		return _leftView;
	}
	[[nodiscard]] RightView &rightView() {
		return _rightView;
	}
	[[nodiscard]] Ui::ProgressWidget *loadIndicator() const {
		return _loadIndicator;
	}

	// The feedback entry: the feedback page in place of the lists, its
	// contact refilled from the signed-in user.
	void showFeedback();

	// Starts the first-use home guide, once, and only while the usage
	// policy is agreed (0) and the home guide was never done. Stand-in
	// until the guides are built: it counts the starts.
	void startHomePageGuide();
	[[nodiscard]] int homeGuideStarts() const {
		return _homeGuideStarts;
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

private:
	void progressTimeout();

	LeftView _leftView;
	RightView _rightView;
	QPointer<QHBoxLayout> _layout;
	rpl::lifetime _lifetime;
	QTimer _progressTimer;
	int _progressTicks = 0;
	int _homeGuideStarts = 0;
	Ui::ProgressWidget *_loadIndicator = nullptr;

};

} // namespace Graphics
