/*
 * Starts a worker thread on construction and stops it, without joining, on destruction.
 */
#include "crl/crl_queue.h"

namespace crl {

queue::queue() : _worker(details::thread_worker::create()) {
}

queue::~queue() {
	_worker->stop();
}

} // namespace crl
