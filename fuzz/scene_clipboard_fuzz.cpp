// The canvas's clipboard records as another program may leave them: the
// input is the payload of the clipboard format, pasted into an editing
// scene with its canvas view; the paste is undone and redone, and what it
// added is copied back to the clipboard.
#include "fuzz_items.h"
#include "fuzz_support.h"

#include "Graphics/widgets/Scene/scene.h"
#include "Graphics/widgets/Template/template.h"
#include "Graphics/widgets/view.h"
#include "support/editor_context_for_tests.h"
#include "support/label_stock.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QMimeData>
#include <QtGui/QClipboard>
#include <QtWidgets/QApplication>
#include <QtWidgets/QUndoStack>

#include <memory>

namespace Fuzz {

void MakeApplication(int &argc, char **argv) {
	MakeEditorApplication(argc, argv);
}

} // namespace Fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
	auto &context = Fuzz::EditorContext();
	{
		const auto records = new QMimeData();
		records->setData(
			Graphics::kClipboardMimeType,
			QByteArray(reinterpret_cast<const char*>(data), int(size)));
		QGuiApplication::clipboard()->setMimeData(records);

		auto scene = std::make_unique<Graphics::Scene>(
			Tests::Stock(),
			nullptr);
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
