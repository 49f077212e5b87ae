#pragma once

#include "rpl/event_stream.h"

#include <QtCore/QString>

#include <tuple>

namespace Util {

// The template administration's services. Until they are built, only the
// submission notices exist: a submission reports failure at once.
class ManageTemplate final {
public:
	// The submission notices of every administration panel: (template
	// id, languages submitted, 0 success or 1 failure). Main thread only.
	[[nodiscard]] static rpl::event_stream<std::tuple<int, int, int>>
		&_syncNoticEvent();

	// Submits every language of the administered template; reports
	// through _syncNoticEvent on the main thread.
	static void saveAllToCloudeTask(int templateId);

};

} // namespace Util
