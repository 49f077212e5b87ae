#pragma once

#include "ToolBar/device_view.h"
#include "rpl/event_stream.h"
#include "rpl/lifetime.h"
#include "rpl/producer.h"

#include <QtGui/QMovie>
#include <QtCore/QString>
#include <QtCore/QTimer>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QWidget>

#include <memory>
#include <tuple>

class QHBoxLayout;

namespace ToolBar {

// A section header of the printer list: "My Device", or "Other Devices"
// with the Search Again button, which shows a waiting animation from the
// list's call of startMovie until the session's Bluetooth discovery ends.
class DeviceView::state_view final : public QWidget {
public:
	class CustomQPushButton;

	// Request 2: the user asked for a new search; earlier scan results
	// have been dropped from the session's list already.
	static constexpr auto kSearchRequest = 2;

	state_view(bool myDevice, bool unused);
	~state_view();

	[[nodiscard]] rpl::producer<std::tuple<int, QString>> requests() const {
		return _requests.events();
	}
	void startMovie();

	[[nodiscard]] QLabel *title() {
		return &_title;
	}
	[[nodiscard]] QPushButton *searchButton();

protected:
	void mousePressEvent(QMouseEvent *e) override;

private:
	void search();
	void endSearch();

	QLabel _title;
	std::unique_ptr<CustomQPushButton> _search;
	QHBoxLayout *_layout = nullptr;
	QMovie _movie;
	QTimer *_timer = nullptr;
	QMetaObject::Connection _searchEnd;
	rpl::event_stream<std::tuple<int, QString>> _requests;
	rpl::lifetime _lifetime;

};

class DeviceView::state_view::CustomQPushButton final : public QPushButton {
public:
	using QPushButton::QPushButton;
	~CustomQPushButton();

protected:
	void enterEvent(QEvent *e) override;
	void leaveEvent(QEvent *e) override;

};

// The refresh icon, or its hover look.
[[nodiscard]] QIcon SearchIcon(bool hover);

} // namespace ToolBar
