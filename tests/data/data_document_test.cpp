/*
 * Checks how pictures are fetched, stored, decoded and resized by Data::Document, and how
 * Data::Image wraps local files and stickers on top of it. The usual path is that the first
 * image() call returns a null picture and starts a fetch from the fake server, the loaded() event
 * fires, and the next image() call returns the decoded result. The fetched bytes also land in a
 * file whose name comes from the address, so a later document can decode that copy without a
 * request. Tests count server hits to prove that no further fetch took place.
 */
#include "Data/data_document.h"
#include "Data/data_image.h"
#include "Data/data_sticker.h"
#include "Storage/storage.h"
#include "core/settings.h"
#include "rpl/lifetime.h"
#include "rpl/with_next.h"
#include "support/fake_http_server.h"
#include "support/loader_test_cache.h"
#include "support/test_application.h"
#include "support/test_artifacts.h"
#include "support/test_files.h"

#include <QtCore/QBuffer>
#include <QtCore/QCryptographicHash>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtGui/QColor>

#include <gtest/gtest.h>

namespace {

using namespace Tests;

// Builds a red drawing of the given size. The red lets a test tell the original colours from a
// filled rendering, and the optional XML declaration makes the data start with something other
// than the svg tag.
[[nodiscard]] QByteArray Svg(int width, int height, bool declaration = false) {
	const auto body = QString(
		"<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1\" "
		"height=\"%2\"><rect width=\"%1\" height=\"%2\" fill=\"red\"/>"
		"</svg>").arg(width).arg(height).toUtf8();
	return declaration
		? ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + body)
		: body;
}

// Googletest builds a new fixture for each test, so the request log of the server starts empty.
// Members are destroyed in reverse order: the server goes first and the application last.
class MediaTest : public ::testing::Test {
protected:
	[[nodiscard]] QString folder() const {
		return gWorkingDir + "Tavrio/File/Media";
	}

	// Waits for the document's next loaded event.
	[[nodiscard]] bool waitLoaded(Data::Document &document) {
		// Only events fired after this subscription count, so a caller must not run the event loop
		// between starting the fetch and calling this. The subscription ends with the local
		// lifetime on return.
		auto fired = false;
		auto lifetime = rpl::lifetime();
		document.loaded() | rpl::with_next([&] {
			fired = true;
		}, lifetime);
		return SpinUntil([&] { return fired; }, 30000);
	}

	TestApplication application;
	LoaderTestCache cache;
	FakeHttpServer server;
};

using ImageTest = MediaTest;

} // namespace

TEST_F(MediaTest, FetchesOnceStoresUnderTheFileNameAndDecodesTheCopy) {
	server.route("/media/a.png", FakeResponse::Ok(Png({ 12, 8 }, Qt::red)));
	auto document = Data::Document(
		server.url("/media/a.png?x=1"),
		folder(),
		false);
	// The query is not part of the file name, though it is sent to the server.
	EXPECT_EQ(document.localPath(), folder() + "/a.png");
	EXPECT_TRUE(document.image({ 12, 8 }, true, 1, false).isNull());
	// Asking again while the fetch is under way, even with another size and style, must not send a
	// second request; the hit count below is still 1.
	EXPECT_TRUE(document.image({ 24, 16 }, false, 1, false).isNull());
	ASSERT_TRUE(waitLoaded(document));
	EXPECT_EQ(document.image({ 12, 8 }, false, 1, false).size(), QSize(12, 8));
	EXPECT_EQ(server.hits("/media/a.png"), 1);
	EXPECT_EQ(server.last("/media/a.png")->query, "x=1");
	EXPECT_EQ(ReadFile(folder() + "/a.png"), Png({ 12, 8 }, Qt::red));

	// The next document of the address decodes the copy on its first call.
	const auto requests = server.requests().size();
	// Without the query the address still maps to a.png, so the stored copy is found.
	auto again = Data::Document(server.url("/media/a.png"), folder(), false);
	EXPECT_EQ(again.image({ 12, 8 }, false, 1, false).size(), QSize(12, 8));
	// A stray request would need the event loop to get out, so it is given time before the count
	// is compared.
	SpinFor(100);
	EXPECT_EQ(server.requests().size(), requests);
}

