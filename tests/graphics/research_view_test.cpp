/*
 * Drives the survey banner of a canvas view by clicking its buttons and checks what is left
 * behind: the flag in the settings file, the stored usage events and the addresses that would have
 * been opened. The fixture replaces the web opener with one that fills a list, and empties the
 * event table before and after a test so that counts start at zero. Joining and closing both hide
 * the banner and store the flag, but a join records an event only if it opened a page. The last
 * test checks the banner's geometry and colours on the drawn view.
 */
#include "Graphics/widgets/research_view.h"

#include "Database/dao.h"
#include "Graphics/items/item_base.h"
#include "Database/sql_layer.h"
#include "Graphics/widgets/view.h"
#include "Storage/file_download.h"
#include "core/core_settings.h"
#include "styles/style_Graphics.h"
#include "support/scene_fixture.h"
#include "support/shared_database.h"
#include "support/test_application.h"
#include "support/test_artifacts.h"
#include "ui/style/style_core_scale.h"
#include "ui/widgets/buttons.h"

#include <QtCore/QUrl>
#include <QtGui/QImage>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace {

using Graphics::ResearchView;
using Tests::SceneFixture;

// A shown banner on a canvas view of the program, its settings file and
// the real usage-event store; links go to a list instead of a browser.
class ResearchViewTest : public ::testing::Test {
protected:
	void SetUp() override {
		ASSERT_TRUE(db().deleteObjects("eventTrackingRecord"));
		// The opener is global and its lambda holds this fixture, so TearDown() has to take it out
		// before the fixture is destroyed.
		Storage::SetWebAddressOpenerForTests([=](const QUrl &url) {
			_opened.push_back(url.toString());
		});
		_banner = _fixture.view().researchView();
		ASSERT_NE(_banner, nullptr);
		_banner->show();
	}
	void TearDown() override {
		Storage::SetWebAddressOpenerForTests(nullptr);
		db().deleteObjects("eventTrackingRecord");
	}

	[[nodiscard]] static Database::Sql::Connection &db() {
		return Tests::SharedDatabase();
	}
	// The stored survey events: value and count.
	[[nodiscard]] static std::vector<std::pair<std::string, int>> events() {
		auto result = std::vector<std::pair<std::string, int>>();
		// Filtered by event type, so other usage events the program stores meanwhile do not
		// disturb the counts.
		const auto rows = db().getAllObjects<
			Database::Dao::EventTrackingRecord>(
				"eventTrackingRecord",
				Database::Sql::Col("cEventType")
					== std::string("user_survey_confirm"));
		for (const auto &row : rows) {
			result.emplace_back(row.cValue, row.cNumber);
		}
		return result;
	}
	// Reads the settings back from the file: a flag changed only in memory would not pass.
	[[nodiscard]] bool handledInFile() const {
		return _application.readSavedSettings(
		)->surveyClosedInEditor.current();
	}
	// The link is set right before the click, with the banner already shown, so the click has to
	// work with the current setting.
	void join(const QString &link) {
		_application.settings().surveyUrl = link;
		QTest::mouseClick(_banner->joinButton(), Qt::LeftButton);
	}

	// Declared before the fixture, so it is constructed first and outlives the view and the
	// banner, which use its settings.
	Tests::TestApplication _application;
	SceneFixture _fixture;
	ResearchView *_banner = nullptr;
	std::vector<QString> _opened;

};

// The cut starts at the last "?version=", matched with its case, and takes the rest of the link:
// with two of them the first stays, along with the parameters between. A link that starts with the
// marker comes back whole, even if a second one follows, so the result is not empty for it.
TEST_F(ResearchViewTest, AddressDropsItsLastVersionPart) {
	const std::pair<QString, QString> cases[] = {
		{ "https://s.example/q?version=3", "https://s.example/q" },
		{ "https://s.example/q?a=1?version=2&b=3?version=4",
			"https://s.example/q?a=1?version=2&b=3" },
		{ "https://s.example/q?id=7", "https://s.example/q?id=7" },
		{ "?version=2", "?version=2" },
		{ "?version=2?version=3", "?version=2?version=3" },
		{ "https://s.example/q?Version=5", "https://s.example/q?Version=5" },
		{ "", "" },
	};
	for (const auto &[link, address] : cases) {
		EXPECT_EQ(ResearchView::SurveyAddress(link), address)
			<< link.toStdString();
	}
}

