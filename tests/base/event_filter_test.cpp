#include "base/event_filter.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtCore/QPointer>

#include <gtest/gtest.h>

namespace {

class Receiver final : public QObject {
public:
	int delivered = 0;

protected:
	bool event(QEvent *e) override {
		if (e->type() == QEvent::User) {
			++delivered;
			return true;
		}
		return QObject::event(e);
	}

};

void SendUserEvent(QObject *object) {
	auto event = QEvent(QEvent::User);
	QCoreApplication::sendEvent(object, &event);
}

} // namespace

TEST(EventFilter, CancelHidesTheEventContinuePassesItOn) {
	auto receiver = Receiver();
	auto cancel = true;
	auto seen = 0;
	base::install_event_filter(&receiver, [&](gsl::not_null<QEvent*> e) {
		if (e->type() != QEvent::User) {
			return base::EventFilterResult::Continue;
		}
		++seen;
		return cancel
			? base::EventFilterResult::Cancel
			: base::EventFilterResult::Continue;
	});

	SendUserEvent(&receiver);
	EXPECT_EQ(seen, 1);
	EXPECT_EQ(receiver.delivered, 0);

	cancel = false;
	SendUserEvent(&receiver);
	EXPECT_EQ(seen, 2);
	EXPECT_EQ(receiver.delivered, 1);
}

TEST(EventFilter, DeletingTheFilterRemovesIt) {
	auto receiver = Receiver();
	auto seen = 0;
	const auto filter = base::install_event_filter(
		&receiver,
		[&](gsl::not_null<QEvent*> /*e*/) {
			++seen;
			return base::EventFilterResult::Cancel;
		});
	EXPECT_EQ(filter->parent(), &receiver);

	delete filter.get();
	SendUserEvent(&receiver);
	EXPECT_EQ(seen, 0);
	EXPECT_EQ(receiver.delivered, 1);
}

TEST(EventFilter, DiesWithItsObject) {
	auto receiver = std::make_unique<Receiver>();
	const auto filter = QPointer<QObject>(base::install_event_filter(
		receiver.get(),
		[](gsl::not_null<QEvent*>) {
			return base::EventFilterResult::Continue;
		}).get());
	ASSERT_TRUE(filter);
	receiver = nullptr;
	EXPECT_FALSE(filter);
}
