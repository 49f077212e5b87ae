#include "Graphics/items/item_serial_number.h"

#include "Graphics/items/item_text_control.h"
#include "element_fixture.h"
#include "support/editor_context_for_tests.h"
#include "support/scene_pointer.h"
#include "support/test_artifacts.h"
#include "support/test_integration.h"

#include <QtWidgets/QGraphicsScene>

#include <gtest/gtest.h>

namespace {

using namespace Graphics::Item;

class SerialNumberTest : public ::testing::Test {
protected:
	SerialNumberTest() {
		context.setCurrentScene(&scene);
	}

	SerialNumber *add(std::unique_ptr<SerialNumber> item) {
		if (!item) {
			return nullptr;
		}
		scene.addItem(item.get());
		return item.release();
	}

	SerialNumber *read(const json11::Json::object &object) {
		return add(SerialNumber::fromJson(object, 1.));
	}

	[[nodiscard]] Tests::EditorContextForTests::Scene &state() {
		return context.state(&scene);
	}

	Tests::EditorContextForTests context;
	QGraphicsScene scene{ 0., 0., 400., 240. };

};

TEST_F(SerialNumberTest, TextIsPrefixPaddedCounterAndSuffix) {
	struct Case {
		QString prefix;
		qint64 current = 0;
		int length = 0;
		QString suffix;
		QString expected;
	};
	const auto cases = std::vector<Case>{
		{ "A", 1, 3, "B", "A001B" },
		{ "A", 1000, 3, "B", "A1000B" },
		{ "", 7, 0, "", "7" },
		{ "", 7, -2, "", "7" },
		{ "", -5, 4, "", QString("%1").arg(qlonglong(-5), 4, 10, QChar('0')) },
		{ "%1-", 2, 2, "%2", "%1-02%2" },
		{ "No. ", 5000000000LL, 3, "", "No. 5000000000" },
	};
	const auto item = add(std::make_unique<SerialNumber>(QPointF(10, 10)));
	EXPECT_EQ(item->text(), "1");
	for (const auto &test : cases) {
		item->setSerialPrefix(test.prefix);
		item->setSerialCurrent(test.current);
		item->setSerialLength(test.length);
		item->setSerialSuffix(test.suffix);
		const auto updates = context.continuousWidthUpdates;
		item->updateText();
		EXPECT_EQ(item->text(), test.expected) << test.expected.toStdString();
		EXPECT_EQ(context.continuousWidthUpdates, updates + 1);
	}
}

TEST_F(SerialNumberTest, LoadingStartsTheIndexAgainAndKeepsTheCounter) {
	auto object = Tests::ElementFixture("serial_number.json");
	object["serialNoIndex"] = 5;
	object["serialNoCurrent"] = 9;
	const auto item = read(object);
	ASSERT_NE(item, nullptr);
	EXPECT_EQ(item->serialIndex(), 0);
	EXPECT_EQ(item->serialCurrent(), 9);
	EXPECT_EQ(item->text(), "N-009");
	EXPECT_TRUE(item->isMatchSerialNumber());

	// A counter stored below its start shows the start.
	object["serialNoStart"] = 20;
	EXPECT_EQ(read(object)->text(), "N-020");
	object.erase("serialNoCurrent");
	object.erase("serialNoPrefix");
	object.erase("serialNoSuffix");
	EXPECT_EQ(read(object)->text(), "020");

	for (const auto key : { "serialNoIncrement", "serialNoLength", "serialNoStart" }) {
		Tests::Log().clear();
		auto missing = Tests::ElementFixture("serial_number.json");
		missing.erase(key);
		EXPECT_EQ(read(missing), nullptr) << key;
		EXPECT_TRUE(Tests::Log().mainContains(
			QString("Element Error: missing key ") + key)) << key;
	}
}

// The shown number's lines: those stored with it while the count is at its
// start, else measured for the count's text wherever the record's text
// and lines came from.
TEST_F(SerialNumberTest, ACountPastItsStartIsMeasuredForItsOwnText) {
	const auto fixture = Tests::ElementFixture("serial_number.json");
	const auto stale = [&](json11::Json::object object) {
		object["stringList"] = json11::Json::array{ "N-0", "07" };
		return object;
	};
	auto fresh = fixture;
	fresh.erase("stringList");
	const auto reference = read(fresh);
	ASSERT_NE(reference, nullptr);
	ASSERT_EQ(reference->text(), "N-007");

	struct Case {
		const char *name;
		json11::Json::object object;
		QStringList lines;
	};
	auto atStart = stale(fixture);
	atStart["serialNoCurrent"] = 1;
	atStart["data"] = "N-001";
	auto otherData = stale(fixture);
	otherData["data"] = "N-005";
	const Case cases[] = {
		{ "at its start", atStart, { "N-0", "07" } },
		{ "its own data", stale(fixture), reference->textList() },
		{ "another data", otherData, reference->textList() },
	};
	for (const auto &test : cases) {
		const auto item = read(test.object);
		ASSERT_NE(item, nullptr) << test.name;
		EXPECT_EQ(item->textList(), test.lines) << test.name;
		if (test.lines == reference->textList()) {
			EXPECT_EQ(item->text(), "N-007") << test.name;
			EXPECT_EQ(item->boundingRect(), reference->boundingRect())
				<< test.name;
		} else {
			EXPECT_EQ(item->text(), "N-001") << test.name;
		}
	}
}

TEST_F(SerialNumberTest, FixtureWritesBackAsStored) {
	const auto fixture = Tests::ElementFixture("serial_number.json");
	const auto first = read(fixture);
	ASSERT_NE(first, nullptr);
	EXPECT_EQ(first->ID(), 13);
	EXPECT_EQ(first->textList(), QStringList{ "N-007" });
	const auto written = first->serialization();
	Tests::ExpectWrittenAsStored(fixture, written, "serial_number.json");
	const auto second = read(written);
	ASSERT_NE(second, nullptr);
	EXPECT_EQ(Tests::Dump(*first), Tests::Dump(*second));
}

TEST_F(SerialNumberTest, PaletteItemFollowsTheSceneDataRows) {
	state().dataRow = 4;
	const auto item = add(std::make_unique<SerialNumber>(QPointF(10, 10)));
	EXPECT_EQ(item->serialIndex(), 4);
	EXPECT_EQ(item->text(), "5");

	state().dataRows.fire(3);
	EXPECT_EQ(item->text(), "5");
	state().dataRows.fire(0);
	EXPECT_EQ(item->serialIndex(), 0);
	EXPECT_EQ(item->text(), "1");

	// Without the data view the index is 0.
	state().dataRow = -1;
	const auto hidden = add(std::make_unique<SerialNumber>(QPointF(10, 60)));
	EXPECT_EQ(hidden->serialIndex(), 0);
	EXPECT_EQ(hidden->text(), "1");
}

TEST_F(SerialNumberTest, DoubleClickDoesNotEdit) {
	auto pointer = Tests::ScenePointer(scene);
	const auto item = add(std::make_unique<SerialNumber>(QPointF(40, 40)));
	item->setSerialPrefix("Box ");
	item->setSerialLength(4);
	item->updateText();
	EXPECT_FALSE(item->isEditable());
	pointer.doubleClick(item->sceneBoundingRect().center().toPoint());
	EXPECT_FALSE(item->textControl()->isEditing());
	EXPECT_EQ(item->text(), "Box 0001");

	const auto image = Tests::RenderScene(scene, QRectF(0, 0, 240, 120), 2.);
	Tests::SaveArtifact(image, "graphics_items_serial_number");
}

} // namespace
