#include "Data/home_data_event.h"

namespace Graphics {

rpl::event_stream<bool> &refreshHomeDataEvent() {
	static auto result = rpl::event_stream<bool>();
	return result;
}

} // namespace Graphics
