// The feedback page at an interface scale of 200 %.
#include "MainWindow/home/feedback.h"

#include "Graphics/widgets/Scene/scene.h"
#include "support/fake_http_server.h"
#include "support/style_guard.h"
#include "support/test_application.h"
#include "support/test_artifacts.h"
#include "ui/style/style_core_scale.h"
#include "ui/widgets/toast.h"

#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>

#include <gsl/gsl>

#include <gtest/gtest.h>

namespace feedback_scale200_test {
namespace {

// Expected numbers are pixels after scaling, so the 1600 x 360 message field stands for 800 x 180
// at 100 %.
TEST(FeedbackAt200, SizesFollowTheScale) {
	// The guard comes before any widget, so the page is built and laid out at 200 %. Being
	// declared first, it is also destroyed after the window and its children.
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
	// A child created under a parent that is already visible stays hidden until it is shown
	// explicitly.
	tile->show();
	EXPECT_EQ(tile->size(), QSize(192, 192));
	// The thumbnail sits 16 px below the tile's top and ends 16 px short of its right edge (192 -
	// 176), so the 32 px delete button is centred on the thumbnail's top right corner.
	EXPECT_EQ(tile->thumbnail()->geometry(), QRect(0, 16, 176, 176));
	EXPECT_EQ(tile->deleteButton()->geometry(), QRect(160, 0, 32, 32));
	// The picture keeps its 3:1 shape inside the label: 160 wide gives 160 * 100 / 300 = 53.3, cut
	// to 53.
	EXPECT_EQ(
		tile->thumbnail()->pixmap(Qt::ReturnByValue).size(),
		QSize(160, 53));
	// Deleting the tile takes it off the page, which the shot below expects to be empty.
	delete tile;

	// The counter's geometry is relative to the message field, so it is moved by the field's
	// position to get page coordinates.
	const auto counter = page->messageEdit()->counter();
	Tests::CheckWidgetShot(*page, "feedback_empty_200", window.size(), {
		{ counter->text(), "0/500", QColor(0xcc, 0xcc, 0xcc),
			counter->geometry().translated(page->messageEdit()->pos()) },
	});
}

// Three pictures, the hovered contact and the page after its record
// went out, as a user sees them at 200 %.
TEST(FeedbackAt200, PicturesHoverAndSent) {
	auto server = Tests::FakeHttpServer();
	server.useAsBaseUrl("/api");
	auto application = Tests::TestApplication();
	auto guard = Tests::StyleGuard(200);
	server.route("/feedback/v2/addFeedback", Tests::FakeResponse::Code(200));
	auto folder = QTemporaryDir();
	ASSERT_TRUE(folder.isValid());
	auto pictures = QStringList();
	for (const auto color : { Qt::red, Qt::darkGreen, Qt::blue }) {
		auto image = QImage(120, 90, QImage::Format_RGB32);
		image.fill(color);
		pictures.push_back(folder.filePath(
			QString("pic%1.png").arg(pictures.size())));
		ASSERT_TRUE(image.save(pictures.back()));
	}
	// The chooser holds the list by reference. The cleanup below is declared after the list, so it
	// unsets the chooser before the list is destroyed, even when an ASSERT returns early.
	Graphics::SetImageFilesChooserForTests([&](
			QWidget*,
			const QString &,
			const QString &,
			const QString &) {
		return pictures;
	});
	const auto restore = gsl::finally([] {
		Graphics::SetImageFilesChooserForTests(nullptr);
		Ui::Toast::showToast(nullptr, QString(), Ui::Toast::Plain);
	});
	auto window = QWidget();
	window.resize(2000, 1500);
	const auto page = new Graphics::Feedback(&window);
	page->setGeometry(window.rect());
	window.show();
	QApplication::processEvents();

	QTest::mouseClick(page->addImageButton(), Qt::LeftButton);
	QApplication::processEvents();
	const auto tiles = page->imageViews();
	ASSERT_EQ(tiles.size(), 3u);
	EXPECT_TRUE(page->addImageButton()->isHidden());
	for (const auto tile : tiles) {
		EXPECT_EQ(tile->size(), QSize(192, 192));
	}
	Tests::CheckWidgetShot(*page, "feedback_three_pictures_200", window.size());

	const auto contact = page->contactEdit();
	contact->setText("ada@tavrio.test");
	// The hover is sent directly as an event, so it does not depend on where the real cursor is.
	// The pixel read below is the middle of the top border.
	auto enter = QEnterEvent(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
	QApplication::sendEvent(contact, &enter);
	const auto grab = contact->grab().toImage();
	EXPECT_EQ(QColor(grab.pixel(grab.width() / 2, 0)), QColor(0x1f, 0xab, 0xa5));
	Tests::CheckWidgetShot(*page, "feedback_contact_hovered_200", window.size());
	// Ends the hover so that it does not carry over into the last shot.
	auto leave = QEvent(QEvent::Leave);
	QApplication::sendEvent(contact, &leave);

	page->messageEdit()->setPlainText("Sent at 200 %");
	page->removeAllImages();
	QApplication::processEvents();
	ASSERT_TRUE(page->submitButton()->isEnabled());
	QTest::mouseClick(page->submitButton(), Qt::LeftButton);
	// No events are processed between the click and this read, so the toast must already be up
	// when the click returns.
	const auto toast = Ui::Toast::Current();
	ASSERT_NE(toast, nullptr);
	EXPECT_EQ(toast->text(), "Feedback Sent!");
	EXPECT_TRUE(page->messageEdit()->toPlainText().isEmpty());
	QApplication::processEvents();
	Tests::CheckWidgetShot(window, "feedback_sent_200", window.size());
}

} // namespace
} // namespace feedback_scale200_test