TEST_F(MediaTest, FailedOrUndecodableFetchFiresWithANullPicture) {
	server.route("/media/garbage.png", FakeResponse::Ok("not a picture"));
	server.route("/media/dropped.png", FakeResponse::Drop());
	for (const auto path : { "/media/garbage.png", "/media/dropped.png" }) {
		auto document = Data::Document(server.url(path), folder(), false);
		EXPECT_TRUE(document.image({ 10, 10 }, false, 1, false).isNull());
		ASSERT_TRUE(waitLoaded(document)) << path;
		// The count is taken after the event rather than assumed to be 1, because the check is
		// only that later calls add nothing to it.
		const auto hits = server.hits(path);

		// No second fetch while the document lives.
		EXPECT_TRUE(document.image({ 10, 10 }, false, 1, false).isNull());
		SpinFor(50);
		EXPECT_EQ(server.hits(path), hits) << path;
	}
}

TEST_F(MediaTest, FetchNowStartsInTheConstructor) {
	server.route("/media/now.png", FakeResponse::Ok(Png({ 5, 5 }, Qt::red)));
	auto document = Data::Document(server.url("/media/now.png"), folder(), true);
	ASSERT_TRUE(waitLoaded(document));
	EXPECT_EQ(server.hits("/media/now.png"), 1);
	// An empty size asks for the picture as it is kept, here at its natural 5 x 5.
	EXPECT_EQ(document.image({}, false, 1, false).size(), QSize(5, 5));
}

TEST_F(MediaTest, SvgWithDeclarationIsRecognisedFromMemory) {
	// No file extension: only the bytes say that this is a drawing.
	server.route("/media/drawing", FakeResponse::Ok(Svg(100, 50, true)));
	auto document = Data::Document(
		server.url("/media/drawing"),
		folder(),
		false);
	EXPECT_TRUE(document.image({ 64, 64 }, true, 1, false).isNull());
	ASSERT_TRUE(waitLoaded(document));

	// The picture kept is the rendering at the asked size and style (the
	// red drawing filled black), not the drawing read as a raster file;
	// no size asks for what is kept.
	const auto filled = document.image({}, true, 1, false);
	// The drawing is 100 x 50 and was asked for within 64 x 64, so it is scaled by 0.64 to 64 x 32
	// with its proportions kept.
	EXPECT_EQ(filled.size(), QSize(64, 32));
	EXPECT_EQ(filled.pixelColor(32, 16), QColor(Qt::black));
	SaveArtifact(filled, "media_svg_filled");
}

TEST_F(MediaTest, SizeRulesOfTheKeptPicture) {
	WriteFile(folder() + "/square.svg", Svg(100, 100));
	// The file written above has the name this address maps to, so it serves as the stored copy
	// and the host is never needed.
	auto document = Data::Document(
		"https://example.invalid/square.svg",
		folder(),
		false);
	const auto size = [&](int side, bool fill, bool keep = false) {
		return document.image({ side, side }, fill, 1, keep).size();
	};

	// A plain rendering follows every new size.
	EXPECT_EQ(size(100, false), QSize(100, 100));
	EXPECT_EQ(size(50, false), QSize(50, 50));

	// With fill or kept style only a larger size renders again.
	EXPECT_EQ(size(200, true), QSize(200, 200));
	// 50 is smaller than the 200 already rendered in this style, so the larger picture is returned
	// as it is.
	EXPECT_EQ(size(50, true), QSize(200, 200));
	EXPECT_EQ(size(300, true), QSize(300, 300));
	// The style changes from filled to kept, so the drawing is rendered anew although 100 is below
	// the stored 300.
	EXPECT_EQ(size(100, false, true), QSize(100, 100));
	EXPECT_EQ(size(50, false, true), QSize(100, 100));

	// (0, 0) keeps the stored size: a style change renders at it again.
	EXPECT_EQ(size(0, false), QSize(100, 100));
	// The call before left a plain picture of 100 x 100; asking for fill without a size renders at
	// those 100 again.
	EXPECT_EQ(document.image({ 0, 0 }, true, 3, false).size(), QSize(100, 100));
	EXPECT_TRUE(server.requests().empty());
}

TEST_F(MediaTest, EmptyAddressNeverFetches) {
	for (const auto now : { false, true }) {
		// With an empty address even the flag that fetches in the constructor has to do nothing.
		auto document = Data::Document(QString(), folder(), now);
		EXPECT_TRUE(document.localPath().isEmpty());
		EXPECT_TRUE(document.image({ 10, 10 }, false, 1, false).isNull());
	}
	SpinFor(50);
	EXPECT_TRUE(server.requests().empty());
}

