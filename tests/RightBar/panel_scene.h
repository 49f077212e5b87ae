#pragma once

#include "Graphics/items/item_base.h"
#include "Graphics/widgets/Scene/scene.h"
#include "Data/data_manager.h"
#include "core/graphics_type.h"
#include "graphics_items/element_fixture.h"
#include "support/fake_http_server.h"
#include "support/scene_fixture.h"

#include <QtCore/QList>
#include <QtCore/QTemporaryDir>

class QGraphicsItem;

namespace Tests {

// A scene suite that places elements of any kind: from the palette, else
// (address) from the element objects of tests/graphics_items/fixtures.
// Panels made here ask the fake server for the font catalogue, through an
// endpoint table whose font folder is the suite's own.
class PanelSceneSuite : public SceneSuite {
protected:
	using Items = QList<QGraphicsItem*>;

	void SetUp() override {
		SceneSuite::SetUp();
		ASSERT_TRUE(_fonts.isValid());
		_server.useAsBaseUrl("/api");
		_server.route(
			"/font/listFontType",
			FakeResponse::Reply(json11::Json::array{}));
		Data::Manager::SetInstanceForTests(
			std::make_shared<Data::Manager>(_fonts.path() + '/'));
	}
	void TearDown() override {
		Data::Manager::SetInstanceForTests(nullptr);
		SceneSuite::TearDown();
	}

	Graphics::Item::Base *add(int kind, QPointF at = QPointF(20, 20)) {
		if (const auto result = added([&] {
			_scene->addByType(Core::GraphicsType(kind), at);
		})) {
			return result;
		}
		return (kind == Core::GraphicsType::Address)
			? fromFixture("address.json", at)
			: nullptr;
	}
	Graphics::Item::Base *fromFixture(
			const char *name,
			QPointF at = QPointF(20, 20)) {
		auto object = ElementFixture(name);
		object["x"] = at.x();
		object["y"] = at.y();
		const auto result = _scene->newItem(
			object,
			1.f,
			0,
			false,
			false,
			false);
		if (result) {
			_scene->addItem(result);
		}
		return result;
	}
	Items addAll(std::initializer_list<int> kinds) {
		auto result = Items();
		auto y = 10.;
		for (const auto kind : kinds) {
			result.push_back(add(kind, QPointF(20, y)));
			y += 40.;
		}
		return result;
	}

	QTemporaryDir _fonts;
	FakeHttpServer _server;

};

} // namespace Tests
