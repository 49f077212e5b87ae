#pragma once

#include "base/basic_types.h"

#include <QtCore/QPointer>
#include <QtGui/QFont>
#include <QtWidgets/QLabel>

class QGraphicsOpacityEffect;
class QTimer;

namespace Ui {

// A short notice over a widget or the top dialog layer: a tinted rounded
// box with the picture of its kind and the text. It fades in, stays three
// seconds, fades out and deletes itself. At most one is on screen; a new
// one replaces it at once. A toast that a dialog layer took over goes back
// to the widget it was asked for when the last layer hides, so a notice
// raised as a dialog closes is still seen.
class Toast final : public QLabel {
	Q_OBJECT

public:
	enum IconType : int {
		Plain = 0,
		Normal = 1,
		Success = 2,
		Failure = 3,
		Warning = 4,
	};

	// Shows the text over `widget`, or over the top dialog layer of its
	// window; a null widget only removes the current toast. May be called
	// from any thread; the last argument is not used.
	static void showToast(
		QWidget *widget,
		const QString &text,
		IconType type,
		int unused = 0);
	// Moves the toast on screen onto the top dialog layer of `widget`'s
	// window, or back onto the window.
	static void syncCurrentToastToParent(QWidget *widget);

	// How a window with dialog layers names its top visible layer, or its
	// visible stack; null sends the toast to the widget it was asked for.
	static void SetLayerTarget(Fn<QWidget*(QWidget *window)> resolver);

	// The toast on screen, if any.
	[[nodiscard]] static Toast *Current();

	[[nodiscard]] IconType iconType() const {
		return _type;
	}
	[[nodiscard]] QWidget *anchor() const {
		return _anchor.data();
	}

	void updatePosition();

	~Toast();

protected:
	bool eventFilter(QObject *object, QEvent *e) override;
	void showEvent(QShowEvent *e) override;
	void paintEvent(QPaintEvent *e) override;

private:
	Toast(QWidget *anchor, const QString &text, IconType type);

	void setupAnimations();
	void resizeToText();
	void fadeOut();
	void moveOnto(QWidget *target);
	void leaveHiddenAnchor();

	QPointer<QWidget> _anchor;
	// The widget the toast was asked to show over, when a layer took it.
	QPointer<QWidget> _requested;
	QTimer *_closeTimer = nullptr;
	IconType _type = Normal;
	QFont _font;
	int _iconSize = 0;
	int _maxWidth = 0;
	int _paddingX = 0;
	int _paddingY = 0;
	int _iconGap = 0;
	int _radius = 0;
	int _sideMargin = 0;
	QGraphicsOpacityEffect *_opacity = nullptr;

};

} // namespace Ui