// Addresses whose name the checker refuses, and those naming the sticker
// folder's own files, are kept under the SHA-256 of the address.
TEST_F(MediaTest, RefusedNamesAreKeptUnderTheAddressHash) {
	// The hash covers the full address, query included, so two addresses that differ only there
	// get different files. The suffix keeps the case it had in the address.
	const auto hashed = [](const QString &address, const QString &suffix) {
		const auto hash = QString::fromLatin1(QCryptographicHash::hash(
			address.toUtf8(),
			QCryptographicHash::Sha256).toHex());
		return suffix.isEmpty() ? hash : (hash + '.' + suffix);
	};
	// The names are judged after percent-decoding: %2E%2E is "..", %2F a slash, %5C a backslash
	// and %00 a null character. The two sticker names are refused in any mix of case shown here,
	// and with a query behind them.
	const struct {
		const char *path;
		const char *suffix;
	} refused[] = {
		{ "/media/", "" },
		{ "/media/%2E%2E", "" },
		{ "/media/..%2F..%2Fescape.png", "png" },
		{ "/media/x%5Cescape.png", "png" },
		{ "/media/x%00.png", "png" },
		{ "/stickers/recent", "" },
		{ "/stickers/RECENT", "" },
		{ "/stickers/Sticker.json", "json" },
		{ "/stickers/sticker.JSON?v=2", "JSON" },
	};
	for (const auto &test : refused) {
		const auto address = server.url(test.path);
		// Only the path is computed here. Nothing is fetched or written, which the folder listing
		// further down depends on.
		const auto document = Data::Document(address, folder(), false);
		EXPECT_EQ(
			document.localPath(),
			folder() + '/' + hashed(address, test.suffix)) << test.path;
	}

	// A sticker address named like the sticker index leaves the index as
	// it was; the picture is written beside it.
	const auto stickers = Data::Image::stickersSavePath();
	const auto index = stickers + "/Sticker.json";
	const auto recent = stickers + "/recent";
	WriteFile(index, "index");
	WriteFile(recent, "recent");
	for (const auto path : { "/s/Sticker.json", "/s/recent" }) {
		server.route(path, FakeResponse::Ok(Png({ 3, 3 }, Qt::red)));
		// Fetching starts at once, so the write that could hit the index happens before the checks
		// after the loop.
		auto document = Data::Document(server.url(path), stickers, true);
		ASSERT_TRUE(waitLoaded(document)) << path;
		EXPECT_EQ(document.image({ 3, 3 }, false, 1, false).size(), QSize(3, 3));
		EXPECT_EQ(
			ReadFile(document.localPath()),
			Png({ 3, 3 }, Qt::red)) << path;
	}
	EXPECT_EQ(ReadFile(index), QByteArray("index"));
	EXPECT_EQ(ReadFile(recent), QByteArray("recent"));

	// An unsafe name never picks a file outside the folder.
	server.route(
		"/media/x%5Cescape.png",
		FakeResponse::Ok(Png({ 3, 3 }, Qt::red)));
	auto document = Data::Document(
		server.url("/media/x%5Cescape.png"),
		folder(),
		false);
	EXPECT_TRUE(document.image({ 3, 3 }, false, 1, false).isNull());
	ASSERT_TRUE(waitLoaded(document));
	EXPECT_EQ(document.image({ 3, 3 }, false, 1, false).size(), QSize(3, 3));
	// The hashed file must be the only one in the folder, which shows that the name with the
	// backslash was not used as well.
	EXPECT_EQ(
		QDir(folder()).entryList(QDir::Files),
		QStringList{ QFileInfo(document.localPath()).fileName() });
	EXPECT_TRUE(QDir(gWorkingDir).entryList({ "*escape*" }).isEmpty());

	// Non-ASCII names are kept as they are.
	EXPECT_EQ(
		Data::Document("https://h/m/%E4%B8%AD.png", folder(), false).localPath(),
		folder() + "/" + QString::fromUtf8("\xE4\xB8\xAD.png"));
}

