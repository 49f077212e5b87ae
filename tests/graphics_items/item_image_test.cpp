/*
 * Takes picture and sticker items through reading, fetching, converting, drawing and writing, in a
 * scene with its own working folder and local storage. Helpers build the element's JSON, change
 * single keys and draw an item on white; the fixture's read puts a new item into the scene, which
 * then owns it. Pictures with an address come from a fake local server and arrive later, so tests
 * wait on isFetching before they look at them. Large conversions end on another thread, and the
 * shared printScene flag switches drawing to print mode until it is reset.
 */
#include "test_item.h"

#include "Data/data_document.h"
#include "Data/data_image.h"
#include "Data/data_sticker.h"
#include "Graphics/items/item_document_kinds.h"
#include "Graphics/items/item_image.h"
#include "Graphics/items/item_top_button.h"
#include "Net/rest_client.h"
#include "Storage/storage.h"
#include "base/crc32.h"
#include "core/settings.h"
#include "rpl/with_next.h"
#include "support/fake_http_server.h"
#include "support/scene_pointer.h"
#include "support/scoped_waits.h"
#include "support/test_artifacts.h"
#include "support/test_integration.h"
#include "support/test_files.h"
#include "support/working_folder.h"
#include "ui/widgets/tooltip.h"

#include <QtCore/QBuffer>
#include <QtCore/QCryptographicHash>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>
#include <QtCore/QResource>
#include <QtCore/QTemporaryDir>
#include <QtCore/QThreadPool>
#include <QtCore/QtEndian>
#include <QtGui/QGuiApplication>
#include <QtGui/QPainter>
#include <QtGui/QScreen>
#include <QtSvg/QSvgRenderer>
#include <QtWidgets/QGraphicsView>
#include <QtWidgets/QStyleOptionGraphicsItem>

#include <cmath>
#include <set>

namespace {

using namespace Graphics::Item;
using Tests::FakeHttpServer;
using Tests::FakeResponse;

// The red fill and green outline are there to be lost: a sticker is drawn in black ink, so any
// trace of either colour shows up in the pixel checks.
constexpr auto kStar = R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100" viewBox="0 0 100 100"><path d="M50 5 L61 38 L95 38 L68 59 L79 92 L50 72 L21 92 L32 59 L5 38 L39 38 Z" fill="#ff0000" stroke="#00ff00" stroke-width="3"/></svg>)";

// A photograph-like picture: a diagonal grey ramp with a red disc.
[[nodiscard]] QImage Photo(QSize size) {
	auto result = QImage(size, QImage::Format_ARGB32);
	for (auto y = 0; y != size.height(); ++y) {
		for (auto x = 0; x != size.width(); ++x) {
			// The average of the two ramps stays between 0 and 254, so it fits a colour channel.
			// The green channel wraps around, for example v = 100 gives 300 % 256 = 44, which adds
			// sharp edges to the smooth ramp.
			const auto v = (x * 255 / size.width() + y * 255 / size.height()) / 2;
			result.setPixel(x, y, qRgb(v, (v * 3) % 256, 255 - v));
		}
	}
	auto p = QPainter(&result);
	p.setRenderHint(QPainter::Antialiasing);
	p.setBrush(QColor(200, 30, 30));
	p.setPen(Qt::NoPen);
	p.drawEllipse(QRectF(size.width() / 4., size.height() / 4., size.width() / 2., size.height() / 2.));
	return result;
}

// Most significant byte first: Be32(9) is 00 00 00 09. The four bytes must be allocated before
// qToBigEndian writes into them.
[[nodiscard]] QByteArray Be32(quint32 value) {
	auto result = QByteArray(4, 0);
	qToBigEndian(value, result.data());
	return result;
}

// A string as the recent file stores it: its byte length, then UTF-16
// big-endian code units.
[[nodiscard]] QByteArray Utf16(const QString &text) {
	// The length counts bytes and not characters: "Name" has four code units and gets the prefix
	// 8.
	auto result = Be32(quint32(text.size() * 2));
	for (const auto ch : text) {
		result.append(char(ch.unicode() >> 8)).append(char(ch.unicode() & 0xFF));
	}
	return result;
}

// The prefix counts the content only, without its own four bytes.
[[nodiscard]] QByteArray Record(const QByteArray &inner) {
	return Be32(quint32(inner.size())) + inner;
}

// The distinct grey values of a picture tell how it was made: two values mean pure black and
// white, many mean real greys, and 255 alone means that nothing was drawn on the white ground.
[[nodiscard]] std::set<int> GreyLevels(const QImage &image) {
	auto result = std::set<int>();
	const auto grey = image.convertToFormat(QImage::Format_Grayscale8);
	for (auto y = 0; y != grey.height(); ++y) {
		// Rows may be padded at the end, so each one is fetched anew and read only up to the
		// width.
		const auto line = grey.constScanLine(y);
		for (auto x = 0; x != grey.width(); ++x) {
			result.insert(line[x]);
		}
	}
	return result;
}

// A valid element that tests bend one key at a time. Its 100 x 50 box is the picture alone; the
// item built from it has the rectangle 108 x 58.
[[nodiscard]] ElementObject PictureObject(const QString &data) {
	return ElementObject{
		{ "type", 0 },
		{ "x", 20 },
		{ "y", 30 },
		{ "width", 100 },
		{ "height", 50 },
		{ "rotationAngle", 0 },
		{ "locked", false },
		{ "zIndex", 1003 },
		{ "data", data.toStdString() },
	};
}

[[nodiscard]] ElementObject StickerObject(const QString &url) {
	return ElementObject{
		{ "type", 2 },
		{ "x", 20 },
		{ "y", 30 },
		{ "width", 100 },
		{ "height", 100 },
		{ "rotationAngle", 0 },
		{ "locked", false },
		{ "zIndex", 1003 },
		{ "data", url.toStdString() },
		{ "stickerId", 9 },
		{ "typeIds", "" },
	};
}

// Works on its own copy, so the caller's object can be used again for the next case. An existing
// key is replaced and a new one added; calls are nested to change two keys.
[[nodiscard]] ElementObject With(
		ElementObject object,
		const char *key,
		json11::Json value) {
	object[key] = std::move(value);
	return object;
}

// The cast is valid only for a sticker image, hence the check of the type before it. The result
// belongs to the item's image data, so it must not be kept after that image is replaced; a plain
// picture gives null.
[[nodiscard]] RightBar::Sticker::Sticker *StickerOf(const Image &item) {
	const auto &image = item.image();
	return (image && image->type() == Data::Image::kStickerImage)
		? static_cast<const Data::StickerImage&>(image->data()).sticker.get()
		: nullptr;
}

// The item's own drawing, without its frame, at `scale` pixels a unit.
[[nodiscard]] QImage Draw(Image &item, double scale = 1.) {
	// Selection would draw the frame too. The item stays deselected after the call, so a test that
	// needs it selected has to select it again.
	item.setSelected(false);
	const auto r = item.rect();
	auto result = QImage(
		(r.size() * scale).toSize(),
		QImage::Format_ARGB32_Premultiplied);
	// A new QImage holds undefined pixels. White also makes an item that draws nothing come out as
	// 255 everywhere.
	result.fill(Qt::white);
	auto p = QPainter(&result);
	// The scale comes first, so that the shift after it is in item units and puts the item's
	// top-left corner at pixel (0, 0) for any scale.
	p.scale(scale, scale);
	p.translate(-r.topLeft());
	auto option = QStyleOptionGraphicsItem();
	item.paint(&p, &option, nullptr);
	// The painter has to let go of the image before it is handed out.
	p.end();
	return result;
}

// A label scene with a working folder of its own, the packed pictures and
// the local files service.
class ImageItemTest : public Tests::ItemSceneTest {
protected:
	void SetUp() override {
		ASSERT_TRUE(_folder.valid());
		Tests::Log().clear();
		// Debug lines are kept during these tests because one of them looks for a message there;
		// TearDown turns them off again.
		Tests::Log().setSkipDebug(false);
		// Built only once the working folder is known to be valid: the storage reads its recent
		// list from there when it starts.
		storage = std::make_unique<Storage::Storage>(context.settings);
	}
	void TearDown() override {
		// Must happen here. _folder is declared after storage and so is destroyed before it, which
		// would leave a live storage without its folder.
		storage = nullptr;
		Tests::Log().setSkipDebug(true);
	}

