#pragma once

#include "Graphics/items/item_base.h"
#include "support/editor_context_for_tests.h"

#include <QtWidgets/QGraphicsScene>

#include <gtest/gtest.h>

#include <optional>

namespace Tests {

// An element whose kind, handles, limits and aspect ratio a test chooses.
class TestItem final : public Graphics::Item::Base {
public:
	static constexpr auto kShape = 11;

	using Base::mirroredLine;

	explicit TestItem(int kind = kShape) : kind(kind) {
	}

	[[nodiscard]] int ID() const override {
		return kind;
	}
	[[nodiscard]] int part() const override {
		return mask ? *mask : Base::part();
	}
	[[nodiscard]] QSizeF minimumSize() const override {
		return minimum;
	}
	[[nodiscard]] QSizeF maximumSize() const override {
		return maximum ? *maximum : Base::maximumSize();
	}
	[[nodiscard]] double widthDivHeight() const override {
		return ratio;
	}
	[[nodiscard]] double autoWidth() const override {
		return forcedWidth;
	}
	[[nodiscard]] bool isRfidItem() const override {
		return rfid;
	}
	void updatePaintRect() override {
		++paintRectUpdates;
	}
	[[nodiscard]] json11::Json::object serialization() const override {
		return object;
	}
	[[nodiscard]] bool isEditingText() const override {
		return editing;
	}

	int kind = kShape;
	std::optional<int> mask;
	QSizeF minimum = QSizeF(0., 0.);
	std::optional<QSizeF> maximum;
	double ratio = 0.;
	double forcedWidth = 0.;
	bool rfid = false;
	bool editing = false;
	json11::Json::object object;
	int paintRectUpdates = 0;

};

// A label scene of 400 x 240 units with the editor seam installed.
class ItemSceneTest : public ::testing::Test {
protected:
	ItemSceneTest() {
		context.setCurrentScene(&scene);
	}

	// A new element as the scene adds one: selected, at `position`.
	TestItem *add(
			QRectF rect,
			QPointF position = QPointF(),
			int kind = TestItem::kShape) {
		const auto result = new TestItem(kind);
		result->setRect(rect, false);
		result->setPos(position);
		scene.addItem(result);
		return result;
	}

	// An element read from its element object, handed to the scene.
	template <typename Type>
	Type *adopt(std::unique_ptr<Type> item) {
		EXPECT_NE(item, nullptr);
		const auto result = item.release();
		scene.addItem(result);
		return result;
	}

	// The twin of an element, linked both ways as the scene links it.
	TestItem *addTwin(TestItem *main) {
		const auto twin = new TestItem(main->kind);
		const auto id = QStringLiteral("{twin}");
		twin->setRect(main->rect(), false);
		main->setMirrorId(id);
		twin->setMirrorId(id);
		main->setMirrorPartner(twin);
		twin->setMirrorPartner(main);
		twin->setIsMirrorSelected(true);
		twin->setTransformOriginPoint(scene.sceneRect().center() - twin->pos());
		twin->setRotation(main->rotation() + 180.);
		scene.addItem(twin);
		twin->moveMirrorItem();
		twin->setSelected(true);
		twin->setZValue(main->zValue());
		twin->setFlag(QGraphicsItem::ItemIsMovable, false);
		return twin;
	}

	[[nodiscard]] EditorContextForTests::Scene &state() {
		return context.state(&scene);
	}

	EditorContextForTests context;
	QGraphicsScene scene{ 0., 0., 400., 240. };

};

// Counts the events of a stream for as long as the test runs.
template <typename Value>
class Recorder {
public:
	template <typename Producer>
	explicit Recorder(Producer &&producer) {
		std::forward<Producer>(producer).start(
			[=](auto &&value) { values.push_back(value); },
			[](auto &&) {},
			[=] { done = true; },
			_lifetime);
	}

	std::vector<Value> values;
	bool done = false;

private:
	rpl::lifetime _lifetime;

};

} // namespace Tests
