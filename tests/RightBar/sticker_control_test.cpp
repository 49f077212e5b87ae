/*
 * Drives the sticker catalogue against a local fake HTTP server and checks what it requests,
 * publishes, caches and refuses. The fixture points the base address at that server, empties the
 * shared Control and then records each published list together with whether the cache file existed
 * at that moment. Control::instance() outlives a single test, so its state is reset before the
 * subscription begins and again after it ends. Fetch tests register a route first, then call the
 * control and spin until `loading` falls. Other tests make single stickers and check their
 * thickness, list picture and local path. The last test needs a process in which Control has not
 * been made yet.
 */
#include "RightBar/sticker_control.h"

#include "Data/data_document.h"
#include "RightBar/sticker.h"
#include "Storage/storage.h"
#include "Storage/storage_file_utilities.h"
#include "base/json.h"
#include "core/core_settings.h"
#include "core/settings.h"
#include "rpl/lifetime.h"
#include "rpl/with_next.h"
#include "support/fake_http_server.h"
#include "support/scoped_waits.h"
#include "support/test_application.h"

#include <QtCore/QBuffer>
#include <QtCore/QDataStream>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QtEndian>
#include <QtGui/QImage>
#include <QtNetwork/QNetworkReply>

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace sticker_control_test {
namespace {

using RightBar::Sticker::Control;
using RightBar::Sticker::Sticker;
using RightBar::Sticker::StickerDataList;
using Tests::FakeResponse;
using Language = Core::Settings::Language;

// Encodes a real PNG in memory, so that a route can serve a picture of known dimensions and the
// scaling checks have exact numbers. The buffer keeps a pointer to `bytes`, which therefore has to
// outlive it.
[[nodiscard]] QByteArray Png(QSize size) {
	auto image = QImage(size, QImage::Format_ARGB32);
	// A QImage made from a size and a format has uninitialised pixels until it is filled.
	image.fill(Qt::darkGreen);
	auto bytes = QByteArray();
	auto buffer = QBuffer(&bytes);
	buffer.open(QIODevice::WriteOnly);
	image.save(&buffer, "PNG");
	return bytes;
}

// The id is a number while typeId is text, made by integer division: 21 gives typeId "2" and the
// name "s21", even when the third category lists it.
[[nodiscard]] json11::Json StickerJson(int id, const std::string &url) {
	return json11::Json::object{
		{ "stickerId", id },
		{ "typeId", std::to_string(id / 10) },
		{ "stickerName", "s" + std::to_string(id) },
		{ "imageUrl", url },
	};
}

// Three categories with two stickers each; sticker 21 is listed by the
// second and the third, and each category keeps a key we never read.
[[nodiscard]] json11::Json Catalogue() {
	auto result = json11::Json::array();
	const auto add = [&](int id, const char *name, std::vector<int> ids) {
		auto stickers = json11::Json::array();
		for (const auto sticker : ids) {
			// The picture address is on the loopback interface, so a catalogue never points at an
			// outside host.
			stickers.push_back(StickerJson(sticker, "http://127.0.0.1:9/a.png"));
		}
		result.push_back(json11::Json::object{
			{ "typeId", id },
			{ "typeName", name },
			{ "typeIcon", "icon" + std::to_string(id) },
			{ "stickerOpenDTOList", stickers },
			{ "extra", "kept" },
		});
	};
	add(1, "One", { 10, 11 });
	add(2, "Two", { 20, 21 });
	add(3, "Three", { 21, 30 });
	return result;
}

// Each test gets its own server and application, while the Control behind them is the same object
// from test to test.
class StickerControlTest : public ::testing::Test {
protected:
	void SetUp() override {
		// The address and the printer model route are in place before Control is touched below,
		// because creating it asks for the models.
		_server.useAsBaseUrl();
		_server.route("/machineType/listMachineType", FakeResponse::Code(500));
		_application.settings().language = Language::English;
		auto &control = Control::instance();
		// Resetting before subscribing keeps whatever the reset does to the list out of the
		// recorded publications.
		reset();
		control.impl().stickerDataChanges.events(
		) | rpl::with_next([=](const StickerDataList &list) {
			_published.push_back(list);
			// Sampled inside the handler, because the order "write the cache, then publish" can no
			// longer be seen once the fetch is over.
			_cachedWhenPublished.push_back(QFile::exists(cachePath()));
		}, _lifetime);
	}
	void TearDown() override {
		// The handler captures `this`, so the subscription ends before the reset and before the
		// recorders go away.
		_lifetime.destroy();
		reset();
	}
	static void reset() {
		auto &impl = Control::instance().impl();
		// Parsing an empty array drops the previous test's list; the two flags are then cleared by
		// hand.
		impl.parseJsonToSticker(json11::Json::array());
		impl.ready = false;
		impl.loading = false;
	}
	[[nodiscard]] static QString cachePath() {
		return Control::Impl::CachePath();
	}
	// Compares the path alone. The query is read separately, so a fetch counts whatever language
	// it asks for.
	[[nodiscard]] int sent(const QString &path) const {
		return int(std::count_if(
			_server.recorded().begin(),
			_server.recorded().end(),
			[&](const Tests::FakeRequest &request) {
				return request.path == path;
			}));
	}
	// Searches from the newest request backwards and gives null when the path was never asked for.
	// The pointer leads into the server's own record, so read it before more requests are
	// recorded.
	[[nodiscard]] const Tests::FakeRequest *last(const QString &path) const {
		const auto &all = _server.recorded();
		for (auto i = all.rbegin(); i != all.rend(); ++i) {
			if (i->path == path) {
				return &*i;
			}
		}
		return nullptr;
	}
	// Fetches and waits until `loading` ends.
	void fetch() {
		auto &impl = Control::instance().impl();
		Control::instance().getStickers();
		// `loading` has to be set by the time getStickers() returns, or the wait below would end
		// at once, before any answer.
		EXPECT_TRUE(impl.loading);
		// A failed ASSERT leaves only this function; the test that called it goes on with its own
		// checks.
		ASSERT_TRUE(Tests::SpinUntil([&] { return !impl.loading; }, 10000));
	}

	// Members are destroyed in reverse order: the lifetime first, the application later and the
	// server last, so the server still stands while the application goes down.
	Tests::FakeHttpServer _server;
	Tests::TestApplication _application;
	std::vector<StickerDataList> _published;
	// Runs parallel to _published: entry i tells whether the cache file existed when list i
	// arrived.
	std::vector<bool> _cachedWhenPublished;
	rpl::lifetime _lifetime;

};

TEST_F(StickerControlTest, PlainGetSendsSortedQueryAndNoAuthorisation) {
	_server.route("/plain", FakeResponse::Ok("x"));
	// QMap iterates by key, so zeta, alpha, mid go out as alpha, mid, zeta. The values hold a
	// space and an ampersand, which come back whole only when the client escapes them; a raw "&"
	// would split its item.
	auto query = QMap<QString, QString>();
	query.insert("zeta", "1");
	query.insert("alpha", "2 3");
	query.insert("mid", "&");
	const auto reply = Control::instance().impl().get(
		_server.url("/plain"),
		query);
	ASSERT_NE(reply, nullptr);
	ASSERT_TRUE(Tests::SpinUntil([&] { return reply->isFinished(); }));
	// A finished reply is the caller's to release, and deleteLater() leaves the deletion to the
	// event loop.
	reply->deleteLater();
	const auto request = last("/plain");
	ASSERT_NE(request, nullptr);
	EXPECT_EQ(request->method, "GET");
	EXPECT_EQ(request->header("Connection").toLower(), "close");
	EXPECT_EQ(
		request->header("Content-Type"),
		"application/x-www-form-urlencoded");
	EXPECT_FALSE(request->hasHeader("Authorization"));
	const auto items = request->queryItems();
	ASSERT_EQ(items.size(), 3U);
	EXPECT_EQ(items[0], std::make_pair(QString("alpha"), QString("2 3")));
	EXPECT_EQ(items[1], std::make_pair(QString("mid"), QString("&")));
	EXPECT_EQ(items[2].first, "zeta");
}

// The stamp is the server's text and the language number; only a new
// one fetches, and it is stored at once, even for a fetch that fails.
TEST_F(StickerControlTest, StampDecidesTheFetch) {
	auto &settings = _application.settings();
	// The route handler captures this by reference, so assigning it later changes the next answer
	// without a new route.
	auto stamp = json11::Json("A");
	_server.route("/sticker/check-update", [&](const Tests::FakeRequest &) {
		return FakeResponse::Reply(stamp);
	});
	_server.route("/sticker/index", FakeResponse::Code(404));
	// expectedFetches is the running total of the whole test, not the number for this check: a
	// second check(1) means that nothing more was fetched.
	const auto check = [&](int expectedFetches) {
		const auto before = sent("/sticker/check-update");
		Control::instance().checkIsNeedToUpdateStickers();
		EXPECT_TRUE(Tests::SpinUntil([&] {
			return sent("/sticker/check-update") == before + 1;
		}));
		// The absence of a request can't be waited for, so an unwanted fetch gets some time to
		// show up before the count is read.
		Tests::SpinFor(100);
		EXPECT_EQ(sent("/sticker/index"), expectedFetches);
	};

	// The server's "A" and the number 3 for English join to "A_3", which equals the stored stamp.
	settings.stickerStamp = QString("A_3");
	check(0);
	const auto request = last("/sticker/check-update");
	ASSERT_NE(request, nullptr);
	EXPECT_EQ(
		request->header("Content-Type"),
		"application/x-www-form-urlencoded");

	settings.stickerStamp = QString("old");
	check(1);
	EXPECT_EQ(last("/sticker/index")->queryItem("languageType"), "3");
	EXPECT_EQ(settings.stickerStamp.current(), "A_3");
	EXPECT_EQ(_application.readSavedSettings()->stickerStamp.current(), "A_3");
	// The fetch failed; the stamp stays and the next check fetches nothing.
	EXPECT_FALSE(Control::instance().impl().loading);
	check(1);

	// The server still answers "A"; the language alone turns the stamp into "A_1" and causes the
	// second fetch.
	settings.language = Language::Chinese;
	check(2);
	EXPECT_EQ(last("/sticker/index")->queryItem("languageType"), "1");
	EXPECT_EQ(settings.stickerStamp.current(), "A_1");

	// A null and a number are no stamp text: they neither fetch nor replace "A_1".
	for (const auto &other : { json11::Json(), json11::Json(12) }) {
		stamp = other;
		check(2);
		EXPECT_EQ(settings.stickerStamp.current(), "A_1");
	}
}

TEST_F(StickerControlTest, CatalogueIsCachedThenPublished) {
	_server.route("/sticker/index", FakeResponse::Reply(Catalogue()));
	fetch();
	auto &impl = Control::instance().impl();
	ASSERT_EQ(_published.size(), 1U);
	EXPECT_TRUE(_cachedWhenPublished[0]);
	const auto &list = _published[0];
	ASSERT_EQ(list.size(), 3U);
	EXPECT_EQ(list, impl.stickerDataList);
	EXPECT_EQ(list[0]->typeId, 1);
	EXPECT_EQ(list[0]->typeName, "One");
	EXPECT_EQ(list[0]->typeIcon, "icon1");
	ASSERT_EQ(list[0]->stickers.size(), 2U);
	EXPECT_EQ(list[0]->stickers[1]->id, 11);
	// After a fetch only the first category has its stickers built. The other two keep their place
	// in the list with no stickers, although the JSON gives them two each.
	EXPECT_TRUE(list[1]->stickers.empty());
	EXPECT_TRUE(list[2]->stickers.empty());
	EXPECT_TRUE(impl.ready);
	EXPECT_FALSE(impl.loading);

	// Every category of the JSON is searched; the first one wins.
	const auto &control = Control::instance();
	// Sticker 30 is only in the third category, whose built list is empty, so the lookup has to
	// read the JSON. Sticker 21 is in the second and third and gives "Two".
	EXPECT_EQ(control.getStickerTypeName(30), "Three");
	EXPECT_EQ(control.getStickerTypeName(21), "Two");
	EXPECT_EQ(control.getStickerTypeName(99), "");

	// Empty and refused catalogues change nothing, the cache included.
	auto file = QFile(cachePath());
	ASSERT_TRUE(file.open(QIODevice::ReadOnly));
	const auto cached = file.readAll();
	file.close();
	// A full catalogue under code 500 is refused, and so are two raw bodies with a data array, one
	// without a code and one with the code as text. Having usable data is not enough.
	const auto bodies = std::vector<FakeResponse>{
		FakeResponse::Reply(json11::Json::array()),
		FakeResponse::Reply(json11::Json()),
		FakeResponse::Reply(json11::Json(5)),
		FakeResponse::Reply(json11::Json("text")),
		FakeResponse::Reply(json11::Json::object{ { "a", 1 } }),
		FakeResponse::Reply(Catalogue(), 500),
		FakeResponse::Ok("not json"),
		FakeResponse::Ok(R"({"data":[{"typeId":1}]})"),
		FakeResponse::Ok(R"({"code":"200","data":[{"typeId":1}]})"),
		FakeResponse::Code(404),
		FakeResponse::Drop(),
	};
	// Each of these must also end `loading`, or fetch() would run into its limit.
	for (const auto &body : bodies) {
		_server.route("/sticker/index", body);
		fetch();
		EXPECT_EQ(_published.size(), 1U);
		EXPECT_EQ(impl.stickerDataList, list);
		EXPECT_TRUE(impl.ready);
	}
	// Opening the same QFile again reads from the start of whatever the path holds now.
	ASSERT_TRUE(file.open(QIODevice::ReadOnly));
	EXPECT_EQ(file.readAll(), cached);
}

// Categories that are no objects and stickers without keys read as
// zeros and empty texts; a huge catalogue is taken whole.
TEST_F(StickerControlTest, OddCataloguesReadAsEmptyValues) {
	auto &impl = Control::instance().impl();
	// One kind of mismatch per sticker: a number for typeId and text for the id, then a number for
	// the name, then no object at all. Nothing is converted, so the id "7" reads as 0 and not as
	// 7.
	auto stickers = json11::Json::array{
		json11::Json::object{ { "typeId", 12 }, { "stickerId", "7" } },
		json11::Json::object{ { "typeId", "12" }, { "stickerName", 3 } },
		json11::Json(5),
	};
	impl.parseJsonToSticker(json11::Json::array{
		json11::Json::object{ { "stickerOpenDTOList", stickers } },
		json11::Json("category"),
		json11::Json(),
	});
	// Unreadable entries are kept and not skipped: three go in and three come out, so positions
	// still match the JSON.
	ASSERT_EQ(impl.stickerDataList.size(), 3U);
	const auto &first = *impl.stickerDataList[0];
	EXPECT_EQ(first.typeId, 0);
	EXPECT_EQ(first.typeName, "");
	ASSERT_EQ(first.stickers.size(), 3U);
	EXPECT_EQ(first.stickers[0]->typeId, "");
	EXPECT_EQ(first.stickers[0]->id, 0);
	EXPECT_EQ(first.stickers[1]->typeId, "12");
	EXPECT_EQ(first.stickers[1]->name, "");
	EXPECT_EQ(first.stickers[2]->imageUrl, "");
	EXPECT_TRUE(first.stickers[2]->isFill);
	EXPECT_EQ(first.stickers[2]->thickness, 1);
	EXPECT_EQ(impl.stickerDataList[1]->typeName, "");
	// Unreadable ids read as 0, so this lookup may well match one; the category has no name, and
	// the answer is empty either way.
	EXPECT_EQ(Control::instance().getStickerTypeName(0), "");

	auto many = json11::Json::array();
	// All of them go into one category, the first, since that is the one whose stickers are built
	// after a fetch.
	for (auto i = 0; i != 10000; ++i) {
		many.push_back(StickerJson(i, "http://127.0.0.1:9/p.png"));
	}
	_server.route("/sticker/index", FakeResponse::Reply(json11::Json::array{
		json11::Json::object{
			{ "typeId", 4 },
			{ "typeName", "Many" },
			{ "stickerOpenDTOList", many },
		},
	}));
	fetch();
	ASSERT_EQ(impl.stickerDataList.size(), 1U);
	EXPECT_EQ(impl.stickerDataList[0]->stickers.size(), 10000U);

	// Not an array at all.
	impl.parseJsonToSticker(json11::Json(3));
	// Parsed directly, a value of the wrong kind empties the list, while the same kind of value
	// arriving through a fetch leaves the old list alone.
	EXPECT_TRUE(impl.stickerDataList.empty());
	EXPECT_EQ(Control::instance().getStickerTypeName(1), "");
}

TEST_F(StickerControlTest, TwoFetchesInFlightBothPublish) {
	auto held = std::vector<int>();
	_server.route("/sticker/index", [&](const Tests::FakeRequest &) {
		auto result = FakeResponse::Reply(Catalogue());
		// The first request is answered after 50 ms and the second after 400, which leaves a gap
		// to look at the state between them.
		result.delayMs = held.empty() ? 50 : 400;
		held.push_back(1);
		return result;
	});
	auto &impl = Control::instance().impl();
	Control::instance().getStickers();
	Control::instance().getStickers();
	// `loading` is a flag and not a count: it falls with the first answer while the second request
	// is still out.
	ASSERT_TRUE(Tests::SpinUntil([&] { return !impl.loading; }));
	EXPECT_EQ(_published.size(), 1U);
	ASSERT_TRUE(Tests::SpinUntil([&] { return _published.size() == 2U; }));
	EXPECT_FALSE(impl.loading);
	EXPECT_TRUE(_cachedWhenPublished[1]);
}

// A silent server ends the request after the client's get time-out.
TEST_F(StickerControlTest, SilentServerTimesOut) {
	// Has to be in place before the fetch. The client's wait of 15000 is longer than the 10000
	// that fetch() allows, so it must be cut short for the test to pass.
	auto waits = Tests::ScopedWaits(100);
	_server.route("/sticker/index", FakeResponse::Silence());
	fetch();
	EXPECT_GE(waits.count(15000), 1);
	EXPECT_TRUE(_published.empty());
	EXPECT_FALSE(Control::instance().impl().ready);
}

// The cache as bytes: the signed container, the salt record and one block
// that deciphers with the empty passcode's key to the compact array.
TEST_F(StickerControlTest, CacheFileLayout) {
	_server.route("/sticker/index", FakeResponse::Reply(Catalogue()));
	fetch();
	auto file = QFile(cachePath());
	ASSERT_TRUE(file.open(QIODevice::ReadOnly));
	const auto bytes = file.readAll();
	// The least possible size: 7 bytes of mark, 4 of version, 4 for the salt's length, 32 of salt
	// and 16 at the end. The cuts below rely on it.
	ASSERT_GT(bytes.size(), 7 + 4 + 4 + 32 + 16);
	EXPECT_EQ(bytes.left(7), QByteArray("Tavrio$"));
	const auto version = qFromLittleEndian<qint32>(bytes.constData() + 7);
	EXPECT_EQ(version, 1009000);
	// Leaves out the 11 bytes in front and the 16 at the end: a file of 100 bytes has a payload of
	// 73.
	const auto payload = bytes.mid(11, bytes.size() - 11 - 16);
	auto stream = QDataStream(payload);
	// A QDataStream reads a QByteArray as a big-endian 32-bit length and then the bytes, which is
	// why the payload must begin with 32. The version in front of the payload is little-endian
	// instead.
	stream.setVersion(QDataStream::Qt_5_1);
	auto salt = QByteArray();
	auto block = QByteArray();
	stream >> salt >> block;
	ASSERT_EQ(stream.status(), QDataStream::Ok);
	EXPECT_TRUE(stream.atEnd());
	ASSERT_EQ(salt.size(), 32);
	EXPECT_EQ(qFromBigEndian<quint32>(payload.constData()), 32U);

	// The key is PBKDF2-HMAC-SHA1 of nothing, the salt and 4 rounds.
	auto expected = Storage::AuthKey::Data();
	// Derived with OpenSSL directly, so a change of hash or rounds in CreateLocalKey fails here
	// even while writing and reading still agree with each other.
	ASSERT_EQ(PKCS5_PBKDF2_HMAC_SHA1(
		"",
		0,
		reinterpret_cast<const unsigned char*>(salt.constData()),
		salt.size(),
		4,
		int(expected.size()),
		expected.data()), 1);
	const auto key = Storage::details::CreateLocalKey(QByteArray(), salt);
	EXPECT_EQ(key->data(), expected);
	auto plain = Storage::details::EncryptedDescriptor();
	ASSERT_TRUE(Storage::details::DecryptLocal(plain, block, key));
	auto text = QString();
	plain.stream >> text;
	// json11 keeps object keys in a sorted map, so dumping a newly built catalogue gives the same
	// order as the cached text.
	const auto compact = QString::fromStdString(Catalogue().dump());
	EXPECT_EQ(text, compact);
	EXPECT_TRUE(text.contains("\"extra\": \"kept\"")
		|| text.contains("\"extra\":\"kept\""));
	EXPECT_EQ(Storage::Storage::Impl::readEncryptedFile(cachePath()), compact);
}

TEST_F(StickerControlTest, StickerRecord) {
	struct Case {
		int thickness;
		int expected;
	};
	// Thickness is held within 1..10: 0 and -4 become 1, 11 becomes 10, and 1, 5 and 10 stay.
	for (const auto [given, expected] : {
			Case{ 0, 1 }, Case{ -4, 1 }, Case{ 1, 1 }, Case{ 5, 5 },
			Case{ 10, 10 }, Case{ 11, 10 } }) {
		const auto sticker = Sticker(1, "2", "n", "", true, false, given);
		EXPECT_EQ(sticker.thickness, expected) << given;
		EXPECT_EQ(sticker.listImageSize, QSize(0, 0));
		EXPECT_EQ(sticker.svgRendererSize, QSize(-1, -1));
		EXPECT_FALSE(sticker.isFill);
	}
}

// The list picture is fitted into the size less 16 px; a download that
// ends, well or not, redraws it and tells the cards.
TEST_F(StickerControlTest, ListPictureAndItsDownload) {
	_server.route("/pic/wide.png", FakeResponse::Ok(Png(QSize(200, 100))));
	_server.route("/pic/gone.png", FakeResponse::Code(404));
	auto wide = Sticker(1, "1", "w", _server.url("/pic/wide.png"), true, true, 1);
	auto loaded = 0;
	auto lifetime = rpl::lifetime();
	wide.imageLoaded.events() | rpl::with_next([&] {
		++loaded;
	}, lifetime);
	// 116 less 16 leaves a square of 100, into which 200 x 100 fits as 100 x 50. listImageSize
	// keeps the full 116.
	wide.loadListShowImage(QSize(116, 116));
	ASSERT_TRUE(Tests::SpinUntil([&] { return loaded == 1; }));
	EXPECT_EQ(wide.listImage.size(), QSize(100, 50));
	EXPECT_EQ(wide.listImageSize, QSize(116, 116));
	// Less 16 this would be negative, so the margin is not taken and the picture fits the full 10
	// x 10. It is already loaded, so the call redraws it at once.
	wide.loadListShowImage(QSize(10, 10));
	EXPECT_EQ(wide.listImage.size(), QSize(10, 5));
	// An empty size leaves the last picture as it was.
	wide.loadListShowImage(QSize(0, 0));
	EXPECT_EQ(wide.listImage.size(), QSize(10, 5));

	auto gone = Sticker(2, "1", "g", _server.url("/pic/gone.png"), true, true, 1);
	auto failed = 0;
	gone.imageLoaded.events() | rpl::with_next([&] {
		++failed;
	}, lifetime);
	gone.loadListShowImage(QSize(116, 116));
	// The event comes for a failed download too, so a listener has to look at listImage to know
	// whether there is a picture.
	ASSERT_TRUE(Tests::SpinUntil([&] { return failed == 1; }));
	EXPECT_TRUE(gone.listImage.isNull());
}

// Picture names come from server addresses: they stay inside the
// sticker folder, and never take the cache's or the recent list's name.
TEST_F(StickerControlTest, PictureNamesStayInTheStickerFolder) {
	const auto folder = QDir(gWorkingDir + Sticker::Folder()).absolutePath();
	const auto base = _server.url("/pic/");
	for (const auto &url : {
			// "%2F" is an escaped slash: one segment in the address, but a folder separator once
			// decoded.
			base + "..%2F..%2Fsetting",
			base + "a%2F..%2F..%2Fx.png",
			base + "Sticker.json",
			base + "recent",
			QString("file:///etc/passwd"),
			QString("data:image/png;base64,AAAA") }) {
		const auto sticker = Sticker(1, "1", "n", url, true, true, 1);
		const auto path = sticker.document->localPath();
		if (path.isEmpty()) {
			continue;
		}
		const auto absolute = QFileInfo(path).absoluteFilePath();
		// The closing slash matters: without it a neighbouring folder whose name merely begins the
		// same would pass.
		EXPECT_TRUE(absolute.startsWith(folder + '/')) << url.toStdString();
		EXPECT_NE(QFileInfo(path).fileName(), "Sticker.json");
		EXPECT_NE(QFileInfo(path).fileName(), "recent");
		EXPECT_FALSE(QFileInfo(path).fileName().contains('/'));
	}
	// Only http and https addresses are fetched.
	for (const auto &url : {
			QString("file:///etc/passwd"),
			QString("data:image/png;base64,AAAA") }) {
		auto sticker = Sticker(1, "1", "n", url, true, true, 1);
		sticker.loadListShowImage(QSize(50, 50));
		// Gives a load that was wrongly started some time to show up before the picture is
		// checked.
		Tests::SpinFor(50);
		EXPECT_TRUE(sticker.listImage.isNull()) << url.toStdString();
		const auto path = sticker.document->localPath();
		EXPECT_TRUE(path.isEmpty() || !QFile::exists(path)) << url.toStdString();
	}
}

// The catalogue's start refreshes the printer models; a process of its
// own, where the catalogue is made for the first time.
TEST(StickerControlDeathTest, FirstInstanceAsksForThePrinterModels) {
	// googletest runs suites named *DeathTest before the others, so Control has not been made yet.
	// The statement runs in a child process, which is why it builds its own server and
	// application. std::_Exit hands the result over as the exit code, without running destructors.
	EXPECT_EXIT({
		auto server = Tests::FakeHttpServer();
		server.useAsBaseUrl();
		server.route(
			"/machineType/listMachineType",
			FakeResponse::Reply(json11::Json::array()));
		auto application = Tests::TestApplication();
		(void)Control::instance();
		const auto asked = Tests::SpinUntil([&] {
			for (const auto &request : server.recorded()) {
				// Path, method and content type have to match in one and the same request.
				if (request.path == "/machineType/listMachineType"
					&& request.method == "GET"
					&& request.header("Content-Type")
						== "application/x-www-form-urlencoded") {
					return true;
				}
			}
			return false;
		}, 5000);
		std::_Exit(asked ? 0 : 1);
	}, ::testing::ExitedWithCode(0), "");
}

} // namespace
} // namespace sticker_control_test
