#pragma once

#include "rpl/lifetime.h"
#include "ui/widgets/rp_widget.h"

#include <QtCore/QPointer>
#include <QtGui/QFont>
#include <QtGui/QImage>
#include <QtWidgets/QLabel>
#include <QtWidgets/QWidget>

namespace ToolBar {

// Pointer bookkeeping of an indicator: hover and press for the painting,
// and the application's hand cursor, which it pushed on entering and must
// pop again even when it dies under the pointer.
class IndicatorPointer final {
public:
	IndicatorPointer() = default;
	IndicatorPointer(const IndicatorPointer &other) = delete;
	IndicatorPointer &operator=(const IndicatorPointer &other) = delete;
	~IndicatorPointer();

	// Follows enter, leave, and left press and release on `widget`;
	// true for a left press inside it, which opens the list.
	[[nodiscard]] bool handle(QWidget *widget, QObject *object, QEvent *e);
	void reset();

	[[nodiscard]] bool hovered() const {
		return _hovered;
	}
	[[nodiscard]] bool pressed() const {
		return _pressed;
	}

private:
	bool _hovered = false;
	bool _pressed = false;
	bool _cursorPushed = false;

};

// The tool bar's printer tile: an icon over "Connected" or
// "Disconnected"; a press opens the printer list under it.
class DeviceState final : public Ui::RpWidget {
public:
	explicit DeviceState(QWidget *parent);
	~DeviceState();

	// Shows what the session says now. On the main thread only.
	void syncPrinterState();
	// Opens the printer list below the tile, unless one is open. The
	// argument is not used.
	void viewDevices(bool unused);

	[[nodiscard]] QLabel *iconLabel() const {
		return _icon.data();
	}
	[[nodiscard]] QLabel *textLabel() const {
		return _text.data();
	}
	[[nodiscard]] bool hovered() const {
		return _pointer.hovered();
	}
	[[nodiscard]] bool pressed() const {
		return _pointer.pressed();
	}

protected:
	bool eventFilter(QObject *object, QEvent *e) override;
	void paintEvent(QPaintEvent *e) override;
	void resizeEvent(QResizeEvent *e) override;

private:
	rpl::lifetime _lifetime;
	IndicatorPointer _pointer;
	QFont _font;
	QPointer<QLabel> _icon;
	QPointer<QLabel> _text;
	QImage _connected;
	QImage _disconnected;

};

// The home page's printer card: a picture, the connected printer's name
// or "Connect Printer", an arrow, and "Connected" under them while a
// printer is connected; a press opens the printer list beside it.
class LeftBarDeviceState final : public QWidget {
public:
	explicit LeftBarDeviceState(QWidget *parent);
	~LeftBarDeviceState();

	// Shows what the session says now. On the main thread only.
	void syncPrinterState();

	[[nodiscard]] QLabel *iconLabel() const {
		return _icon;
	}
	[[nodiscard]] QLabel *nameLabel() const {
		return _name;
	}
	[[nodiscard]] QLabel *statusLabel() const {
		return _status;
	}
	[[nodiscard]] QLabel *arrowLabel() const {
		return _arrow;
	}
	[[nodiscard]] bool connected() const {
		return _connected;
	}
	[[nodiscard]] bool hovered() const {
		return _pointer.hovered();
	}
	[[nodiscard]] bool pressed() const {
		return _pointer.pressed();
	}

protected:
	bool eventFilter(QObject *object, QEvent *e) override;
	void paintEvent(QPaintEvent *e) override;
	void resizeEvent(QResizeEvent *e) override;

private:
	void openList();

	rpl::lifetime _lifetime;
	IndicatorPointer _pointer;
	QFont _font;
	QLabel *_icon = nullptr;
	QLabel *_arrow = nullptr;
	QLabel *_status = nullptr;
	QLabel *_name = nullptr;
	QImage _connectedPicture;
	QImage _disconnectedPicture;
	QString _labelStyle;
	QString _connectedStyle;
	QString _disconnectedStyle;
	bool _connected = false;

};

} // namespace ToolBar