TEST_F(MediaTest, LoadFromFileDecodesPathsAndBase64) {
	const auto png = folder() + "/p.png";
	WriteFile(png, Png({ 7, 3 }, Qt::red));
	struct Case {
		QString source;
		bool isFile = false;
		// A default QSize is invalid, while the size of a null picture is (0, 0); the check below
		// translates one into the other.
		QSize expected; // invalid: a null picture
	};
	// Drawings are scaled to the 40 x 40 asked for, so 20 x 10 becomes 40 x 20, while raster
	// pictures keep their own size. A declaration, blank space or a comment before the svg tag
	// must not stop the data from being seen as a drawing.
	const Case cases[] = {
		{ png, true, { 7, 3 } },
		{ Png({ 4, 2 }, Qt::red).toBase64(), false, { 4, 2 } },
		{ Svg(20, 10).toBase64(), false, { 40, 20 } },
		{ Svg(20, 10, true).toBase64(), false, { 40, 20 } },
		{ ("  \n" + Svg(20, 10)).toBase64(), false, { 40, 20 } },
		{ ("<!-- x -->" + Svg(20, 10)).toBase64(), false, { 40, 20 } },
		{ QByteArray("junk").toBase64(), false, {} },
		{ QString(), false, {} },
		{ QString(), true, {} },
		{ folder() + "/missing.png", true, {} },
	};
	for (const auto &[source, isFile, expected] : cases) {
		const auto image = Data::Document::loadFromFile(
			source,
			{ 40, 40 },
			isFile,
			true,
			1,
			false);
		EXPECT_EQ(image.size(), expected.isValid() ? expected : QSize(0, 0))
			<< source.left(40).toStdString();
	}
}

TEST_F(ImageTest, LocalSourcesDecodeOnceByTheirFileEnding) {
	const auto upper = folder() + "/drawing.SVG";
	// The name ends in SVG without a dot and the content is a PNG, so the ending and the real
	// format disagree.
	const auto noDot = folder() + "/pictureSVG";
	WriteFile(upper, Svg(100, 100));
	WriteFile(noDot, Png({ 9, 6 }, Qt::red));

	auto drawing = Data::Image(upper);
	EXPECT_EQ(drawing.type(), Data::Image::kLocalImage);
	EXPECT_TRUE(drawing.isSvg());
	EXPECT_EQ(drawing.image({ 100, 100 }).size(), QSize(100, 100));
	// The first decoding is kept, so a larger request does not render the drawing again, unlike
	// with a document.
	EXPECT_EQ(drawing.image({ 400, 400 }).size(), QSize(100, 100));

	auto raster = Data::Image(noDot);
	// isSvg() looks only at the ending, but the decoding still copes with the PNG behind it.
	EXPECT_TRUE(raster.isSvg());
	EXPECT_EQ(raster.image({ 100, 100 }).size(), QSize(9, 6));

	auto empty = Data::Image(QString());
	EXPECT_TRUE(empty.image({ 10, 10 }).isNull());
	EXPECT_EQ(empty.localPath(), QString());
	EXPECT_FALSE(empty.isSvg());

	// A failed decoding is tried again; a clone decodes for itself.
	const auto later = folder() + "/later.png";
	// The file does not exist yet, so the first call fails, and that failure must not be
	// remembered.
	auto pending = Data::Image(later);
	EXPECT_TRUE(pending.image({}).isNull());
	WriteFile(later, Png({ 2, 2 }, Qt::red));
	EXPECT_EQ(pending.image({}).size(), QSize(2, 2));
	WriteFile(later, Png({ 5, 5 }, Qt::red));
	// The file now holds 5 x 5, but the original has already decoded 2 x 2 and keeps it. The clone
	// shares the path and not the decoded picture, so it reads the new file.
	const auto clone = pending.clone();
	EXPECT_EQ(clone->type(), Data::Image::kLocalImage);
	EXPECT_EQ(clone->localPath(), later);
	EXPECT_EQ(clone->image({}).size(), QSize(5, 5));
	EXPECT_EQ(pending.image({}).size(), QSize(2, 2));
}

