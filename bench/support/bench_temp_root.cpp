// The folder below which the shared test database opens, for benchmarks
// that run the editor seam of the tests: the tests' own main makes it
// there, the benchmarks have their own main.
#include "support/test_integration.h"

#include <QtCore/QTemporaryDir>

namespace Tests {

QString TempRoot() {
	static const auto root = QTemporaryDir();
	return root.path();
}

} // namespace Tests
