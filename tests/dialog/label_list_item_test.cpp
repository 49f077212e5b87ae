/*
 * Checks the single stock tile: its sizes by index, the fitted preview picture, the texts, the
 * download of a missing preview, and hover and press. A tile takes its stock record through
 * initLabel(), which shows a stored preview or queues the address with the shared download task. A
 * worker of that task stores the file and announces it, and loadBg() then puts the picture in.
 * Tests of the queue take the entries out through queuedBy() before anything is fetched; tests of
 * the download let the worker run and wait in idle(). As the task is shared by the whole process,
 * each test starts and ends with it idle.
 */
#include "Dialog/label_list_item.h"

#include "Database/global.h"
#include "Dialog/label_list_task.h"
#include "core/core_settings.h"
#include "core/settings.h"
#include "rpl/lifetime.h"
#include "rpl/with_next.h"
#include "support/fake_http_server.h"
#include "support/test_application.h"
#include "support/test_artifacts.h"
#include "support/style_guard.h"
#include "support/test_files.h"
#include "ui/widgets/widget_paint.h"

#include <QtCore/QDir>
#include <QtCore/QBuffer>
#include <QtCore/QDirIterator>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtGui/QPixmap>
#include <QtWidgets/QApplication>
#include <QtWidgets/QGraphicsDropShadowEffect>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <functional>
#include <deque>
#include <limits>
#include <mutex>
#include <set>
#include <tuple>
#include <vector>

namespace {

using namespace Tests;
using Dialog::LabelListItem;
using Dialog::LabelListTask;
using Ui::px;
using Event = std::tuple<int, int, int, QString>;

// A minimal stock of type 2. It has no size text and no preview address, so a tile builds the size
// from the numbers and queues nothing unless the test adds an address.
[[nodiscard]] Core::Label Stock(float width, float height) {
	auto result = Core::Label();
	result.labelId = "7";
	result.labelName = "Shelf";
	result.width = width;
	result.height = height;
	result.labelType = 2;
	return result;
}

// Encodes a plain image in memory. JPEG is lossy, so pixels read back can differ a little from
// `color` and need a tolerance.
[[nodiscard]] QByteArray Jpeg(QSize size, QColor color) {
	auto image = QImage(size, QImage::Format_RGB32);
	image.fill(color);
	auto bytes = QByteArray();
	auto buffer = QBuffer(&bytes);
	buffer.open(QIODevice::WriteOnly);
	image.save(&buffer, "JPEG");
	return bytes;
}

// The CRC-32 that PNG chunks use, computed bit by bit with the reflected polynomial. Starting from
// all ones and inverting the end result are both part of the standard.
[[nodiscard]] quint32 Crc32(const QByteArray &bytes) {
	auto crc = 0xFFFFFFFFu;
	for (const auto byte : bytes) {
		crc ^= quint8(byte);
		for (auto bit = 0; bit != 8; ++bit) {
			// The subtraction gives a mask: all ones when the lowest bit is set, zero otherwise.
			// So the polynomial is mixed in only for a set bit, without a branch.
			crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
		}
	}
	return ~crc;
}

// A valid one-pixel PNG whose header declares `side` x `side`.
[[nodiscard]] QByteArray HugePng(quint32 side) {
	auto bytes = Png(QSize(1, 1), Qt::red);
	// Writes a number as PNG stores it, highest byte first: 30000 is 0x7530 and becomes 00 00 75
	// 30.
	const auto put = [&](int at, quint32 value) {
		for (auto i = 0; i != 4; ++i) {
			bytes[at + i] = char((value >> (24 - 8 * i)) & 0xFF);
		}
	};
	// The signature takes 8 bytes, the chunk length 4 and the chunk type 4, so the width is at 16
	// and the height at 20. The header data is 13 bytes long, which puts its checksum at 29.
	put(16, side);
	put(20, side);
	// The checksum covers the chunk type and the data, 17 bytes from 12, and must be computed
	// after both sides are written. With a stale one a reader could refuse the file for its
	// checksum, and the size would go untested.
	put(29, Crc32(bytes.mid(12, 17)));
	return bytes;
}

// Compares channel by channel; the tolerance is the largest difference allowed in any single
// channel, itself included.
[[nodiscard]] bool NearColour(QColor a, QColor b, int tolerance = 40) {
	return std::abs(a.red() - b.red()) <= tolerance
		&& std::abs(a.green() - b.green()) <= tolerance
		&& std::abs(a.blue() - b.blue()) <= tolerance;
}

// Gives each test a fake server with a folder of files, an application with a label folder, and a
// record of the download events.
class LabelTileTest : public ::testing::Test {
protected:
	void SetUp() override {
		_server.useAsBaseUrl("/api");
		ASSERT_TRUE(_served.isValid());
		_server.serveFolder("/files", _served.path());
		QDir().mkpath(labelFolder());
		_task = LabelListTask::getInstance();
		// The worker may run only once the subscription is made.
		ASSERT_TRUE(idle());
		_task->downloadEvents.events() | rpl::with_next([=](Event event) {
			// The lock pairs with the one in events(), which hands out a copy, so a test can walk
			// the events while new ones come in.
			const auto lock = std::lock_guard(_mutex);
			_events.push_back(std::move(event));
		}, _lifetime);
	}
	void TearDown() override {
		// A worker still running here would write files and post events into the next test.
		EXPECT_TRUE(idle());
		_lifetime.destroy();
	}

