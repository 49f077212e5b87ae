#include "MainWindow/main_widget.h"

#include "Database/global.h"
#include "Graphics/items/item_base.h"
#include "Graphics/items/item_rfid.h"
#include "Graphics/items/item_text.h"
#include "Graphics/widgets/Scene/scene.h"
#include "Graphics/widgets/Template/template.h"
#include "Graphics/widgets/tab_widget.h"
#include "Graphics/widgets/view.h"
#include "RightBar/label_info.h"
#include "RightBar/property_change.h"
#include "RightBar/right_bar.h"
#include "Workspace/editor_chrome.h"
#include "graphics_items/element_fixture.h"
#include "panel_window.h"
#include "ui/widgets/checkbox.h"
#include "ui/widgets/combo_box.h"
#include "ui/widgets/double_spin_box.h"

#include "rpl/with_next.h"
#include "support/scene_inner.h"

#include <QtTest/QTest>
#include <QtWidgets/QUndoStack>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace {

using Kind = Core::GraphicsType;
using Strings = std::vector<std::string>;

// A custom stock of 50 x 30 mm; `labelType` 1 is continuous paper. Each
// test names its own stock: the label table outlives the test.
[[nodiscard]] QByteArray StockDocument(int labelType, const QString &id) {
	return QString(
		"{\"direct\": 0, \"editorType\": %1, \"height\": 30, "
		"\"layers\": [], \"pageDirect\": 0, \"size\": {\"direction\": 0, "
		"\"height\": 30, \"isCustom\": true, \"labelId\": \"%2\", "
		"\"labelName\": \"stock\", \"width\": 50, \"labelType\": %1}, "
		"\"version\": 1000, \"width\": 50}").arg(labelType).arg(id).toUtf8();
}

// The panels of both editors bound to the tabs of the program's window.
class PanelBinding : public Tests::PanelWindowSuite {
protected:
	[[nodiscard]] RightBar::LabelInfo::Inner *form(bool cable = false) const {
		return static_cast<RightBar::LabelInfo*>(
			panel(cable)->getPage(RightBar::LabelInfoPage))->inner();
	}
	// The template's change and size notices of `view`, in order.
	void watchTemplate(Graphics::View *view) {
		_notices.clear();
		const auto stock = view->labelScene()->labelTemplate();
		stock->labelChanges(
		) | rpl::with_next([=] {
			_notices.push_back("change");
		}, _lifetime);
		stock->sizeChanges(
		) | rpl::with_next([=](QSizeF size) {
			_notices.push_back(QString("size %1x%2").arg(
				size.width()).arg(size.height()).toStdString());
		}, _lifetime);
	}
	[[nodiscard]] static const Core::Label &stockOf(Graphics::View *view) {
		return view->labelScene()->labelTemplate()->label();
	}

	Strings _notices;
	rpl::lifetime _lifetime;

};

TEST_F(PanelBinding, WithoutATabNothingHappens) {
	ASSERT_EQ(_tabs->count(), 0);
	for (const auto cable : { false, true }) {
		const auto inner = form(cable);
		auto label = Global::defaultLabel();
		label.labelId = "no-tab";
		label.isCustom = true;
		label.labelType = 1;
		inner->setLabelInfo(label);
		inner->setLabelWidthAdaptive(false);
		inner->printLengthField()->setValue(77.);
		inner->widthField()->setValue(61.);
		inner->printLengthSwitch()->setChecked(false);
	}
	EXPECT_EQ(_tabs->count(), 0);
	EXPECT_FALSE(Global::findLabelById("no-tab").has_value());
}

TEST_F(PanelBinding, APanelWithoutLabelPageGetsOne) {
	auto config = RightBar::Config();
	config.text = true;
	auto bare = RightBar::RightBar(nullptr, config);
	ASSERT_EQ(bare.getPage(RightBar::LabelInfoPage), nullptr);
	_main->bindSharedRightBar(&bare);
	EXPECT_NE(
		dynamic_cast<RightBar::LabelInfo*>(
			bare.getPage(RightBar::LabelInfoPage)),
		nullptr);
	_main->bindSharedRightBar(nullptr);
}

