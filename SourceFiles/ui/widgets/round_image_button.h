#pragma once

#include "rpl/event_stream.h"
#include "rpl/producer.h"

#include <QtGui/QImage>
#include <QtWidgets/QPushButton>

// A push button that paints its picture clipped to a circle: the avatar.
class RoundImageButton : public QPushButton {
public:
	// Shown when the picture given cannot be read.
	static constexpr auto kFallback = ":/Homepage/login.png";

	RoundImageButton(const QString &path, QSize size, QWidget *parent);
	~RoundImageButton();

	// Shows the picture of a local file, else the fall-back picture, else
	// a grey disc.
	void setImage(const QString &path);
	[[nodiscard]] const QImage &image() const {
		return _image;
	}

	// True when the pointer enters, false when it leaves.
	[[nodiscard]] rpl::producer<bool> hovers() const {
		return _hovers.events();
	}

protected:
	void enterEvent(QEvent *e) override;
	void leaveEvent(QEvent *e) override;
	void paintEvent(QPaintEvent *e) override;

private:
	QImage _image;
	rpl::event_stream<bool> _hovers;

};