	// Callers add a file name directly, so the setting has to end with a separator.
	[[nodiscard]] QString labelFolder() const {
		return _application.settings().labelFolder.current();
	}
	// Returns the address under which the written file can be fetched. The last part of that
	// address is also the name the preview gets in the label folder.
	[[nodiscard]] QString serve(const QString &name, const QByteArray &bytes) {
		WriteFile(_served.filePath(name), bytes);
		return _server.url("/files/" + name);
	}
	[[nodiscard]] bool idle() {
		// The worker posts its events to the main thread before it
		// reports itself idle: one turn delivers them.
		const auto result = SpinUntil([&] { return !_task->downloadRunning; }, 20000);
		QCoreApplication::processEvents();
		return result;
	}
	[[nodiscard]] std::vector<Event> events() {
		const auto lock = std::lock_guard(_mutex);
		return _events;
	}
	// What initLabel() queues, taken before a worker could take it.
	[[nodiscard]] std::deque<LabelListTask::Preview> queuedBy(
			std::function<void()> action) {
		// With the flag raised a worker counts as running, so the action only fills the queue and
		// no new one starts. This overwrites the flag, so call it only while the task is idle.
		_task->downloadRunning = true;
		action();
		auto result = std::deque<LabelListTask::Preview>();
		{
			const auto lock = std::lock_guard(_task->downloadMutex);
			// Emptying the queue before the flag is lowered keeps these entries from being fetched
			// later by another tile's worker.
			std::swap(result, _task->downloadQueue);
		}
		_task->downloadRunning = false;
		return result;
	}

