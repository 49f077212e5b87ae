#pragma once

#include "base/basic_types.h"
#include "rpl/event_stream.h"
#include "rpl/producer.h"
#include "ui/widgets/rp_widget.h"

#include <QtGui/QFont>

#include <memory>

namespace style {
struct DialogTitle;
} // namespace style

namespace Ui {
class IconButton;
class IconButtonOld;
class Label;
} // namespace Ui

namespace Dialog {

// The title bar above a dialog body. Its close and back buttons close the
// top dialog layer through the window controller, then run their
// callback; presses on the bar go no further, so it never drags the
// window.
class Title : public Ui::RpWidget {
public:
	explicit Title(QWidget *parent);
	~Title();

	// One event per close request; the dialog layer closes on it.
	[[nodiscard]] virtual rpl::producer<> notifyClose() const = 0;

	[[nodiscard]] const QString &text() const;
	// Stores and repaints only a text that differs.
	void setText(const QString &text);

protected:
	void mousePressEvent(QMouseEvent *e) override;
	void mouseReleaseEvent(QMouseEvent *e) override;
	void mouseMoveEvent(QMouseEvent *e) override;
	void paintEvent(QPaintEvent *e) override;

	// Rounded top corners and square bottom ones.
	void paintBackground(QPainter &p, const style::DialogTitle &st) const;
	// The background, then the text in a box or from a baseline point.
	void paintText(
		const style::DialogTitle &st,
		const QFont &font,
		const QRect &area,
		int flags);
	void paintText(
		const style::DialogTitle &st,
		const QFont &font,
		QPoint baseline);

private:
	struct Impl;
	const std::unique_ptr<Impl> _impl;

};

// The title of the plain dialogs: a text and a close button.
class DefaultTitle final : public Title {
public:
	DefaultTitle(const QString &text, QWidget *parent, Fn<void()> close);

	[[nodiscard]] rpl::producer<> notifyClose() const override;
	void setCloseShown(bool shown);

protected:
	void paintEvent(QPaintEvent *e) override;
	void resizeEvent(QResizeEvent *e) override;

private:
	object_ptr<Ui::IconButtonOld> _close;
	rpl::event_stream<> _closeRequests;

};

// No title at all: no height, nothing but the background.
class EmptyTitle final : public Title {
public:
	explicit EmptyTitle(QWidget *parent);

	[[nodiscard]] rpl::producer<> notifyClose() const override;

protected:
	void paintEvent(QPaintEvent *e) override;

};

// The Excel dialogs' title: a close button, or in back mode a back button
// before the text.
class ExcelTitle final : public Title {
public:
	ExcelTitle(
		const QString &text,
		QWidget *parent,
		Fn<void()> close,
		bool backMode);

	[[nodiscard]] rpl::producer<> notifyClose() const override;
	// In back mode the close button is hidden until shown here.
	void setCloseShown(bool shown);

protected:
	void paintEvent(QPaintEvent *e) override;
	void resizeEvent(QResizeEvent *e) override;

private:
	object_ptr<Ui::IconButton> _back;
	object_ptr<Ui::IconButtonOld> _close;
	rpl::event_stream<> _closeRequests;
	QFont _font;
	bool _backMode = false;

};

// The confirmation's title: an icon before the text and a close button.
class ConfirmTitle final : public Title {
public:
	ConfirmTitle(const QString &text, QWidget *parent, Fn<void()> close);

	[[nodiscard]] rpl::producer<> notifyClose() const override;

protected:
	void paintEvent(QPaintEvent *e) override;
	void resizeEvent(QResizeEvent *e) override;

private:
	object_ptr<Ui::IconButtonOld> _close;
	rpl::event_stream<> _closeRequests;
	object_ptr<Ui::IconButton> _icon;
	QFont _font;

};

// The recognition dialog's title: a text, a subtitle and a close button.
class IdentifyTitle final : public Title {
public:
	IdentifyTitle(
		const QString &text,
		const QString &subtitle,
		QWidget *parent,
		Fn<void()> close);

	[[nodiscard]] rpl::producer<> notifyClose() const override;

protected:
	void paintEvent(QPaintEvent *e) override;
	void resizeEvent(QResizeEvent *e) override;

private:
	object_ptr<Ui::IconButtonOld> _close;
	object_ptr<Ui::Label> _subtitle;
	rpl::event_stream<> _closeRequests;
	QFont _font;

};

// The recognition results' title: a back button, a text and a close
// button.
class IdentifySubTitle final : public Title {
public:
	IdentifySubTitle(
		const QString &text,
		QWidget *parent,
		Fn<void()> back,
		Fn<void()> close);

	[[nodiscard]] rpl::producer<> notifyClose() const override;

protected:
	void paintEvent(QPaintEvent *e) override;
	void resizeEvent(QResizeEvent *e) override;

private:
	object_ptr<Ui::IconButtonOld> _close;
	object_ptr<Ui::IconButton> _back;
	rpl::event_stream<> _closeRequests;
	QFont _font;

};

// The column configuration's title: a text and a subtitle.
class SelectColumnsTitle final : public Title {
public:
	SelectColumnsTitle(
		QWidget *parent,
		const QString &text,
		const QString &subtitle);

	[[nodiscard]] rpl::producer<> notifyClose() const override;

protected:
	void paintEvent(QPaintEvent *e) override;
	void resizeEvent(QResizeEvent *e) override;

private:
	object_ptr<Ui::Label> _subtitle;
	QFont _font;

};

// The Excel source chooser's title: an icon, a text and a subtitle.
class ExcelBindListTitle final : public Title {
public:
	ExcelBindListTitle(
		QWidget *parent,
		const QString &text,
		const QString &subtitle);

	[[nodiscard]] rpl::producer<> notifyClose() const override;

protected:
	void paintEvent(QPaintEvent *e) override;
	void resizeEvent(QResizeEvent *e) override;

private:
	object_ptr<Ui::Label> _subtitle;
	object_ptr<Ui::IconButton> _icon;
	QFont _font;

};

} // namespace Dialog
