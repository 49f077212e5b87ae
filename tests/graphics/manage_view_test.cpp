#include "Graphics/widgets/manage_view.h"

#include "Graphics/widgets/Scene/scene.h"
#include "Graphics/widgets/Template/template.h"
#include "Graphics/widgets/view.h"
#include "Util/manage_template.h"
#include "support/fixed_label.h"
#include "support/scene_fixture.h"
#include "support/scene_inner.h"
#include "support/test_artifacts.h"

#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtGui/QPixmap>

#include <cstdlib>
#include <memory>

#include <gtest/gtest.h>

namespace {

using Util::ManageTemplate;

// Pixels whose grey differs by more than half the range.
[[nodiscard]] int InkDifferences(const QImage &a, const QImage &b) {
	auto result = 0;
	for (auto y = 0; y != a.height(); ++y) {
		for (auto x = 0; x != a.width(); ++x) {
			const auto left = qGray(a.pixel(x, y)) < 128;
			const auto right = qGray(b.pixel(x, y)) < 128;
			result += (left != right) ? 1 : 0;
		}
	}
	return result;
}

// Pixels whose colour differs by more than a quarter of the range in a
// channel.
[[nodiscard]] int ColourDifferences(const QImage &a, const QImage &b) {
	auto result = 0;
	for (auto y = 0; y != a.height(); ++y) {
		for (auto x = 0; x != a.width(); ++x) {
			const auto l = a.pixel(x, y);
			const auto r = b.pixel(x, y);
			result += (std::abs(qRed(l) - qRed(r)) > 64
				|| std::abs(qGreen(l) - qGreen(r)) > 64
				|| std::abs(qBlue(l) - qBlue(r)) > 64) ? 1 : 0;
		}
	}
	return result;
}

// A saved language keeps the picture of the label as the canvas draws
// it: margins, the elements and their codes, nothing of the selection.
TEST(ManageViewTest, ASavedLanguageKeepsTheLabelAsTheCanvasDrawsIt) {
	auto dir = QTemporaryDir();
	ASSERT_TRUE(dir.isValid());

	struct Case {
		const char *name;
		QMarginsF margins;
		bool stock = false;
	};
	for (const auto &c : {
			Case{ "plain", QMarginsF() },
			Case{ "margins", QMarginsF(3., 2., 1., 4.) },
			Case{ "stock", QMarginsF(2., 1., 2., 1.), true } }) {
		auto options = Tests::SceneFixture::Options();
		options.labelMm = QSizeF(50., 30.);
		options.marginsMm = c.margins;
		auto f = Tests::SceneFixture(options);
		// The pictures go to the user's folder.
		f.editor().settings.userFolder = dir.path() + "/";
		const auto records = Tests::FixedLabel(
			"20261217",
			"https://example.invalid/label/42");
		f.add(records.shape.toJson());
		f.add(records.line.toJson());
		f.add(records.code.toJson());
		const auto qr = f.add(records.qr.toJson());
		ASSERT_NE(qr, nullptr);
		if (c.stock) {
			// The stock's own picture: two light halves.
			auto stock = QImage(50, 30, QImage::Format_ARGB32);
			stock.fill(QColor(0xCC, 0xE0, 0xFF));
			for (auto y = 0; y != 30; ++y) {
				for (auto x = 25; x != 50; ++x) {
					stock.setPixel(x, y, qRgb(0xFF, 0xF0, 0xB0));
				}
			}
			Tests::SceneInner(f.scene()).background()
				= std::make_shared<QPixmap>(QPixmap::fromImage(stock));
		}
		qr->setSelected(true);
		const auto canvas = f.scene().toImage(1., true, QImage(), QSize());
		ASSERT_FALSE(canvas.isNull()) << c.name;

		const auto id = f.scene().labelTemplate()->templateId;
		auto &record = ManageTemplate::openedGTemplat[id];
		record.templateId = id;
		f.view().manageView()->saveCurrent();
		const auto path = ManageTemplate::getGTemplatPreImage(
			record.currentLanguage,
			&record);
		ManageTemplate::openedGTemplat.erase(id);
		ASSERT_TRUE(path.startsWith(dir.path())) << path.toStdString();

		const auto saved = QImage(path).convertToFormat(QImage::Format_ARGB32);
		Tests::SaveArtifact(saved, QString("manage_view_%1").arg(c.name));
		Tests::SaveArtifact(canvas, QString("manage_view_canvas_%1").arg(c.name));
		ASSERT_EQ(saved.size(), canvas.size()) << c.name;
		EXPECT_EQ(InkDifferences(saved, canvas), 0) << c.name;
		EXPECT_LE(
			ColourDifferences(saved, canvas.convertToFormat(QImage::Format_ARGB32)),
			saved.width() * saved.height() / 100) << c.name;
		EXPECT_TRUE(qr->isSelected()) << c.name;
	}
}

} // namespace
