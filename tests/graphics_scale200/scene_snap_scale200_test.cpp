// Snapping, label pull and label lines at an interface scale of 200 %.
#include "Graphics/widgets/Scene/scene.h"

#include "Graphics/items/item_base.h"
#include "support/scene_fixture.h"
#include "support/test_artifacts.h"
#include "support/scene_inner.h"
#include "styles/style_Graphics.h"
#include "ui/style/style_core.h"
#include "ui/style/style_core_font.h"
#include "ui/style/style_core_scale.h"

#include <gtest/gtest.h>

namespace {

using Tests::SceneFixture;
using Graphics::Item::Base;

// Snapped coordinates are compared after scene mapping in doubles, so this allows rounding error
// and nothing more.
constexpr auto kExact = 1e-9;

// Every style module of this process is filled at 200 % before any test
// starts one at 100 %.
class Scale200 final : public ::testing::Environment {
public:
	void SetUp() override {
		style::internal::StartFonts();
		style::StartManager(200);
	}
};

// Registered while statics are built, before the tests run; googletest takes ownership of the
// object and calls its SetUp ahead of the first test.
const auto Registered = ::testing::AddGlobalTestEnvironment(new Scale200);

[[nodiscard]] SceneFixture::Options At200() {
	auto result = SceneFixture::Options();
	result.interfaceScale = 200;
	return result;
}

[[nodiscard]] QRectF Painted(const Base *item) {
	return item->mapRectToScene(item->paintRect());
}

// Drags the item by its centre in two moves, so by -20 it passes -10 first. The button stays down,
// which lets a test look at the state in mid-drag; the caller must release it.
void Hold(SceneFixture &f, Base *item, QPointF by) {
	const auto from = Painted(item).center();
	f.press(from);
	f.move(from + by / 2.);
	f.move(from + by);
}

TEST(SceneSnapAt200, StylesAreFilledAt200) {
	auto f = SceneFixture(At200());
	EXPECT_EQ(style::Scale(), 200);
	EXPECT_EQ(st::itemBorder.handleSize, 16);
}

// A shape put at 30 and dragged by -20 lands at 10 and is pulled to the label's edge at 0. One put
// at 31 lands at 11, out of reach, and stays there.
TEST(SceneSnapAt200, LabelPullReachesTen) {
	for (const auto &[left, expected] : {
			std::pair{ 10., 0. },
			std::pair{ 11., 11. } }) {
		auto f = SceneFixture(At200());
		const auto dragged = f.addShape(QRectF(left + 20., 40., 30., 20.));
		Hold(f, dragged, QPointF(-20., 0.));
		EXPECT_NEAR(Painted(dragged).left(), expected, kExact) << left;
		f.release(Painted(dragged).center());
	}
}

TEST(SceneSnapAt200, LabelLinesWithinOneUnitReachFortyPastTheMargins) {
	auto options = At200();
	options.marginsMm = QMarginsF(1., 2., 3., 4.);
	auto f = SceneFixture(options);
	const auto label = f.scene().sceneRect();
	const auto dragged = f.addShape(QRectF(23., 40., 30., 20.));
	Hold(f, dragged, QPointF(-20., 0.));
	ASSERT_EQ(Painted(dragged).left(), 0.);
	// The shape lands at 3 and is pulled to 0, hence the line's x. The margins of 2 mm at the top
	// and 4 mm at the bottom are 16 and 32 units, 8 to the millimetre, and the line runs 40
	// further at both ends.
	const auto line = QLineF(
		0.,
		label.top() - 16. - 40.,
		0.,
		label.bottom() + 32. + 40.);
	EXPECT_EQ(Tests::SceneInner(f.scene()).backgroundLines(), QList<QLineF>{ line });
	Tests::SaveArtifact(f.grab(), "scene_snap_label_line_200");

	for (const auto &[shift, shown] : {
			std::pair{ 1., true },
			std::pair{ 1.5, false } }) {
		// The item is moved without the pointer, so the lines have to be worked out by an explicit
		// call. Moving it back afterwards makes both shifts count from 0.
		dragged->setPos(dragged->pos() + QPointF(shift, 0.));
		f.scene().moveItemsBeyondEdgeAuxiliaryLine();
		EXPECT_EQ(Tests::SceneInner(f.scene()).backgroundLines().size(), shown ? 1 : 0) << shift;
		dragged->setPos(dragged->pos() - QPointF(shift, 0.));
	}
	f.release(Painted(dragged).center());
}

TEST(SceneSnapAt200, HandleSnapShiftsByHalfTheLargerHandle) {
	auto f = SceneFixture(At200());
	const auto element = f.addShape(QRectF(100., 60., 60., 30.));
	const auto target = f.addShape(QRectF(183., 112., 20., 20.));
	element->setSelected(true);
	const auto handle = element->mapToScene(element->paintRect().bottomRight());
	f.press(handle);
	// The corner goes from (160, 90) to (180, 110), which leaves it 3 and 2 units short of the
	// target's corner at (183, 112). The snap closes both gaps, and the opposite corner must not
	// move.
	f.move(handle + QPointF(20., 20.));
	const auto after = Painted(element);
	EXPECT_NEAR(after.right(), Painted(target).left(), kExact);
	EXPECT_NEAR(after.bottom(), Painted(target).top(), kExact);
	EXPECT_EQ(after.topLeft(), QPointF(100., 60.));
	f.release(handle + QPointF(20., 20.));
}

} // namespace