TEST_F(PanelBinding, PrintLengthResizesTheLabelOnce) {
	const auto view = open(StockDocument(1, "C-print"));
	ASSERT_NE(view, nullptr);
	const auto scene = view->labelScene();
	scene->addByType(Kind::Shape, QPointF(10, 10));
	const auto inner = form();
	inner->setLabelWidthAdaptive(false);
	view->setSaved(true);
	watchTemplate(view);

	// The width the label already has changes nothing.
	inner->setTemplateWidth(int(scene->currentLabel().width));
	Q_EMIT inner->printLengthField()->editingFinished();
	EXPECT_TRUE(view->alreadySaved());
	EXPECT_TRUE(_notices.empty());

	inner->printLengthField()->setValue(70.);
	EXPECT_EQ(scene->currentLabel().width, 70.f);
	EXPECT_EQ(stockOf(view).width, 70.f);
	EXPECT_EQ(stockOf(view).height, 30.f);
	// The size notice follows a change notice, and comes last.
	ASSERT_GE(_notices.size(), 2U);
	EXPECT_EQ(_notices[_notices.size() - 2], "change");
	EXPECT_EQ(_notices.back(), "size 70x30");
	EXPECT_FALSE(view->alreadySaved());
}

TEST_F(PanelBinding, LabelEditsReachTemplateSceneAndTable) {
	const auto view = open(StockDocument(2, "C-1"));
	ASSERT_NE(view, nullptr);
	const auto scene = view->labelScene();
	const auto inner = form();
	view->setSaved(true);
	watchTemplate(view);

	// The template takes whole millimetres, the scene the exact size.
	auto label = scene->currentLabel();
	label.width = 50.4f;
	label.height = 30.6f;
	inner->setLabelInfo(label);
	Q_EMIT inner->widthField()->editingFinished();
	EXPECT_EQ(stockOf(view).width, 50.f);
	EXPECT_EQ(stockOf(view).height, 31.f);
	EXPECT_EQ(scene->currentLabel().width, 50.4f);
	EXPECT_EQ(scene->currentLabel().height, 30.6f);
	EXPECT_EQ(_notices, (Strings{ "change", "change", "size 50x31" }));
	// An empty label stays saved; the stock is in the label table.
	EXPECT_TRUE(view->alreadySaved());
	const auto stored = Global::findLabelById("C-1");
	ASSERT_TRUE(stored.has_value());
	EXPECT_EQ(stored->width, 50.4f);

	label.width = 50.5f;
	inner->setLabelInfo(label);
	Q_EMIT inner->widthField()->editingFinished();
	EXPECT_EQ(stockOf(view).width, 51.f);

	// A saved tab with an element: leaving a field left as it was keeps
	// it saved, a typed size marks it changed.
	scene->addByType(Kind::Shape, QPointF(10, 10));
	view->setSaved(true);
	inner->setLabelInfo(scene->currentLabel());
	Q_EMIT inner->widthField()->editingFinished();
	Q_EMIT inner->heightField()->editingFinished();
	EXPECT_TRUE(view->alreadySaved());
	inner->widthField()->setValue(inner->widthField()->value() + 2.);
	EXPECT_FALSE(view->alreadySaved());

	// The direction alone: no size notice, but the label is bound, the
	// tab with an element marked unsaved and the table written.
	inner->setLabelInfo(scene->currentLabel());
	view->setSaved(true);
	_notices.clear();
	inner->setLabelInfo(scene->currentLabel());
	inner->directionField()->setCurrentIndex(2);
	EXPECT_EQ(_notices, Strings{ "change" });
	EXPECT_EQ(scene->currentLabel().direction, 1);
	EXPECT_FALSE(view->alreadySaved());
	EXPECT_EQ(Global::findLabelById("C-1")->direction, 1);

	// A scene whose size is no number counts as changed; what is written
	// is the page's finite size.
	auto broken = scene->currentLabel();
	broken.width = std::nanf("");
	scene->setCurrentLabel(broken);
	_notices.clear();
	label = scene->currentLabel();
	label.width = 40.f;
	inner->setLabelInfo(label);
	Q_EMIT inner->heightField()->editingFinished();
	EXPECT_EQ(_notices.front(), "change");
	EXPECT_EQ(Global::findLabelById("C-1")->width, 40.f);
}

