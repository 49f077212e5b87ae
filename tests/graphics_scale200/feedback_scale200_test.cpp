// The feedback page at an interface scale of 200 %.
#include "Graphics/widgets/home/feedback.h"

#include "support/style_guard.h"
#include "support/test_artifacts.h"
#include "ui/style/style_core_scale.h"

#include <QtGui/QImage>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>

#include <gtest/gtest.h>

namespace feedback_scale200_test {
namespace {

TEST(FeedbackAt200, SizesFollowTheScale) {
	auto guard = Tests::StyleGuard(200);
	ASSERT_EQ(style::Scale(), 200);
	auto window = QWidget();
	window.resize(2000, 1500);
	const auto page = new Graphics::Feedback(&window);
	page->setGeometry(window.rect());
	window.show();
	QApplication::processEvents();

	EXPECT_EQ(page->messageEdit()->size(), QSize(1600, 360));
	EXPECT_EQ(page->messageEdit()->pos(), QPoint(80, 70 + 40 + 20));
	EXPECT_EQ(page->contactEdit()->size(), QSize(1080, 80));
	EXPECT_EQ(page->addImageButton()->size(), QSize(176, 176));
	EXPECT_EQ(page->submitButton()->size(), QSize(400, 80));

	auto image = QImage(300, 100, QImage::Format_RGB32);
	image.fill(Qt::darkCyan);
	const auto tile = new Graphics::Feedback::CustomImageView(
		image,
		"wide.png",
		page);
	tile->show();
	EXPECT_EQ(tile->size(), QSize(192, 192));
	EXPECT_EQ(tile->thumbnail()->geometry(), QRect(0, 16, 176, 176));
	EXPECT_EQ(tile->deleteButton()->geometry(), QRect(160, 0, 32, 32));
	EXPECT_EQ(
		tile->thumbnail()->pixmap(Qt::ReturnByValue).size(),
		QSize(160, 53));
	delete tile;

	const auto counter = page->messageEdit()->counter();
	Tests::CheckWidgetShot(*page, "feedback_empty_200", window.size(), {
		{ counter->text(), "0/500", QColor(0xcc, 0xcc, 0xcc),
			counter->geometry().translated(page->messageEdit()->pos()) },
	});
}

} // namespace
} // namespace feedback_scale200_test
