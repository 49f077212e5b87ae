// The item targets share the editor seam and the local database of the
// item suites; in a fuzz process the run's own working folder is the
// folder of the test run they open the database under.
#include "fuzz_support.h"

#include "support/test_integration.h"

#include <QtCore/QDir>

namespace Tests {

QString TempRoot() {
	return QDir::cleanPath(Fuzz::Folder());
}

} // namespace Tests
