/*
 * Reads stored elements through three readers and checks two things they have in common: how the
 * mirror flag is settled, and how the serial counter is bound and written back. A table pairs each
 * reader with its JSON fixture, so both tests loop over that table and over their own cases, edit
 * a fresh object, read it, then compare the item and its serialization with what is expected. The
 * test fixture makes its scene the current one before a test body runs.
 */
#include "Graphics/items/item_bar_code.h"
#include "Graphics/items/item_qr_code.h"
#include "Graphics/items/item_text.h"

#include "element_fixture.h"
#include "support/editor_context_for_tests.h"

#include <QtWidgets/QGraphicsScene>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The keys every data-bound kind shares, read and written alike by the
// barcode, the 2-D code and the text.
namespace {

using namespace Graphics::Item;
using Json = json11::Json;

using Reader = std::function<std::unique_ptr<Excel>(
	const ElementObject &object,
	bool matchExcel,
	bool matchSerialNumber,
	bool mirrorSelected)>;

// One row of the table. The type is the text this kind writes under "serialNoType", and the reader
// hides the concrete class behind the shared Excel base.
struct Kind {
	const char *name = nullptr;
	const char *fixture = nullptr;
	std::string type;
	Reader read;
	// The text kinds keep a given mirror flag when the key is stored.
	bool keepsGivenMirror = false;
};

[[nodiscard]] std::vector<Kind> Kinds() {
	return {
		{ "barcode", "barcode.json", "9", [](
				const ElementObject &object,
				bool excel,
				bool serial,
				bool mirror) -> std::unique_ptr<Excel> {
			return BarCode::fromJson(object, 1., excel, serial, mirror);
		} },
		{ "2-D code", "qrcode_excel.json", "5", [](
				const ElementObject &object,
				bool excel,
				bool serial,
				bool mirror) -> std::unique_ptr<Excel> {
			return QrCode::fromJson(object, 1., excel, serial, mirror);
		} },
		{ "text", "text_free.json", "4", [](
				const ElementObject &object,
				bool excel,
				bool serial,
				bool mirror) -> std::unique_ptr<Excel> {
			return Text::fromJson(object, 1., excel, serial, mirror);
		}, true },
	};
}

class ElementHeaderTest : public ::testing::Test {
protected:
	ElementHeaderTest() {
		context.setCurrentScene(&scene);
	}

	// Declared before the scene, so it is built first and destroyed last: the context outlives the
	// scene it points at.
	Tests::EditorContextForTests context;
	QGraphicsScene scene{ 0, 0, 400, 240 };

};

// A missing or null key gives false whatever the caller passes. With a stored boolean the codes
// take it as it is, while the text takes stored or given: false stored with true given reads as
// false for a barcode and as true for the text.
TEST_F(ElementHeaderTest, MirrorFlagIsTheStoredOneSaveForTheTextRule) {
	struct Case {
		std::optional<Json> stored;
		bool given = false;
		bool codes = false; // barcode and 2-D code
		bool text = false;
	};
	const auto cases = std::vector<Case>{
		{ std::nullopt, false, false, false },
		{ std::nullopt, true, false, false },
		{ Json(), true, false, false },
		{ Json(false), false, false, false },
		{ Json(false), true, false, true },
		{ Json(true), false, true, true },
		{ Json(true), true, true, true },
	};
	for (const auto &kind : Kinds()) {
		for (const auto &entry : cases) {
			auto object = Tests::ElementFixture(kind.fixture);
			object["isMatchExcel"] = false;
			// The fixture may hold the key already; left in, it would stand in for the cases that
			// store nothing.
			object.erase("isMirrorSelected");
			if (entry.stored) {
				object["isMirrorSelected"] = *entry.stored;
			}
			const auto item = kind.read(object, false, false, entry.given);
			const auto label = std::string(kind.name)
				+ " stored " + (entry.stored ? entry.stored->dump() : "none")
				+ " given " + (entry.given ? "true" : "false");
			ASSERT_NE(item, nullptr) << label;
			const auto expected = kind.keepsGivenMirror
				? entry.text
				: entry.codes;
			EXPECT_EQ(item->getIsMirrorSelected(), expected) << label;
			// What is written is the settled value, so a text read from false with true given
			// writes true.
			EXPECT_EQ(
				item->serialization().at("isMirrorSelected").bool_value(),
				expected) << label;
		}
	}
}

// Only the scene's serial flag binds the item to the counter: the stored
// "serialNoType" is a mark for the scene, and each kind writes its own.
TEST_F(ElementHeaderTest, SerialCounterFollowsTheSceneFlag) {
	// No mark leaves whatever the fixture holds. The others are an empty one, one that none of the
	// kinds writes, and the barcode's own.
	const auto marks = std::vector<std::optional<std::string>>{
		std::nullopt,
		std::string(),
		std::string("13"),
		std::string("9"),
	};
	for (const auto &kind : Kinds()) {
		for (const auto &mark : marks) {
			for (const auto flag : { false, true }) {
				auto object = Tests::ElementFixture(kind.fixture);
				object["isMatchExcel"] = false;
				object["serialNoStart"] = 5;
				object["serialNoIncrement"] = 2;
				object["serialNoLength"] = 3;
				object["serialNoPrefix"] = "S";
				object["serialNoIndex"] = 2;
				if (mark) {
					object["serialNoType"] = *mark;
				}
				const auto label = std::string(kind.name)
					+ " mark " + (mark ? ('"' + *mark + '"') : "none")
					+ " flag " + (flag ? "true" : "false");
				const auto item = kind.read(object, false, flag, false);
				ASSERT_NE(item, nullptr) << label;
				EXPECT_EQ(item->isMatchSerialNumber(), flag) << label;
				const auto written = item->serialization();
				if (!flag) {
					// Unbound, the item drops the counter's keys on writing, although the object
					// it was read from held them.
					EXPECT_EQ(written.count("serialNoType"), 0) << label;
					EXPECT_EQ(written.count("serialNoStart"), 0) << label;
					continue;
				}
				EXPECT_EQ(item->serialStart(), 5) << label;
				// The current number is start + increment * index: 5 + 2 * 2 = 9.
				EXPECT_EQ(item->serialCurrent(), 9) << label;
				ASSERT_EQ(written.count("serialNoType"), 1) << label;
				// A stored "13" is replaced on writing, by "5" for the 2-D code.
				EXPECT_EQ(
					written.at("serialNoType").string_value(),
					kind.type) << label;
				EXPECT_EQ(written.at("serialNoIndex").int_value(), 2) << label;
				EXPECT_EQ(written.at("serialNoPrefix").string_value(), "S")
					<< label;

				// Bound to the counter without its required keys: no item.
				object.erase("serialNoLength");
				EXPECT_EQ(kind.read(object, false, true, false), nullptr)
					<< label;
			}
		}
	}
}

} // namespace
