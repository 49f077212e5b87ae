#include "ui/widgets/rotated_label.h"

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

	// Upright when the page is turned a quarter clockwise.
	QTransform turn;
	turn.rotate(90);
	const auto upright = Render(label).transformed(turn);
	QImage reference(upright.size(), QImage::Format_ARGB32);
	reference.fill(Qt::white);
	{
		QPainter p(&reference);
		p.setFont(font);
		p.setPen(label.palette().color(label.foregroundRole()));
		p.setRenderHint(QPainter::Antialiasing);
		p.drawText(reference.rect(), Qt::AlignCenter, "Width");
	}
	const auto a = InkBounds(upright);
	const auto b = InkBounds(reference);
	EXPECT_NEAR(a.width(), b.width(), 2);
	EXPECT_NEAR(a.height(), b.height(), 2);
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
