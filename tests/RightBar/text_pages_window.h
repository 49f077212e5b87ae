#pragma once

#include "Data/data_event_tracking.h"
#include "Database/database.h"
#include "Graphics/items/item_base.h"
#include "Graphics/items/item_font.h"
#include "Graphics/items/item_text.h"
#include "Graphics/widgets/Scene/scene.h"
#include "Graphics/widgets/view.h"
#include "MainWindow/main_widget.h"
#include "RightBar/right_bar.h"
#include "Workspace/editor_chrome.h"
#include "graphics_items/element_fixture.h"
#include "support/editor_window.h"
#include "support/fake_http_server.h"

#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QUndoStack>

#include <string>
#include <tuple>
#include <vector>

namespace Tests {

// A usage event as read back from the store: key, value, element, type.
using Event = std::tuple<std::string, std::string, std::string, std::string>;
using Events = std::vector<Event>;

// The program's window over an empty 50 x 30 label, with the panel's own
// text pages.
class TextPagesWindow : public EditorWindowSuite {
public:
	[[nodiscard]] static Events events() {
		auto ids = std::vector<int32>();
		auto result = Events();
		for (const auto &event
				: Data::EventTracking::eventTrackingDatas(ids, 0, true)) {
			result.emplace_back(
				event.eventType.toStdString(),
				event.value.toStdString(),
				event.element.toStdString(),
				event.type.toStdString());
		}
		return result;
	}
	static void clearEvents() {
		ASSERT_TRUE(Database::Database::instance().handle().deleteObjects(
			"eventTrackingRecord"));
	}
	[[nodiscard]] static int AlignmentByte(const Graphics::Item::Text *item) {
		return int(item->fontModel().alignment()) & 0xFF;
	}

protected:
	void SetUp() override {
		EditorWindowSuite::SetUp();
		clearEvents();
	}

	// An element object of a fixture with changes; the objects made
	// stack downwards, so the scene lists them in the order made.
	json11::Json::object element(
			const char *fixture,
			json11::Json::object changes = {}) {
		auto object = ElementFixture(fixture);
		object["zIndex"] = 3000 - (++_made);
		for (const auto &[key, value] : changes) {
			object[key] = value;
		}
		return object;
	}
	// A "textAttribution" object in the given family and style.
	[[nodiscard]] static json11::Json::object Attribution(
			bool italic,
			bool highlight,
			int alignment,
			const char *family = "DejaVu Sans") {
		return json11::Json::object{
			{ "alignment", alignment }, { "direct", 0 }, { "fontId", 0 },
			{ "fontName", family }, { "fontSize", 20 }, { "fontUrl", "" },
			{ "isBold", false }, { "isHighlight", highlight },
			{ "isItalic", italic }, { "isUnderLine", false },
			{ "letterSpaces", 0 }, { "lineSpacing", 1 } };
	}
	// Opens a 50 x 30 label holding the elements, as the scene reads a
	// document, and gives its items in the given order.
	template <typename Item>
	QList<Item*> open(std::vector<json11::Json> elements) {
		auto document = json11::Json::object{
			{ "direct", 0 }, { "editorType", _editorType }, { "height", 30 },
			{ "layers", json11::Json(elements) }, { "pageDirect", 0 },
			{ "size", json11::Json::object{
				{ "direction", 0 }, { "height", 30 }, { "isCustom", true },
				{ "labelId", "" }, { "labelName", "stock" },
				{ "width", 50 } } },
			{ "version", 1000 }, { "width", 50 },
		};
		_view = EditorWindowSuite::open(
			QByteArray::fromStdString(json11::Json(document).dump()));
		auto result = QList<Item*>();
		if (!_view) {
			ADD_FAILURE() << "no view";
			return result;
		}
		for (const auto item : scene()->itemList(false)) {
			if (const auto element = dynamic_cast<Item*>(item)) {
				result.push_back(element);
			}
		}
		EXPECT_EQ(result.size(), int(elements.size()));
		return result;
	}

	[[nodiscard]] RightBar::RightBar *panel(bool cable = false) const {
		const auto chrome = cable
			? _main->cableChrome()
			: _main->generalChrome();
		return static_cast<RightBar::RightBar*>(chrome->panels().rightBar);
	}
	[[nodiscard]] Graphics::Scene *scene() const {
		return _view->labelScene();
	}
	[[nodiscard]] QUndoStack *stack() const {
		return _view->undoStack();
	}
	// Selects the items, first first, and waits for the page.
	bool select(const QList<QGraphicsItem*> &items, int page) {
		scene()->clearSelection();
		for (const auto item : items) {
			item->setSelected(true);
		}
		// The view hands the selection on two event loop turns later.
		for (auto i = 0; i != 4; ++i) {
			QCoreApplication::sendPostedEvents();
			QCoreApplication::processEvents();
		}
		return SpinUntil([&] {
			return panel()->currentType() == page;
		}, 5000);
	}
	// The element objects of the view's document, in layer order.
	[[nodiscard]] std::vector<json11::Json> layers() const {
		return _view->contentsJson(nullptr, QString(), false, 0)["layers"].array_items();
	}
	// Focus on a widget of the active window, as a click would give it.
	void focus(QWidget *widget) {
		QApplication::setActiveWindow(widget->window());
		widget->setFocus(Qt::MouseFocusReason);
		SpinUntil([&] { return widget->hasFocus(); }, 2000);
	}

	Graphics::View *_view = nullptr;
	int _made = 0;
	// The label type of the next label opened (1: continuous stock).
	int _editorType = 0;

};

} // namespace Tests