	[[nodiscard]] static QString stickerFolder() {
		return gWorkingDir + "Tavrio/File/Stickers";
	}

	// Turns an element into an item inside the scene. Null is returned, with a test failure
	// recorded, when the element cannot be read.
	Image *read(const ElementObject &object, double scale = 1.) {
		auto item = Image::fromJson(object, scale);
		EXPECT_NE(item, nullptr);
		if (!item) {
			return nullptr;
		}
		scene.addItem(item.get());
		// The scene has owned the item since addItem, so the smart pointer gives it up; the
		// returned pointer is only borrowed.
		return item.release();
	}

	// A sticker whose drawing is already in the sticker folder.
	Image *sticker(const QByteArray &svg = kStar, bool fill = true) {
		// The file has the name that ends the address below, so the item finds it and fetches
		// nothing. Each call overwrites this one file, so an item with an earlier drawing has to
		// be drawn before the next call.
		Tests::WriteFile(stickerFolder() + "/star.svg", svg);
		return read(With(
			StickerObject("http://127.0.0.1:1/s/star.svg"),
			"isFill",
			fill));
	}

	// The live list and not a copy: later changes show through the reference.
	[[nodiscard]] std::vector<std::shared_ptr<Data::Image>> &recent() {
		return storage->impl().recentImages();
	}

