#pragma once

#include "rpl/producer.h"

namespace rpl {

// Never delivers anything, not even done.
template <typename Value = empty_value, typename Error = no_error>
inline auto never() {
	return make_producer<Value, Error>(details::never_generator<Value, Error>());
}

} // namespace rpl
