#pragma once

#include "rpl/lifetime.h"

#include <QtCore/QObject>

namespace Ui {

// Runs main-thread tasks inside the application's event-loop bookkeeping
// and drains them before every update request. Made by the launcher right
// after the application object, destroyed before it.
class MainQueueProcessor final : public QObject {
public:
	MainQueueProcessor();

protected:
	bool event(QEvent *event) override;

private:
	rpl::lifetime _lifetime;

};

} // namespace Ui
