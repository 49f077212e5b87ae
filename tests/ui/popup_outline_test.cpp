// The rounded popups of the drop-down fields and combo boxes on a screen
// without a compositor, where a see-through window shows its clear pixels
// black: there they are opaque and cut to their outline, and with one
// they stay see-through and whole.
#include "ui/widgets/combo_box.h"
#include "ui/widgets/drop_down.h"

#include "ui/platform/platform_compositing.h"
#include "support/popup_host_for_tests.h"
#include "support/show_window.h"
#include "support/style_guard.h"
#include "support/test_artifacts.h"

#include <QtGui/QBitmap>
#include <QtGui/QImage>
#include <QtGui/QRegion>
#include <QtTest/QTest>
#include <QtWidgets/QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

// Sets the window system's answer for the popups made while it lives.
class BlendedWindows final {
public:
	explicit BlendedWindows(bool blended) {
		Ui::Platform::OverrideTranslucentWindowsBlended(blended);
	}
	~BlendedWindows() {
		Ui::Platform::OverrideTranslucentWindowsBlended(std::nullopt);
	}
};

// A list of a fixed size, as the column-type chooser: where it opens
// does not hang on what the field showed before.
class FixedPopup final : public Ui::DropDownWidget {
public:
	using DropDownWidget::DropDownWidget;

	int showWidth() const override {
		return 200;
	}
	int showHeight() const override {
		return 150;
	}
};

// What a popup of each kind shows, opened from a field at `y` of the
// window; null when it did not open.
using Opener = std::function<QWidget*(QWidget *window, int y)>;

class PopupOutlineTest : public ::testing::Test {
protected:
	void SetUp() override {
		ASSERT_TRUE(Tests::ShowActive(_window, QRect(0, 0, 400, 600)));
	}

	// The same popup, opened see-through and opaque: the cut keeps every
	// pixel the see-through one paints fully and drops every pixel it
	// leaves clear. Each kind opens from one field, below it near the top
	// of the window and then above it near the bottom, so the pointer
	// turns and the cut must turn with it.
	void checkOutline(const QString &name, const Opener &open) {
		const int tops[] = { 10, 560 };
		auto seeThrough = std::vector<QImage>();
		{
			const auto blended = BlendedWindows(true);
			for (const auto y : tops) {
				SCOPED_TRACE(y);
				const auto popup = open(&_window, y);
				ASSERT_NE(popup, nullptr);
				EXPECT_TRUE(popup->testAttribute(
					Qt::WA_TranslucentBackground));
				EXPECT_TRUE(popup->mask().isEmpty());
				seeThrough.push_back(popup->grab().toImage());
				popup->close();
			}
		}
		_box = nullptr;
		_field = nullptr;
		const auto blended = BlendedWindows(false);
		for (auto i = 0; i != 2; ++i) {
			SCOPED_TRACE(tops[i]);
			const auto &image = seeThrough[i];
			const auto popup = open(&_window, tops[i]);
			ASSERT_NE(popup, nullptr);
			EXPECT_FALSE(popup->testAttribute(Qt::WA_TranslucentBackground));
			ASSERT_EQ(popup->size(), image.size());
			const auto shape = popup->mask();
			ASSERT_FALSE(shape.isEmpty());
			auto clearKept = 0;
			auto paintedCut = 0;
			auto clear = 0;
			for (auto row = 0; row != image.height(); ++row) {
				for (auto column = 0; column != image.width(); ++column) {
					const auto alpha = qAlpha(image.pixel(column, row));
					const auto kept = shape.contains(QPoint(column, row));
					clear += (alpha == 0) ? 1 : 0;
					clearKept += (alpha == 0 && kept) ? 1 : 0;
					paintedCut += (alpha == 255 && !kept) ? 1 : 0;
				}
			}
			// The corners and the room beside the pointer are clear.
			EXPECT_GT(clear, 0);
			EXPECT_EQ(clearKept, 0);
			EXPECT_EQ(paintedCut, 0);
			Tests::SaveArtifact(
				popup->grab().toImage(),
				QString("%1_opaque_%2").arg(name).arg(tops[i]));
			popup->close();
		}
	}

	Tests::StyleGuard _style;
	Tests::PopupHostForTests _host;
	QWidget _window;
	std::unique_ptr<Ui::CustomComboBox> _box;
	std::unique_ptr<Ui::DropDownController> _field;

};

TEST_F(PopupOutlineTest, TheComboBoxListIsCutToItsOutline) {
	checkOutline("combo_list", [&](QWidget *window, int y) -> QWidget* {
		if (!_box) {
			_box = std::make_unique<Ui::CustomComboBox>(window);
			for (const auto item : { "One", "Two", "Three" }) {
				_box->addItem(item);
			}
		}
		_box->move(10, y);
		_box->show();
		_box->showPopup();
		const auto popup = _box->popup();
		return (popup && popup->isVisible()) ? popup : nullptr;
	});
}

TEST_F(PopupOutlineTest, TheDropDownPopupIsCutToItsOutline) {
	checkOutline("drop_down", [&](QWidget *window, int y) -> QWidget* {
		if (!_field) {
			_field = std::make_unique<Ui::DropDownController>(
				window,
				true,
				false);
			_field->setDropDownWidget(new FixedPopup(_field.get()));
		}
		_field->move(10, y);
		_field->show();
		QTest::mouseClick(
			_field.get(),
			Qt::LeftButton,
			Qt::NoModifier,
			QPoint(40, 10));
		const auto popup = _field->dropDownWidget();
		return (popup && popup->isVisible()) ? popup : nullptr;
	});
}

} // namespace