	std::unique_ptr<Storage::Storage> storage;

private:
	Tests::WorkingFolder _folder;

};

// Reading and writing the element.

TEST_F(ImageItemTest, AddressWhoseFileIsInTheStickerFolderIsNotFetched) {
	auto server = FakeHttpServer();
	const auto local = stickerFolder() + "/p.png";
	Tests::WriteFile(local, Tests::Png({ 30, 20 }));
	// The server has no route for this path. If the item asked for it after all, the request would
	// be counted below.
	const auto item = read(PictureObject(server.url("/pictures/p.png")));
	ASSERT_NE(item, nullptr);
	EXPECT_FALSE(item->isFetching());
	EXPECT_EQ(server.requests().size(), 0u);
	EXPECT_EQ(item->image()->localPath(), local);
	EXPECT_EQ(item->picture().size(), QSize(30, 20));
	const auto written = item->serialization();
	// Once a local copy is in use, the element is written with the local path instead of the
	// address, and with the bytes of that file embedded.
	EXPECT_EQ(written.at("data").string_value(), local.toStdString());
	EXPECT_FALSE(written.at("internet").bool_value());
	EXPECT_EQ(written.at("base64Data").string_value(),
		Tests::Png({ 30, 20 }).toBase64().toStdString());
}

TEST_F(ImageItemTest, MissingPictureFallsBackToBase64OrTheDefault) {
	const auto missing = PictureObject(gWorkingDir + "gone.png");
	const auto plain = read(missing);
	EXPECT_EQ(plain->image()->localPath(), ImageDoc::kDefaultPicture);
	EXPECT_EQ(
		plain->serialization().at("data").string_value(),
		ImageDoc::kDefaultPicture);
	EXPECT_EQ(plain->picture().size(), QSize(160, 160));

	// The path is still missing, but now the element carries its own bytes. They are unpacked into
	// the user folder under a name of 64 hex digits, and from then on the element refers to that
	// file.
	const auto restored = read(With(
		missing,
		"base64Data",
		Tests::Png({ 3, 2 }).toBase64().toStdString()));
	const auto path = restored->image()->localPath();
	EXPECT_TRUE(QRegularExpression(
		"^" + QRegularExpression::escape(gWorkingDir + "Tavrio/File/User/")
			+ "[0-9a-f]{64}\\.png$").match(path).hasMatch()) << path.toStdString();
	EXPECT_EQ(restored->picture().size(), QSize(3, 2));
	EXPECT_EQ(restored->serialization().at("data").string_value(),
		path.toStdString());

	// Cleared so that the message searched for below can come only from the next read.
	Tests::Log().clear();
	const auto invalid = read(With(
		missing,
		"base64Data",
		QByteArray("no picture").toBase64().toStdString()));
	EXPECT_EQ(invalid->image()->localPath(), ImageDoc::kDefaultPicture);
	EXPECT_TRUE(Tests::Log().debugLines().join('\n').contains(
		"Invalid base64 data"));
	// One file, from the valid picture: bytes that do not decode are not written to the folder.
	EXPECT_EQ(QDir(gWorkingDir + "Tavrio/File/User").entryList(
		QDir::Files).size(), 1);
}

// A document shows and embeds only the program's own pictures and the
// ones the user chose here; any other path is written back as it was.
TEST_F(ImageItemTest, OnlyOwnOrChosenPicturesAreShownAndEmbedded) {
	const auto outside = gWorkingDir + "private/secret.png";
	Tests::WriteFile(outside, Tests::Png({ 12, 8 }));
	const auto own = gWorkingDir + "Tavrio/File/User/own.png";
	Tests::WriteFile(own, Tests::Png({ 12, 8 }));
	const auto link = gWorkingDir + "Tavrio/File/User/link.png";
	// The link sits in the program's own folder but leads out of it, so looking at the folder of
	// the path is not enough. The third path below does the same with dots: three steps up from
	// User is the working folder, and private lies beside Tavrio.
	ASSERT_TRUE(QFile::link(outside, link));
	for (const auto &path : {
			outside,
			link,
			gWorkingDir + "Tavrio/File/User/../../../private/secret.png" }) {
		EXPECT_FALSE(ImageDoc::IsOwnPicture(path)) << path.toStdString();
		const auto foreign = read(PictureObject(path));
		EXPECT_EQ(foreign->image()->localPath(), ImageDoc::kDefaultPicture);
		const auto written = foreign->serialization();
		// The path survives although the default picture is shown, so opening and saving a
		// document here does not lose its reference.
		EXPECT_EQ(written.at("data").string_value(), path.toStdString());
		EXPECT_EQ(written.at("base64Data").string_value(), "");
	}

	EXPECT_TRUE(ImageDoc::IsOwnPicture(own));
	EXPECT_TRUE(ImageDoc::IsOwnPicture(ImageDoc::kDefaultPicture));
	const auto shown = read(PictureObject(own));
	EXPECT_EQ(shown->image()->localPath(), own);
	EXPECT_EQ(
		shown->serialization().at("base64Data").string_value(),
		Tests::Png({ 12, 8 }).toBase64().toStdString());

	// Chosen here, the same picture shows and is embedded.
	storage->impl().addRecentImage(std::make_shared<Data::Image>(outside));
	// Being in the recent list is what changed the answer; the file and its path are the same as
	// above.
	EXPECT_TRUE(ImageDoc::IsOwnPicture(outside));
	const auto chosen = read(PictureObject(outside));
	EXPECT_EQ(chosen->image()->localPath(), outside);
	EXPECT_EQ(chosen->picture().size(), QSize(12, 8));
	EXPECT_FALSE(
		chosen->serialization().at("base64Data").string_value().empty());
}

// Every print page writes the element's record: the bytes it embeds are
// read once, and again whenever the file they come from changes.
TEST_F(ImageItemTest, EmbeddedBytesFollowThePictureFile) {
	const auto own = gWorkingDir + "Tavrio/File/User/own.png";
	Tests::WriteFile(own, Tests::Png({ 12, 8 }));
	const auto item = read(PictureObject(own));
	ASSERT_NE(item, nullptr);
	// Writes the whole element on each call, as a print page does, and unpacks the bytes again, so
	// a stale copy inside the item would show.
	const auto embedded = [&] {
		return QByteArray::fromBase64(QByteArray::fromStdString(
			item->serialization().at("base64Data").string_value()));
	};
	// Asked twice without a change in between: the second answer must match the first.
	EXPECT_EQ(embedded(), Tests::Png({ 12, 8 }));
	EXPECT_EQ(embedded(), Tests::Png({ 12, 8 }));
	const std::pair<const char*, QByteArray> cases[] = {
		{ "another picture", Tests::Png({ 30, 20 }, Qt::red) },
		{ "not a picture", QByteArray("scribble") },
		{ "a picture again", Tests::Png({ 5, 5 }) },
	};
	for (const auto &[name, bytes] : cases) {
		Tests::WriteFile(own, bytes);
		// Read straight from the new file, so the check asks only that the element agrees with a
		// fresh read, also for bytes that are not a picture.
		const auto expected = ImageDoc::ReadPictureBytes(own);
		EXPECT_EQ(embedded(), expected) << name;
	}
	ASSERT_TRUE(QFile::remove(own));
	// With the file gone nothing may be embedded, not even the bytes read last.
	EXPECT_TRUE(embedded().isEmpty());
}

TEST_F(ImageItemTest, KeysAreReadWithTheirRules) {
	const auto local = gWorkingDir + "p.png";
	Tests::WriteFile(local, Tests::Png({ 10, 10 }));
	const auto picture = PictureObject(local);
	struct Case {
		const char *key;
		json11::Json stored;
		const char *written;
		double expected;
	};
	// A contrast of 0 is replaced by 150, yet 300 is kept as it is. A low zIndex is lifted, 5 to
	// 1006, while 1500 passes unchanged, and a null filterType reads as 1.
	const Case cases[] = {
		{ "contrast", 0, "contrast", 150 },
		{ "contrast", 300, "contrast", 300 },
		{ "zIndex", 5, "zIndex", 1006 },
		{ "zIndex", 1500, "zIndex", 1500 },
		{ "filterType", nullptr, "filterType", 1 },
	};
	for (const auto &test : cases) {
		const auto item = read(With(picture, test.key, test.stored));
		EXPECT_EQ(item->serialization().at(test.written).number_value(),
			test.expected) << test.key << ' ' << test.stored.dump();
	}

	Tests::WriteFile(stickerFolder() + "/star.svg", kStar);
	const auto object = StickerObject("http://127.0.0.1:1/s/star.svg");
	// Thickness is held between 1 and 10, so 0 becomes 1 and 25 becomes 10. A stored type of 7
	// still gives a sticker, which is written with type 2.
	const Case thickness[] = {
		{ "thickness", 0, "thickness", 1 },
		{ "thickness", 25, "thickness", 10 },
		{ "type", 7, "type", 2 },
	};
	for (const auto &test : thickness) {
		const auto item = read(With(object, test.key, test.stored));
		EXPECT_EQ(item->serialization().at(test.written).number_value(),
			test.expected) << test.key << ' ' << test.stored.dump();
		EXPECT_EQ(item->ID(), Core::GraphicsType::Sticker);
		EXPECT_EQ(item->type(), Core::GraphicsType::Sticker);
	}
	const auto untyped = read(object);
	EXPECT_EQ(untyped->serialization().at("typeIds").string_value(), "TypeId");
	ASSERT_NE(StickerOf(*untyped), nullptr);
	EXPECT_EQ(StickerOf(*untyped)->typeId, "TypeId");
	EXPECT_EQ(StickerOf(*untyped)->name, "Name");

	// Geometry: the stored box is the picture; the item adds its margin.
	const auto placed = read(With(picture, "rotationAngle", 90));
	// 4 units are added on each side: 100 + 8 by 50 + 8. Writing takes them off again, and the
	// stored position and size come back unchanged even though the item is turned by 90 degrees.
	EXPECT_EQ(placed->rect(), QRectF(0, 0, 108, 58));
	EXPECT_EQ(placed->rotation(), 90.);
	const auto written = placed->serialization();
	EXPECT_EQ(written.at("x").number_value(), 20.);
	EXPECT_EQ(written.at("y").number_value(), 30.);
	EXPECT_EQ(written.at("width").number_value(), 100.);
	EXPECT_EQ(written.at("height").number_value(), 50.);

	// A missing required key gives no item.
	auto broken = picture;
	broken.erase("data");
	EXPECT_EQ(Image::fromJson(broken, 1.), nullptr);
}

// Fetching a picture address.

TEST_F(ImageItemTest, FetchedPictureReplacesTheDefaultOnArrival) {
	auto server = FakeHttpServer();
	server.route("/pictures/p.png", [](const Tests::FakeRequest &) {
		auto response = FakeResponse::Ok(Tests::Png({ 12, 6 }));
		// The server keeps the body back until release is called, which holds the item in its
		// waiting state for as long as the test needs to look at it.
		response.holdBody = true;
		return response;
	});
	const auto object = PictureObject(server.url("/pictures/p.png?x=1"));
	const auto item = read(object);
	ASSERT_NE(item, nullptr);
	// The item is made at once and shows the default picture meanwhile;
	// saved now it keeps its address.
	EXPECT_TRUE(item->isFetching());
	EXPECT_EQ(item->image()->localPath(), ImageDoc::kDefaultPicture);
	EXPECT_EQ(item->serialization().at("data").string_value(),
		server.url("/pictures/p.png?x=1").toStdString());

	// The body is released only after the request has reached the server, so the steps always
	// happen in the same order.
	ASSERT_TRUE(Tests::SpinUntil([&] {
		return server.hits("/pictures/p.png") == 1;
	}));
	server.release("/pictures/p.png");
	ASSERT_TRUE(Tests::SpinUntil([&] { return !item->isFetching(); }));
	const auto local = stickerFolder() + "/p.png";
	EXPECT_EQ(item->image()->localPath(), local);
	EXPECT_EQ(item->picture().size(), QSize(12, 6));
	// The query is sent to the server but is no part of the local file name.
	EXPECT_EQ(server.last("/pictures/p.png")->query, "x=1");
	// The arriving picture is 12 x 6, but the stored box decides the size of the item.
	EXPECT_EQ(item->rect(), QRectF(0, 0, 108, 58));
	EXPECT_EQ(item->serialization().at("data").string_value(),
		local.toStdString());
	// Exactly one file: a finished fetch leaves no partial download beside the picture.
	EXPECT_EQ(QDir(stickerFolder()).entryList(QDir::Files),
		QStringList{ "p.png" });
}

TEST_F(ImageItemTest, FailedFetchesShowTheDefaultPicture) {
	// The stalled fetch times out after 750 ms: long enough for a loaded
	// machine's server to have taken the request.
	auto waits = Tests::ScopedWaits(20);
	auto server = FakeHttpServer();
	auto cut = FakeResponse::Ok(Tests::Png({ 4, 4 }));
	// The header promises ten bytes more than are sent. The bytes that do arrive are a whole
	// picture, so only the length shows that the transfer was cut.
	cut.announcedLength = Tests::Png({ 4, 4 }).size() + 10;
	// A picture that decodes, padded beyond the 10 MiB limit.
	auto huge = FakeResponse::Ok(
		Tests::Png({ 4, 4 }) + QByteArray(11 * 1024 * 1024, '\0'));
	server.route("/p/cut.png", cut);
	server.route("/p/text.png", FakeResponse::Ok("no picture here"));
	server.route("/p/huge.png", huge);
	server.route("/p/stalled.png", FakeResponse::Silence());
	// The first path has no route at all; the others fail by length, by content, by size and by
	// time.
	const char *paths[] = {
		"/p/missing.png",
		"/p/cut.png",
		"/p/text.png",
		"/p/huge.png",
		"/p/stalled.png",
	};
	auto items = std::vector<Image*>();
	// All items are created before the first wait, so the fetches run side by side and one failure
	// must not disturb another.
	for (const auto path : paths) {
		items.push_back(read(PictureObject(server.url(path))));
		EXPECT_TRUE(items.back()->isFetching()) << path;
	}
	for (auto i = 0; i != int(items.size()); ++i) {
		const auto item = items[i];
		ASSERT_TRUE(Tests::SpinUntil([&] { return !item->isFetching(); }))
			<< paths[i];
		EXPECT_EQ(item->image()->localPath(), ImageDoc::kDefaultPicture)
			<< paths[i];
		// A failed address is asked for once and not tried again.
		EXPECT_EQ(server.hits(paths[i]), 1) << paths[i];
	}
	// None of the failures may leave a file, since a later document with the same address would
	// take it for the picture.
	EXPECT_TRUE(QDir(stickerFolder()).entryList(QDir::Files).isEmpty());
	EXPECT_GE(waits.count(Net::RestClient::kGetTimeout), 1);

	// The same padding below the limit is taken.
	server.route("/p/padded.png", FakeResponse::Ok(
		Tests::Png({ 4, 4 }) + QByteArray(1024 * 1024, '\0')));
	const auto padded = read(PictureObject(server.url("/p/padded.png")));
	ASSERT_TRUE(Tests::SpinUntil([&] { return !padded->isFetching(); }));
	EXPECT_EQ(padded->picture().size(), QSize(4, 4));

	// A failed fetch still restores the embedded picture.
	const auto embedded = read(With(
		PictureObject(server.url("/p/missing.png")),
		"base64Data",
		Tests::Png({ 3, 2 }).toBase64().toStdString()));
	ASSERT_TRUE(Tests::SpinUntil([&] { return !embedded->isFetching(); }));
	EXPECT_EQ(embedded->picture().size(), QSize(3, 2));
}

TEST_F(ImageItemTest, AddressesAreNamedSafelyInTheStickerFolder) {
	auto server = FakeHttpServer();
	server.routePrefix("/", [](const Tests::FakeRequest &) {
		return FakeResponse::Ok(Tests::Png({ 5, 5 }));
	});
	// The expected name when an address has no usable file name: the SHA-256 of the whole address
	// in hex, plus the extension if there is one.
	const auto hashed = [&](const QString &address, const QString &ext) {
		const auto hash = QCryptographicHash::hash(
			address.toUtf8(),
			QCryptographicHash::Sha256).toHex();
		return stickerFolder() + '/' + QString::fromLatin1(hash) + ext;
	};
	struct Case {
		QString address;
		QString expected;
	};
	// The plain name is used for a.png, without its query. An address with no name is hashed, and
	// so are the names recent and Sticker.json. Decoded, %2F is a slash, so the last one would be
	// a path leading out of the folder; it gets a hashed name too.
	const Case cases[] = {
		{ server.url("/"), hashed(server.url("/"), QString()) },
		{ server.url("/a.png?x=1"), stickerFolder() + "/a.png" },
		{ server.url("/recent"), hashed(server.url("/recent"), QString()) },
		{ server.url("/x/Sticker.json"),
			hashed(server.url("/x/Sticker.json"), ".json") },
		{ server.url("/..%2F..%2Fescape.png"),
			hashed(server.url("/..%2F..%2Fescape.png"), ".png") },
	};
	for (const auto &test : cases) {
		EXPECT_EQ(ImageDoc::PictureCopyPath(test.address), test.expected)
			<< test.address.toStdString();
		// Fetched for real as well, so the path that was worked out and the path that was written
		// are known to be the same.
		const auto item = read(PictureObject(test.address));
		ASSERT_TRUE(Tests::SpinUntil([&] { return !item->isFetching(); }));
		EXPECT_EQ(item->image()->localPath(), test.expected)
			<< test.address.toStdString();
	}
	EXPECT_FALSE(QFile::exists(stickerFolder() + "/recent"));
	// Two steps up from the sticker folder is Tavrio, where the last address would have landed if
	// its decoded name had been used.
	EXPECT_FALSE(QFile::exists(gWorkingDir + "Tavrio/escape.png"));

	// Only http and https are fetched; "httpfoo" is a file name.
	const auto requests = server.requests().size();
	for (const auto text : { "httpfoo", "ftp://127.0.0.1/a.png",
			"file:///etc/passwd" }) {
		EXPECT_EQ(ImageDoc::PictureCopyPath(text), QString()) << text;
		const auto item = read(PictureObject(text));
		EXPECT_FALSE(item->isFetching()) << text;
		EXPECT_EQ(item->image()->localPath(), ImageDoc::kDefaultPicture);
	}
	EXPECT_EQ(server.requests().size(), requests);
}

TEST_F(ImageItemTest, ItemMayDieOrChangeWhileItsPictureIsFetched) {
	auto server = FakeHttpServer();
	auto held = FakeResponse::Ok(Tests::Png({ 7, 7 }));
	held.holdBody = true;
	server.route("/p/a.png", held);
	server.route("/p/b.png", held);
	const auto doomed = read(PictureObject(server.url("/p/a.png")));
	const auto replaced = read(PictureObject(server.url("/p/b.png")));
	// Both requests must have reached the server before the items are touched; otherwise nothing
	// would be under way when one dies and the other changes.
	ASSERT_TRUE(Tests::SpinUntil([&] {
		return server.hits("/p/a.png") == 1 && server.hits("/p/b.png") == 1;
	}));
	delete doomed;
	const auto chosen = gWorkingDir + "chosen.png";
	Tests::WriteFile(chosen, Tests::Png({ 9, 3 }));
	// A picture set by hand wins: the fetched one that arrives afterwards must not replace it.
	replaced->updateImageData(
		std::make_shared<Data::Image>(chosen),
		false,
		true);
	server.release("/p/a.png");
	server.release("/p/b.png");
	ASSERT_TRUE(Tests::SpinUntil([&] { return !replaced->isFetching(); }));
	EXPECT_EQ(replaced->image()->localPath(), chosen);
	// The copy is still kept for later documents.
	EXPECT_TRUE(Tests::SpinUntil([&] {
		return QFile::exists(stickerFolder() + "/a.png");
	}));
}

// Replacing the picture and the recent list.

TEST_F(ImageItemTest, RecentListKeepsOneEntryPerPictureNewestFirst) {
	const auto item = read(PictureObject(QString()));
	auto order = std::vector<std::string>();
	auto lifetime = rpl::lifetime();
	storage->impl().recentImagesChanged().events() | rpl::with_next([&] {
		order.push_back("list");
	}, lifetime);
	item->changes() | rpl::with_next([&] {
		order.push_back("item");
	}, lifetime);

	const auto first = gWorkingDir + "first.png";
	const auto second = gWorkingDir + "second.png";
	Tests::WriteFile(first, Tests::Png({ 4, 4 }));
	Tests::WriteFile(second, Tests::Png({ 4, 4 }));
	item->updateImageData(std::make_shared<Data::Image>(first), true, false);
	// The new height fires first; the list is told before the item.
	ASSERT_GE(order.size(), 2u);
	EXPECT_EQ(
		std::vector<std::string>(order.end() - 2, order.end()),
		(std::vector<std::string>{ "list", "item" }));
	// One use of a picture tells the list's listeners once.
	EXPECT_EQ(std::count(order.begin(), order.end(), "list"), 1);
	item->updateImageData(std::make_shared<Data::Image>(second), true, false);
	// Using the first picture again moves its entry to the front instead of adding a third.
	item->updateImageData(std::make_shared<Data::Image>(first), true, false);
	ASSERT_EQ(recent().size(), 2u);
	EXPECT_EQ(recent()[0]->localPath(), first);
	EXPECT_EQ(recent()[1]->localPath(), second);

	// The list already holds two entries, so 200 more make 202. It is capped at 200 and the two
	// oldest drop out, which leaves 0.png as the last.
	for (auto i = 0; i != 200; ++i) {
		const auto path = gWorkingDir + QString("many/%1.png").arg(i);
		Tests::WriteFile(path, Tests::Png({ 2, 2 }));
		item->updateImageData(std::make_shared<Data::Image>(path), true, true);
	}
	ASSERT_EQ(recent().size(), 200u);
	EXPECT_EQ(recent().front()->localPath(), gWorkingDir + "many/199.png");
	EXPECT_EQ(recent().back()->localPath(), gWorkingDir + "many/0.png");
	// The file on disk is cut to the same length as the list in memory.
	EXPECT_EQ(
		Storage::ReadRecentImages(Storage::Storage::Impl::recentImageFile())
			.size(),
		200u);
}

TEST_F(ImageItemTest, RecentFileHoldsBigEndianRecordsTheReaderTakesBack) {
	const auto item = read(PictureObject(QString()));
	const auto local = gWorkingDir + "p.png";
	Tests::WriteFile(local, Tests::Png({ 4, 4 }));
	item->updateImageData(std::make_shared<Data::Image>(local), true, false);
	const auto url = QString("https://h/s/9.svg");
	// Put in place beforehand, so that the sticker's address does not have to be fetched.
	Tests::WriteFile(stickerFolder() + "/9.svg", kStar);
	item->updateImageData(
		std::make_shared<Data::Image>(
			std::make_shared<RightBar::Sticker::Sticker>(
				9, QString(), QString(), url, true, true, 1)),
		true,
		false);

	// Newest first, so the sticker leads. Its record starts with 2, then the id, type, name and
	// address: 4 + 4 + 16 + 12 + 38 = 74 bytes of content. The picture's record starts with 1 and
	// has only the path. Each record carries its length in front, so a reader can step from one to
	// the next.
	const auto expected = Record(Be32(2) + Be32(9)
			+ Utf16("TypeId") + Utf16("Name") + Utf16(url))
		+ Record(Be32(1) + Utf16(local));
	const auto path = Storage::Storage::Impl::recentImageFile();
	// Compared as hex so that a mismatch prints readable bytes.
	EXPECT_EQ(Tests::ReadFile(path).toHex(), expected.toHex());

	const auto entries = Storage::ReadRecentImages(path);
	ASSERT_EQ(entries.size(), 2u);
	EXPECT_EQ(entries[0].stickerUrl, url);
	EXPECT_EQ(entries[0].stickerType, "TypeId");
	EXPECT_EQ(entries[1].path, local);

	// The next start reads the same list back.
	storage = nullptr;
	storage = std::make_unique<Storage::Storage>(context.settings);
	ASSERT_EQ(recent().size(), 2u);
	EXPECT_EQ(recent()[0]->type(), Data::Image::kStickerImage);
	EXPECT_EQ(recent()[1]->localPath(), local);
}

TEST_F(ImageItemTest, ReplacingThePictureFollowsLockAndAspectRatio) {
	const auto item = new Image(QPointF(10, 10));
	scene.addItem(item);
	// The default picture is placed at 80 x 80, and the margin of 4 on each side makes it 88.
	EXPECT_EQ(item->rect(), QRectF(0, 0, 88, 88));
	EXPECT_EQ(item->image()->localPath(), ImageDoc::kDefaultPicture);

	const auto wide = gWorkingDir + "wide.png";
	Tests::WriteFile(wide, Tests::Png({ 200, 100 }));
	const auto source = std::make_shared<Data::Image>(wide);
	// A locked item refuses the new picture completely: it is not shown, and it does not enter the
	// recent list even though the second argument asks for that.
	item->setLocked(true);
	item->updateImageData(source, true, false);
	EXPECT_EQ(item->image()->localPath(), ImageDoc::kDefaultPicture);
	EXPECT_TRUE(recent().empty());

	item->setLocked(false);
	item->updateImageData(source, false, false);
	// Height: the picture's 100 capped at 80; width keeps the ratio.
	EXPECT_EQ(item->rect(), QRectF(0, 0, 168, 88));
	auto changes = Tests::Recorder<rpl::empty_value>(item->changes());
	// The item already shows this source, so the call does nothing: no event, and no recent entry
	// either.
	item->updateImageData(source, true, false);
	EXPECT_TRUE(changes.values.empty());
	EXPECT_TRUE(recent().empty());

	item->setAspectRatio(false, false);
	const auto tall = gWorkingDir + "tall.png";
	Tests::WriteFile(tall, Tests::Png({ 20, 60 }));
	// Without the fixed ratio the width stays at 168 and only the height follows the picture: 60 +
	// 8 = 68.
	item->updateImageData(std::make_shared<Data::Image>(tall), false, false);
	EXPECT_EQ(item->rect(), QRectF(0, 0, 168, 68));
}

TEST_F(ImageItemTest, DoubleClickAndTopButtonOpenThePickerUnlessLocked) {
	const auto item = new Image(QPointF(100, 100));
	scene.addItem(item);
	auto pointer = Tests::ScenePointer(scene);
	item->setSelected(true);
	const auto button = item->topButton();
	ASSERT_NE(button, nullptr);
	EXPECT_EQ(button->scene(), &scene);
	EXPECT_TRUE(button->isVisible());

	// The item covers 100 to 188 in both directions, so this point is well inside it.
	pointer.doubleClick(QPointF(140, 140));
	ASSERT_EQ(context.stickerListRequests.size(), 1u);
	EXPECT_EQ(context.stickerListRequests[0].type, ShowTypeItem);
	EXPECT_EQ(context.stickerListRequests[0].item, item);

	// The button belongs to an item that is selected alone, so it hides while several are selected
	// and comes back afterwards.
	item->setMultiSelection(true);
	EXPECT_FALSE(button->isVisible());
	item->setMultiSelection(false);
	EXPECT_TRUE(button->isVisible());

	item->setLocked(true);
	EXPECT_FALSE(button->isVisible());
	// Locked, the double click is ignored: the count stays at the one request from above.
	pointer.doubleClick(QPointF(140, 140));
	EXPECT_EQ(context.stickerListRequests.size(), 1u);
	item->setLocked(false);

	// During the drag the button is out of the way, and the release brings it back.
	pointer.press(QPointF(140, 140));
	pointer.move(QPointF(150, 150));
	pointer.move(QPointF(160, 160));
	EXPECT_FALSE(button->isVisible());
	pointer.release(QPointF(160, 160));
	EXPECT_TRUE(button->isVisible());

	// The move area takes in the button while the item is selected alone.
	const auto onButton = button->sceneBoundingRect().center();
	EXPECT_TRUE(item->hitMoveAreaTest(onButton));
	item->setSelected(false);
	EXPECT_FALSE(item->hitMoveAreaTest(onButton));

	// The button leaves the scene together with its item. From here on the scene no longer owns
	// the item, so the test deletes it.
	scene.removeItem(item);
	EXPECT_EQ(button->scene(), nullptr);
	delete item;
}

// Picture preparation.

TEST_F(ImageItemTest, ContrastConversionStartsFromTheUntouchedPicture) {
	const auto path = gWorkingDir + "Tavrio/File/User/photo.png";
	const auto photo = Photo({ 120, 80 });
	Tests::WriteFile(path, Tests::Png(photo));
	const auto item = read(With(PictureObject(path), "filterType", 1));
	const auto shown = [&] { return item->image()->image(QSize()); };
	const auto blackAndWhite = shown();
	// Filter 1 leaves only pure black and pure white.
	EXPECT_EQ(GreyLevels(blackAndWhite), (std::set<int>{ 0, 255 }));

	item->setContrast(100);
	const auto softer = shown();
	EXPECT_NE(softer, blackAndWhite);
	// Back at 150 the result must equal the first one. Had the conversion worked on its own last
	// output, the greys lost at 100 could not have come back.
	item->setContrast(150);
	EXPECT_EQ(shown(), blackAndWhite);
	// Both values are out of range and are ignored, so the contrast stays at 150.
	item->setContrast(300);
	item->setContrast(-1);
	EXPECT_EQ(item->contrast(), 150);

	item->setImageParameters(0, 150);
	item->contrastConvert();
	const auto grey = shown();
	// The ramp and the disc keep their many shades under filter 0, where filter 1 left two.
	EXPECT_GT(GreyLevels(grey).size(), 50u);
	EXPECT_EQ(grey.format(), QImage::Format_Grayscale8);
	Tests::SaveArtifact(Draw(*item, 3.), "image_item_photo_filter0");
	item->setImageParameters(1, 150);
	item->contrastConvert();
	Tests::SaveArtifact(Draw(*item, 3.), "image_item_photo_filter1");

	// A stored contrast out of range leaves the picture as it is.
	const auto raw = read(With(PictureObject(path), "contrast", 300));
	EXPECT_EQ(
		raw->image()->image(QSize()).convertToFormat(QImage::Format_ARGB32),
		photo);
}

TEST_F(ImageItemTest, ContrastDragWorksOnAScreenSizedCopyAndPrintsInFull) {
	// Larger than the screen, so that a drag has a smaller copy to work on.
	const auto screen = QGuiApplication::primaryScreen()->size()
		* QGuiApplication::primaryScreen()->devicePixelRatio();
	const auto size = QSize(screen.width() + 200, screen.height() / 2);
	const auto path = gWorkingDir + "Tavrio/File/User/photo.png";
	const auto photo = Photo(size);
	Tests::WriteFile(path, Tests::Png(photo));
	const auto object = With(PictureObject(path), "filterType", 1);
	// Draws in print mode and switches the shared flag off again, since the rest of the test needs
	// normal drawing.
	const auto printed = [&](Image &image) {
		state().printScene = true;
		const auto result = Draw(image, 2.);
		state().printScene = false;
		return result;
	};
	// The reference for the print checks: a new item, read with the contrast already stored, has
	// no drag and no earlier conversion behind it.
	const auto direct = [&](int contrast) {
		return printed(*read(With(object, "contrast", contrast)));
	};
	const auto item = read(object);
	const auto shown = [&] { return item->image()->image(QSize()); };

	item->previewContrast(90);
	EXPECT_TRUE(item->isPreviewingContrast());
	EXPECT_EQ(item->contrast(), 90);
	EXPECT_LE(shown().width(), screen.width());
	// The smaller copy goes through the same black and white conversion as the full picture.
	EXPECT_EQ(GreyLevels(shown()), (std::set<int>{ 0, 255 }));

	// Shown in a view, the copy is no larger than the view shows it.
	{
		auto view = QGraphicsView(&scene);
		view.scale(2., 2.);
		// Ends the earlier drag, so that the next preview starts afresh with the view present. At
		// scale 2 the item's 108 units take 216 pixels, which is the most the copy needs.
		item->setContrast(90);
		item->previewContrast(95);
		EXPECT_LE(shown().width(), int(std::ceil(item->rect().width() * 2.)));
		EXPECT_GT(shown().width(), 0);
	}

	// The drag's release shows the copy at the new contrast at once and
	// the full picture once another thread has made it.
	const auto finished = [&] {
		QThreadPool::globalInstance()->waitForDone();
		QCoreApplication::processEvents();
	};
	item->previewContrast(120);
	const auto dragged = shown();
	item->setContrast(120);
	EXPECT_TRUE(item->isConvertingInFull());
	EXPECT_TRUE(item->isPreviewingContrast());
	EXPECT_EQ(shown(), dragged);
	finished();
	EXPECT_FALSE(item->isConvertingInFull());
	EXPECT_FALSE(item->isPreviewingContrast());
	EXPECT_EQ(shown().size(), size);
	EXPECT_EQ(printed(*item), direct(120));

	// A change made before the full picture arrives drops it.
	item->setContrast(60);
	ASSERT_TRUE(item->isConvertingInFull());
	// Switches to filter 0 while the conversion to black and white is still under way, so the
	// result on its way no longer fits the item.
	item->setImageParameters(0, 60);
	item->contrastConvert();
	const auto grey = shown();
	EXPECT_GT(GreyLevels(grey).size(), 2u);
	finished();
	// The late result has been delivered by now and must have been thrown away.
	EXPECT_EQ(shown(), grey);
	// Back to black and white, which the reference items use.
	item->setImageParameters(1, 60);

	// Printed while the full picture is being made, it prints in full.
	item->setContrast(130);
	// Drawn before the other thread's result has been taken in, so the print itself has to come up
	// with the full picture. Printing again afterwards shows that the late result changes nothing.
	EXPECT_EQ(printed(*item), direct(130));
	finished();
	EXPECT_EQ(printed(*item), direct(130));

	// A print in the middle of a drag prints the full picture too.
	item->previewContrast(200);
	// The print puts the full picture at contrast 200 in place, and with that the preview is over.
	EXPECT_EQ(printed(*item), direct(200));
	EXPECT_FALSE(item->isPreviewingContrast());

	// A second item given this converted source still starts from the
	// file's own picture.
	const auto second = read(object);
	second->updateImageData(item->image(), false, true);
	EXPECT_EQ(second->picture().convertToFormat(QImage::Format_ARGB32), photo);
	second->setContrast(120);
	finished();
	EXPECT_EQ(printed(*second), direct(120));
}

TEST_F(ImageItemTest, HugeOrBrokenPicturesFallBackSafely) {
	// A PNG whose header claims 20000 x 20000 pixels.
	auto png = Tests::Png({ 1, 1 });
	const auto ihdr = png.indexOf("IHDR");
	ASSERT_GT(ihdr, 0);
	qToBigEndian(quint32(20000), png.data() + ihdr + 4);
	qToBigEndian(quint32(20000), png.data() + ihdr + 8);
	// A PNG chunk's checksum covers its type and data, here 4 + 13 = 17 bytes from IHDR on, and is
	// stored right after them. It has to be worked out again after the two sizes were changed, so
	// that the header is consistent.
	qToBigEndian(
		quint32(base::crc32(png.constData() + ihdr, 17)),
		png.data() + ihdr + 17);
	const auto huge = gWorkingDir + "huge.png";
	Tests::WriteFile(huge, png);
	const auto item = read(PictureObject(huge));
	EXPECT_EQ(item->image()->localPath(), ImageDoc::kDefaultPicture);

	// A broken sticker drawing builds no renderer and draws nothing; an
	// empty one draws nothing.
	const auto broken = sticker("<svg><path d=");
	EXPECT_EQ(GreyLevels(Draw(*broken)), (std::set<int>{ 255 }));
	EXPECT_EQ(StickerOf(*broken)->svgRenderer, nullptr);
	const auto empty = sticker(
		R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 10 10"/>)");
	EXPECT_EQ(GreyLevels(Draw(*empty)), (std::set<int>{ 255 }));
}

TEST_F(ImageItemTest, StickerRendererIsRebuiltOnlyForANewRoundedSize) {
	const auto item = sticker(kStar, false);
	// Sets a drawing width, with 8 added for the margins, and draws, since drawing is what builds
	// the renderer. The weak pointer keeps nothing alive, so it expires as soon as the item drops
	// that renderer.
	const auto build = [&](double width) {
		item->setRect(QRectF(0, 0, width + 8, 108));
		(void)Draw(*item);
		return std::weak_ptr<QSvgRenderer>(StickerOf(*item)->svgRenderer);
	};
	struct Case {
		double from;
		double to;
		bool rebuilt;
	};
	// 100.4 rounds to 100 and 100.6 to 101, so the renderer is built anew. 100.2 and 100.4 both
	// round to 100 and share one.
	const Case cases[] = {
		{ 100.4, 100.6, true },
		{ 100.2, 100.4, false },
		{ 100.4, 100.4, false },
	};
	for (const auto &test : cases) {
		const auto before = build(test.from);
		ASSERT_FALSE(before.expired());
		const auto after = build(test.to);
		EXPECT_EQ(before.expired(), test.rebuilt) << test.from << test.to;
	}
	const auto drawn = Draw(*item, 2.);
	Tests::SaveArtifact(drawn, "image_item_sticker_outline");
	// Something dark must be there at all; otherwise the colour check below would pass on a blank
	// picture.
	EXPECT_LT(*GreyLevels(drawn).begin(), 64);
	// Only black ink: no red or green of the drawing's own colours.
	for (auto y = 0; y != drawn.height(); ++y) {
		for (auto x = 0; x != drawn.width(); ++x) {
			const auto c = drawn.pixelColor(x, y);
			// Grey has equal red and green. The drawing's own fill or outline would set them far
			// apart, and the 2 allows for rounding.
			ASSERT_LE(std::abs(c.red() - c.green()), 2);
		}
	}

	auto lastRenderer = std::weak_ptr<QSvgRenderer>(
		StickerOf(*item)->svgRenderer);
	// The sticker was made unfilled, so this is a real change, and the renderer of the outline
	// must go.
	item->setIsFillSvg(true);
	EXPECT_TRUE(lastRenderer.expired());
	Tests::SaveArtifact(Draw(*item, 2.), "image_item_sticker_filled");
}

TEST_F(ImageItemTest, AspectRatioRefitKeepsTheTopLeftCorner) {
	const auto wide = gWorkingDir + "Tavrio/File/User/wide.png";
	Tests::WriteFile(wide, Tests::Png({ 200, 100 }));
	// At 30 degrees a new height can shift the corner in the scene even when the rectangle's own
	// origin stays, so the item's position has to make up for it.
	for (const auto angle : { 0., 30. }) {
		const auto item = read(With(
			With(PictureObject(wide), "isAspectRatio", false),
			"rotationAngle",
			angle));
		item->setRect(QRectF(0, 0, 208, 60));
		const auto corner = item->mapToScene(item->rect().topLeft());
		auto changes = Tests::Recorder<rpl::empty_value>(item->changes());
		item->setAspectRatio(true, true);
		// The width 208 less 8 of margin is 200; the ratio 2 gives 100, and the margin makes it
		// 108.
		EXPECT_EQ(item->rect().size(), QSizeF(208, 108)) << angle;
		const auto now = item->mapToScene(item->rect().topLeft());
		EXPECT_NEAR(now.x(), corner.x(), 1e-6) << angle;
		EXPECT_NEAR(now.y(), corner.y(), 1e-6) << angle;
		EXPECT_FALSE(changes.values.empty());

		const auto fired = changes.values.size();
		const auto geometry = std::make_pair(item->rect(), item->pos());
		// A repeated refit leaves rectangle and position exactly as they were, but it still
		// reports one change.
		item->setAspectRatio(true, true);
		EXPECT_EQ(std::make_pair(item->rect(), item->pos()), geometry);
		EXPECT_EQ(changes.values.size(), fired + 1);
	}
	const auto item = read(PictureObject(wide));
	EXPECT_EQ(item->widthDivHeight(), 2.);
	// The shorter side may not go below 40, so with ratio 2 the longer one stops at 80, and 8 is
	// added to both. With the ratio off, reported as 0, each side stops at 40 + 8.
	EXPECT_EQ(item->minimumSize(), QSizeF(88, 48));
	item->setAspectRatio(false, false);
	EXPECT_EQ(item->widthDivHeight(), 0.);
	EXPECT_EQ(item->minimumSize(), QSizeF(48, 48));
}

TEST_F(ImageItemTest, ThicknessStaysWithTheItemAndFillReachesTheTwin) {
	const auto item = sticker();
	const auto twin = sticker();
	const auto id = QStringLiteral("{twin}");
	// The link needs the same id on both items and a partner set in each direction.
	item->setMirrorId(id);
	twin->setMirrorId(id);
	item->setMirrorPartner(twin);
	twin->setMirrorPartner(item);

	auto changes = Tests::Recorder<rpl::empty_value>(item->changes());
	struct Case {
		int given;
		int expected;
		std::size_t changes;
	};
	// The last column is a running total. 0 is raised to 1, the value the item already has, so
	// nothing fires; 11 is cut to 10 and fires; 10 again does not; 4 does.
	const Case cases[] = {
		{ 0, 1, 0 },
		{ 11, 10, 1 },
		{ 10, 10, 1 },
		{ 4, 4, 2 },
	};
	for (const auto &test : cases) {
		item->setThickness(test.given);
		EXPECT_EQ(item->thickness(), test.expected) << test.given;
		EXPECT_EQ(StickerOf(*item)->thickness, test.expected);
		EXPECT_EQ(changes.values.size(), test.changes) << test.given;
	}
	// Thickness is not shared: the twin keeps 1 while the item has 4.
	EXPECT_EQ(twin->thickness(), 1);
	EXPECT_EQ(item->serialization().at("thickness").int_value(), 4);

	item->setIsFillSvg(false);
	// Fill is shared, and both the twin's own flag and its sticker record have to follow.
	EXPECT_FALSE(twin->isFill());
	EXPECT_FALSE(StickerOf(*twin)->isFill);
	// Each item has a sticker record of its own.
	EXPECT_NE(StickerOf(*item), StickerOf(*twin));
}

TEST_F(ImageItemTest, PrintSceneResamplesToDevicePixels) {
	// One-pixel stripes, shrunk almost eleven times: averaged to grey when
	// printed, sampled on the canvas.
	auto stripes = QImage(400, 400, QImage::Format_ARGB32);
	for (auto x = 0; x != 400; ++x) {
		for (auto y = 0; y != 400; ++y) {
			stripes.setPixel(x, y, (x % 2) ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
		}
	}
	const auto path = gWorkingDir + "Tavrio/File/User/stripes.png";
	Tests::WriteFile(path, Tests::Png(stripes));
	const auto item = read(With(
		With(PictureObject(path), "filterType", 0),
		"contrast",
		128));
	// Less the margins, 37 units are left for 400 pixels, so about eleven stripes fall on each
	// drawn pixel.
	item->setRect(QRectF(0, 0, 45, 45));
	const auto middle = [&] {
		const auto drawn = Draw(*item, 1.).convertToFormat(
			QImage::Format_Grayscale8);
		auto levels = std::set<int>();
		// The middle row, a few pixels in from both edges of the picture, where a blend with the
		// white ground could disturb the levels.
		for (auto x = 8; x != 38; ++x) {
			levels.insert(drawn.constScanLine(22)[x]);
		}
		return levels;
	};
	state().printScene = true;
	const auto printed = middle();
	// The average of 0 and 255 is about 127, and each pixel should come close to it. On the canvas
	// a pixel takes its value from few stripes, so the levels there spread widely.
	EXPECT_LE(*printed.rbegin() - *printed.begin(), 30);
	EXPECT_NEAR(*printed.begin(), 127, 20);

	state().printScene = false;
	const auto shown = middle();
	EXPECT_GT(*shown.rbegin() - *shown.begin(), 60);

	// The resampled picture is kept for the next label, and made again
	// when the element's size or its picture changes: each print is what
	// a new element of that size and picture prints.
	state().printScene = true;
	// A new element has nothing kept from an earlier print, which makes it the reference for what
	// the reused item draws.
	const auto again = [&](int filter, QRectF rect) {
		const auto fresh = read(With(
			With(PictureObject(path), "filterType", filter),
			"contrast",
			128));
		fresh->setRect(rect);
		return Draw(*fresh, 1.);
	};
	const auto first = Draw(*item, 1.);
	EXPECT_EQ(Draw(*item, 1.), first);
	EXPECT_EQ(first, again(0, QRectF(0, 0, 45, 45)));
	// Both sides change here, and below the picture changes at the same size, so each of the two
	// reasons to resample is tried by itself.
	item->setRect(QRectF(0, 0, 30, 60));
	EXPECT_EQ(Draw(*item, 1.), again(0, QRectF(0, 0, 30, 60)));
	item->setImageParameters(1, 128);
	item->contrastConvert();
	EXPECT_EQ(Draw(*item, 1.), again(1, QRectF(0, 0, 30, 60)));
	state().printScene = false;
}

} // namespace
