#include "ui/widgets/rotated_label.h"
#include "support/test_artifacts.h"

#include <QtGui/QPainter>
#include <QtGui/QPixmap>

#include <gtest/gtest.h>

namespace {

QImage Render(QWidget &widget) {
	auto result = QImage(widget.size(), QImage::Format_ARGB32);
	result.fill(Qt::white);
	widget.render(&result, QPoint(), QRegion(), QWidget::DrawChildren);
	return result;
}

QRect InkBounds(const QImage &image) {
	auto result = QRect();
	for (auto y = 0; y != image.height(); ++y) {
		for (auto x = 0; x != image.width(); ++x) {
			if (qGray(image.pixel(x, y)) < 128) {
				result |= QRect(x, y, 1, 1);
			}
		}
	}
	return result;
}

// Ink pixels of `a` with no ink pixel of `b` at most one pixel away.
int UnmatchedInk(const QImage &a, const QImage &b) {
	const auto ink = [](const QImage &image, int x, int y) {
		return image.rect().contains(x, y) && qGray(image.pixel(x, y)) < 128;
	};
	auto result = 0;
	for (auto y = 0; y != a.height(); ++y) {
		for (auto x = 0; x != a.width(); ++x) {
			if (!ink(a, x, y)) {
				continue;
			}
			auto matched = false;
			for (auto dy = -1; dy <= 1 && !matched; ++dy) {
				for (auto dx = -1; dx <= 1 && !matched; ++dx) {
					matched = ink(b, x + dx, y + dy);
				}
			}
			result += matched ? 0 : 1;
		}
	}
	return result;
}

} // namespace

TEST(RotatedLabel, DrawsUpwardTextCentredAlongTheLongSide) {
	Ui::RotatedLabel label;
	label.setAutoFillBackground(false);
	auto font = label.font();
	font.setPixelSize(14);
	label.setFont(font);
	label.resize(22, 100);
	label.setText("Width");
	const auto ink = InkBounds(Render(label));
	ASSERT_TRUE(ink.isValid());
	// Turned text: taller than wide, centred on both axes.
	EXPECT_GT(ink.height(), ink.width());
	EXPECT_NEAR(ink.center().y(), 50, 3);
	EXPECT_NEAR(ink.center().x(), 11, 3);

	// The same text drawn upright and turned a quarter anticlockwise by
	// Qt, compared with what the label paints pixel for pixel. A glyph
	// drawn turned is rasterised a little differently from a turned
	// bitmap of it, so an ink pixel of either may be matched by one of the
	// other up to a pixel away; text turned the other way leaves dozens
	// of ink pixels without a match.
	QImage upright(label.height(), label.width(), QImage::Format_ARGB32);
	upright.fill(Qt::white);
	{
		QPainter p(&upright);
		p.setFont(font);
		p.setPen(label.palette().color(label.foregroundRole()));
		p.setRenderHint(QPainter::Antialiasing);
		p.drawText(upright.rect(), Qt::AlignCenter, "Width");
	}
	QTransform turn;
	turn.rotate(-90);
	const auto expected = upright.transformed(turn);
	const auto painted = Render(label);
	ASSERT_EQ(painted.size(), expected.size());
	Tests::SaveArtifact(painted, "rotated_label");
	Tests::SaveArtifact(expected, "rotated_label_expected");
	EXPECT_EQ(UnmatchedInk(painted, expected), 0);
	EXPECT_EQ(UnmatchedInk(expected, painted), 0);
}

TEST(RotatedLabel, IgnoresAlignmentAndPixmapAndPaintsNothingWhenEmpty) {
	Ui::RotatedLabel label;
	label.resize(22, 100);
	label.setText("Hi");
	const auto before = Render(label);

	label.setAlignment(Qt::AlignLeft | Qt::AlignTop);
	EXPECT_EQ(Render(label), before);

	// A pixmap replaces the text of a QLabel; it is never painted.
	auto pixmap = QPixmap(10, 10);
	pixmap.fill(Qt::red);
	label.setPixmap(pixmap);
	const auto empty = Render(label);
	EXPECT_FALSE(InkBounds(empty).isValid());
	for (auto y = 0; y != empty.height(); ++y) {
		for (auto x = 0; x != empty.width(); ++x) {
			ASSERT_EQ(empty.pixel(x, y), QColor(Qt::white).rgba());
		}
	}
}
