/*
 * Reads address elements from a fixture and checks their text, width and contact, and that writing
 * them gives the stored keys back. read() passes each element to the fixture's scene, which must
 * be the context's current one, set in the constructor. Other tests cover the scale of a fixed
 * width, a missing text key and an address built directly from a string.
 */
#include "Graphics/items/item_address.h"

#include "element_fixture.h"
#include "support/editor_context_for_tests.h"
#include "support/test_artifacts.h"
#include "support/test_integration.h"

#include <QtWidgets/QGraphicsScene>

#include <gtest/gtest.h>

namespace {

using namespace Graphics::Item;

// The context is declared before the scene, so the scene and its items are destroyed while the
// context still exists.
class AddressTest : public ::testing::Test {
protected:
	AddressTest() {
		context.setCurrentScene(&scene);
	}

	// Gives null for an object that cannot be read; otherwise the scene owns the returned item.
	Address *read(const json11::Json::object &object, double scale = 1.) {
		auto item = Address::fromJson(object, scale);
		if (!item) {
			return nullptr;
		}
		scene.addItem(item.get());
		return item.release();
	}

	Tests::EditorContextForTests context;
	QGraphicsScene scene{ 0., 0., 400., 240. };

};

TEST_F(AddressTest, ReadsTheTextItemsKeysAsItsOwnKind) {
	const auto fixture = Tests::ElementFixture("address.json");
	const auto item = read(fixture);
	ASSERT_NE(item, nullptr);
	EXPECT_EQ(item->ID(), 12);
	EXPECT_EQ(item->text(), "Jane Doe\n12 Long Road\nSpringfield");
	EXPECT_TRUE(item->isFixedWidth());
	EXPECT_EQ(item->textWidth(), 200.);
	EXPECT_EQ(item->textList().size(), 3);
	// The three lines make one contact holding the whole text, not one contact per line.
	ASSERT_EQ(item->contacts().size(), 1);
	EXPECT_EQ(item->contacts().front()->address(), item->text());
	EXPECT_EQ(item->currentContact(), 0);

	const auto written = item->serialization();
	Tests::ExpectWrittenAsStored(fixture, written, "address.json");
	const auto again = read(written);
	ASSERT_NE(again, nullptr);
	EXPECT_EQ(Tests::Dump(*item), Tests::Dump(*again));
	EXPECT_EQ(again->textWidth(), item->textWidth());
	EXPECT_EQ(again->fontModel().family(), item->fontModel().family());
	// Removed before rendering, as the copy would be drawn over the original at the same place.
	delete again;

	// Editing changes what is saved; the contact keeps the first address.
	item->setText("John Roe\n1 Short Street");
	EXPECT_EQ(item->serialization().at("data").string_value(), "John Roe\n1 Short Street");
	EXPECT_EQ(item->contacts().front()->address(), "Jane Doe\n12 Long Road\nSpringfield");

	const auto image = Tests::RenderScene(scene, QRectF(0, 0, 260, 120), 2.);
	Tests::SaveArtifact(image, "graphics_items_address");
}

TEST_F(AddressTest, FixedWidthIsScaled) {
	auto object = Tests::ElementFixture("address.json");
	object["width"] = 40;
	const auto item = read(object, 2.);
	ASSERT_NE(item, nullptr);
	// The stored width 40 times the scale 2 gives 80.
	EXPECT_EQ(item->textWidth(), 80.);

	object["isFixedWidth"] = false;
	EXPECT_FALSE(read(object, 2.)->isFixedWidth());
}

TEST_F(AddressTest, MissingDataMakesNoItem) {
	// Emptied first, so a message found below must come from this read.
	Tests::Log().clear();
	auto object = Tests::ElementFixture("address.json");
	object.erase("data");
	EXPECT_EQ(read(object), nullptr);
	EXPECT_TRUE(Tests::Log().mainContains("Element Error: missing key data"));

	const auto fresh = new Address(QPointF(10, 10), "A\nB\nC");
	scene.addItem(fresh);
	EXPECT_EQ(fresh->ID(), 12);
	EXPECT_EQ(fresh->contacts().front()->address(), "A\nB\nC");
}

} // namespace
