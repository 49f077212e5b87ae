// The element object of a text item as a template document holds it: the
// input is parsed as JSON; an object, or each object of an array, is read
// into an item the way the scene reads one (the bound kinds from their
// stored flags), placed on a scene, saved back and drawn.
#include "fuzz_support.h"

#include "Graphics/items/item_text.h"
#include "support/editor_context_for_tests.h"

#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtCore/QCoreApplication>
#include <QtWidgets/QApplication>
#include <QtWidgets/QGraphicsScene>

#include <string>

namespace Fuzz {

void MakeApplication(int &argc, char **argv) {
	qputenv("QT_QPA_PLATFORM", "offscreen");
	new QApplication(argc, argv);
}

} // namespace Fuzz

namespace {

using namespace Graphics::Item;

// The largest number of elements read from one input.
constexpr auto kMaxElements = 8;

// The editor seam the items look their scene up through, made once.
Tests::EditorContextForTests &Context() {
	static const auto result = new Tests::EditorContextForTests();
	return *result;
}

void ReadElement(QGraphicsScene &scene, const ElementObject &object) {
	const auto excel = ElementValue(object, "isMatchExcel").bool_value();
	const auto serial = !ElementValue(object, "serialNoType")
		.string_value().empty();
	// A document passes the scale of its label; the stored one lets the
	// fuzzer try odd scales as well.
	const auto stored = ElementValue(object, "scale").number_value();
	const auto scale = (stored > 0.) ? stored : 1.;
	auto item = Text::fromJson(object, scale, excel, serial);
	if (!item) {
		return;
	}
	scene.addItem(item.get());
	item->setSelected(true);
	(void)json11::Json(item->serialization()).dump();

	auto image = QImage(64, 64, QImage::Format_ARGB32_Premultiplied);
	image.fill(Qt::white);
	auto painter = QPainter(&image);
	scene.render(&painter, QRectF(0., 0., 64., 64.), item->sceneBoundingRect());
	painter.end();
	scene.removeItem(item.get());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
	auto error = std::string();
	const auto parsed = json11::Json::parse(
		std::string(reinterpret_cast<const char*>(data), size),
		error);
	// A scene of its own for each input, as for each opened document.
	auto &context = Context();
	auto scene = QGraphicsScene();
	context.setCurrentScene(&scene);
	if (parsed.is_object()) {
		ReadElement(scene, parsed.object_items());
	} else if (parsed.is_array()) {
		auto read = 0;
		for (const auto &element : parsed.array_items()) {
			if (element.is_object() && read++ < kMaxElements) {
				ReadElement(scene, element.object_items());
			}
		}
	}
	context.setCurrentScene(nullptr);
	// What the program's event loop would do between two documents: run
	// the deferred deletions and let the font cache trim itself.
	QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
	QCoreApplication::processEvents();
	return 0;
}
