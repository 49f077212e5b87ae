#pragma once

#include "Dialog/label_library.h"
#include "base/basic_types.h"
#include "rpl/event_stream.h"
#include "rpl/producer.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QWidget>

class QHBoxLayout;

namespace Ui {
class IconButton;
} // namespace Ui

namespace Dialog {

// The library's filter head: "Filter", an arrow, and a clear button with
// its separator while a filter is in force. Reports on filterEvents.
class LabelLibrary::FilterWidget final : public QWidget {
public:
	static constexpr auto kEntered = 1;
	static constexpr auto kLeft = 2;
	static constexpr auto kPressed = 3;
	static constexpr auto kCleared = 4;

	explicit FilterWidget(QWidget *parent);
	~FilterWidget();

	[[nodiscard]] rpl::producer<int> events() const {
		return filterEvents.events();
	}
	[[nodiscard]] Ui::IconButton *arrowButton() const;
	[[nodiscard]] Ui::IconButton *clearButton() const;
	[[nodiscard]] QLabel &title() {
		return _title;
	}
	[[nodiscard]] QLabel &separator() {
		return _separator;
	}
	void setTitleDark(bool dark);
	void setArrowOver(bool over);
	[[nodiscard]] bool arrowOver() const {
		return _arrowOver;
	}

	// Written by the dialog too.
	bool _filtered = false;
	bool _open = false;
	const QString _openStyle;
	const QString _normalStyle;
	const QString _filteredStyle;

protected:
	void mousePressEvent(QMouseEvent *e) override;
	void enterEvent(QEvent *e) override;
	void leaveEvent(QEvent *e) override;

private:
	object_ptr<Ui::IconButton> _arrowButton;
	object_ptr<Ui::IconButton> _clearButton;
	QLabel _title;
	QLabel _separator;
	QHBoxLayout *_layout = nullptr;
	rpl::event_stream<int> filterEvents;
	bool _arrowOver = false;

};

// The drop-down under the filter head that holds the filter boxes. Opened
// by hovering it hides when the pointer leaves it, except back up into the
// head; opened by a click (pinned) it stays.
class LabelLibrary::CustomWidget final : public QWidget {
public:
	static constexpr auto kShown = 1;
	static constexpr auto kHidden = 2;

	explicit CustomWidget(QWidget *parent);

	[[nodiscard]] rpl::producer<int> events() const {
		return visibilityEvents.events();
	}

	// The strip above the panel from this x to its right end passes the
	// pointer back to the head.
	int _passLeft = 0;
	bool _pinned = false;

protected:
	void leaveEvent(QEvent *e) override;
	void showEvent(QShowEvent *e) override;
	void hideEvent(QHideEvent *e) override;

private:
	rpl::event_stream<int> visibilityEvents;

};

} // namespace Dialog