TEST_F(PanelBinding, AdaptiveLengthSwitchesTheFixedFlag) {
	const auto view = open(StockDocument(1, "C-adaptive"));
	ASSERT_NE(view, nullptr);
	const auto scene = view->labelScene();
	const auto inner = form();
	ASSERT_EQ(inner->labelInfo().labelType, 1);
	ASSERT_FALSE(inner->printLengthSwitch()->isHidden());

	// On (a fixed length), then off, then on again.
	for (const auto fixed : { 1, 0, 1 }) {
		QTest::mouseClick(inner->printLengthSwitch(), Qt::LeftButton);
		EXPECT_EQ(scene->currentLabel().isLockLabel, fixed);
		EXPECT_EQ(stockOf(view).isLockLabel, fixed);
		EXPECT_EQ(scene->isAdaptiveLength(), fixed == 0);
	}

	// On gap paper only the scene's label changes.
	const auto gap = open(StockDocument(2, "C-gap"));
	ASSERT_NE(gap, nullptr);
	const auto before = stockOf(gap).isLockLabel;
	inner->setLabelWidthAdaptive(true);
	inner->printLengthSwitch()->setChecked(true);
	EXPECT_EQ(gap->labelScene()->currentLabel().isLockLabel, 1);
	EXPECT_EQ(stockOf(gap).isLockLabel, before);
}

TEST_F(PanelBinding, CodePropertyRequestsPushThroughTheBridge) {
	const auto view = open(StockDocument(2, "C-code"));
	ASSERT_NE(view, nullptr);
	const auto scene = view->labelScene();
	const auto stack = view->undoStack();
	const auto rfid = dynamic_cast<Graphics::Item::Rfid*>(scene->newItem(
		Tests::ElementFixture("rfid.json"),
		1.f,
		0,
		false,
		false,
		false));
	ASSERT_NE(rfid, nullptr);
	scene->addItem(rfid);
	const auto count = stack->count();

	auto request = Graphics::Scene::CodePropertyUndoRequest();
	request.kind = Kind::Rfid;
	request.newValue = 1;
	Tests::SceneInner(*scene).codePropertyUndoRequests().fire_copy(request);
	EXPECT_EQ(stack->count(), count);

	request.items = { rfid };
	Tests::SceneInner(*scene).codePropertyUndoRequests().fire_copy(request);
	ASSERT_EQ(stack->count(), count + 1);
	EXPECT_EQ(rfid->codeFormat(), 1);
	stack->undo();
	EXPECT_EQ(rfid->codeFormat(), 0);

	request.kind = Kind::Text;
	Tests::SceneInner(*scene).codePropertyUndoRequests().fire_copy(request);
	EXPECT_EQ(stack->count(), count + 1);
}

