#include "base/main_thread.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QThread>

namespace base {

bool OnMainThread() {
	const auto application = QCoreApplication::instance();
	return application && (QThread::currentThread() == application->thread());
}

} // namespace base
