// The canvas's clipboard records as another program may leave them: the
// input is the payload of the clipboard format, pasted into an editing
// scene with its canvas view; the paste is undone and redone, and what it
// added is copied back to the clipboard.
#include "fuzz_support.h"

#include "Graphics/widgets/Scene/scene.h"
#include "Graphics/widgets/Template/template.h"
#include "Graphics/widgets/view.h"
#include "Net/rest_client.h"
#include "base/base_file_utilities.h"
#include "support/editor_context_for_tests.h"
#include "support/loader_test_cache.h"
#include "ui/style/style_core_font.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QMimeData>
#include <QtGui/QClipboard>
#include <QtWidgets/QApplication>
#include <QtWidgets/QUndoStack>

#include <memory>

namespace Fuzz {

void MakeApplication(int &argc, char **argv) {
	qputenv("QT_QPA_PLATFORM", "offscreen");
	new QApplication(argc, argv);
	// The pictures the items draw, such as the mark of a code that does
	// not encode.
	base::RegisterBundledResources("Editor.rcc");
}

} // namespace Fuzz

namespace {

Tests::EditorContextForTests &Context() {
	static const auto result = [] {
		// No request leaves the process: the address is only spelled.
		qputenv("TAVRIO_CONNECT_BASE_URL", "http://127.0.0.1:9/api");
		Net::RestClient::SetNoReplyForTests(true);
		// Pictures the elements fetch look in a cache of their own first.
		(void)new Tests::LoaderTestCache();
		style::internal::StartFonts();
		return new Tests::EditorContextForTests();
	}();
	return *result;
}

// A 40 x 30 mm label without margins, as a new label of the editor.
std::shared_ptr<Graphics::Template> Stock() {
	auto label = Core::Label();
	label.labelId = "fuzz";
	label.labelName = "Fuzz";
	label.width = 40.f;
	label.height = 30.f;
	return std::make_shared<Graphics::Template>(
		"fuzz",
		label,
		Graphics::Direction::Normal);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
	auto &context = Context();
	{
		const auto records = new QMimeData();
		records->setData(
			Graphics::kClipboardMimeType,
			QByteArray(reinterpret_cast<const char*>(data), int(size)));
		QGuiApplication::clipboard()->setMimeData(records);

		auto scene = std::make_unique<Graphics::Scene>(Stock(), nullptr);
		context.setCurrentScene(scene.get());
		scene->init(json11::Json::object{
			{ "size", json11::Json::object{} },
		}, 1.f, 0);
		auto view = std::make_unique<Graphics::View>(scene.get(), 1);
		scene->paste();
		if (const auto stack = view->undoStack()) {
			stack->undo();
			stack->redo();
		}
		scene->copySelectedItem();
		(void)scene->toImage(false);
		view = nullptr;
		context.setCurrentScene(nullptr);
	}
	QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
	QCoreApplication::processEvents();
	return 0;
}