TEST_F(ImageTest, StickerSourcesShareTheRecordAndItsMediaFile) {
	server.route(
		"/stickers/star.png",
		FakeResponse::Ok(Png({ 6, 6 }, Qt::red)));
	const auto sticker = std::make_shared<RightBar::Sticker::Sticker>(
		5,
		"3",
		"Star",
		server.url("/stickers/star.png"),
		true,
		true,
		0);
	// The last constructor argument is limited at both ends: 0 is raised to 1, and 11 is lowered
	// to 10 in the next check.
	EXPECT_EQ(sticker->thickness, 1);
	EXPECT_EQ(
		RightBar::Sticker::Sticker(1, "", "", "", true, true, 11).thickness,
		10);
	EXPECT_EQ(Data::Image::stickersSavePath(), gWorkingDir + "Tavrio/File/Stickers");

	auto image = Data::Image(sticker);
	EXPECT_EQ(image.type(), Data::Image::kStickerImage);
	EXPECT_EQ(image.localPath(), Data::Image::stickersSavePath() + "/star.png");
	EXPECT_FALSE(image.isSvg());

	// Nothing is fetched until the picture is first asked for.
	SpinFor(50);
	EXPECT_EQ(server.hits("/stickers/star.png"), 0);
	EXPECT_TRUE(image.image({ 6, 6 }).isNull());
	auto fired = false;
	auto lifetime = rpl::lifetime();
	// The image() call above has started the fetch through the sticker's own document, so the
	// event is awaited there. No event loop runs in between, so it cannot be missed.
	sticker->document->loaded() | rpl::with_next([&] {
		fired = true;
	}, lifetime);
	ASSERT_TRUE(SpinUntil([&] { return fired; }, 30000));
	EXPECT_EQ(image.image({ 6, 6 }).size(), QSize(6, 6));

	const auto clone = image.clone();
	// The cast relies on the clone being a sticker image like its source. Both hold the same
	// sticker and so the same document, which is why the hit count stays at 1.
	EXPECT_EQ(
		static_cast<const Data::StickerImage&>(clone->data()).sticker,
		sticker);
	EXPECT_EQ(clone->image({ 6, 6 }).size(), QSize(6, 6));
	EXPECT_EQ(server.hits("/stickers/star.png"), 1);
}

TEST_F(ImageTest, RecentEntriesBecomeHandlesOfTheirKind) {
	auto local = Storage::RecentImage();
	local.kind = Storage::RecentImage::kLocalImage;
	local.path = "/p.png";
	auto sticker = Storage::RecentImage();
	sticker.kind = Storage::RecentImage::kSticker;
	sticker.stickerId = 8;
	sticker.stickerUrl = "https://h/s/8.svg";
	auto other = Storage::RecentImage();
	// This kind matches neither of the two used above, so no handle is made and the result is
	// null.
	other.kind = 3;

	EXPECT_EQ(Data::Image::FromRecent(local)->localPath(), "/p.png");
	const auto made = Data::Image::FromRecent(sticker);
	ASSERT_EQ(made->type(), Data::Image::kStickerImage);
	// Known from the ending of the sticker's address alone, as nothing has been fetched.
	EXPECT_TRUE(made->isSvg());
	EXPECT_EQ(Data::Image::FromRecent(other), nullptr);
}

TEST_F(ImageTest, DownloadImageWritesTheFileOrReportsFailure) {
	server.route("/pictures/p.png", FakeResponse::Ok(Png({ 4, 4 }, Qt::red)));
	struct Result {
		bool called = false;
		bool ok = false;
		QString path;
	};
	// The callback writes to a local that is returned right after the call, so downloadImage has
	// to finish and report before it returns. The called flag tells a reported failure from a
	// callback that never ran.
	const auto download = [&](const QString &url, const QString &path) {
		auto result = Result();
		Data::Image::downloadImage([&](bool ok, QString path) {
			result = { true, ok, path };
		}, url, path);
		return result;
	};
	const auto target = Data::Image::stickersSavePath() + "/p.png";
	QDir().mkpath(Data::Image::stickersSavePath());
	// The old content is longer than the new PNG, so a file overwritten without being cut short
	// would keep a tail of x bytes and fail the comparison.
	WriteFile(target, QByteArray(5000, 'x'));

	const auto done = download(server.url("/pictures/p.png?sig=1"), target);
	EXPECT_TRUE(done.called);
	EXPECT_TRUE(done.ok);
	EXPECT_EQ(done.path, target);
	EXPECT_EQ(ReadFile(target), Png({ 4, 4 }, Qt::red));
	EXPECT_EQ(server.last("/pictures/p.png")->query, "sig=1");

	// The first download has no folder to write into, and the second asks for a path the server
	// has no route for.
	const Result failures[] = {
		download(server.url("/pictures/p.png"), gWorkingDir + "none/p.png"),
		download(server.url("/pictures/missing.png"), target),
	};
	for (const auto &failure : failures) {
		EXPECT_TRUE(failure.called);
		EXPECT_FALSE(failure.ok);
		EXPECT_EQ(failure.path, QString());
	}
	// The failed download was aimed at this same file and must leave the earlier picture in place.
	EXPECT_EQ(ReadFile(target), Png({ 4, 4 }, Qt::red));

	// No callback is fine.
	Data::Image::downloadImage(nullptr, server.url("/pictures/p.png"), target);
}
