// The rounded popups of the drop-down fields, combo boxes, tooltips and
// style-sheet menus on a screen without a compositor, where a see-through
// window shows its clear pixels black: there they are opaque and cut to
// their outline, and with one they stay see-through and whole.
#include "ui/widgets/combo_box.h"
#include "ui/widgets/drop_down.h"
#include "ui/widgets/tooltip.h"
#include "ui/widgets/widget_paint.h"

#include "ui/platform/platform_compositing.h"
#include "support/popup_host_for_tests.h"
#include "support/show_window.h"
#include "support/style_guard.h"
#include "support/test_artifacts.h"

#include <QtGui/QBitmap>
#include <QtGui/QImage>
#include <QtGui/QRegion>
#include <QtTest/QTest>
#include <QtWidgets/QMenu>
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
	// pixel the see-through one paints fully (at least `solid` alpha: a
	// translucent fill counts) and drops every pixel it leaves clear.
	// Each kind opens from one field, below it near the top of the window
	// and then above it near the bottom, so the pointer turns and the cut
	// must turn with it.
	void checkOutline(
			const QString &name,
			const Opener &open,
			int solid = 255) {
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
					paintedCut += (alpha >= solid && !kept) ? 1 : 0;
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
	std::vector<std::unique_ptr<QWidget>> _made;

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

// A text tip, its fill translucent, and a tip holding a widget, on a
// white bubble with a border; each turns its arrow with the side it
// opens on.
TEST_F(PopupOutlineTest, TheToolTipIsCutToItsOutline) {
	const struct {
		const char *name;
		bool content;
		int solid;
	} cases[] = {
		{ "tooltip_text", false, 163 },
		{ "tooltip_content", true, 255 },
	};
	for (const auto &entry : cases) {
		SCOPED_TRACE(entry.name);
		checkOutline(entry.name, [&](QWidget *window, int y) -> QWidget* {
			_made.push_back(std::make_unique<QWidget>(window));
			const auto target = _made.back().get();
			target->setGeometry(100, y, 80, 30);
			target->show();
			_made.push_back(std::make_unique<Ui::ToolTipWidget>(window));
			const auto tip = static_cast<Ui::ToolTipWidget*>(
				_made.back().get());
			tip->setTarget(target);
			tip->setBelow(y < window->height() / 2);
			if (entry.content) {
				const auto content = new QWidget();
				content->setFixedSize(160, 70);
				tip->setTipWidget(content);
			} else {
				tip->setTipText("Use inverted display to highlight");
			}
			tip->showToolTip(QPoint());
			return tip->isVisible() ? tip : nullptr;
		}, entry.solid);
	}
}

// A menu that draws its rounded border with a style sheet, as the home
// page's menus do.
TEST_F(PopupOutlineTest, TheRoundedMenuIsCutToItsBorder) {
	checkOutline("rounded_menu", [&](QWidget *window, int y) -> QWidget* {
		_made.push_back(std::make_unique<QMenu>(window));
		const auto menu = static_cast<QMenu*>(_made.back().get());
		menu->setWindowFlags(menu->windowFlags()
			| Qt::FramelessWindowHint
			| Qt::NoDropShadowWindowHint);
		Ui::PrepareRoundedMenu(menu, 8, 1);
		menu->setStyleSheet("QMenu { background: #FFFFFF; "
			"border: 1px solid #EEEEEE; border-radius: 8px; padding: 6px; }"
			"QMenu::item { height: 32px; padding: 0px 10px; }");
		menu->addAction("Switch account");
		menu->addAction("Log out");
		menu->popup(window->mapToGlobal(QPoint(10, y)));
		return menu->isVisible() ? menu : nullptr;
	});
}

} // namespace
