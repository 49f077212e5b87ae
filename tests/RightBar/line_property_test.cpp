/*
 * Checks a row of two captioned combo boxes, one offering five line styles as pictures and one the
 * widths 1 to 10. The tests build the row inside the suite's window and read its entries, layout
 * and painted pixels. Painting is mostly judged by counting dark pixels in an area, which
 * tolerates small drawing differences. The open list paints through a delegate and the closed box
 * shows its current entry, so the two are examined separately.
 */
#include "RightBar/line_property.h"

#include "panel_scene.h"
#include "support/qt_print.h"
#include "styles/style_RightBar.h"
#include "support/send_mouse.h"
#include "support/test_artifacts.h"
#include "ui/widgets/label.h"

#include <QtGui/QPainter>
#include <QtGui/QWheelEvent>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QListView>
#include <QtWidgets/QStyleOptionViewItem>

namespace line_property_test {
namespace {

using RightBar::ImageComboBox;
using RightBar::LineProperty;

// Adds nothing to its base and only gives these tests their own suite name.
class LinePropertyTest : public Tests::PanelSceneSuite {
};

// Counts pixels with a qGray below 80 and skips coordinates outside the image, so an area may
// stick out. QColor(31, 33, 36) has grey 32 and counts; the disabled colour QColor(192, 195, 201)
// has 194 and does not.
[[nodiscard]] int DarkPixels(const QImage &image, QRect area) {
	auto result = 0;
	for (auto y = area.top(); y <= area.bottom(); ++y) {
		for (auto x = area.left(); x <= area.right(); ++x) {
			if (image.rect().contains(x, y)
				&& qGray(image.pixel(x, y)) < 80) {
				++result;
			}
		}
	}
	return result;
}

TEST_F(LinePropertyTest, FivePictureEntriesAndTenWidths) {
	auto row = LineProperty(&_window, "Line Style", "Line Width");
	const auto box = row.styleBox();
	ASSERT_EQ(box->count(), 5);
	for (auto i = 0; i != 5; ++i) {
		EXPECT_TRUE(box->itemText(i).isEmpty()) << i;
		const auto data = box->itemData(i);
		// Asserted before value() is called, because a QVariant holding another type would quietly
		// give a default item.
		ASSERT_TRUE(data.canConvert<ImageComboBoxItemData>()) << i;
		const auto item = data.value<ImageComboBoxItemData>();
		EXPECT_FALSE(item.icon.isNull()) << i;
		EXPECT_FALSE(item.disabledIcon.isNull()) << i;
		// The offset of one skips Qt::NoPen, which is 0: index 0 is SolidLine (1) and index 4 is
		// DashDotDotLine (5).
		EXPECT_EQ(RightBar::LineStyleOfIndex(i), Qt::PenStyle(i + 1)) << i;
	}
	// The type must also be registered under its plain name; an unknown name would give an id that
	// differs from the compiled one.
	EXPECT_EQ(
		QMetaType::type("ImageComboBoxItemData"),
		qMetaTypeId<ImageComboBoxItemData>());
	EXPECT_EQ(RightBar::LineStyleOfIndex(0), Qt::SolidLine);
	EXPECT_EQ(RightBar::LineStyleOfIndex(4), Qt::DashDotDotLine);
	ASSERT_EQ(row.widthBox()->count(), 10);
	for (auto i = 0; i != 10; ++i) {
		// The width is the index plus one, so index 4 shows 5. The entries carry no data, and the
		// position is all there is to go by.
		EXPECT_EQ(row.widthBox()->itemText(i), QString::number(i + 1));
		EXPECT_FALSE(row.widthBox()->itemData(i).isValid());
	}
	EXPECT_EQ(row.styleTitle()->textColor, QColor(31, 33, 36));
	EXPECT_EQ(row.widthTitle()->textColor, QColor(31, 33, 36));

	// The layout: caption, box, caption, box, each under the one before.
	row.fitToWidth(208);
	const auto &st = st::linePageStyle;
	EXPECT_EQ(box->geometry(), QRect(
		0,
		row.styleTitle()->height() + st.labelSpacing,
		208,
		st.comboHeight));
	// bottom() is the last row inside the box, so the 1 steps to the first free row before the
	// spacing is added.
	EXPECT_EQ(
		row.widthTitle()->y(),
		box->geometry().bottom() + 1 + st.groupSpacing);
	EXPECT_EQ(row.height(), row.widthBox()->geometry().bottom() + 1);
}

TEST_F(LinePropertyTest, DelegatePaintsPicturesOnly) {
	auto row = LineProperty(&_window, "Style", "Line Width");
	const auto view = row.styleBox()->listView();
	const auto delegate = view->itemDelegate();
	ASSERT_NE(dynamic_cast<RightBar::ImageDelegate*>(delegate), nullptr);
	const auto model = view->model();
	auto option = QStyleOptionViewItem();
	option.rect = QRect(0, 0, 120, 40);
	// The hint takes the size of the option's rectangle, not the size of the picture.
	EXPECT_EQ(delegate->sizeHint(option, model->index(0, 0)), QSize(120, 40));

	const auto paint = [&](int rowIndex, bool hovered) {
		auto image = QImage(120, 40, QImage::Format_ARGB32);
		image.fill(Qt::white);
		auto p = QPainter(&image);
		// Works on a copy, so the hover flag of one call does not leak into the next.
		auto o = option;
		if (hovered) {
			o.state |= QStyle::State_MouseOver;
		}
		delegate->paint(&p, o, model->index(rowIndex, 0));
		// The painter has to let go of the image before it is returned.
		p.end();
		return image;
	};
	for (auto i = 0; i != 5; ++i) {
		const auto image = paint(i, false);
		// The second check covers rows 0 to 18. The middle of a 40-pixel item is row 20, so row 19
		// is left unchecked.
		EXPECT_GT(DarkPixels(image, image.rect()), 20) << i;
		// Nothing above the middle: the picture hangs from it.
		EXPECT_EQ(DarkPixels(image, QRect(0, 0, 120, 19)), 0) << i;
	}
	// A solid line covers more than a dotted one.
	EXPECT_GT(
		DarkPixels(paint(0, false), QRect(0, 0, 120, 40)),
		DarkPixels(paint(2, false), QRect(0, 0, 120, 40)));
	// The sampled corner lies in the upper half, which the loop above found free of the picture,
	// so it shows the background alone.
	const auto hovered = paint(1, true);
	EXPECT_EQ(
		hovered.pixelColor(2, 2),
		st::lineImageItemBgOver->color);
}

TEST_F(LinePropertyTest, BoxPaintsTheStateOfItsCurrentStyle) {
	auto row = LineProperty(&_window, "Line Style", "Line Width");
	row.fitToWidth(208);
	_window.show();
	row.show();
	const auto box = row.styleBox();
	box->setCurrentIndex(0);
	// Six rows from the middle down, without the right 40 pixels. A box 208 wide is examined from
	// x = 0 to 167.
	const auto area = QRect(0, box->height() / 2, box->width() - 40, 6);
	const auto enabled = box->grab().toImage();
	const auto darkEnabled = DarkPixels(enabled, area);
	EXPECT_GT(darkEnabled, 30);

	box->setEnabled(false);
	const auto disabled = box->grab().toImage();
	// The disabled picture is too light to count as dark, so the next check looks for its own
	// colour to prove that it is painted at all.
	EXPECT_EQ(DarkPixels(disabled, area), 0);
	EXPECT_GT(Tests::PixelsNear(disabled, area, QColor(192, 195, 201)), 30);

	box->setEnabled(true);
	// With -1 there is no current entry, and the box must not go on showing the last picture.
	box->setCurrentIndex(-1);
	const auto none = box->grab().toImage();
	EXPECT_EQ(DarkPixels(none, area), 0);
}

TEST_F(LinePropertyTest, WheelChangesNeitherBox) {
	auto row = LineProperty(&_window, "Line Style", "Line Width");
	row.fitToWidth(208);
	_window.show();
	row.show();
	// Both boxes start away from their ends, 2 of 0 to 4 and 4 of 0 to 9, so a wheel step in
	// either direction would have room to change them.
	row.styleBox()->setCurrentIndex(2);
	row.widthBox()->setCurrentIndex(4);
	auto fired = 0;
	for (const auto box : {
			// The casts give both boxes their common base type, which the braced list needs.
			static_cast<Ui::CustomComboBox*>(row.styleBox()),
			static_cast<Ui::CustomComboBox*>(row.widthBox()) }) {
		// Connected after the indexes are set, so the setup is not counted. Both signals are
		// watched, because either one would tell listeners that the choice had changed.
		QObject::connect(box, &Ui::CustomComboBox::currentIndexChanged, [&] {
			++fired;
		});
		QObject::connect(box, &Ui::CustomComboBox::activated, [&] {
			++fired;
		});
		for (const auto delta : { 120, -120 }) {
			const auto at = box->rect().center();
			auto event = Tests::WheelAt(box, at, delta);
			QApplication::sendEvent(box, &event);
		}
	}
	EXPECT_EQ(row.styleBox()->currentIndex(), 2);
	EXPECT_EQ(row.widthBox()->currentIndex(), 4);
	EXPECT_EQ(fired, 0);
}

TEST_F(LinePropertyTest, RowLooksRight) {
	auto row = LineProperty(&_window, "Line Style", "Line Width");
	row.fitToWidth(208);
	row.styleBox()->setCurrentIndex(1);
	row.widthBox()->setCurrentIndex(0);
	_window.resize(600, 400);
	_window.show();
	row.show();
	Tests::CheckWidgetShot(row, "line_property", QSize(208, row.height()), {
		{ row.styleTitle()->text(), "Line Style", QColor(31, 33, 36),
			row.styleTitle()->geometry() },
		{ row.widthTitle()->text(), "Line Width", QColor(31, 33, 36),
			row.widthTitle()->geometry() },
	});

	// The list with its five styles open.
	row.styleBox()->showPopup();
	const auto popup = static_cast<QWidget*>(row.styleBox()->popup());
	// The list may appear only after some events have run, so the test waits for the popup and
	// then for the view before taking the shot.
	ASSERT_TRUE(QTest::qWaitFor([&] {
		return bool(popup->isVisible());
	}, 5000));
	const auto list = row.styleBox()->listView();
	ASSERT_TRUE(QTest::qWaitFor([&] { return bool(list->isVisible()); }, 5000));
	const auto shot = popup->grab().toImage();
	Tests::SaveArtifact(shot, "line_property_open");
	for (auto i = 0; i != 5; ++i) {
		const auto rect = list->visualRect(list->model()->index(i, 0));
		EXPECT_EQ(rect.height(), 40) << i;
		// The shot covers the whole popup, so each row's rectangle is moved from the list's
		// coordinates into the popup's.
		const auto inPopup = QRect(list->mapTo(popup, rect.topLeft()), rect.size());
		EXPECT_GT(DarkPixels(shot, inPopup), 10) << i;
	}
	// Closes the list while the row that owns the box still exists.
	row.styleBox()->hidePopup();
}

} // namespace
} // namespace line_property_test
