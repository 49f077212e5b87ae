#pragma once

#include <QtCore/QPointer>
#include <QtWidgets/QLabel>

class QTimer;

namespace Ui {

// A short notice over a window: a tinted rounded box with a mark of its
// kind and the text, gone after three seconds. At most one is shown; a
// new one replaces it.
class Toast final : public QLabel {
public:
	enum IconType : int {
		Plain = 0,
		Normal = 1,
		Success = 2,
		Failure = 3,
		Warning = 4,
	};

	// Shows the text over the window that holds `widget`; the last
	// argument is not used.
	static void showToast(
		QWidget *widget,
		const QString &text,
		IconType type);

	// The toast on screen, if any.
	[[nodiscard]] static Toast *Current();

	[[nodiscard]] IconType iconType() const {
		return _type;
	}

protected:
	void paintEvent(QPaintEvent *e) override;

private:
	Toast(QWidget *parent, const QString &text, IconType type);

	void placeOverParent();

	IconType _type = Normal;
	QTimer *_closeTimer = nullptr;

};

} // namespace Ui
