#pragma once

#include "base/basic_types.h"

#include <QtCore/QObject>

#include <gsl/pointers>

class QEvent;

namespace base {

enum class EventFilterResult {
	Continue = 0,
	Cancel = 1,
};

namespace details {

// Owned by the watched object (its parent), so it dies with it; deleting
// it earlier removes the filter.
class EventFilter final : public QObject {
public:
	EventFilter(
		gsl::not_null<QObject*> parent,
		gsl::not_null<QObject*> object,
		Fn<EventFilterResult(gsl::not_null<QEvent*>)> filter);

protected:
	bool eventFilter(QObject *watched, QEvent *event) override;

private:
	Fn<EventFilterResult(gsl::not_null<QEvent*>)> _filter;

};

} // namespace details

gsl::not_null<details::EventFilter*> install_event_filter(
	gsl::not_null<QObject*> object,
	Fn<EventFilterResult(gsl::not_null<QEvent*>)> filter);

} // namespace base
