// Entry point. The launcher that owns start-up replaces this minimal body.
#include "base/debug_log.h"

#include <QtCore/QDir>
#include <QtCore/QResource>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

int main(int argc, char *argv[]) {
	QApplication app(argc, argv);
	app.setApplicationName("Tavrio Label Design");

	const auto resources = QCoreApplication::applicationDirPath()
		+ "/Editor.rcc";
	if (!QResource::registerResource(resources)) {
		return 1;
	}
	const auto args = app.arguments();
	if (args.contains("-quit")) {
		return 0;
	}
	QWidget window;
	window.setWindowTitle("Tavrio Label Design");
	window.resize(860, 600);
	window.show();
	return app.exec();
}
