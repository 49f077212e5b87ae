#include "RightBar/time_real_time_tips.h"

#include "panel_scene.h"
#include "support/qt_print.h"
#include "styles/style_RightBar.h"
#include "support/test_artifacts.h"
#include "ui/widgets/label.h"

#include <QtCore/QDateTime>
#include <QtCore/QRegularExpression>
#include <QtCore/QTimer>
#include <QtTest/QTest>

namespace time_real_time_tips_test {
namespace {

using RightBar::TimeRealTimeTips;

class TimeRealTimeTipsTest : public Tests::PanelSceneSuite {
protected:
	[[nodiscard]] static bool LooksLikeNow(const QString &text) {
		const auto parsed = QDateTime::fromString(text, "yyyy-MM-dd HH:mm:ss");
		return parsed.isValid()
			&& std::abs(parsed.secsTo(QDateTime::currentDateTime())) <= 5;
	}
	[[nodiscard]] static Ui::Label *TimeLabel(TimeRealTimeTips &tips) {
		for (const auto label : tips.findChildren<Ui::Label*>()) {
			if (label->text() == tips.timeText()) {
				return label;
			}
		}
		return nullptr;
	}
};

TEST_F(TimeRealTimeTipsTest, ShownWhileOffUpdatesOnceWithoutTimer) {
	auto tips = TimeRealTimeTips(&_window);
	EXPECT_TRUE(tips.timeText().isEmpty());
	EXPECT_EQ(tips.size(), st::timeRealTimeTipsStyle.size);
	_window.show();
	tips.show();
	EXPECT_TRUE(LooksLikeNow(tips.timeText())) << tips.timeText().toStdString();
	ASSERT_NE(tips.timer(), nullptr);
	EXPECT_FALSE(tips.timer()->isActive());
	EXPECT_EQ(tips.timer()->interval(), 100);
	EXPECT_EQ(tips.timer()->timerType(), Qt::PreciseTimer);
}

TEST_F(TimeRealTimeTipsTest, TimerRunsOnlyWhileOnAndVisible) {
	auto tips = TimeRealTimeTips(&_window);
	_window.show();
	tips.hide();

	// On while hidden: nothing until the next show.
	tips.setRealTime(true);
	EXPECT_FALSE(tips.timer()->isActive());
	tips.show();
	EXPECT_TRUE(tips.timer()->isActive());
	const auto first = tips.timeText();
	EXPECT_TRUE(LooksLikeNow(first));
	// It follows the clock.
	ASSERT_TRUE(QTest::qWaitFor([&] {
		return bool(tips.timeText() != first);
	}, 5000));

	// The same value touches nothing.
	tips.setRealTime(true);
	EXPECT_TRUE(tips.timer()->isActive());

	tips.hide();
	EXPECT_FALSE(tips.timer()->isActive());
	const auto kept = tips.timeText();
	tips.setRealTime(false);
	tips.setRealTime(true);
	EXPECT_FALSE(tips.timer()->isActive());

	tips.show();
	EXPECT_TRUE(tips.timer()->isActive());
	tips.setRealTime(false);
	EXPECT_FALSE(tips.timer()->isActive());
	EXPECT_TRUE(LooksLikeNow(tips.timeText()));
	EXPECT_FALSE(kept.isEmpty());
}

TEST_F(TimeRealTimeTipsTest, LabelRewrittenOnlyWhenTheTextChanges) {
	auto tips = TimeRealTimeTips(&_window);
	_window.show();
	tips.show();
	const auto label = TimeLabel(tips);
	ASSERT_NE(label, nullptr);
	auto painted = 0;
	struct Counter final : QObject {
		int *count = nullptr;
		bool eventFilter(QObject *, QEvent *e) override {
			if (e->type() == QEvent::Paint) {
				++*count;
			}
			return false;
		}
	} counter;
	counter.count = &painted;
	label->installEventFilter(&counter);

	// Many refreshes within one second give at most two texts.
	const auto text = tips.timeText();
	QCoreApplication::processEvents();
	painted = 0;
	auto changes = 0;
	auto last = text;
	for (auto i = 0; i != 20; ++i) {
		tips.updateRealTime();
		if (tips.timeText() != last) {
			++changes;
			last = tips.timeText();
		}
	}
	EXPECT_LE(changes, 1);
	QCoreApplication::processEvents();
	QCoreApplication::processEvents();
	EXPECT_LE(painted, 2);
	EXPECT_TRUE(tips.timeText().contains(QRegularExpression(
		"^\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2}$")));

	const auto image = Tests::CheckWidgetShot(
		tips,
		"time_real_time_tips",
		st::timeRealTimeTipsStyle.size,
		{ { tips.timeText(), last, st::timeRealTimeTipsStyle.clock.textFg->color,
			label->geometry() } });
	EXPECT_EQ(tips.size(), QSize(282, 138));

	// The clock line is a pale box with a rounded, light grey frame.
	const auto clock = label->geometry();
	EXPECT_EQ(clock.size(), QSize(254, 53));
	EXPECT_EQ(clock.left(), (tips.width() - clock.width()) / 2);
	EXPECT_EQ(
		image.pixelColor(clock.left() + 8, clock.center().y()),
		QColor(0xFA, 0xFA, 0xFA));
	EXPECT_GE(Tests::PixelsNear(
		image,
		QRect(clock.left() + 12, clock.top(), clock.width() - 24, 1),
		QColor(0xEE, 0xEE, 0xEE)), clock.width() / 2);
}

} // namespace
} // namespace time_real_time_tips_test
