// A template document as a file brings it, and a crash copy: the input is
// written to a ".tavrio" file and read the way the open command reads one
// (plain JSON, Base64 text or a signed file), and read the way the crash
// recovery reads a copy (the bytes up to the first zero as UTF-8). Each
// text that reads as a document opens in an editing scene with its canvas
// view, is written back as the save writes it, gets its save preview, and
// is read once more into a print scene that renders the page.
#include "fuzz_items.h"
#include "fuzz_support.h"

#include "Graphics/widgets/Scene/scene.h"
#include "Graphics/widgets/Template/template.h"
#include "Graphics/widgets/view.h"
#include "Storage/storage.h"
#include "support/editor_context_for_tests.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtWidgets/QApplication>

#include <memory>

namespace Fuzz {

void MakeApplication(int &argc, char **argv) {
	MakeEditorApplication(argc, argv);
}

} // namespace Fuzz

namespace {

// The printer scale of a 300 dpi head over the 203 dpi of the canvas.
constexpr auto kPrintScale = 300.f / 203.f;

void Open(const QString &text) {
	const auto loaded = Graphics::Template::loadFromJson("fuzz", text);
	if (!loaded) {
		return;
	}
	const auto &[stock, document] = *loaded;
	auto &context = Fuzz::EditorContext();
	{
		auto scene = std::make_unique<Graphics::Scene>(stock, nullptr);
		context.setCurrentScene(scene.get());
		scene->init(document, 1.f, 0);
		auto view = std::make_unique<Graphics::View>(scene.get(), 1);
		(void)view->contentsJson(nullptr, QString(), false, 0).dump();
		(void)scene->toImage(false);
		view = nullptr;
		context.setCurrentScene(nullptr);
	}
	{
		auto print = std::make_unique<Graphics::Scene>(
			stock,
			document,
			kPrintScale,
			0,
			nullptr,
			false,
			true,
			nullptr,
			true,
			false);
		context.setCurrentScene(print.get());
		(void)print->toImage(false);
		context.setCurrentScene(nullptr);
	}
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
	(void)Fuzz::EditorContext();
	const auto bytes = Fuzz::Bytes(data, size);
	const auto path = Fuzz::Folder() + "input.tavrio";
	Fuzz::WriteFile(path, bytes);
	const auto opened = Storage::Storage::Impl::readEncryptedFile(path);
	Open(opened);

	const auto zero = bytes.indexOf('\0');
	const auto copy = QString::fromUtf8(
		(zero >= 0) ? bytes.left(zero) : bytes);
	if (copy != opened) {
		Open(copy);
	}

	// What the program's event loop does between two documents: deferred
	// deletions and the queued work of the closed scenes.
	QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
	QCoreApplication::processEvents();

	// Pictures a document brings are copied into the user's folder; over
	// millions of inputs they would fill the disk.
	const auto pictures = Fuzz::Folder() + "Tavrio/File/User";
	if (QFileInfo::exists(pictures)) {
		QDir(pictures).removeRecursively();
	}
	return 0;
}
