#include "ui/widgets/toast.h"

#include "support/test_artifacts.h"

#include <QtTest/QTest>
#include <QtWidgets/QWidget>

#include <gtest/gtest.h>

namespace {

using Ui::Toast;

TEST(ToastTest, OneToastAtATimeOverTheWindow) {
	auto window = QWidget();
	window.resize(600, 400);
	const auto child = new QWidget(&window);
	window.show();

	Toast::showToast(child, "First", Toast::Success);
	const auto first = QPointer<Toast>(Toast::Current());
	ASSERT_FALSE(first.isNull());
	EXPECT_EQ(first->parentWidget(), &window);

	Toast::showToast(child, "Elements locked", Toast::Warning);
	EXPECT_TRUE(first.isNull());
	const auto second = Toast::Current();
	ASSERT_NE(second, nullptr);
	EXPECT_EQ(second->text(), "Elements locked");
	EXPECT_EQ(second->iconType(), Toast::Warning);
	EXPECT_TRUE(second->isVisible());
	// Centred over the window, no wider than the text needs.
	EXPECT_NEAR(second->geometry().center().x(), 300, 1);
	EXPECT_NEAR(second->geometry().center().y(), 200, 1);
	EXPECT_LT(second->width(), 356);

	const auto image = window.grab().toImage();
	Tests::SaveArtifact(image, "ui_toast_warning");
	const auto inside = image.pixelColor(second->geometry().center()
		+ QPoint(second->width() / 2 - 4, 0));
	EXPECT_NEAR(inside.red(), 0xFE, 3);
	EXPECT_NEAR(inside.green(), 0xF5, 3);
	EXPECT_NEAR(inside.blue(), 0xE6, 3);

	// An empty anchor only removes the current toast.
	Toast::showToast(nullptr, "None", Toast::Normal);
	EXPECT_EQ(Toast::Current(), nullptr);
}

TEST(ToastTest, LongTextsWrapAndToastsGoAway) {
	auto window = QWidget();
	window.resize(300, 400);
	window.show();
	Toast::showToast(&window, QString(40, 'w') + " " + QString(40, 'w'), Toast::Normal);
	const auto toast = QPointer<Toast>(Toast::Current());
	ASSERT_FALSE(toast.isNull());
	EXPECT_EQ(toast->width(), 300 - 2 * 10);
	EXPECT_GT(toast->height(), 2 * QFontMetrics(toast->font()).height());
	EXPECT_TRUE(QTest::qWaitFor([&] { return toast.isNull(); }, 20000));
	EXPECT_EQ(Toast::Current(), nullptr);
}

} // namespace
