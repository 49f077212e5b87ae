/*
 * Places the editor in a shown window and reads its child line edit and icon button to check what
 * a user would see. A long text is elided to the room left beside the button, while the editor
 * itself keeps the full string, so each resize elides again from the original. The second case
 * covers the font and the switch button, whose clicks come out as a stream of requests and leave
 * the text alone.
 */
#include "ui/widgets/text_switch_editor.h"

#include "rpl/rpl.h"
#include "ui/widgets/buttons.h"
#include "support/style_guard.h"
#include "support/test_artifacts.h"
#include "styles/style_widgets.h"

#include <QtGui/QMouseEvent>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>

#include <gtest/gtest.h>

namespace {

using Ui::TextSwitchEditor;

const auto kLong = QString("Thermal label 50 x 30 mm, white, perforated, 1000 per roll");

class TextSwitchEditorTest : public ::testing::Test {
protected:
	void SetUp() override {
		_window.resize(500, 100);
		_window.show();
		ASSERT_TRUE(QTest::qWaitForWindowExposed(&_window));
	}

	[[nodiscard]] static QLineEdit *Box(TextSwitchEditor *editor) {
		return editor->findChild<QLineEdit*>();
	}

	Tests::StyleGuard _style;
	QWidget _window;

};

TEST_F(TextSwitchEditorTest, ElidesToTheBoxAndShowsMoreWhenWidened) {
	const auto editor = new TextSwitchEditor(&_window);
	editor->setGeometry(10, 10, 160, 32);
	editor->show();
	editor->setText(kLong);
	const auto box = Box(editor);
	ASSERT_NE(box, nullptr);
	EXPECT_FALSE(box->isEnabled());
	const auto narrow = box->text();
	EXPECT_TRUE(narrow.endsWith(QChar(0x2026))) << narrow.toStdString();
	// With the ellipsis cut off, the rest must be an unchanged beginning of the full text.
	EXPECT_TRUE(kLong.startsWith(narrow.chopped(1)));
	// QLineEdit::setText leaves the cursor at the end, so 0 means the editor moved it back to show
	// the start.
	EXPECT_EQ(box->cursorPosition(), 0);
	EXPECT_EQ(editor->text(), kLong);
	// The box leaves 2 px at the left, top and bottom and ends before the
	// button's gap.
	const auto button = editor->findChild<Ui::IconButton*>();
	ASSERT_NE(button, nullptr);
	const auto &st = st::textSwitchEditor;
	EXPECT_EQ(button->x(), 160 - button->width() - st.switchRight);
	// Height 28 is the editor's 32 less 2 px above and below.
	EXPECT_EQ(box->geometry(), QRect(2, 2, button->x() - st.switchSkip - 2, 28));

	Tests::CheckWidgetShot(*editor, "text_switch_editor", QSize(160, 32));

	editor->resize(480, 32);
	EXPECT_GT(box->text().size(), narrow.size());
	editor->resize(2000, 32);
	EXPECT_EQ(box->text(), kLong);

	// Narrower than its button and margins: nothing fits.
	editor->resize(20, 32);
	EXPECT_EQ(box->width(), 0);
	EXPECT_LE(box->fontMetrics().horizontalAdvance(box->text()), 0);
	EXPECT_EQ(editor->text(), kLong);
}

TEST_F(TextSwitchEditorTest, FontKeepsTheFamilyAndClicksAskToSwitch) {
	const auto editor = new TextSwitchEditor(&_window);
	editor->setGeometry(10, 10, 300, 32);
	editor->show();
	editor->setText("Bound sheet");
	const auto box = Box(editor);
	ASSERT_NE(box, nullptr);
	EXPECT_EQ(box->font().family(), "PingFang SC");
	auto serif = QFont("Serif");
	serif.setPixelSize(20);
	editor->setFont(serif);
	// Only the size of the new font is taken over; the family stays.
	EXPECT_EQ(box->font().family(), "PingFang SC");
	EXPECT_EQ(box->font().pixelSize(), 20);
	EXPECT_EQ(box->text(), "Bound sheet");

	auto requests = 0;
	auto lifetime = rpl::lifetime();
	editor->switchRequests() | rpl::with_next([&] {
		++requests;
	}, lifetime);
	const auto button = editor->findChild<Ui::IconButton*>();
	ASSERT_NE(button, nullptr);
	// The second click shows that one request does not use up the button or the subscription.
	for (auto i = 0; i != 2; ++i) {
		QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
		EXPECT_EQ(requests, i + 1);
	}
	EXPECT_EQ(box->text(), "Bound sheet");
}

} // namespace
