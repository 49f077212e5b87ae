#pragma once

#include "Printer/printer_records.h"
#include "rpl/lifetime.h"
#include "rpl/producer.h"

#include <QtCore/QPoint>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtWidgets/QDialog>

#include <optional>
#include <tuple>
#include <vector>

class QFrame;
class QLayout;
class QVBoxLayout;

namespace Ui::Platform {
class UsbPrinter;
enum class ConnectFailure;
} // namespace Ui::Platform

namespace ToolBar {

// The printer list popup: "My Device" with the connected printer and its
// warning line, "Other Devices" with every other printer the session
// knows. Rows report what the user asks for; the popup carries it out,
// blocking session calls on short-lived threads, and rebuilds itself from
// the session after each of them and on every session notice.
class DeviceView final : public QDialog {
public:
	class state_view;
	class waringInfoView;
	class device_item;

	// Where the popup stands beside its opener.
	static constexpr auto kToolBarShiftX = 166;
	static constexpr auto kToolBarShiftY = 72;
	static constexpr auto kHomeShift = 16;

	DeviceView(bool fromHome, QWidget *parent);
	~DeviceView();

	// Openers open nothing while a popup lives. Popups are counted: the
	// new-label chooser opens one without asking, and the first to go
	// must not clear the mark of another.
	[[nodiscard]] static bool isOpen() {
		return _openCount > 0;
	}
	// True when the first popup is made, false when the last one goes
	// (not while the program quits): the label check waits for the list.
	[[nodiscard]] static rpl::producer<bool> openChanges();

	void setSrcPoint(QPoint anchor, QPoint offset, bool fromHome);
	// Rebuilds the content from the session. Mode 0 for openers and
	// session notices; 1 after the popup's own work and a search: only
	// mode 0 shows a running scan on the empty row.
	void refresh(int mode);
	// Empties `layout`, keeping the headers and the warning line.
	void clear(QLayout *layout);
	void option(std::tuple<int, Ui::Platform::PrinterBaseInfo> action);

	[[nodiscard]] bool fromHome() const {
		return _fromHome;
	}
	[[nodiscard]] const QString &connectingName() const {
		return _connectingName;
	}
	[[nodiscard]] state_view *myDeviceHeader() const {
		return _myDevice;
	}
	[[nodiscard]] state_view *otherDevicesHeader() const {
		return _otherDevices;
	}
	[[nodiscard]] waringInfoView *warningLine() const {
		return _warning;
	}
	[[nodiscard]] device_item *emptyRow() const {
		return _emptyRow;
	}
	[[nodiscard]] QFrame *separator() const {
		return _separator;
	}
	// The printer rows of the last rebuild, My Device first.
	[[nodiscard]] const std::vector<device_item*> &rows() const {
		return _rows;
	}

protected:
	bool eventFilter(QObject *object, QEvent *e) override;
	void paintEvent(QPaintEvent *e) override;
	void moveEvent(QMoveEvent *e) override;
	void resizeEvent(QResizeEvent *e) override;
	void closeEvent(QCloseEvent *e) override;
	void showEvent(QShowEvent *e) override;

private:
	// A row of the list, wired to the popup.
	device_item *addRow(
		bool connected,
		const Ui::Platform::PrinterBaseInfo &record,
		bool compact,
		const QString &connectingName,
		bool printer);
	void placeCombinationPanel(device_item *row);
	void searchRequested(int request);
	void bluetoothEvent(int kind, int value);
	// A connection the user asked for failed: why, over the popup.
	void showConnectFailure(
		const Ui::Platform::PrinterBaseInfo &record,
		Ui::Platform::ConnectFailure failure);
	// Runs `body` on a thread of its own with the session, then rebuilds
	// with mode 1 unless the popup is gone.
	void runThenRefresh(
		Fn<void(Ui::Platform::UsbPrinter &session)> body);
	void removeApplicationFilter();
	// At the asked position, moved up or aside as far as needed to stay
	// inside its window.
	void placeInWindow();

	static int _openCount;

	bool _fromHome = false;
	std::optional<QPoint> _asked;
	state_view *_myDevice = nullptr;
	state_view *_otherDevices = nullptr;
	waringInfoView *_warning = nullptr;
	QFrame *_separator = nullptr;
	QVBoxLayout *_layout = nullptr;
	device_item *_emptyRow = nullptr;
	std::vector<device_item*> _rows;
	QString _connectingName;
	bool _filterInstalled = false;
	// The rows' action streams, ended with the rows at each rebuild.
	rpl::lifetime _rowsLifetime;
	rpl::lifetime _lifetime;

};

} // namespace ToolBar

class QFont;
class QIcon;
class QImage;
class QLabel;
class QPixmap;
class QString;

namespace ToolBar {

// A design size of the printer list at the interface scale.
[[nodiscard]] int DevicePx(int value);

// The application's font in the list's family, at a design pixel size.
[[nodiscard]] QFont DeviceFont(int pixelSize, int weight);

// Shows `text` on the label's one line, cut with "…" when it is wider than
// the label, whose whole text then becomes its tooltip. The label's width
// and font must be final.
void SetElidedText(QLabel *label, const QString &text);

// A resource picture at the interface scale, as an icon.
[[nodiscard]] QIcon DeviceIcon(const QString &base);

// `image` fitted into a box of `width` × `height` at the screen's ratio,
// marked with the interface's ratio; `ratio` is the widget's.
[[nodiscard]] QPixmap FitPicture(
	const QImage &image,
	int width,
	int height,
	double ratio);

} // namespace ToolBar
