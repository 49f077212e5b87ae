#pragma once

#include <QtCore/QDate>
#include <QtCore/QTime>

class QWidget;

namespace Ui {

// Where a picker panel goes inside the property panel: the top of the
// property page within the panel, the page width and the height of the
// page's title bar.
struct PropertyPageGeometry {
	int pageTop = 0;
	int pageWidth = 0;
	int titleBarHeight = 0;
};

// What the floating popups and pickers of the widget library need of the
// application above them, without including it: the quitting flag, the
// interface language, the main window whose move closes the popups, the
// main widget that holds picker panels and the property page geometry.
// The main window installs the real host; tests install their own. Without
// a host nothing quits, the language is not Chinese and there is no window.
class PopupHost {
public:
	virtual ~PopupHost() = default;

	[[nodiscard]] virtual bool quitting() const = 0;
	[[nodiscard]] virtual bool chineseInterface() const = 0;
	[[nodiscard]] virtual QWidget *mainWindow() const = 0;
	[[nodiscard]] virtual QWidget *mainWidget() const = 0;
	[[nodiscard]] virtual PropertyPageGeometry propertyPage() const = 0;

	// The host in force, or null. Installing replaces it; uninstalling a
	// host that is not in force does nothing.
	[[nodiscard]] static PopupHost *Current();
	static void Install(PopupHost *host);
	static void Uninstall(PopupHost *host);

};

[[nodiscard]] bool IsQuitting();
[[nodiscard]] bool IsChineseInterface();
[[nodiscard]] QWidget *HostMainWindow();

// A dialog layer over the main window marks itself, so that what floats
// over the window (the printer list) can give way to it without knowing
// the dialogs.
void MarkDialogLayer(QWidget *widget);
[[nodiscard]] bool IsDialogLayer(const QWidget *widget);

// Today and now by the wall clock, which the test clock moves.
[[nodiscard]] QDate WallToday();
[[nodiscard]] QTime WallNow();

} // namespace Ui
