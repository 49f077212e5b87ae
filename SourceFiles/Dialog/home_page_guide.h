#pragma once

#include "Dialog/content.h"

#include <QtCore/QPointer>
#include <QtGui/QFont>

class QPushButton;
class QVBoxLayout;

namespace Ui {
class Label;
class PushButton;
} // namespace Ui

class QSpacerItem;

namespace Dialog::NewbieGuide {

// The welcome box that begins the first-use guide: "Start" goes on to the
// printer step beside `target` (the home page's printer card), "Skip"
// marks the home guide done.
class HomePageGuide final : public Dialog::Content {
public:
	HomePageGuide(QWidget *parent, QWidget *target);

	void prepare() override;

	[[nodiscard]] Ui::Label *title() const;
	[[nodiscard]] Ui::Label *text() const;
	[[nodiscard]] Ui::PushButton *startButton() const;
	[[nodiscard]] QPushButton *skipButton() const;
	// Where the picture is drawn: its own size, or smaller, keeping its
	// shape, where the window leaves the box less room than the style asks.
	[[nodiscard]] QRect pictureRect() const;

protected:
	void paintEvent(QPaintEvent *e) override;
	void resizeEvent(QResizeEvent *e) override;

private:
	void start();
	void skip();

	object_ptr<QVBoxLayout> _layout;
	QSpacerItem *_pictureSpace = nullptr;
	object_ptr<Ui::Label> _title;
	object_ptr<Ui::Label> _text;
	object_ptr<Ui::PushButton> _startButton;
	object_ptr<QPushButton> _skipButton;
	QFont _font;
	QPointer<QWidget> _target;

};

// What the home page calls to open the welcome box: over every open
// dialog, `parent` its parent, `target` the printer card the next step
// points at. The caller has checked the consent and the guide state.
void showHomePageGuide(QWidget *parent, QWidget *target);
// The welcome box while it is open, else null: the home page adds no
// second guide over it.
[[nodiscard]] HomePageGuide *shownHomePageGuide();

} // namespace Dialog::NewbieGuide
