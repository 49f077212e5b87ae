#pragma once

#include "Graphics/widgets/Scene/scene.h"

#include "Graphics/items/item_base.h"
#include "Graphics/widgets/Template/template.h"
#include "graphics_items/element_fixture.h"
#include "lang/lang_instance.h"
#include "Data/data_excel_document.h"
#include "support/editor_context_for_tests.h"
#include "support/fixture_sticker.h"
#include "ui/style/style_core.h"
#include "ui/style/style_core_font.h"

#include <QtTest/QTest>
#include <QtWidgets/QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace Tests {

// A 50 x 30 mm label stock.
[[nodiscard]] inline std::shared_ptr<Graphics::Template> SceneStock() {
	auto label = Core::Label();
	label.labelName = "Stock";
	label.width = 50.f;
	label.height = 30.f;
	return std::make_shared<Graphics::Template>(
		"t",
		label,
		Graphics::Direction::Normal);
}

[[nodiscard]] inline json11::Json Layers(json11::Json::array entries) {
	return json11::Json::object{ { "layers", std::move(entries) } };
}

// A workbook of one sheet at `path`, written and opened again.
[[nodiscard]] inline std::shared_ptr<Data::DataExcelDocument> Workbook(
		const QString &path,
		std::vector<std::vector<QString>> rows) {
	const auto english = Core::Settings::Language::English;
	auto sheet = Data::DataSheet();
	sheet.rows = std::move(rows);
	Data::DataExcelDocument(path, true, english).createExcelFile({ &sheet });
	return std::make_shared<Data::DataExcelDocument>(path, false, english);
}

// The kinds of the scene's elements, sorted.
[[nodiscard]] inline std::vector<int> Kinds(const Graphics::Scene &scene) {
	auto result = std::vector<int>();
	for (const auto item : scene.itemList(false)) {
		result.push_back(static_cast<Graphics::Item::Base*>(item)->ID());
	}
	std::sort(result.begin(), result.end());
	return result;
}

// Styles, texts and the editor seam as the program has them; the scene
// answers its elements' scene questions itself.
class SceneFixture : public ::testing::Test {
protected:
	static void SetUpTestSuite() {
		style::internal::StartFonts();
		style::StartManager(100);
		PlaceFixtureSticker();
	}
	void SetUp() override {
		Lang::SetInstance(&_lang);
		Graphics::SetToastParentForTests(&_window);
		_window.resize(600, 400);
		// Qt 5's key simulation keeps the modifiers of the last key event
		// it sent as the application's state: after an earlier test's
		// Ctrl+V, Ctrl would still be held here. A key event without
		// modifiers releases them.
		QTest::keyRelease(&_window, Qt::Key_Control);
	}
	void TearDown() override {
		Graphics::SetToastParentForTests(nullptr);
		Lang::SetInstance(nullptr);
	}

	Lang::Instance _lang;
	QWidget _window;
	Tests::EditorContextForTests _editor;

};

} // namespace Tests
