#include "editor_window.h"

#include "MainWindow/main_widget.h"
#include "core/application.h"

#include <QtCore/QFile>

namespace Tests {

void EditorWindowSuite::SetUp() {
	_server.useAsBaseUrl("/api");
	_server.route("/label/getPreciseLabel", FakeResponse::Code(500));
	_application.run();
	ASSERT_TRUE(_dir.isValid());
	_main = Core::App().mainWidget();
	ASSERT_NE(_main, nullptr);
	_main->resize(900, 600);
	_tabs = _main->tabWidget();
}

QString EditorWindowSuite::write(
		const QString &name,
		const QByteArray &bytes) {
	const auto path = _dir.filePath(name);
	auto file = QFile(path);
	EXPECT_TRUE(file.open(QIODevice::WriteOnly));
	file.write(bytes);
	return path;
}

} // namespace Tests
