/*
 * Checks how a file loader uses the cache and its target file before any real download begins, and
 * how pictures are decoded. TestLoader replaces the download with counters, so a test can tell a
 * cache hit, which ends the loader, from a miss, which reaches startLoading(). Record() must be
 * connected before start(), because some results come synchronously; the others need SpinUntil()
 * to run the main thread. The ImagesRead tests call the decoder directly at its pixel limit and
 * with broken data, and the last test expects a crash in a child process.
 */
#include "Storage/file_download.h"
#include "ui/image/image_prepare.h"

#include "support/loader_test_cache.h"
#include "support/test_integration.h"
#include "support/test_files.h"

#include <QtCore/QBuffer>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtGui/QImage>

#include <gtest/gtest.h>

#include <csignal>

namespace {

using namespace Tests;
using Storage::Cache::Key;
using State = FileLoader::LookupState;
using Reason = FileLoader::FailureReason;

constexpr auto kKey = Key{ 0x1234, 0x5678 };

// Opens the protected state of FileLoader to the tests and counts the hooks the base class calls.
// It loads nothing by itself: after startLoading() the test plays the network through write() or
// cancel().
class TestLoader final : public FileLoader {
public:
	// The setters return the object itself, so a case can be built in one expression; the defaults
	// describe a cached load without target file or known size.
	struct Args {
		Key key = kKey;
		QString toFile;
		CacheMode cacheMode = CacheMode::AlsoCache;
		LoadFromCloudSetting source = LoadFromCloudSetting::RemoteOrCache;
		int64 loadSize = 0;
		int64 fullSize = 0;
		int32 locationKind = 0;

		Args &withKey(Key value) {
			key = value;
			return *this;
		}
		Args &cacheOnly() {
			source = LoadFromCloudSetting::CacheOnly;
			return *this;
		}
		Args &sizes(int64 load, int64 full) {
			loadSize = load;
			fullSize = full;
			return *this;
		}
		Args &kind(int32 value) {
			locationKind = value;
			return *this;
		}
	};
	explicit TestLoader(Args args)
	: FileLoader(
		args.toFile,
		args.loadSize,
		args.fullSize,
		args.locationKind,
		args.cacheMode,
		args.source,
		2)
	, _key(args.key) {
	}
	~TestLoader() {
		// Cancelling here, while the object is still a TestLoader, lets virtual calls reach its
		// own cancelHook(); in the base destructor they no longer would.
		if (!_finished) {
			cancel(FailureReason::None);
		}
	}

	[[nodiscard]] State state() const {
		return _lookupState;
	}
	[[nodiscard]] bool fileOpen() const {
		return _fileOpen;
	}
	[[nodiscard]] bool write(int64 offset, QByteArray bytes) {
		return writeResultPart(offset, std::move(bytes));
	}

	int startLoadingCalls = 0;
	int cancelHooks = 0;
	// Stays empty unless startLoadingWithPartial() was called, which tells "not called" apart from
	// "called with no data".
	std::optional<QByteArray> partial;

protected:
	Key cacheKey() const override {
		return _key;
	}
	std::optional<Key> fileLocationKey() const override {
		return std::nullopt;
	}
	void cancelHook() override {
		++cancelHooks;
	}
	void startLoading() override {
		++startLoadingCalls;
	}
	void startLoadingWithPartial(const QByteArray &data) override {
		partial = data;
		// The base version still has to run: the partial test waits for startLoadingCalls, which
		// is raised only in startLoading().
		FileLoader::startLoadingWithPartial(data);
	}

private:
	const Key _key;

};

[[nodiscard]] QByteArray Png(QSize size, QImage::Format format) {
	auto image = QImage(size, format);
	// QImage leaves new pixels uninitialized; one fixed value makes the picture repeatable and
	// lets huge ones compress well.
	image.fill(0);
	return Tests::Png(image);
}

[[nodiscard]] QByteArray SmallPng() {
	// Different width and height, so that swapped sides would show in the size checks.
	auto image = QImage(7, 5, QImage::Format_ARGB32);
	image.fill(QColor(10, 200, 30));
	return Tests::Png(image);
}

class FileLoaderTest : public ::testing::Test {
protected:
	void startAndWait(TestLoader &loader) {
		Record(loader, events, lifetime);
		loader.start();
		// The wait ends with either outcome, a finished loader or a miss that asked for loading,
		// so the caller must check which one it got. ASSERT_TRUE leaves just this helper, not the
		// test.
		ASSERT_TRUE(SpinUntil([&] {
			return events.ended() || loader.startLoadingCalls > 0;
		}));
	}

