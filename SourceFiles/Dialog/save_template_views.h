#pragma once

#include "Dialog/save_template.h"
#include "rpl/event_stream.h"
#include "rpl/producer.h"

#include <QtGui/QFont>
#include <QtGui/QPalette>
#include <QtWidgets/QWidget>

class QHBoxLayout;
class QLabel;
class QRadioButton;
class QVBoxLayout;

namespace Ui {
class ProgressBar;
class PushButton;
} // namespace Ui

namespace Dialog {

// A save place: icon, title, description and a radio mark. It only asks:
// true when the user wants it chosen, false when its mark was cleared; the
// dialog checks the mark and sets the look.
class SaveTemplate::TemplateView final : public QWidget {
public:
	static constexpr auto kLocal = 1;
	static constexpr auto kCloud = 2;

	TemplateView(int kind, QWidget *parent);
	~TemplateView();

	[[nodiscard]] int kind() const {
		return _kind;
	}
	[[nodiscard]] QRadioButton *radio() const;
	[[nodiscard]] rpl::producer<bool> choices() const {
		return _choices.events();
	}
	// A press on the body of a chosen tile cleared it; no choice fires.
	[[nodiscard]] rpl::producer<> clears() const {
		return _clears.events();
	}

	// Checks or clears the mark without a choice, with the matching look.
	void setChosen(bool chosen);
	[[nodiscard]] bool chosen() const;

	// Height the description's second line added, when it has one.
	[[nodiscard]] int extraHeight() const {
		return _extraHeight;
	}
	// Gives up to `wanted` pixels of the tile's padding for a low window,
	// 0 restores it; returns what it gave.
	int tighten(int wanted);

	[[nodiscard]] QString normalLook() const {
		return _normalLook;
	}
	[[nodiscard]] QString chosenLook() const {
		return _chosenLook;
	}

protected:
	void mousePressEvent(QMouseEvent *e) override;
	void enterEvent(QEvent *e) override;
	void leaveEvent(QEvent *e) override;
	void paintEvent(QPaintEvent *e) override;

private:
	void setLabelLook(QLabel *label, int weight, int size);

	int _kind = kLocal;
	object_ptr<QLabel> _icon;
	object_ptr<QLabel> _title;
	object_ptr<QLabel> _description;
	object_ptr<QRadioButton> _radio;
	object_ptr<QVBoxLayout> _column;
	object_ptr<QHBoxLayout> _row;
	QFont _font;
	QPalette _palette;
	rpl::event_stream<bool> _choices;
	rpl::event_stream<> _clears;
	QString _normalLook;
	QString _chosenLook;
	int _extraHeight = 0;

};

// "Saved: n/50" over a bar that warns as the cloud fills, and, from 46
// templates held, a Manage button.
class SaveTemplate::cloudUsageView final : public QWidget {
public:
	cloudUsageView(const QFont &font, int count, QWidget *parent);
	~cloudUsageView();

	// Label, colour and fill for `count`; the Manage button follows the
	// held count only.
	void setUsedValue(int count);

	[[nodiscard]] int heldCount() const {
		return _heldCount;
	}
	void setHeldCount(int count) {
		_heldCount = count;
	}
	[[nodiscard]] rpl::producer<> manageRequests() const {
		return _manageRequests.events();
	}

	[[nodiscard]] QLabel *label() const;
	[[nodiscard]] Ui::ProgressBar *bar() const;
	[[nodiscard]] Ui::PushButton *manageButton() const;
	// The colour the bar was last given.
	[[nodiscard]] QColor barColor() const {
		return _barColor;
	}

	[[nodiscard]] static QColor BarColor(int count);

	// As the tiles' tighten: up to `wanted` pixels of padding.
	int tighten(int wanted);

private:
	object_ptr<QLabel> _label;
	object_ptr<Ui::ProgressBar> _bar;
	object_ptr<Ui::PushButton> _manage;
	object_ptr<QVBoxLayout> _column;
	object_ptr<QHBoxLayout> _row;
	rpl::event_stream<> _manageRequests;
	QFont _font;
	int _heldCount = 0;
	QColor _barColor;

};

} // namespace Dialog
