/*
 * Builds the running editor for window tests. The fixture holds a fake server and an application;
 * SetUp() points the one at the other, starts the program and keeps the main widget and its tabs
 * for the tests. open() writes a document to the temporary folder and loads it through the main
 * widget, while topLayer() and layersText() read the main window's layer stack afresh on each
 * call.
 */
#include "editor_window.h"

#include "Database/database.h"
#include "Dialog/layer_stack_widget.h"
#include "Graphics/widgets/tab_widget.h"
#include "MainWindow/main_widget.h"
#include "MainWindow/main_window.h"
#include "application/application.h"
#include "window/window_controller.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtTest/QTest>

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

namespace Tests {

EditorWindowSuite::EditorWindowSuite() {
	_server.route("/index/config/link", FakeResponse::Code(200));
}

EditorWindowSuite::~EditorWindowSuite() {
	// The application's end below still answers requests.
	_server.dropHandlers();
}

void EditorWindowSuite::settleRequests(const QString &path) {
	// No count equals this start value, so at least one 300 ms spin passes before the first
	// comparison that can end the loop.
	auto last = size_t(-1);
	for (auto i = 0; i != 30; ++i) {
		const auto now = path.isEmpty()
			? _server.requests().size()
			: size_t(_server.hits(path));
		if (now == last) {
			break;
		}
		last = now;
		SpinFor(300);
	}
}

void EditorWindowSuite::SetUp() {
	// The address goes into the environment before the application runs.
	_server.useAsBaseUrl("/api");
	_server.route("/label/getPreciseLabel", FakeResponse::Code(500));
	_application.run(_configScale);
	ASSERT_TRUE(_dir.isValid());
	_main = Core::App().mainWidget();
	ASSERT_NE(_main, nullptr);
	_main->resize(900, 600);
	_tabs = _main->tabWidget();
	// The window's lists fill in once the database is open, as at the end
	// of a start: the suites begin from that filled window.
	(void)Database::Database::instance();
	QCoreApplication::processEvents();
}

Graphics::View *EditorWindowSuite::open(const QByteArray &document) {
	const auto before = _tabs->count();
	// With two tabs open the file is "label3.tavrio". The name follows the tab count, not a
	// running number, so it comes back after a tab is closed and the file is then overwritten.
	const auto path = write(
		QString("label%1.tavrio").arg(before + 1),
		document);
	_main->loadTemplateFromFile(path, -1, QString());
	const auto window = _main->window();
	window->show();
	EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
	// Without this comparison a failed load would return the view of an earlier tab.
	return (_tabs->count() > before) ? _tabs->currentView() : nullptr;
}

Dialog::LayerWidget *EditorWindowSuite::topLayer() const {
	const auto stack = _application.app().windowController()
		->widget()->layerStack();
	return stack ? stack->topLayer() : nullptr;
}

std::string EditorWindowSuite::layersText() const {
	const auto name = [](const std::type_info &type) {
		auto status = 0;
		// The demangler allocates its result with malloc(), hence free() as the deleter.
		const auto raw = std::unique_ptr<char, decltype(&std::free)>(
			abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
			&std::free);
		return std::string((status == 0 && raw) ? raw.get() : type.name());
	};
	const auto stack = _application.app().windowController()
		->widget()->layerStack();
	auto result = std::string("layers:");
	const auto layers = stack
		? stack->layers()
		: std::vector<Dialog::LayerWidget*>();
	for (const auto layer : layers) {
		const auto dialog = dynamic_cast<Dialog::DialogLayerWidget*>(layer);
		const auto body = dialog ? dialog->content() : nullptr;
		result += ' ' + (body ? name(typeid(*body)) : name(typeid(*layer)));
	}
	// "layers:" alone is 7 characters, so this size means the loop added nothing.
	return (result.size() == 7) ? "no layers" : result;
}

QString EditorWindowSuite::write(
		const QString &name,
		const QByteArray &bytes) {
	const auto path = _dir.filePath(name);
	auto file = QFile(path);
	// A full disk fails here by name, not later as a file that opens
	// nothing.
	const auto error = [&] { return file.errorString().toStdString(); };
	EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << error();
	EXPECT_EQ(file.write(bytes), bytes.size()) << error();
	EXPECT_TRUE(file.flush()) << error();
	return path;
}

} // namespace Tests