	// Members are destroyed in reverse order: the lifetime ends the subscriptions first, then the
	// events they write to go, and the cache goes last.
	LoaderTestCache cache;
	LoaderEvents events;
	rpl::lifetime lifetime;
};

TEST_F(FileLoaderTest, NoLookupWithoutCacheModeOrKey) {
	const auto target = cache.folder() + "/target.bin";
	// The first case has a usable key but a mode without cache, the second a cache mode but a zero
	// key. In the first the stored value would have given a hit if it had been looked up.
	for (const auto &args : {
		TestLoader::Args{ kKey, target, CacheMode::FileOnly },
		TestLoader::Args().withKey(Key{ 0, 0 }),
	}) {
		cache.put(kKey, SmallPng());
		auto loader = TestLoader(args);
		// Fresh events for this round hide the fixture's, which would still carry the results of
		// the round before.
		auto events = LoaderEvents();
		auto lifetime = rpl::lifetime();
		Record(loader, events, lifetime);
		loader.start();

		// Synchronously, without a round trip to the cache.
		EXPECT_EQ(loader.startLoadingCalls, 1);
		EXPECT_EQ(loader.state(), State::Missing);
		EXPECT_EQ(events.progress, 0);
		// The target is opened, and so created, before loading starts; without a target name there
		// is nothing to open.
		EXPECT_EQ(loader.fileOpen(), !args.toFile.isEmpty());
		EXPECT_EQ(QFile::exists(target), !args.toFile.isEmpty());

		// A second start loads again: the subclass decides what that means.
		loader.start();
		EXPECT_EQ(loader.startLoadingCalls, 2);
	}
}

TEST_F(FileLoaderTest, PngHitGivesTheImageWithoutLoading) {
	const auto png = SmallPng();
	cache.put(kKey, png);
	auto loader = TestLoader(TestLoader::Args());
	startAndWait(loader);
	EXPECT_TRUE(events.done);
	EXPECT_FALSE(events.error);
	// The one progress event comes from start() itself, as the pending test below shows; the hit
	// adds none.
	EXPECT_EQ(events.progress, 1);
	EXPECT_EQ(loader.startLoadingCalls, 0);
	EXPECT_EQ(loader.state(), State::Hit);
	EXPECT_TRUE(loader.finished());
	EXPECT_FALSE(loader.cancelled());
	EXPECT_EQ(loader.bytes(), png);
	EXPECT_EQ(loader.imageFormat(), QByteArray("png"));
	ASSERT_FALSE(loader.image().isNull());
	EXPECT_EQ(loader.image().size(), QSize(7, 5));
	EXPECT_EQ(loader.image().pixelColor(3, 3), QColor(10, 200, 30));
}

TEST_F(FileLoaderTest, HitsThatAreNoImageGiveTheBytes) {
	const auto png = SmallPng();
	struct Case {
		QByteArray value;
		int32 locationKind = 0;
	};
	// Text that is no picture, a PNG cut in half, and an intact PNG whose location kind turns
	// decoding off: the bytes must come back unchanged in each case.
	for (const auto &[value, kind] : {
		Case{ "plain text, no picture" },
		Case{ png.left(png.size() / 2) },
		Case{ png, FileLoader::kNoDecodeLocationKind },
	}) {
		cache.put(kKey, value);
		auto loader = TestLoader(TestLoader::Args().kind(kind));
		auto events = LoaderEvents();
		auto lifetime = rpl::lifetime();
		Record(loader, events, lifetime);
		loader.start();
		ASSERT_TRUE(SpinUntil([&] { return events.ended(); }));
		EXPECT_TRUE(events.done);
		EXPECT_EQ(loader.startLoadingCalls, 0);
		EXPECT_EQ(loader.bytes(), value);
		EXPECT_TRUE(loader.image().isNull());
		EXPECT_TRUE(loader.imageFormat().isEmpty());
	}
}

TEST_F(FileLoaderTest, MissStaysPendingUntilTheAnswer) {
	auto loader = TestLoader(TestLoader::Args());
	Record(loader, events, lifetime);
	loader.start();
	// The answer is handed over by the main thread's queue, so the state cannot change until
	// SpinUntil() runs it.
	EXPECT_EQ(loader.state(), State::Pending);
	EXPECT_EQ(loader.startLoadingCalls, 0);
	EXPECT_EQ(events.progress, 1);

	// Starting again while the lookup runs changes nothing.
	loader.start();
	EXPECT_EQ(events.progress, 1);
	ASSERT_TRUE(SpinUntil([&] { return loader.startLoadingCalls > 0; }));
	EXPECT_EQ(loader.startLoadingCalls, 1);
	EXPECT_EQ(loader.state(), State::Missing);
	EXPECT_FALSE(events.ended());
}

TEST_F(FileLoaderTest, CacheOnlyMissIsACancelWithoutError) {
	auto loader = TestLoader(TestLoader::Args().cacheOnly());
	startAndWait(loader);
	EXPECT_TRUE(events.done);
	EXPECT_FALSE(events.error);
	EXPECT_TRUE(loader.cancelled());
	EXPECT_TRUE(loader.bytes().isEmpty());
	EXPECT_EQ(loader.startLoadingCalls, 0);
	EXPECT_EQ(loader.cancelHooks, 1);
}

TEST_F(FileLoaderTest, PartialValueIsAHitOnlyWhenLongEnough) {
	const auto part = QByteArray(1000, 'p');
	// The prefix is 8 bytes long, so the stored value has 1008 bytes for 1000 bytes of content.
	cache.put(kKey, "partial:" + part);
	{
		// No load size is given, so the 1000 bytes are enough: a hit, with the prefix removed from
		// bytes().
		auto loader = TestLoader(TestLoader::Args());
		startAndWait(loader);
		EXPECT_TRUE(events.done);
		EXPECT_EQ(loader.state(), State::Hit);
		EXPECT_EQ(loader.bytes(), part);
		EXPECT_FALSE(loader.partial);
		EXPECT_EQ(loader.startLoadingCalls, 0);
	}
	{
		// Now 5000 bytes are wanted and 1000 are there: a miss, and the whole stored value, prefix
		// included, goes to startLoadingWithPartial().
		auto loader = TestLoader(TestLoader::Args().sizes(5000, 5000));
		auto events = LoaderEvents();
		auto lifetime = rpl::lifetime();
		Record(loader, events, lifetime);
		loader.start();
		ASSERT_TRUE(SpinUntil([&] { return loader.startLoadingCalls > 0; }));
		EXPECT_EQ(loader.state(), State::Missing);
		ASSERT_TRUE(loader.partial);
		EXPECT_EQ(loader.partial->size(), 1008);
		EXPECT_EQ(*loader.partial, "partial:" + part);
		EXPECT_FALSE(events.ended());
		EXPECT_TRUE(loader.bytes().isEmpty());
	}
	{
		// Only the cache counts: the short part cannot be completed.
		auto loader = TestLoader(TestLoader::Args().cacheOnly().sizes(5000, 5000));
		auto events = LoaderEvents();
		auto lifetime = rpl::lifetime();
		Record(loader, events, lifetime);
		loader.start();
		ASSERT_TRUE(SpinUntil([&] { return events.ended(); }));
		EXPECT_TRUE(events.done);
		EXPECT_TRUE(loader.cancelled());
		EXPECT_EQ(loader.startLoadingCalls, 0);
	}
}

TEST_F(FileLoaderTest, FailedWriteAfterProgressDeletesTheFile) {
	const auto target = cache.folder() + "/part.bin";
	auto loader = TestLoader({ kKey, target, CacheMode::FileOnly });
	Record(loader, events, lifetime);
	loader.start();
	ASSERT_EQ(loader.startLoadingCalls, 1);
	// The part goes straight to the file, so the offset moves to 4096 while bytes() stays empty.
	ASSERT_TRUE(loader.write(0, QByteArray(4096, 'x')));
	EXPECT_EQ(loader.currentOffset(), 4096);
	EXPECT_TRUE(loader.bytes().isEmpty());

	// Cancelling for this reason also removes the half-written file and clears its name, so that
	// no caller takes it for a finished one.
	loader.cancel(Reason::FileWriteFailed);
	ASSERT_TRUE(events.error);
	EXPECT_EQ(events.error->reason, Reason::FileWriteFailed);
	EXPECT_TRUE(events.error->hadProgress);
	EXPECT_FALSE(QFile::exists(target));
	EXPECT_TRUE(loader.fileName().isEmpty());
	EXPECT_TRUE(loader.cancelled());
}

TEST_F(FileLoaderTest, TargetThatIsAFolderFailsAndStaysAFolder) {
	const auto target = cache.folder() + "/folder";
	// The folder is given a child, so that a failed load which removed or replaced its target
	// would show.
	ASSERT_TRUE(QDir().mkpath(target + "/inside"));
	cache.put(kKey, SmallPng());
	// FileOnly fails when the target is opened, before loading; AlsoCache first finds the picture
	// and fails when writing it.
	for (const auto mode : { CacheMode::FileOnly, CacheMode::AlsoCache }) {
		auto loader = TestLoader({ kKey, target, mode });
		auto events = LoaderEvents();
		auto lifetime = rpl::lifetime();
		Record(loader, events, lifetime);
		loader.start();
		ASSERT_TRUE(SpinUntil([&] { return events.ended(); }));
		ASSERT_TRUE(events.error);
		EXPECT_EQ(events.error->reason, Reason::FileWriteFailed);

		// A hit counts as progress: its bytes were there when it failed.
		EXPECT_EQ(events.error->hadProgress, mode == CacheMode::AlsoCache);
		EXPECT_EQ(loader.startLoadingCalls, 0);
		EXPECT_TRUE(loader.bytes().isEmpty());
		EXPECT_TRUE(QFileInfo(target + "/inside").isDir());
	}
}

TEST_F(FileLoaderTest, HitIsWrittenToTheTargetFile) {
	const auto target = cache.folder() + "/hit.png";
	const auto png = SmallPng();
	cache.put(kKey, png);
	auto loader = TestLoader({ kKey, target, CacheMode::AlsoCache });
	startAndWait(loader);
	EXPECT_TRUE(events.done);
	// The loader must have closed the file by now, so that the read below sees the complete
	// content.
	EXPECT_FALSE(loader.fileOpen());
	auto file = QFile(target);
	ASSERT_TRUE(file.open(QIODevice::ReadOnly));
	EXPECT_EQ(file.readAll(), png);
}

TEST_F(FileLoaderTest, LoaderDestroyedDuringTheLookupGetsNothing) {
	cache.put(kKey, SmallPng());
	{
		auto loader = TestLoader(TestLoader::Args());
		Record(loader, events, lifetime);
		loader.start();
		EXPECT_EQ(loader.state(), State::Pending);
	}
	// The destructor of TestLoader cancelled the unfinished loader, and that ends the events
	// without an error.
	EXPECT_TRUE(events.done);
	const auto progress = events.progress;

	// The hand-back arrives for nobody; a new loader is not confused by it.
	auto other = TestLoader(TestLoader::Args().withKey(Key{ 9, 9 }));
	auto otherEvents = LoaderEvents();
	Record(other, otherEvents, lifetime);
	other.start();
	ASSERT_TRUE(SpinUntil([&] { return other.startLoadingCalls > 0; }));
	// Gives a late answer of the first lookup time to arrive before the counters are compared.
	SpinFor(50);
	EXPECT_EQ(events.progress, progress);
	EXPECT_FALSE(otherEvents.ended());
	EXPECT_TRUE(other.bytes().isEmpty());
}

TEST(ImagesRead, RefusesPicturesAtThePixelLimit) {
	// 108576769 = 511 x 212479; one below it is 8192 x 13254. One-bit
	// pictures keep the decoded sizes small.
	struct Case {
		QSize size;
		bool decoded = false;
	};
	// The product of the sides decides, not one side: 8192 x 13254 is 108576768 and passes, while
	// one pixel more is refused in both orientations.
	for (const auto &[size, decoded] : {
		Case{ QSize(8192, 13254), true },
		Case{ QSize(511, 212479), false },
		Case{ QSize(212479, 511), false },
		Case{ QSize(20000, 20000), false },
	}) {
		auto args = Images::ReadArgs();
		args.bytes = Png(size, QImage::Format_Mono);
		const auto result = Images::Read(std::move(args));
		EXPECT_EQ(!result.image.isNull(), decoded) << size.width();
		if (decoded) {
			EXPECT_EQ(result.image.size(), size);
			EXPECT_EQ(result.format, QByteArray("png"));
		}
	}
}

TEST(ImagesRead, BrokenBytesGiveANullImage) {
	const auto png = SmallPng();
	auto damaged = png;
	// A PNG signature and header chunk take 8 + 25 = 33 bytes, so the damage from byte 40 on
	// leaves the size readable and breaks what follows. XOR with a nonzero value changes each byte
	// it touches.
	for (auto i = 40; i < damaged.size(); i += 3) {
		damaged[i] = char(damaged[i] ^ 0x5A);
	}
	for (const auto &bytes : {
		QByteArray(),
		QByteArray("GIF89a"),
		png.left(30),
		damaged,
	}) {
		auto args = Images::ReadArgs();
		args.bytes = bytes;
		EXPECT_TRUE(Images::Read(std::move(args)).image.isNull());
	}
	// The intact picture comes from an ARGB32 image, so the missing alpha channel below is the
	// work of opaqueOnWhite, while keepBytes returns the input as it was.
	auto args = Images::ReadArgs();
	args.bytes = png;
	args.keepBytes = true;
	args.opaqueOnWhite = true;
	const auto result = Images::Read(std::move(args));
	EXPECT_EQ(result.bytes, png);
	EXPECT_FALSE(result.image.hasAlphaChannel());
	EXPECT_FALSE(result.animated);
}

TEST_F(FileLoaderTest, CachedPictureAtTheLimitIsHandedBackUndecoded) {
	const auto big = Png(QSize(511, 212479), QImage::Format_Mono);
	cache.put(kKey, big);
	auto loader = TestLoader(TestLoader::Args());
	startAndWait(loader);
	EXPECT_TRUE(events.done);
	// A refused picture is still a successful hit: the caller gets the bytes and a null image.
	EXPECT_EQ(loader.bytes(), big);
	EXPECT_TRUE(loader.image().isNull());
}

} // namespace

namespace {

TEST(FileLoaderDeathTest, CacheOfAnAbsentApplicationIsFatal) {
	// The statement runs in a child process, so neither the cleared database nor the crash touches
	// the other tests; the text must appear in the child's error output.
	EXPECT_EXIT({
		Storage::SetAppCacheDatabase(nullptr);
		(void)Storage::AppCacheDatabase();
	}, ::testing::KilledBySignal(SIGSEGV), "Application::Instance != nullptr");
}

} // namespace
