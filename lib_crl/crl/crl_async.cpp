#include "crl/crl_async.h"

#include <QtCore/QThreadPool>

namespace crl::details {

void push_background(QRunnable *runnable) {
	if (const auto pool = QThreadPool::globalInstance()) {
		pool->start(runnable);
	} else {
		// The pool is gone at process exit; nothing runs any more.
		delete runnable;
	}
}

} // namespace crl::details
