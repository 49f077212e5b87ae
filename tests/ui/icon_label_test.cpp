/*
 * Checks where an icon label puts its picture and text, and what decides its size hint. Each case
 * alters a copy of the default style record before making the label. A size of -1 by -1 counts as
 * not set, and an empty style picture lets the caller's image through. Placement is compared with
 * the rectangles the label reports and with what it paints.
 */
#include "ui/widgets/icon_label.h"

#include "support/style_guard.h"
#include "ui/style/style_core_scale.h"
#include "support/test_artifacts.h"

#include <QtTest/QTest>
#include <QtWidgets/QApplication>

#include <gtest/gtest.h>

namespace {

TEST(IconLabelTest, AlignmentPlacesImageAndText) {
	// Comes before the widgets so that it is destroyed after them.
	auto style = Tests::StyleGuard();
	auto window = QWidget();
	window.resize(300, 100);
	auto image = QImage(20, 20, QImage::Format_ARGB32_Premultiplied);
	image.fill(Qt::red);
	struct Case {
		const char *name;
		int align = 0;
	};
	const Case cases[] = {
		{ "right", int(Qt::AlignRight | Qt::AlignVCenter) },
		{ "centre", int(Qt::AlignHCenter) },
		{ "left", int(Qt::AlignLeft) },
	};
	for (const auto &test : cases) {
		SCOPED_TRACE(test.name);
		auto st = st::defaultIconLabel;
		st.size = QSize(-1, -1);
		st.icon = style::image(); // the caller's picture instead
		st.align = test.align;
		st.iconSize = QSize(-1, -1);
		auto label = Ui::IconLabel(&window, "Result", image, st);
		label.resize(200, 30);
		const auto text = label.textRect();
		const auto picture = label.imageRect();
		EXPECT_EQ(picture.size(), QSize(20, 20));
		// Centred vertically in all cases, whatever the alignment says: (30 - 20) / 2 = 5.
		EXPECT_EQ(picture.top(), 5);
		EXPECT_EQ(text.top(), (30 - text.height()) / 2);
		// Picture, gap and text are centred as one block, not each by itself.
		const auto group = picture.width() + st.spacing + text.width();
		// The mask drops the vertical flag of the first case, which would otherwise match no label
		// and be checked as left-aligned.
		switch (test.align & Qt::AlignHorizontal_Mask) {
		case Qt::AlignRight:
			EXPECT_EQ(text.right() + 1, 200);
			EXPECT_EQ(picture.right() + 1 + st.spacing, text.left());
			break;
		case Qt::AlignHCenter:
			EXPECT_EQ(picture.left(), (200 - group) / 2);
			EXPECT_EQ(text.left(), picture.right() + 1 + st.spacing);
			break;
		default:
			EXPECT_EQ(picture.left(), 0);
			EXPECT_EQ(text.left(), st.spacing + 20);
			break;
		}
		const auto shot = Tests::CheckWidgetShot(
			label,
			QString("icon_label_%1").arg(test.name),
			QSize(200, 30),
			{ { "Result", "Result", st.textFg->color, text.adjusted(-1, -1, 1, 1) } });
		EXPECT_EQ(QColor(shot.pixel(picture.center())), QColor(Qt::red));
	}
}

TEST(IconLabelTest, SizeHintFromStyleTextAndImage) {
	auto style = Tests::StyleGuard();
	auto st = st::defaultIconLabel;
	auto image = QImage(10, 12, QImage::Format_ARGB32_Premultiplied);
	image.fill(Qt::blue);
	// The expected widths hold only if this is the font the label measures with, so the family is
	// replaced here as well.
	const auto metrics = QFontMetrics([&] {
		auto font = st.font->font;
		font.setFamily("PingFang SC");
		return font;
	}());

	// The record's size is the hint whatever the text, and its own
	// picture stands in for the caller's.
	auto record = Ui::IconLabel(nullptr, "A much longer text than fits", image, st);
	EXPECT_EQ(record.sizeHint(), QSize(
		style::ConvertScale(300),
		style::ConvertScale(16)));
	EXPECT_EQ(record.image().size(), st.icon.size());

	st.size = QSize(-1, -1);
	st.icon = style::image();
	auto withText = Ui::IconLabel(nullptr, "Code", image, st);
	// The style's icon size counts here, not the image's 10 by 12, and the taller of icon and text
	// gives the height.
	EXPECT_EQ(withText.sizeHint(), QSize(
		st.iconSize.width() + st.spacing + metrics.horizontalAdvance("Code"),
		std::max(st.iconSize.height(), metrics.height())));
	auto imageOnly = Ui::IconLabel(nullptr, QString(), image, st);
	// Without text the spacing goes too, leaving just the icon size.
	EXPECT_EQ(imageOnly.sizeHint(), st.iconSize);

	st.iconSize = QSize(-1, -1);
	auto ownSize = Ui::IconLabel(nullptr, QString(), image, st);
	// With no icon size either, the image's own pixels decide.
	EXPECT_EQ(ownSize.sizeHint(), QSize(10, 12));

	// A fixed size wins over text and image.
	st.size = QSize(90, 24);
	auto fixed = Ui::IconLabel(nullptr, "A much longer text than fits", image, st);
	EXPECT_EQ(fixed.sizeHint(), QSize(90, 24));
	// The label also takes the fixed size at once, with no layout to resize it.
	EXPECT_EQ(fixed.size(), QSize(90, 24));
	EXPECT_EQ(fixed.sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
}

} // namespace
