#include "base/parse_helper.h"

#include "base/assertion.h"

namespace base::parse {

bool skipWhitespaces(const char *&from, const char *end) {
	Assert(from <= end);

	while (from != end
		&& (*from == ' '
			|| *from == '\n'
			|| *from == '\t'
			|| *from == '\r')) {
		++from;
	}
	return (from != end);
}

} // namespace base::parse