// Each code kind reaches its own member of the shown editor's panel; the
// RFID member gets the first old value, or 0 when none was given.
TEST_F(PanelBinding, CodePropertyKindsReachTheShownPanelsMembers) {
	const auto view = open(StockDocument(2, "C-kinds"));
	ASSERT_NE(view, nullptr);
	const auto scene = view->labelScene();
	const auto stack = view->undoStack();
	const auto add = [&](const char *fixture) {
		const auto item = scene->newItem(
			Tests::ElementFixture(fixture),
			1.f,
			0,
			false,
			false,
			false);
		if (item) {
			scene->addItem(item);
		}
		return item;
	};
	const auto barCode = add("barcode.json");
	const auto qrCode = add("qrcode_excel.json");
	const auto rfid = dynamic_cast<Graphics::Item::Rfid*>(add("rfid.json"));
	ASSERT_TRUE(barCode && qrCode && rfid);

	struct Case {
		Kind kind;
		QGraphicsItem *item;
		const char *text;
	};
	for (const auto &[kind, item, text] : {
			Case{ Kind::BarCode, barCode, "BarCode type" },
			Case{ Kind::QrCode, qrCode, "QrCode format" } }) {
		const auto count = stack->count();
		auto request = Graphics::Scene::CodePropertyUndoRequest();
		request.kind = kind;
		request.items = { item };
		request.oldValues = { 0 };
		request.newValue = 1;
		Tests::SceneInner(*scene).codePropertyUndoRequests().fire_copy(request);
		ASSERT_EQ(stack->count(), count + 1) << text;
		EXPECT_EQ(stack->text(count), text);
		// The other kind's member refuses this item.
		request.kind = (kind == Kind::BarCode) ? Kind::QrCode : Kind::BarCode;
		Tests::SceneInner(*scene).codePropertyUndoRequests().fire_copy(request);
		EXPECT_EQ(stack->count(), count + 1) << text;
	}

	auto rfidRequest = [&](QList<int> olds, int value) {
		auto request = Graphics::Scene::CodePropertyUndoRequest();
		request.kind = Kind::Rfid;
		request.items = { rfid, barCode };
		request.oldValues = std::move(olds);
		request.newValue = value;
		Tests::SceneInner(*scene).codePropertyUndoRequests().fire_copy(request);
	};
	rfidRequest({ 3, 7 }, 2);
	EXPECT_EQ(rfid->codeFormat(), 2);
	stack->undo();
	EXPECT_EQ(rfid->codeFormat(), 3);
	rfidRequest({}, 1);
	EXPECT_EQ(rfid->codeFormat(), 1);
	stack->undo();
	EXPECT_EQ(rfid->codeFormat(), 0);

	// With the cable editor shown its panel takes the request, onto the
	// cable tab's own history.
	_main->openCableEditor();
	const auto cable = _tabs->currentView();
	ASSERT_NE(cable, nullptr);
	ASSERT_EQ(cable->editorKind(), 2);
	const auto cableRfid = cable->labelScene()->newItem(
		Tests::ElementFixture("rfid.json"),
		1.f,
		0,
		false,
		false,
		false);
	ASSERT_NE(cableRfid, nullptr);
	cable->labelScene()->addItem(cableRfid);
	const auto generalCount = stack->count();
	const auto cableCount = cable->undoStack()->count();
	auto request = Graphics::Scene::CodePropertyUndoRequest();
	request.kind = Kind::Rfid;
	request.items = { cableRfid };
	request.newValue = 1;
	Tests::SceneInner(*cable->labelScene()).codePropertyUndoRequests().fire_copy(request);
	EXPECT_EQ(cable->undoStack()->count(), cableCount + 1);
	EXPECT_EQ(stack->count(), generalCount);
	EXPECT_EQ(panel(true)->propertyChange()->scene(), cable->labelScene());
}

TEST_F(PanelBinding, UndoReachesThePageThenTheCurrentScene) {
	const auto first = open(StockDocument(2, "C-undo"));
	ASSERT_NE(first, nullptr);
	const auto scene = first->labelScene();
	scene->addByType(Kind::Text, QPointF(5, 5));
	const auto text = scene->itemList(false).front();
	scene->clearSelection();
	text->setSelected(true);
	ASSERT_TRUE(QTest::qWaitFor([&] {
		return panel()->currentType() == RightBar::TextPage;
	}, 5000));
	const auto bold = static_cast<Graphics::Item::Text*>(text)
		->fontModel().isBold();
	panel()->propertyChange()->onFontBoldChanged({ text }, { bold }, !bold);

	// The page hears it while the scene has not marked its tab yet.
	first->setSaved(true);
	scene->undoNotifications(
	) | rpl::with_next([&] {
		Tests::Calls.push_back("scene");
	}, _lifetime);
	Tests::Calls.clear();
	first->undoStack()->undo();
	EXPECT_EQ(Tests::Calls, (Strings{ "2 undo 31 0", "scene" }));
	EXPECT_FALSE(first->alreadySaved());

	// Undone on a tab that is no longer current: the current one hears it.
	const auto second = open(StockDocument(2, "C-undo"));
	ASSERT_NE(second, nullptr);
	ASSERT_EQ(_tabs->currentView(), second);
	second->labelScene()->addByType(Kind::Shape, QPointF(10, 10));
	second->setSaved(true);
	first->setSaved(true);
	first->undoStack()->redo();
	EXPECT_FALSE(second->alreadySaved());
}

} // namespace
