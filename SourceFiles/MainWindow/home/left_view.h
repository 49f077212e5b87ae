#pragma once

#include "MainWindow/home_page.h"

#include <QtCore/QTimer>
#include <QtWidgets/QLabel>

class QHBoxLayout;
class QVBoxLayout;

namespace Ui {
class IconButton;
class Label;
class PushButton;
} // namespace Ui

namespace Graphics {

// The QR code of the phone application, in a speech bubble that floats
// above the app card while the pointer is over that card.
class HomePage::LeftView::CodeView final : public Ui::RpWidget {
public:
	explicit CodeView(QWidget *parent);

	[[nodiscard]] QLabel *caption() const {
		return _caption;
	}

protected:
	void paintEvent(QPaintEvent *e) override;

private:
	QLabel *_code = nullptr;
	QLabel *_caption = nullptr;

};

// The "Download App" card at the bottom of the bar.
class HomePage::LeftView::AppView final : public Ui::RpWidget {
public:
	explicit AppView(QWidget *parent);

	// 1 when the pointer enters, 0 when it leaves.
	[[nodiscard]] rpl::producer<int> hovers() const {
		return _hovers.events();
	}
	[[nodiscard]] QLabel *arrow() const {
		return _arrow;
	}
	[[nodiscard]] bool hovered() const {
		return _hovered;
	}

protected:
	void enterEventHook(QEvent *e) override;
	void leaveEventHook(QEvent *e) override;

private:
	void setHovered(bool hovered);

	QLabel *_title = nullptr;
	QLabel *_name = nullptr;
	QLabel *_icon = nullptr;
	QLabel *_arrow = nullptr;
	QString _normalStyle;
	QString _hoverStyle;
	rpl::event_stream<int> _hovers;
	bool _hovered = false;

};

// The invitation to the user survey under the entries. Joining waits
// 500 ms after the last click, so a burst of clicks opens the survey once.
class HomePage::LeftView::ResearchView final : public Ui::RpWidget {
public:
	static constexpr auto kJoinDelay = 500;

	explicit ResearchView(QWidget *parent);

	[[nodiscard]] Ui::IconButton *closeButton() const {
		return _close;
	}
	[[nodiscard]] Ui::PushButton *joinButton() const {
		return _join;
	}
	[[nodiscard]] const QTimer &joinTimer() const {
		return _timer;
	}
	// Hidden by the close button, a join or a refused link.
	[[nodiscard]] rpl::producer<> closed() const {
		return _closed.events();
	}

protected:
	void resizeEvent(QResizeEvent *e) override;
	void paintEvent(QPaintEvent *e) override;

private:
	void close();
	void join();
	void openSurvey();

	QLabel *_title = nullptr;
	Ui::Label *_text = nullptr;
	Ui::IconButton *_close = nullptr;
	Ui::PushButton *_join = nullptr;
	QTimer _timer;
	rpl::event_stream<> _closed;

};

} // namespace Graphics
