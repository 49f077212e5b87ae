#include "support/test_integration.h"
#include "support/test_artifacts.h"

#include <QtCore/QDir>
#include <QtCore/QProcess>
#include <QtCore/QSet>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>
#include <QtWidgets/QWidget>

#include <gtest/gtest.h>

namespace {

// Distinct colours in the image; a blank grab has one.
int CountColors(const QImage &image) {
	auto colors = QSet<QRgb>();
	for (auto y = 0; y != image.height(); ++y) {
		for (auto x = 0; x != image.width(); ++x) {
			colors.insert(image.pixel(x, y));
			if (colors.size() > 2) {
				return colors.size();
			}
		}
	}
	return colors.size();
}

} // namespace

TEST(Smoke, OffscreenWidgetsRenderText) {
	auto window = QWidget();
	window.resize(240, 80);
	window.setAutoFillBackground(true);
	auto palette = window.palette();
	palette.setColor(QPalette::Window, Qt::white);
	palette.setColor(QPalette::WindowText, Qt::black);
	window.setPalette(palette);
	auto layout = new QVBoxLayout(&window);
	layout->addWidget(new QLabel("Tavrio Label Design", &window));
	window.show();

	const auto image = window.grab().toImage();
	ASSERT_FALSE(image.isNull());
	EXPECT_EQ(image.size(), window.size() * image.devicePixelRatio());
	EXPECT_GT(CountColors(image), 2);

	Tests::SaveArtifact(image, "smoke");
}

TEST(Smoke, ProgramStartsAndQuitsWithAWorkingFolder) {
	auto folder = QTemporaryDir();
	ASSERT_TRUE(folder.isValid());

	auto process = QProcess();
	auto environment = QProcessEnvironment::systemEnvironment();
	environment.insert("QT_QPA_PLATFORM", "offscreen");
	process.setProcessEnvironment(environment);
	process.start(TAVRIO_APP_PATH, { "-workdir", folder.path(), "-quit" });
	ASSERT_TRUE(process.waitForStarted(30000));
	ASSERT_TRUE(process.waitForFinished(60000))
		<< process.readAllStandardError().toStdString();
	EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
	EXPECT_EQ(process.exitCode(), 0)
		<< process.readAllStandardError().toStdString();
}