TEST_F(ResearchViewTest, CloseRecordsOneEventAndStoresTheFlag) {
	_application.settings().surveyUrl = "https://s.example/q";
	EXPECT_FALSE(handledInFile());
	QTest::mouseClick(_banner->closeButton(), Qt::LeftButton);
	EXPECT_TRUE(_banner->isHidden());
	EXPECT_TRUE(_application.settings().surveyClosedInEditor.current());
	EXPECT_TRUE(handledInFile());
	EXPECT_EQ(events(), (std::vector<std::pair<std::string, int>>{
		{ "关闭", 1 } }));
	EXPECT_TRUE(_opened.empty());
}

TEST_F(ResearchViewTest, JoinOpensOnlyWebPages) {
	struct Case {
		QString link;
		QString opened;
	};
	const Case cases[] = {
		{ "https://s.example/q?version=3", "https://s.example/q" },
		{ "http://s.example/survey", "http://s.example/survey" },
		// The server's link must not start a program or open a file.
		{ "file:///etc/passwd", QString() },
		{ "javascript:alert(1)", QString() },
		{ "smb://host/share", QString() },
		{ "https://", QString() },
		{ "not a link", QString() },
	};
	for (const auto &entry : cases) {
		// One banner serves the whole table, so what the previous join changed is put back: the
		// list, the events, the flag and the banner's visibility.
		_opened.clear();
		ASSERT_TRUE(db().deleteObjects("eventTrackingRecord"));
		_application.settings().surveyClosedInEditor = false;
		_banner->show();
		join(entry.link);
		// A refused link counts as handled too: the banner goes and the flag is stored, while the
		// opened list and the events stay empty.
		EXPECT_TRUE(_banner->isHidden());
		EXPECT_TRUE(handledInFile()) << entry.link.toStdString();
		if (entry.opened.isEmpty()) {
			EXPECT_TRUE(_opened.empty()) << entry.link.toStdString();
			EXPECT_TRUE(events().empty()) << entry.link.toStdString();
		} else {
			EXPECT_EQ(_opened, std::vector<QString>{ entry.opened });
			EXPECT_EQ(events(), (std::vector<std::pair<std::string, int>>{
				{ "进入调研", 1 } }));
		}
	}
}

TEST_F(ResearchViewTest, JoinWithoutLinkOnlyStoresTheFlag) {
	join(QString());
	EXPECT_TRUE(_banner->isHidden());
	EXPECT_TRUE(handledInFile());
	EXPECT_TRUE(_opened.empty());
	EXPECT_TRUE(events().empty());
}

TEST_F(ResearchViewTest, LayoutAndLook) {
	const auto ratio = style::DevicePixelRatio();
	const auto &st = st::researchView;
	const auto left = st.bannerLeft.ensureImage().width() / ratio;
	const auto right = st.bannerRight.ensureImage().width() / ratio;
	const auto text = _banner->textLabel();
	const auto join = _banner->joinButton();
	const auto close = _banner->closeButton();
	EXPECT_EQ(_banner->height(), 32);
	// The close button adds nothing to the width, as it lies over the right end; the one gap
	// stands between the text and the join button.
	EXPECT_EQ(
		_banner->width(),
		text->width() + left + right + join->width() + st.buttonGap);
	EXPECT_EQ(text->height(), 17);
	// Centred with integer division: (32 - 17) / 2 is 7, so the spare pixel goes below the text.
	EXPECT_EQ(text->pos(), QPoint(left, (32 - 17) / 2));
	EXPECT_EQ(join->pos(), QPoint(
		left + text->width() + st.buttonGap,
		(32 - join->height()) / 2));
	EXPECT_EQ(close->pos(), QPoint(
		_banner->width() - 12 - close->width(),
		(32 - close->height()) / 2));
	EXPECT_TRUE(text->text().contains("Join our printing experience survey."));
	// A remaining "%1" would mean that the text's placeholder was not filled in.
	EXPECT_FALSE(text->text().contains("%1"));
	EXPECT_EQ(join->text(), "Join Now");

	const auto shape = _fixture.addShape(QRectF(40, 40, 120, 60));
	shape->setSelected(true);
	auto &view = _fixture.view();
	view.resize(640, 420);
	QTest::qWait(50);
	const auto image = view.grab().toImage();
	Tests::SaveArtifact(image, "view_chrome_and_survey_banner");
	Tests::SaveArtifact(_banner->grab().toImage(), "survey_banner");
	const auto at = _banner->geometry();
	// The banner's light-blue middle, drawn over the grey canvas.
	const auto middle = image.pixelColor(at.x() + left + 2, at.y() + 2);
	EXPECT_NE(middle, st::drawViewBackground->color);
	// A neutral grey has equal red and blue, so a lead of more than 10 shows the blue tint of the
	// banner itself.
	EXPECT_GT(middle.blue(), middle.red() + 10);
	EXPECT_GT(middle.lightness(), 220);
}

} // namespace
