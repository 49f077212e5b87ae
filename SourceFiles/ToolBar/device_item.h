#pragma once

#include "Printer/printer_records.h"
#include "ToolBar/device_view.h"
#include "rpl/event_stream.h"
#include "rpl/lifetime.h"
#include "rpl/producer.h"

#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtGui/QFont>
#include <QtWidgets/QLabel>
#include <QtWidgets/QWidget>

#include <memory>
#include <tuple>

class QMovie;
class QPushButton;
class QTimer;

namespace Ui {
class CombinationButton;
} // namespace Ui

namespace ToolBar {

// One row of the printer list: a printer with its picture, name, link
// state and buttons, or the empty state with the search. The row only
// reports what the user asks for; the list carries it out and rebuilds.
class DeviceView::device_item final : public QWidget {
public:
	class CustomQLabel;

	// What a row asks of the list, with a copy of its record.
	enum Action {
		kDisconnect = 0,
		kConnect = 1,
		kSearchEnded = 2,
		kSwitchLink = 4,
	};
	// The record of the list's placeholder "No printer connected".
	static constexpr auto kPlaceholderModel = 26;
	// viewGif's mode that shows the search while it runs.
	static constexpr auto kSearching = 3;

	device_item(
		bool connected,
		Ui::Platform::PrinterBaseInfo record,
		bool compact,
		QString connectingName);
	~device_item();

	[[nodiscard]] rpl::producer<
		std::tuple<int, Ui::Platform::PrinterBaseInfo>> actions() const {
		return _actions.events();
	}
	void viewGif(int mode);

	void setList(QWidget *list) {
		_list = list;
	}
	[[nodiscard]] Ui::CombinationButton *combinationButton() const {
		return _combination;
	}

	[[nodiscard]] bool isEntry() const {
		return _entry;
	}
	[[nodiscard]] const QString &displayName() const {
		return _name;
	}
	[[nodiscard]] const Ui::Platform::PrinterBaseInfo &record() const {
		return _record;
	}
	[[nodiscard]] QLabel *nameLabel() const {
		return _nameLabel;
	}
	[[nodiscard]] QLabel *statusLabel() const {
		return _status;
	}
	[[nodiscard]] QLabel *transportIcon() const {
		return _transport;
	}
	[[nodiscard]] QLabel *pictureLabel() const {
		return _picture;
	}
	[[nodiscard]] QWidget *textContainer() const {
		return _textContainer;
	}
	[[nodiscard]] QLabel *badge() const;
	[[nodiscard]] QPushButton *connectButton() const {
		return _connect;
	}
	[[nodiscard]] QPushButton *settingsButton() const {
		return _settings;
	}
	[[nodiscard]] QLabel *emptyTitle() const {
		return _emptyTitle;
	}
	[[nodiscard]] QLabel *emptyHint() const {
		return _emptyHint;
	}
	[[nodiscard]] QLabel *emptyPicture() const {
		return _emptyPicture;
	}
	[[nodiscard]] QLabel *waitingLabel() const {
		return _waiting;
	}
	[[nodiscard]] QPushButton *searchAgainButton() const {
		return _searchAgain;
	}

protected:
	void resizeEvent(QResizeEvent *e) override;

private:
	void buildEmptyWidgets();
	void buildEntry();
	void buildEmptyState();
	void applyFinalRules();
	void subscribe();
	void setBusy();
	void leaveBusy();
	void endSearch(int mode);
	void openSettings();
	void fire(int code);

	bool _connected = false;
	bool _compact = false;
	bool _entry = false;
	Ui::Platform::PrinterBaseInfo _record;
	QString _name;
	QString _picturePath;

	QLabel *_picture = nullptr;
	QLabel *_nameLabel = nullptr;
	QLabel *_status = nullptr;
	QLabel *_transport = nullptr;
	CustomQLabel *_badge = nullptr;
	QPushButton *_connect = nullptr;
	QPushButton *_settings = nullptr;
	Ui::CombinationButton *_combination = nullptr;
	QWidget *_textContainer = nullptr;

	QLabel *_emptyPicture = nullptr;
	QLabel *_emptyTitle = nullptr;
	QLabel *_emptyHint = nullptr;
	QLabel *_waiting = nullptr;
	QPushButton *_searchAgain = nullptr;

	std::unique_ptr<QMovie> _movie;
	QTimer *_timer = nullptr;
	QMetaObject::Connection _searchEnd;
	QPointer<QWidget> _list;
	rpl::event_stream<std::tuple<int, Ui::Platform::PrinterBaseInfo>> _actions;
	rpl::lifetime _lifetime;

};

// The red "new" mark on the settings button of a printer that has newer
// firmware on offer.
class DeviceView::device_item::CustomQLabel final : public QLabel {
public:
	explicit CustomQLabel(QWidget *parent);
	~CustomQLabel();

	[[nodiscard]] const QFont &textFont() const {
		return _font;
	}

protected:
	void paintEvent(QPaintEvent *e) override;

private:
	QFont _font;

};

// The name a row shows for a record: its serial number, else its name.
[[nodiscard]] QString DeviceDisplayName(
	const Ui::Platform::PrinterBaseInfo &record);

} // namespace ToolBar
