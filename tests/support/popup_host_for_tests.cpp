/*
 * Puts the test's popup host in place and, at the end, restores the former one unless another is
 * current by then.
 */
#include "popup_host_for_tests.h"

namespace Tests {

PopupHostForTests::PopupHostForTests()
: _previous(Ui::PopupHost::Current()) {
	Ui::PopupHost::Install(this);
}

PopupHostForTests::~PopupHostForTests() {
	Ui::PopupHost::Uninstall(this);
	if (_previous && !Ui::PopupHost::Current()) {
		Ui::PopupHost::Install(_previous);
	}
}

} // namespace Tests
