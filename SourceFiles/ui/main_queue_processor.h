#pragma once

#include "base/basic_types.h"
#include "rpl/lifetime.h"
#include "rpl/producer.h"

#include <QtCore/QObject>

namespace Ui {

// Runs main-thread tasks inside the application's event-loop bookkeeping
// and drains them before every update request. Made by the launcher right
// after the application object, destroyed before it.
class MainQueueProcessor final : public QObject {
public:
	MainQueueProcessor();

	// The update requests of the running program's widgets, which the
	// sandbox gives for its lifetime (nullptr removes them); a processor
	// made without them drains nothing before updates.
	static void SetUpdateRequests(Fn<rpl::producer<>()> requests);

protected:
	bool event(QEvent *event) override;

private:
	rpl::lifetime _lifetime;

};

} // namespace Ui
