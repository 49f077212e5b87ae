// The about box at an interface scale of 200 %.
#include "Dialog/about_app.h"

#include "Dialog/dialog_layer_widget.h"
#include "ui/style/style_core_scale.h"
#include "styles/style_Dialog.h"

#include <QtWidgets/QLabel>

#include <gtest/gtest.h>

namespace {

TEST(AboutAppScale200Test, LogoAndBoxFollowTheScale) {
	ASSERT_EQ(style::Scale(), 200);
	auto parent = QWidget();
	parent.resize(1600, 1200);
	auto body = object_ptr<Dialog::AboutApp>(&parent);
	// Taken before `body` is moved into the layer, since the moved-from holder no longer gives
	// access to the box.
	const auto box = body.data();
	auto layer = Dialog::DialogLayerWidget(&parent, std::move(body));
	EXPECT_EQ(box->logo()->size(), QSize(104, 104));
	// The picture has the label's own size, so it is shown unstretched.
	EXPECT_EQ(box->logo()->pixmap(Qt::ReturnByValue).size(), QSize(104, 104));
	// The height must match the style exactly; the width is only a lower bound.
	EXPECT_EQ(box->height(), st::defaultAboutApp.size.height());
	EXPECT_GE(box->width(), st::defaultAboutApp.size.width());
	EXPECT_EQ(st::defaultAboutApp.size, QSize(600, 640));
}

} // namespace
