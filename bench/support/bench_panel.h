#pragma once

#include "Data/data_manager.h"
#include "Graphics/widgets/Scene/scene.h"
#include "Graphics/widgets/Template/template.h"
#include "Graphics/widgets/view.h"
#include "RightBar/property_change.h"
#include "RightBar/right_bar.h"
#include "support/editor_context_for_tests.h"
#include "support/fake_http_server.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QTemporaryDir>

#include <functional>
#include <memory>

namespace Bench {

// An editing view over a 100 x 60 mm label and the general editor's
// property panel on its scene, shown; the panel asks the fake server for
// the font catalogue. `fill` places the elements and gives those the
// panel is bound to.
struct PanelCanvas {
	using Fill = std::function<QList<QGraphicsItem*>(Graphics::Scene&)>;

	explicit PanelCanvas(Fill fill)
	: scene(Stock(), nullptr) {
		server.useAsBaseUrl("/api");
		server.route(
			"/font/listFontType",
			Tests::FakeResponse::Reply(json11::Json::array{}));
		Data::Manager::SetInstanceForTests(
			std::make_shared<Data::Manager>(fonts.path() + '/'));
		scene.init(
			json11::Json::object{ { "size", json11::Json::object{} } },
			1.f,
			0);
		view = std::make_unique<Graphics::View>(&scene, 1);
		context.setCurrentScene(&scene);
		context.setZoom(100);
		items = fill(scene);
		panel = std::make_unique<RightBar::RightBar>(
			nullptr,
			RightBar::Config::All(1000));
		panel->resize(panel->width(), 700);
		panel->propertyChange()->setScene(&scene);
		view->resize(800, 600);
		view->show();
		panel->show();
		panel->onSelectedItemsChanged(items);
		QCoreApplication::processEvents();
	}
	~PanelCanvas() {
		panel = nullptr;
		view = nullptr;
		Data::Manager::SetInstanceForTests(nullptr);
	}

	[[nodiscard]] static std::shared_ptr<Graphics::Template> Stock() {
		auto label = Core::Label();
		label.labelName = "Stock";
		label.width = 100.f;
		label.height = 60.f;
		return std::make_shared<Graphics::Template>(
			"Bench",
			label,
			Graphics::Direction::Normal);
	}

	Tests::FakeHttpServer server;
	QTemporaryDir fonts;
	Tests::EditorContextForTests context;
	Graphics::Scene scene;
	std::unique_ptr<Graphics::View> view;
	std::unique_ptr<RightBar::RightBar> panel;
	QList<QGraphicsItem*> items;
};

} // namespace Bench
