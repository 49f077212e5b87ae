#include "support/bench_run.h"

#include <QtCore/QTemporaryDir>
#include <QtWidgets/QApplication>

namespace Tests {

// The working folder of the benchmark's local database.
QString TempRoot() {
	static const auto dir = QTemporaryDir();
	return dir.path();
}

} // namespace Tests

int main(int argc, char *argv[]) {
	if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
		qputenv("QT_QPA_PLATFORM", "offscreen");
	}
	auto app = QApplication(argc, argv);
	return Bench::Run(argc, argv);
}
