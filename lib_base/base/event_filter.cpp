#include "base/event_filter.h"

#include "base/assertion.h"

namespace base {
namespace details {

EventFilter::EventFilter(
	gsl::not_null<QObject*> parent,
	gsl::not_null<QObject*> object,
	Fn<EventFilterResult(gsl::not_null<QEvent*>)> filter)
: QObject(parent)
, _filter(std::move(filter)) {
	object->installEventFilter(this);
}

bool EventFilter::eventFilter(QObject */*watched*/, QEvent *event) {
	// The filter takes a not-null pointer; report a null one the same way.
	AssertCustom(event != nullptr, "\"ptr_ != nullptr\"");

	return (_filter(event) == EventFilterResult::Cancel);
}

} // namespace details

gsl::not_null<details::EventFilter*> install_event_filter(
		gsl::not_null<QObject*> object,
		Fn<EventFilterResult(gsl::not_null<QEvent*>)> filter) {
	return new details::EventFilter(object, object, std::move(filter));
}

} // namespace base