	// Declared before the application and thus destroyed after it, so the server is still there
	// while the application shuts down.
	FakeHttpServer _server;
	TestApplication _application;
	StyleGuard _style;
	QTemporaryDir _served;
	std::shared_ptr<LabelListTask> _task;
	std::mutex _mutex;
	std::vector<Event> _events;
	rpl::lifetime _lifetime;

};

// The index selects the kind of tile: two special values stand for the placeholder and the large
// tile, and numbers from 0 for tiles of the grid. The large tile counts as highlighted from the
// start, a grid tile only under the mouse.
TEST_F(LabelTileTest, GeometryFollowsTheIndex) {
	auto placeholder = LabelListItem(LabelListItem::kPlaceholder, nullptr);
	EXPECT_EQ(placeholder.size(), QSize(px(320), px(200)));
	EXPECT_TRUE(placeholder.styleSheet().contains(
		":/Homepage/identifyTagType.png"));
	// The placeholder shows only its background picture, so its labels are never put into it.
	EXPECT_EQ(placeholder.nameLabel().parent(), nullptr);
	EXPECT_EQ(placeholder.sizeLabel().parent(), nullptr);
	EXPECT_EQ(placeholder.pictureLabel().parent(), nullptr);
	EXPECT_FALSE(placeholder.highlighted());

	auto large = LabelListItem(LabelListItem::kLarge, nullptr);
	EXPECT_EQ(large.size(), QSize(px(320), px(280)));
	EXPECT_EQ(large.pictureArea(), QRect(0, 0, px(320), px(223)));
	// The picture area covers rows 0 to 222 and the texts start at 224, so one row stays free
	// between them; 224 and 56 add up to the full 280.
	EXPECT_EQ(large.textArea(), QRect(0, px(224), px(320), px(56)));
	EXPECT_EQ(LabelListItem::PictureBox(-2), QSize(px(240), px(152)));
	EXPECT_TRUE(large.highlighted());
	EXPECT_EQ(large.nameLabel().parent(), &large);

	auto grid = LabelListItem(5, nullptr);
	EXPECT_EQ(grid.size(), QSize(px(184), px(168)));
	EXPECT_EQ(LabelListItem::PictureBox(5), QSize(px(144), px(76)));
	EXPECT_EQ(grid.nameLabel().width(), px(184) - px(20));
	EXPECT_EQ(grid.sizeLabel().width(), px(184) - px(20));
	EXPECT_EQ(grid.nameLabel().pos(), QPoint(px(12), px(127)));
	EXPECT_EQ(grid.sizeLabel().pos(), QPoint(px(12), px(147)));
	EXPECT_FALSE(grid.highlighted());
	// An invalid size marks a tile that has no stock yet.
	EXPECT_EQ(grid.pictureSize(), QSize(-1, -1));
}

TEST_F(LabelTileTest, PictureSizeFitsTheLabelInItsBox) {
	const auto nan = std::numeric_limits<double>::quiet_NaN();
	struct Case {
		int index;
		double width;
		double height;
		QSize expected;
	};
	// Fractions are cut, not rounded: for 50 x 30 the height of 76 is the limit and the width is
	// 126.67, so 126. For 100 x 20 the width of 144 is the limit and the height is 28.8, so 28. A
	// width of 0.5 gives an empty size although fitting alone would give 1 x 76, while a side of 1
	// is still accepted. Zero, negative sides and NaN give an empty size too.
	const Case cases[] = {
		{ 0, 50, 30, QSize(126, 76) },
		{ 0, 100, 20, QSize(144, 28) },
		{ 0, 30, 50, QSize(45, 76) },
		{ 0, 40, 40, QSize(76, 76) },
		{ -2, 50, 30, QSize(240, 144) },
		{ -2, 60, 60, QSize(152, 152) },
		{ 0, 0.5, 30, QSize(0, 0) },
		{ 0, 30, 0, QSize(0, 0) },
		{ 0, nan, 30, QSize(0, 0) },
		{ 0, -50, 30, QSize(0, 0) },
		{ 0, 1e30, 1e30, QSize(76, 76) },
		{ 0, 1e30, 1, QSize(144, 0) },
	};
	for (const auto &c : cases) {
		SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
		EXPECT_EQ(
			LabelListItem::FitPicture(
				c.width,
				c.height,
				(c.index < 0) ? QSize(240, 152) : QSize(144, 76)),
			c.expected);
	}
	auto tile = LabelListItem(3, nullptr);
	auto stock = Stock(50, 30);
	tile.initLabel(&stock);
	EXPECT_EQ(tile.pictureSize(), LabelListItem::FitPicture(
		50, 30, LabelListItem::PictureBox(3)));
	EXPECT_EQ(tile.pictureLabel().size(), tile.pictureSize());
}

// A window lower than the chooser takes height from the large tile's
// picture: the picture keeps the label's proportions and the texts stay
// under it, inside the tile; half the picture area is the least kept.
TEST_F(LabelTileTest, AShortenedLargeTileKeepsItsTextsAndProportions) {
	auto tile = LabelListItem(LabelListItem::kLarge, nullptr);
	auto stock = Stock(50, 20);
	tile.initLabel(&stock);
	tile.show();
	ASSERT_TRUE(QTest::qWaitForWindowExposed(&tile));
	const auto full = tile.size();
	const auto picture = tile.pictureSize();
	const auto area = tile.pictureArea().height();
	struct Case {
		int by;
		int taken;
	};
	// Each amount counts from the full size, not from the last call: the second case takes half of
	// the whole area though 60 was taken before. At a scale of 100 % the area is 223 high, so the
	// most that can go is 111.
	for (const auto &c : { Case{ 60, 60 }, Case{ 10000, area / 2 } }) {
		SCOPED_TRACE(c.by);
		EXPECT_EQ(tile.shortenPicture(c.by), c.taken);
		EXPECT_EQ(tile.size(), full - QSize(0, c.taken));
		EXPECT_EQ(tile.pictureArea().height(), area - c.taken);
		const auto shown = tile.pictureSize();
		EXPECT_LT(shown.height(), picture.height());
		EXPECT_LE(shown.height(), tile.pictureArea().height());
		// Whole pixels cannot keep the ratio of 2.5 exactly, hence the tolerance.
		EXPECT_NEAR(double(shown.width()) / shown.height(), 50. / 20., 0.05);
		EXPECT_EQ(tile.pictureLabel().size(), shown);
		EXPECT_TRUE(tile.pictureArea().contains(tile.pictureLabel().geometry()));
		for (const auto label : { &tile.nameLabel(), &tile.sizeLabel() }) {
			EXPECT_GE(label->y(), tile.pictureArea().bottom());
			EXPECT_LE(label->geometry().bottom(), tile.height());
		}
	}
	// Zero gives back the full size and the picture as it was, so nothing is lost by an earlier
	// shortening.
	EXPECT_EQ(tile.shortenPicture(0), 0);
	EXPECT_EQ(tile.size(), full);
	EXPECT_EQ(tile.pictureSize(), picture);
}

TEST_F(LabelTileTest, TextsShowNameAndSize) {
	struct Case {
		int index;
		bool custom;
		float width;
		float height;
		QString labelSize;
		QString name;
		QString size;
	};
	// A size text of the record is used if there is one, otherwise the numbers are joined without
	// needless decimals, as in "0.5*30mm". A custom stock gets the general name only on the large
	// tile; in the grid it keeps its own.
	const Case cases[] = {
		{ 0, false, 50, 30, "50*30mm", "Shelf", "50*30mm" },
		{ 0, false, 50, 30, "", "Shelf", "50*30mm" },
		{ 0, false, 0.5f, 30, "", "Shelf", "0.5*30mm" },
		{ 0, false, 40, 60.5f, "", "Shelf", "40*60.5mm" },
		{ 0, true, 50, 30, "", "Shelf", "50*30mm" },
		{ -2, true, 50, 30, "", "Custom Label", "50*30mm" },
		{ -2, false, 50, 30, "", "Shelf", "50*30mm" },
	};
	for (const auto &c : cases) {
		SCOPED_TRACE(c.name.toStdString() + " " + c.size.toStdString());
		auto tile = LabelListItem(c.index, nullptr);
		tile._label = Stock(c.width, c.height);
		tile._label.isCustom = c.custom;
		tile._label.labelSize = c.labelSize;
		tile.initLabel();
		EXPECT_EQ(tile.nameLabel().text(), c.name);
		EXPECT_EQ(tile.sizeLabel().text(), c.size);
		EXPECT_TRUE(tile.initialised());
	}

	// The size text follows the unit setting.
	_application.settings().unitOfLength = Core::Settings::UnitOfLength::Inches;
	auto inches = LabelListItem(0, nullptr);
	// 25.4 mm are one inch, so 50.8 x 25.4 gives 2.00 and 1.00, with two decimals in this unit.
	inches._label = Stock(50.8f, 25.4f);
	inches.initLabel();
	EXPECT_EQ(inches.sizeLabel().text(), "2.00*1.00in");
	_application.settings().unitOfLength = Core::Settings::UnitOfLength::Millimetres;

	auto tile = LabelListItem(0, nullptr);
	tile._label = Stock(50, 30);
	tile._label.labelName = QString("A label name far too long for one tile"
		" of the library grid, cut at the right");
	tile.initLabel();
	const auto shown = tile.nameLabel().text();
	// The end of the name is replaced by the ellipsis character, and the shortened text has to fit
	// the label's width as measured in the label's own font.
	EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
	EXPECT_TRUE(shown.startsWith("A label name"));
	EXPECT_LE(
		QFontMetrics(tile.nameLabel().font()).horizontalAdvance(shown),
		tile.nameLabel().width());
}

TEST_F(LabelTileTest, PlaceholderAndTheQueueOfAMissingPreview) {
	// Too short for an address: nothing is looked at or queued.
	auto shortUrl = LabelListItem(4, nullptr);
	shortUrl._label = Stock(30, 50);
	shortUrl._label.previewUrl = "http://a/b";
	EXPECT_TRUE(queuedBy([&] { shortUrl.initLabel(); }).empty());
	EXPECT_TRUE(shortUrl.initialised());
	const auto white = shortUrl.pictureLabel().pixmap(Qt::ReturnByValue);
	// Even without a preview the picture has the fitted size: a height of 76 for the side of 50
	// leaves 45.6 for the side of 30, cut to 45.
	EXPECT_EQ(white.size(), QSize(45, 76));
	EXPECT_EQ(white.toImage().pixelColor(20, 30), QColor(Qt::white));
	// The size numbers follow the picture's orientation.
	EXPECT_EQ(shortUrl.sizeLabel().text(), "30*50mm");

	auto swapped = LabelListItem(4, nullptr);
	swapped._label = Stock(30, 50);
	// The text names the longer side first, while the stock is taller than wide. The tile swaps
	// the numbers to match its picture.
	swapped._label.labelSize = "50*30mm";
	(void)queuedBy([&] { swapped.initLabel(); });
	EXPECT_EQ(swapped.sizeLabel().text(), "30*50mm");
	// Not for continuous stock, whose size text gives metres.
	auto roll = LabelListItem(4, nullptr);
	roll._label = Stock(30, 50);
	roll._label.labelType = 1;
	roll._label.labelSize = "50mm*30m";
	(void)queuedBy([&] { roll.initLabel(); });
	EXPECT_EQ(roll.sizeLabel().text(), "50mm*30m");

	auto missing = LabelListItem(9, nullptr);
	missing._label = Stock(50, 30);
	missing._label.previewUrl = _server.url("/files/missing.png");
	const auto queued = queuedBy([&] { missing.initLabel(); });
	ASSERT_EQ(queued.size(), 1u);
	EXPECT_EQ(queued.front(), LabelListTask::Preview(
		LabelListTask::kLabelPreview,
		9,
		missing._label.previewUrl));
	EXPECT_TRUE(missing.initialised());
	// A second look at a preview that is still missing does not queue it again, so repeated calls
	// cannot pile up downloads.
	EXPECT_TRUE(queuedBy([&] { missing.loadBg(false); }).empty());
	EXPECT_TRUE(missing.initialised());
	// Centred in the picture area.
	EXPECT_EQ(missing.pictureLabel().pos(), QPoint(
		(px(182) - 126) / 2,
		(px(119) - 76) / 2));
	// The entry was taken out of the queue, so the server was not asked.
	EXPECT_EQ(_server.hits("/files/missing.png"), 0);
}

// Takes the whole way of a preview: queue, download, stored file, event, and the picture after
// loadBg(). The event carries the tile's index and the file name, by which a receiver finds the
// tile to refresh.
TEST_F(LabelTileTest, DownloadedPreviewShowsAfterTheAnnouncement) {
	struct Case {
		QString name;
		QByteArray bytes;
		QColor colour;
	};
	const Case cases[] = {
		{ "teal.png", Png(QSize(500, 300), QColor(0x20, 0xA0, 0xA0)),
			QColor(0x20, 0xA0, 0xA0) },
		{ "red.jpg", Jpeg(QSize(500, 300), QColor(0xD0, 0x20, 0x20)),
			QColor(0xD0, 0x20, 0x20) },
	};
	auto index = 0;
	for (const auto &c : cases) {
		SCOPED_TRACE(c.name.toStdString());
		auto tile = LabelListItem(index, nullptr);
		tile._label = Stock(50, 30);
		tile._label.previewUrl = serve(c.name, c.bytes);
		tile.initLabel();
		ASSERT_TRUE(SpinUntil([&] {
			for (const auto &event : events()) {
				if (event == Event(0, index, 0, c.name)) {
					return true;
				}
			}
			return false;
		}));
		ASSERT_TRUE(idle());
		EXPECT_EQ(
			ReadFile(labelFolder() + c.name),
			c.bytes);
		// The announcement alone does not change this tile, as nothing here connects the two; the
		// test makes the call that loads the stored file.
		tile.loadBg(false);
		const auto picture = tile.pictureLabel().pixmap(Qt::ReturnByValue);
		EXPECT_EQ(picture.size(), QSize(126, 76));
		EXPECT_TRUE(NearColour(
			picture.toImage().pixelColor(60, 38),
			c.colour,
			12));
		++index;
	}

	// A short error body is neither stored nor announced.
	auto tile = LabelListItem(7, nullptr);
	tile._label = Stock(50, 30);
	tile._label.previewUrl = serve("short.png", QByteArray(20, 'x'));
	const auto before = events().size();
	tile.initLabel();
	// The hit shows that the address was really fetched, and idle() that the worker is done with
	// the body. Only then do unchanged events and a missing file mean that the reply was dropped.
	ASSERT_TRUE(SpinUntil([&] { return _server.hits("/files/short.png") > 0; }));
	ASSERT_TRUE(idle());
	EXPECT_EQ(events().size(), before);
	EXPECT_FALSE(QFile::exists(labelFolder() + "short.png"));
	tile.loadBg(false);
	EXPECT_EQ(
		tile.pictureLabel().pixmap(Qt::ReturnByValue).toImage().pixelColor(60, 38),
		QColor(Qt::white));
}

// A file with the preview's name already lies in the label folder but cannot be shown. The tile
// must keep its white picture and queue the address once, so that a fresh download can replace the
// file.
TEST_F(LabelTileTest, UnreadablePreviewsKeepThePlaceholder) {
	const auto valid = Png(QSize(40, 40), Qt::blue);
	struct Case {
		QString name;
		QByteArray bytes;
	};
	const Case cases[] = {
		{ "corrupt.png", QByteArray("\x89PNG\r\n\x1a\n") + QByteArray(300, 'z') },
		{ "truncated.png", valid.left(valid.size() / 2) },
		{ "empty.png", QByteArray() },
		{ "huge.png", HugePng(30000) },
	};
	for (const auto &c : cases) {
		SCOPED_TRACE(c.name.toStdString());
		WriteFile(labelFolder() + c.name, c.bytes);
		auto tile = LabelListItem(2, nullptr);
		tile._label = Stock(40, 40);
		// Only the last part matters, as it names the stored file; queuedBy() takes the entry away
		// before the address is used.
		tile._label.previewUrl = "https://example.invalid/p/" + c.name;
		const auto queued = queuedBy([&] { tile.initLabel(); });
		EXPECT_EQ(queued.size(), 1u);
		EXPECT_TRUE(tile.initialised());
		const auto picture = tile.pictureLabel().pixmap(Qt::ReturnByValue);
		EXPECT_EQ(picture.size(), QSize(76, 76));
		EXPECT_EQ(picture.toImage().pixelColor(38, 38), QColor(Qt::white));
	}
}

// The file name comes from an address the server supplies, so it must not lead out of the label
// folder. The addresses try plain and encoded parent steps, dots in the query and schemes other
// than HTTP.
TEST_F(LabelTileTest, HostileAddressesWriteNothingOutsideTheLabelFolder) {
	const auto root = QDir(gWorkingDir).absolutePath();
	const auto listing = [&] {
		auto result = std::set<QString>();
		auto it = QDirIterator(root, QDir::Files, QDirIterator::Subdirectories);
		while (it.hasNext()) {
			result.insert(it.next());
		}
		return result;
	};
	const auto picture = Png(QSize(60, 60), Qt::green);
	(void)serve("evil.png", picture);
	// Taken after serve(), so the served original does not count as a new file.
	const auto before = listing();
	const QString addresses[] = {
		_server.url("/files/../evil.png"),
		_server.url("/files/x%2F..%2F..%2Fevil.png"),
		_server.url("/files/evil.png?x=../../y.png"),
		"file://" + _served.filePath("evil.png"),
		"ftp://127.0.0.1/files/evil.png",
	};
	auto index = 20;
	for (const auto &address : addresses) {
		auto tile = LabelListItem(index++, nullptr);
		tile._label = Stock(40, 40);
		tile._label.previewUrl = address;
		tile.initLabel();
		ASSERT_TRUE(idle());
	}
	// The closing slash keeps a neighbouring folder whose name merely begins the same from passing
	// as the label folder.
	const auto labels = QDir(labelFolder()).absolutePath() + '/';
	for (const auto &path : listing()) {
		if (!before.count(path) && path.contains("evil")) {
			EXPECT_TRUE(path.startsWith(labels)) << path.toStdString();
		}
	}
}

TEST_F(LabelTileTest, HoverAndPress) {
	auto host = QWidget();
	host.resize(px(400), px(360));
	host.setStyleSheet("background: #ffffff;");
	auto grid = new LabelListItem(0, &host);
	grid->_label = Stock(50, 30);
	grid->initLabel();
	grid->move(px(10), px(10));
	host.show();
	// Reads a pixel near the left edge at half height, where neither picture nor text reaches, so
	// it shows the border's colour.
	const auto border = [&](LabelListItem *tile) {
		return tile->grab().toImage().pixelColor(1, tile->height() / 2);
	};
	const auto enter = [](QWidget *widget) {
		// Sent straight to the tile, so the result does not depend on where the real pointer is.
		auto event = QEvent(QEvent::Enter);
		QApplication::sendEvent(widget, &event);
	};
	const auto leave = [](QWidget *widget) {
		auto event = QEvent(QEvent::Leave);
		QApplication::sendEvent(widget, &event);
	};
	// Green must exceed red clearly, which separates the highlight from the light grey or white of
	// the normal border.
	const auto teal = [](QColor c) {
		return c.red() < 200 && c.green() - c.red() > 40;
	};
	EXPECT_FALSE(teal(border(grid)));
	EXPECT_GT(border(grid).red(), 220);
	enter(grid);
	EXPECT_TRUE(grid->highlighted());
	EXPECT_TRUE(teal(border(grid)));
	EXPECT_EQ(grid->cursor().shape(), Qt::PointingHandCursor);
	EXPECT_EQ(grid->graphicsEffect(), nullptr);
	leave(grid);
	EXPECT_FALSE(grid->highlighted());
	EXPECT_FALSE(teal(border(grid)));

	grid->_hoverHighlight = false;
	enter(grid);
	EXPECT_FALSE(grid->highlighted());
	leave(grid);
	delete grid;

	auto large = new LabelListItem(LabelListItem::kLarge, &host);
	large->_label = Stock(50, 30);
	large->initLabel();
	// Leaves 40 free at the sides and 60 below in the 400 x 360 host, so the shadow has room to be
	// painted and sampled.
	large->move(px(40), px(20));
	large->show();
	CheckWidgetShot(*large, "label_tile_large", QSize(px(320), px(280)), {
		{ large->nameLabel().text(), "Shelf", QColor(0x1F, 0x21, 0x24),
			large->nameLabel().geometry() },
	});
	enter(large);
	const auto shadow = dynamic_cast<QGraphicsDropShadowEffect*>(
		large->graphicsEffect());
	ASSERT_NE(shadow, nullptr);
	EXPECT_EQ(shadow->blurRadius(), px(32));
	EXPECT_EQ(shadow->offset(), QPointF(0, px(8)));
	EXPECT_EQ(shadow->color(), QColor(0x1F, 0xAB, 0xA5, 38));
	EXPECT_TRUE(large->isVisible());
	// The tile has to stay a child while it gets its shadow; as a window of its own it would leave
	// the dialog.
	EXPECT_FALSE(large->isWindow());
	const auto hovered = host.grab().toImage();
	SaveArtifact(hovered, "label_tile_large_hover");
	// The shadow falls below the tile.
	const auto below = hovered.pixelColor(
		large->x() + large->width() / 2,
		large->y() + large->height() + px(6));
	EXPECT_NE(below, QColor(Qt::white));
	// Leaving turns the shadow off and keeps it: deleting it could free a
	// child Qt is still hiding.
	leave(large);
	EXPECT_EQ(large->graphicsEffect(), shadow);
	EXPECT_FALSE(shadow->isEnabled());
	EXPECT_TRUE(large->highlighted());
	enter(large);
	EXPECT_EQ(large->graphicsEffect(), shadow);
	EXPECT_TRUE(shadow->isEnabled());
	leave(large);

	auto placeholder = new LabelListItem(LabelListItem::kPlaceholder, &host);
	placeholder->move(0, 0);
	placeholder->show();
	const auto shot = CheckWidgetShot(
		*placeholder,
		"label_tile_placeholder",
		QSize(px(320), px(200)));
	enter(placeholder);
	EXPECT_EQ(placeholder->cursor().shape(), Qt::ArrowCursor);
	EXPECT_EQ(placeholder->graphicsEffect(), nullptr);
	const auto again = placeholder->grab().toImage();
	// Images of different formats do not compare as equal, so the second is converted first. The
	// placeholder must look exactly the same with the mouse over it.
	EXPECT_EQ(again.convertToFormat(shot.format()), shot);
	leave(placeholder);

	// Every button on every index fires the record, also before the
	// record is filled in.
	for (const auto index : { 0, 12, LabelListItem::kLarge, LabelListItem::kPlaceholder }) {
		// No initLabel() here: the press hands out the record as it is, so each of the three
		// buttons adds one entry with the tile's id.
		auto tile = LabelListItem(index, nullptr);
		tile._label = Stock(20, 10);
		tile._label.labelId = QString::number(index);
		auto got = std::vector<QString>();
		auto lifetime = rpl::lifetime();
		tile.clicks() | rpl::with_next([&](Core::Label label) {
			got.push_back(label.labelId);
		}, lifetime);
		for (const auto button : { Qt::LeftButton, Qt::RightButton, Qt::MiddleButton }) {
			QTest::mousePress(&tile, button, {}, QPoint(5, 5));
		}
		EXPECT_EQ(got, std::vector<QString>(3, QString::number(index)));
	}
}

TEST_F(LabelTileTest, GridTileShot) {
	auto tile = LabelListItem(0, nullptr);
	tile._label = Stock(50, 30);
	tile._label.labelName = "Price tag";
	// The preview is stored beforehand under the name its address ends with, so the tile shows it
	// at once and the shot depends on no download.
	WriteFile(labelFolder() + "grid.png", Png(QSize(250, 150), QColor(0x30, 0x90, 0xC0)));
	tile._label.previewUrl = "https://example.invalid/p/grid.png";
	tile.initLabel();
	tile.show();
	CheckWidgetShot(tile, "label_tile_grid", QSize(px(184), px(168)), {
		{ tile.nameLabel().text(), "Price tag", QColor(0x1F, 0x21, 0x24),
			tile.nameLabel().geometry() },
		{ tile.sizeLabel().text(), "50*30mm", QColor(0x99, 0x99, 0x99),
			tile.sizeLabel().geometry() },
	});
}

} // namespace
