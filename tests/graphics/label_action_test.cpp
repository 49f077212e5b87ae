/*
 * Shows a label as a row of a real QMenu and checks its geometry, its painting and who deletes it.
 * The layout can be read only after the popup is exposed, since the menu takes the label in as its
 * child for that. The second test walks through three orders of destruction: the action before
 * being shown, the action after being shown, and the menu first. QPointer watches the objects
 * there, because it turns null when its QObject is destroyed.
 */
#include "Graphics/widgets/label_action.h"

#include "support/style_guard.h"
#include "support/test_artifacts.h"
#include "ui/widgets/label.h"
#include "styles/style_Graphics.h"

#include <QtCore/QPointer>
#include <QtGui/QColor>
#include <QtGui/QImage>
#include <QtTest/QTest>
#include <QtWidgets/QMenu>

#include <gtest/gtest.h>

#include <memory>

namespace label_action_test {
namespace {

using Graphics::LabelAction;

TEST(LabelAction, ShowsItsLabelAsAMenuRowOfTheGivenHeight) {
	auto style = Tests::StyleGuard();
	auto menu = std::make_unique<QMenu>();
	// Without padding or borders, and with plain rows of 20 px, a row of 36 px can only come from
	// the label's own fixed height.
	menu->setStyleSheet("QMenu{background: #FFFFFF; padding: 0px; "
		"border: 0px;} QMenu::item{height: 20px;}");
	const auto action = new LabelAction(
		menu.get(),
		"Ada Lovelace",
		st::newLabelMenuTitle);
	ASSERT_NE(action->label(), nullptr);
	EXPECT_EQ(action->defaultWidget(), action->label());
	EXPECT_EQ(action->label()->text(), "Ada Lovelace");
	action->label()->setFixedHeight(36);
	menu->addAction(action);
	const auto plain = menu->addAction("Sign Out");

	menu->popup(QPoint(10, 10));
	ASSERT_TRUE(QTest::qWaitForWindowExposed(menu.get()));
	const auto row = menu->actionGeometry(action);
	EXPECT_EQ(row.height(), 36);
	EXPECT_EQ(action->label()->parentWidget(), menu.get());
	EXPECT_TRUE(action->label()->isVisible());
	EXPECT_EQ(action->label()->y(), row.y());
	EXPECT_EQ(action->label()->height(), 36);
	// The plain entry comes below the label's row.
	EXPECT_EQ(menu->actionGeometry(plain).top(), row.bottom() + 1);

	const auto shot = menu->grab().toImage();
	Tests::SaveArtifact(shot, "label_action_menu");
	const auto text = st::newLabelMenuTitle.textFg->color;
	// actionGeometry() is in logical pixels and the grab in device pixels: at a ratio of 2, a row
	// 36 high covers 72 image lines.
	const auto inRow = QRect(
		row.topLeft() * shot.devicePixelRatio(),
		row.size() * shot.devicePixelRatio());
	EXPECT_GT(Tests::PixelsNear(shot, inRow, text), 20);
	menu->hide();
}

TEST(LabelAction, GoesWithOrWithoutHavingBeenShown) {
	auto style = Tests::StyleGuard();
	// Never shown: the action deletes its label itself.
	auto menu = std::make_unique<QMenu>();
	auto action = new LabelAction(menu.get(), "x", st::newLabelMenuTitle);
	// Taken before the delete, because label() cannot be called on a destroyed action.
	const auto unshown = QPointer<Ui::Label>(action->label());
	delete action;
	EXPECT_TRUE(unshown.isNull());

	// Shown once: the label went into the menu, and goes with the action.
	action = new LabelAction(menu.get(), "y", st::newLabelMenuTitle);
	menu->addAction(action);
	menu->popup(QPoint(10, 10));
	ASSERT_TRUE(QTest::qWaitForWindowExposed(menu.get()));
	menu->hide();
	const auto shown = QPointer<Ui::Label>(action->label());
	ASSERT_FALSE(shown.isNull());
	delete action;
	EXPECT_TRUE(shown.isNull());

	// The menu going first takes both along.
	action = new LabelAction(menu.get(), "z", st::newLabelMenuTitle);
	menu->addAction(action);
	menu->popup(QPoint(10, 10));
	ASSERT_TRUE(QTest::qWaitForWindowExposed(menu.get()));
	const auto last = QPointer<Ui::Label>(action->label());
	const auto weakAction = QPointer<QAction>(action);
	// From here on the raw action pointer dangles, so the checks read the two QPointers instead.
	menu.reset();
	EXPECT_TRUE(last.isNull());
	EXPECT_TRUE(weakAction.isNull());
}

} // namespace
} // namespace label_action_test
