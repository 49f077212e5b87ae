// The utilities measure text and draw pictures: they need the GUI module
// and its fonts, not a display.
#include "support/bench_run.h"
#include "ui/style/style_core_font.h"

#include <QtWidgets/QApplication>

int main(int argc, char *argv[]) {
	if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
		qputenv("QT_QPA_PLATFORM", "offscreen");
	}
	auto app = QApplication(argc, argv);
	style::internal::StartFonts();
	return Bench::Run(argc, argv);
}
