/*
 * Plays short clips of solid colours through the video widget and compares the pixels it paints
 * with the colours encoded. Most tests call updateFrame() by hand as the timer's tick, so they can
 * name the frame expected after each call; a few let the event loop run to see the timer itself
 * start, stop or die with its widget. The clips are made on demand and shared by the whole run,
 * while each test builds its own widgets. The frame rate arithmetic and the in-memory reader given
 * to FFmpeg are tested directly, without a widget.
 */
#include "ui/widgets/media_player_widget.h"

#include "support/qt_messages.h"
#include "support/style_guard.h"
#include "support/test_integration.h"
#include "support/test_artifacts.h"
#include "test_clip.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QPointer>
#include <QtCore/QRandomGenerator>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtGui/QImage>
#include <QtTest/QTest>

#include <gtest/gtest.h>

extern "C" {
#include <libavformat/avio.h>
#include <libavutil/error.h>
}

#include <climits>
#include <cstdio>
#include <algorithm>
#include <map>
#include <memory>

namespace {

using Ui::MediaPlayerWidget;
using Tests::ClipColor;

// Allowed difference in each colour channel, because lossy encoding and the conversion from YUV
// shift colours a little. Any two entries of kDistinct differ by at least 127 in some channel, so
// a painted colour can match just one of them.
constexpr auto kColorTolerance = 12;
const auto kPlaceholder = QColor("#1FABA5");
const auto kRed = QColor(255, 0, 0);
const auto kBlue = QColor(0, 0, 255);

// Colours far enough apart to tell every frame of a clip from the others.
const std::vector<ClipColor> kDistinct = {
	{ 255, 0, 0 }, { 0, 255, 0 }, { 0, 0, 255 }, { 255, 255, 0 },
	{ 0, 255, 255 }, { 255, 0, 255 }, { 255, 255, 255 }, { 0, 0, 0 },
	{ 255, 128, 0 }, { 128, 0, 255 }, { 128, 128, 128 }, { 0, 128, 64 },
};

[[nodiscard]] QColor ToColor(ClipColor color) {
	return QColor(color.red, color.green, color.blue);
}

[[nodiscard]] std::vector<QColor> ToColors(const std::vector<ClipColor> &list) {
	auto result = std::vector<QColor>();
	for (const auto &color : list) {
		result.push_back(ToColor(color));
	}
	return result;
}

// Every channel has to pass by itself: for an expected red of 255, 243 is accepted and 242 is not.
[[nodiscard]] bool Near(QColor a, QColor b) {
	return std::abs(a.red() - b.red()) <= kColorTolerance
		&& std::abs(a.green() - b.green()) <= kColorTolerance
		&& std::abs(a.blue() - b.blue()) <= kColorTolerance;
}

[[nodiscard]] std::string Describe(QColor color) {
	return color.name().toStdString();
}

// What the widget paints, over black where it paints nothing.
[[nodiscard]] QImage Painted(QWidget &widget) {
	auto image = QImage(widget.size(), QImage::Format_ARGB32);
	image.fill(Qt::black);
	// DrawChildren without DrawWindowBackground keeps the window background out of the image, so
	// clipped corners stay black. render() works on a hidden widget, so the tests need not open a
	// window.
	widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
	return image;
}

// A pixel of the picture, above the placeholder's text.
[[nodiscard]] QColor Shown(QWidget &widget) {
	// Usable with square corners only: at a radius of 12 this pixel lies about 13.4 from the
	// centre of the arc and would be clipped. Tests with rounded corners sample other points.
	return Painted(widget).pixelColor(2, 2);
}

[[nodiscard]] QTimer *FrameTimer(MediaPlayerWidget &widget) {
	// Finds the timer by type, as the widget's first QTimer descendant; the result is null if
	// there is none, and a second timer in the widget would make the choice ambiguous.
	return widget.findChild<QTimer*>();
}

[[nodiscard]] QByteArray ReadAll(const QString &path) {
	auto file = QFile(path);
	// A file that cannot be opened gives the same empty result as an empty one.
	return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

[[nodiscard]] bool WriteAll(const QString &path, const QByteArray &bytes) {
	auto file = QFile(path);
	return file.open(QIODevice::WriteOnly)
		&& (file.write(bytes) == bytes.size());
}

[[nodiscard]] Tests::ClipOptions Options(
		std::vector<ClipColor> frames,
		int width = 64,
		int height = 48) {
	// Settings not given here keep the defaults of ClipOptions; callers change the rate, encoder
	// or container on the result.
	auto result = Tests::ClipOptions();
	result.frames = std::move(frames);
	result.width = width;
	result.height = height;
	return result;
}

// The clips of this suite, encoded into a temporary folder on first use.
class Clips final {
public:
	[[nodiscard]] static QString Path(const QString &name) {
		// One instance for the whole process, built at the first call and destroyed at exit, when
		// the temporary folder goes with it.
		static auto clips = Clips();
		return clips.path(name);
	}

private:
	[[nodiscard]] QString path(const QString &name) {
		const auto full = _dir.filePath(name);
		if (!_made.count(name)) {
			// A failure is remembered as well, so a clip is tried once and every later use reports
			// it again. Making half.mp4 comes back here for red_blue.mp4; std::map keeps its other
			// entries in place when that one is inserted.
			_made[name] = make(name, full);
		}
		EXPECT_TRUE(_made[name]) << "cannot make " << name.toStdString();
		return full;
	}

	[[nodiscard]] bool video(const QString &path, Tests::ClipOptions options) {
		const auto result = Tests::WriteVideoClip(path.toStdString(), options);
		EXPECT_TRUE(result.written) << result.error;
		return result.written;
	}

	// Maps a clip's name to its recipe. A new clip needs a branch here, as an unknown name fails
	// the test that asked for it.
	[[nodiscard]] bool make(const QString &name, const QString &path) {
		if (name == "red_blue.mp4") {
			return video(path, Options(Tests::RedThenBlue()));
		} else if (name == "odd_size.mp4") {
			// Unlike 64 and 48, neither side is a multiple of 16 (98 = 6 * 16 + 2), so decoded
			// rows can be longer than the visible picture.
			return video(path, Options(Tests::RedThenBlue(), 98, 54));
		} else if (name == "rate30.mp4" || name == "ntsc.mp4") {
			auto options = Options({ kDistinct.begin(), kDistinct.begin() + 3 });
			// 30000/1001 is about 29.97 frames a second, a rate that is not a whole number.
			options.rateNumerator = (name == "rate30.mp4") ? 30 : 30000;
			options.rateDenominator = (name == "rate30.mp4") ? 1 : 1001;
			return video(path, options);
		} else if (name == "bframes.mp4") {
			auto options = Options(kDistinct);
			options.encoder = "libx264";
			// B-frames are stored in another order than they are shown. The clip is rejected below
			// if the encoder made none, since it would then prove nothing about the order.
			options.maxBFrames = 2;
			const auto result = Tests::WriteVideoClip(path.toStdString(), options);
			EXPECT_TRUE(result.reordered) << "the encoder made no B-frames";
			return result.written && result.reordered;
		} else if (name == "audio.wav") {
			const auto result = Tests::WriteAudioClip(path.toStdString());
			EXPECT_TRUE(result.written) << result.error;
			return result.written;
		} else if (name == "empty.mp4") {
			return WriteAll(path, QByteArray());
		} else if (name == "random.mp4") {
			auto bytes = QByteArray(4096, Qt::Uninitialized);
			// A fixed seed gives the same bytes in every run, so a failure can be repeated.
			auto generator = QRandomGenerator(62);
			for (auto &byte : bytes) {
				byte = char(generator.bounded(256));
			}
			return WriteAll(path, bytes);
		} else if (name == "half.mp4") {
			// Going through Path() makes the whole clip first if no test has used it yet.
			const auto whole = ReadAll(Path("red_blue.mp4"));
			return WriteAll(path, whole.left(whole.size() / 2));
		} else if (name == "zero_width.mp4") {
			const auto result = Tests::WriteUndecodableClip(path.toStdString(), 0, 0);
			EXPECT_TRUE(result.written) << result.error;
			return result.written;
		} else if (name == "resized.m4v") {
			// Two bare streams of different sizes, one after the other.
			auto small = Options(std::vector<ClipColor>(5, ToClip(kRed)));
			auto large = Options(std::vector<ClipColor>(5, ToClip(kBlue)), 98, 54);
			// A bare stream has no container around it, so two of them can be joined byte by byte;
			// two MP4 files could not.
			small.container = large.container = "m4v";
			const auto first = _dir.filePath("small.m4v");
			const auto second = _dir.filePath("large.m4v");
			// The joined file is written only after both parts were encoded.
			return video(first, small)
				&& video(second, large)
				&& WriteAll(path, ReadAll(first) + ReadAll(second));
		} else if (name == "damaged.mp4") {
			auto options = Options(Tests::RedThenBlue());
			// The first frame stays whole, so there is a red picture to look for after a rewind.
			options.garbled = { 2, 3, 4 };
			return video(path, options);
		}
		ADD_FAILURE() << "no clip " << name.toStdString();
		return false;
	}

	[[nodiscard]] static ClipColor ToClip(QColor color) {
		// The casts are needed because braces do not accept a narrowing from int to uint8_t.
		return { uint8_t(color.red()), uint8_t(color.green()), uint8_t(color.blue()) };
	}

	QTemporaryDir _dir;
	// Whether each clip asked for so far was made, by name.
	std::map<QString, bool> _made;

};

[[nodiscard]] QUrl ClipUrl(const QString &name) {
	// Has a side effect: the clip is encoded here if this is its first use.
	return QUrl::fromLocalFile(Clips::Path(name));
}

class MediaPlayerWidgetTest : public ::testing::Test {
protected:
	// Built anew for each test, before its body runs, and released after it.
	Tests::StyleGuard _style;

};

TEST_F(MediaPlayerWidgetTest, TimerIntervalFollowsTheStreamRate) {
	struct Case {
		int numerator = 0;
		int denominator = 0;
		int interval = 0;
	};
	const auto cases = std::vector<Case>{
		{ 25, 1, 35 },
		{ 30, 1, 28 },
		{ 30000, 1001, 28 },
		{ 0, 0, 35 },
		{ 0, 1, 35 },
		{ -25, 1, 35 },
		// A fast stream still ticks: the period less 5 ms would be 0 or below.
		{ 195, 1, 1 },
		{ 200, 1, 1 },
		{ 1000, 1, 1 },
		{ 1, 10'000'000, INT_MAX },
	};
	for (const auto &c : cases) {
		// The interval is the period less 5 ms, rounded down and kept between 1 and INT_MAX. 25 a
		// second gives 40 - 5 = 35 and 30 gives 33.3 - 5, so 28. A rate that is zero, negative or
		// undefined counts as 25. One frame in 10,000,000 seconds has a period of 10^10 ms, beyond
		// an int, and is capped.
		const auto rate = Ui::MediaFrameRate(c.numerator, c.denominator);
		EXPECT_EQ(Ui::MediaFrameInterval(rate), c.interval)
			<< c.numerator << "/" << c.denominator;
	}
}

TEST_F(MediaPlayerWidgetTest, MemoryReaderSeeksAndReadsLikeAFile) {
	auto reader = Ui::MediaMemoryReader();
	for (auto i = 0; i != 100; ++i) {
		// Each byte holds its own index, so the bytes read show where the read began.
		reader.bytes.push_back(char(i));
	}
	struct Case {
		int whence = 0;
		int64_t offset = 0;
		int64_t result = 0;
		// A refused seek leaves the position at 10, and so does AVSEEK_SIZE, which just reports
		// the 100 bytes. Position 100, right behind the last byte, is valid; 101 is not.
		int64_t position = 0;
	};
	// Each case starts at position 10.
	const auto cases = std::vector<Case>{
		{ SEEK_SET, 20, 20, 20 },
		{ SEEK_SET, 0, 0, 0 },
		{ SEEK_SET, 100, 100, 100 },
		{ SEEK_SET, 101, -1, 10 },
		{ SEEK_SET, -1, -1, 10 },
		{ SEEK_CUR, 5, 15, 15 },
		{ SEEK_CUR, -10, 0, 0 },
		{ SEEK_CUR, -11, -1, 10 },
		{ SEEK_CUR, INT64_MAX, -1, 10 },
		{ SEEK_END, -10, 90, 90 },
		{ SEEK_END, 0, 100, 100 },
		{ SEEK_END, 1, -1, 10 },
		{ AVSEEK_SIZE, 50, 100, 10 },
		{ -1, 0, -1, 10 },
		{ 7, 0, -1, 10 },
	};
	for (const auto &c : cases) {
		reader.position = 10;
		// For SEEK_CUR with INT64_MAX, 10 plus the offset does not fit into 64 bits, so it has to
		// be refused without relying on that sum.
		EXPECT_EQ(Ui::seek_packet(&reader, c.offset, c.whence), c.result)
			<< c.whence << " " << c.offset;
		EXPECT_EQ(reader.position, c.position) << c.whence << " " << c.offset;
	}

	uint8_t buffer[64] = { 0 };
	reader.position = 70;
	// 70 + 20 = 90, which leaves 10 bytes for the next call; that one returns 10 although 64 were
	// asked for.
	EXPECT_EQ(Ui::read_packet(&reader, buffer, 20), 20);
	EXPECT_EQ(buffer[0], 70);
	EXPECT_EQ(buffer[19], 89);
	EXPECT_EQ(reader.position, 90);
	// The rest is shorter than asked for.
	EXPECT_EQ(Ui::read_packet(&reader, buffer, 64), 10);
	EXPECT_EQ(buffer[9], 99);
	EXPECT_EQ(reader.position, 100);
	// At the end FFmpeg expects AVERROR_EOF from a read callback, not 0.
	EXPECT_EQ(Ui::read_packet(&reader, buffer, 64), AVERROR_EOF);
	EXPECT_EQ(reader.position, 100);
}

TEST_F(MediaPlayerWidgetTest, AddMediaAloneNeverDecodes) {
	auto messages = Tests::QtMessages();
	auto widget = MediaPlayerWidget();
	widget.resize(64, 48);
	const auto path = Clips::Path("red_blue.mp4");
	ASSERT_TRUE(widget.addMedia(QUrl::fromLocalFile(path)));
	const auto lines = messages.texts(QtDebugMsg);
	// Has to stop the test here, since back() on an empty list is not allowed.
	ASSERT_FALSE(lines.isEmpty());
	EXPECT_TRUE(lines.back().startsWith("视频加载成功: \"" + path + "\" 分辨率: 64 x 48 帧率: 25"))
		<< lines.back().toStdString();
	// Loading prepares the stream but leaves the timer off; starting is up to play(), playUrl() or
	// showing the widget.
	EXPECT_FALSE(FrameTimer(widget)->isActive());

	// Nothing in the playlist: a tick shows nothing.
	widget.updateFrame();
	widget.updateFrame();
	EXPECT_TRUE(Near(Shown(widget), kPlaceholder)) << Describe(Shown(widget));
	// Enlarged to give the text room. The rectangle below is centred in the widget: 40 + 80 / 2 =
	// 80 and 20 + 50 / 2 = 45.
	widget.resize(160, 90);
	const auto text = QStringLiteral("没有视频");
	Tests::CheckWidgetShot(widget, "ui_media_player_placeholder", { 160, 90 }, {
		{ text, text, Qt::white, QRect(40, 20, 80, 50) },
	});
}

TEST_F(MediaPlayerWidgetTest, ShowingPlaysOnlyWithAutoPlayAndAVideo) {
	struct Case {
		bool autoPlay = false;
		bool loaded = false;
		bool plays = false;
	};
	const auto cases = std::vector<Case>{
		{ true, true, true },
		{ false, true, false },
		{ true, false, false },
	};
	for (const auto &c : cases) {
		// The arguments after the parent are auto-play and loop.
		auto widget = MediaPlayerWidget(nullptr, c.autoPlay, true);
		widget.resize(64, 48);
		if (c.loaded) {
			EXPECT_TRUE(widget.addMedia(ClipUrl("red_blue.mp4")));
		}
		// Even with auto-play on, a loaded video waits until the widget is shown.
		EXPECT_FALSE(FrameTimer(widget)->isActive());
		widget.show();
		EXPECT_EQ(FrameTimer(widget)->isActive(), c.plays)
			<< c.autoPlay << " " << c.loaded;
	}
}

TEST_F(MediaPlayerWidgetTest, PlayUrlStartsTheTimerAtTheStreamInterval) {
	struct Case {
		QString clip;
		int interval = 0;
	};
	const auto cases = std::vector<Case>{
		{ "red_blue.mp4", 35 },
		{ "rate30.mp4", 28 },
		{ "ntsc.mp4", 28 },
	};
	for (const auto &c : cases) {
		auto widget = MediaPlayerWidget();
		// The widget is still hidden here, so playUrl() has to start the timer without help from
		// show().
		widget.playUrl(ClipUrl(c.clip));
		const auto timer = FrameTimer(widget);
		ASSERT_NE(timer, nullptr);
		EXPECT_TRUE(timer->isActive()) << c.clip.toStdString();
		// A repeating timer, so one start is enough for all the frames.
		EXPECT_FALSE(timer->isSingleShot());
		EXPECT_EQ(timer->interval(), c.interval) << c.clip.toStdString();
	}
}

// Each tick shows the next frame; at the end the player rewinds and, with
// loop on, starts again with the first frame at the next tick.
TEST_F(MediaPlayerWidgetTest, TicksShowEveryFrameAndLoop) {
	struct Case {
		QString url;
		std::vector<QColor> frames;
		QSize size;
	};
	// Files and Qt resources are both covered, including a resource whose own name begins with
	// "qrc".
	auto cases = std::vector<Case>{
		{ ClipUrl("red_blue.mp4").toString(), ToColors(Tests::RedThenBlue()), { 64, 48 } },
		{ ClipUrl("odd_size.mp4").toString(), ToColors(Tests::RedThenBlue()), { 98, 54 } },
		{ ClipUrl("ntsc.mp4").toString(), ToColors({ kDistinct.begin(), kDistinct.begin() + 3 }), { 64, 48 } },
		{ "qrc:/test/clip.mp4", ToColors(Tests::RedThenBlue()), { 64, 48 } },
		{ "qrc:/test/qrcode.mp4", ToColors(Tests::RedThenBlue()), { 64, 48 } },
	};
	// This encoder is optional in FFmpeg builds, so without it the case is left out and the test
	// still passes.
	if (Tests::EncoderAvailable("libx264")) {
		cases.push_back({ ClipUrl("bframes.mp4").toString(), ToColors(kDistinct), { 64, 48 } });
	} else {
		std::fprintf(stderr, "No H.264 encoder: the B-frame clip is not tried.\n");
	}
	for (const auto &c : cases) {
		const auto name = c.url.toStdString();
		auto widget = MediaPlayerWidget();
		// The widget has the size of the clip, so the frame is painted without scaling.
		widget.resize(c.size);
		widget.playUrl(QUrl(c.url));
		const auto timer = FrameTimer(widget);
		if (!timer->isActive()) {
			ADD_FAILURE() << name << " does not play";
			// Goes on to the other clips, where an ASSERT would end the whole test.
			continue;
		}
		for (auto i = 0; i != int(c.frames.size()); ++i) {
			// The event loop does not run in this loop, so the active timer cannot slip in a tick
			// of its own.
			widget.updateFrame();
			EXPECT_TRUE(Near(Shown(widget), c.frames[i]))
				<< name << " frame " << i << ": " << Describe(Shown(widget));
		}
		// The end: the last frame stays, the player rewinds and plays on.
		widget.updateFrame();
		// For the three frames of ntsc.mp4, ticks 1 to 3 show them, tick 4 keeps the third and
		// rewinds, and tick 5 shows the first again.
		EXPECT_TRUE(Near(Shown(widget), c.frames.back())) << name;
		EXPECT_TRUE(timer->isActive()) << name;
		widget.updateFrame();
		EXPECT_TRUE(Near(Shown(widget), c.frames.front()))
			<< name << " after the rewind: " << Describe(Shown(widget));
	}
}

TEST_F(MediaPlayerWidgetTest, WithLoopOffTheEndStopsTheTimer) {
	auto widget = MediaPlayerWidget(nullptr, true, false);
	widget.resize(64, 48);
	widget.playUrl(ClipUrl("red_blue.mp4"));
	const auto timer = FrameTimer(widget);
	ASSERT_TRUE(timer->isActive());
	// One tick for each frame and one more, which finds the end.
	for (auto i = 0; i != 11; ++i) {
		widget.updateFrame();
	}
	EXPECT_FALSE(timer->isActive());
	// Runs the event loop for three intervals, 3 * 35 = 105 ms, in which a timer still running
	// would have changed the picture.
	QTest::qWait(3 * timer->interval());
	EXPECT_TRUE(Near(Shown(widget), kBlue)) << Describe(Shown(widget));
	// The end has already rewound the file, so play() starts again from the first frame.
	widget.play();
	EXPECT_TRUE(timer->isActive());
	widget.updateFrame();
	EXPECT_TRUE(Near(Shown(widget), kRed)) << Describe(Shown(widget));
}

// A new video given to playUrl plays and loops; the previous one is not
// taken up again, whether or not the file has ended.
TEST_F(MediaPlayerWidgetTest, ANewUrlPlaysAndLoops) {
	auto widget = MediaPlayerWidget();
	widget.resize(64, 48);
	widget.playUrl(ClipUrl("red_blue.mp4"));
	widget.updateFrame();
	EXPECT_TRUE(Near(Shown(widget), kRed));

	const auto second = ToColors({ kDistinct.begin(), kDistinct.begin() + 3 });
	widget.playUrl(ClipUrl("rate30.mp4"));
	// The interval has to change with the video, from 35 for the first clip to 28.
	EXPECT_EQ(FrameTimer(widget)->interval(), 28);
	// The second round shows that the loop returns to the new clip and not to the one played
	// before.
	for (auto round = 0; round != 2; ++round) {
		for (auto i = 0; i != int(second.size()); ++i) {
			widget.updateFrame();
			EXPECT_TRUE(Near(Shown(widget), second[i]))
				<< "round " << round << " frame " << i << ": " << Describe(Shown(widget));
		}
		widget.updateFrame(); // the end and the rewind
		EXPECT_EQ(FrameTimer(widget)->interval(), 28);
	}
}

// A load that fails returns false with its line in the debug log and
// leaves the widget empty, even after a video played; a file that is
// missing or cannot be opened changes nothing, and a missing one logs
// nothing.
TEST_F(MediaPlayerWidgetTest, FailedLoadsLogAndShowThePlaceholder) {
	struct Case {
		QString clip;
		// Expected log line: "%1" stands for the path, "*" for any text, and an empty string for
		// no line at all.
		QString line;
		// True if the earlier video has to survive the failed load and keep playing.
		bool keepsFrame = false;
	};
	// FFmpeg's text of the error, whatever it is, is quoted at the end.
	const auto demuxerError = QString("无法打开视频文件:“%1”，错误码：“*”");
	const auto cases = std::vector<Case>{
		{ "missing.mp4", QString(), true },
		{ "empty.mp4", "资源数据为空：“%1”" },
		{ "audio.wav", "未找到视频流" },
		{ "random.mp4", demuxerError },
		// The stream's description is cut off with the file.
		{ "half.mp4", "未找到对应的解码器" },
		{ "zero_width.mp4", "无法初始化图像转换上下文" },
		// Cannot be opened: the video loaded before stays.
		{ ".", "无法打开视频文件:“%1”", true },
	};
	for (const auto &c : cases) {
		const auto name = c.clip.toStdString();
		// The missing file bypasses Clips, which would report an unknown name, and "." becomes the
		// folder itself, which cannot be opened as a file.
		const auto path = (c.clip == "missing.mp4")
			? QDir(Tests::TempRoot()).filePath("missing.mp4")
			: (c.clip == ".")
			? Tests::TempRoot()
			: Clips::Path(c.clip);
		auto widget = MediaPlayerWidget();
		widget.resize(64, 48);
		widget.playUrl(ClipUrl("red_blue.mp4"));
		// Every case begins with a red frame on screen, so a kept picture and a cleared one can be
		// told apart.
		widget.updateFrame();
		ASSERT_TRUE(Near(Shown(widget), kRed)) << name;

		// Created after the good load, so that the line logged for it is not collected.
		auto messages = Tests::QtMessages();
		EXPECT_FALSE(widget.addMedia(QUrl::fromLocalFile(path))) << name;
		const auto lines = messages.texts(QtDebugMsg);
		if (c.line.isEmpty()) {
			EXPECT_TRUE(lines.isEmpty()) << name << ": " << lines.join('|').toStdString();
		} else {
			const auto line = c.line.contains("%1") ? c.line.arg(path) : c.line;
			const auto star = line.indexOf('*');
			const auto found = std::any_of(lines.begin(), lines.end(), [&](const QString &logged) {
				return (star < 0)
					? (logged == line)
					: (logged.startsWith(line.left(star))
						&& logged.endsWith(line.mid(star + 1))
						&& logged.size() > line.size());
			});
			EXPECT_TRUE(found)
				<< name << ": " << lines.join('|').toStdString();
		}
		if (c.keepsFrame) {
			EXPECT_TRUE(Near(Shown(widget), kRed)) << name;
			EXPECT_TRUE(FrameTimer(widget)->isActive()) << name;
		} else {
			EXPECT_TRUE(Near(Shown(widget), kPlaceholder)) << name;
			EXPECT_FALSE(FrameTimer(widget)->isActive()) << name;
			// A tick and a play do nothing on an empty widget.
			widget.updateFrame();
			// With no stream loaded, play() must not start the timer.
			widget.play();
			EXPECT_FALSE(FrameTimer(widget)->isActive()) << name;
			EXPECT_TRUE(Near(Shown(widget), kPlaceholder)) << name;
		}
	}
}

// A stream that changes its size midway is converted at each size, and a
// file with garbage in some of its packets plays on past them to its end.
TEST_F(MediaPlayerWidgetTest, DamagedStreamsPlayThrough) {
	struct Case {
		QString clip;
		// Fewest ticks until the timer stops, counting the one that finds the end: 5 red + 5 blue
		// + 1 = 11 for resized.m4v.
		int minTicks = 0;
		// Colour left on screen at the end; an invalid QColor skips the check.
		QColor last;
		bool rewinds = false;
	};
	const auto cases = std::vector<Case>{
		// A bare stream has no index to seek back by.
		{ "resized.m4v", 11, kBlue, false },
		// The three broken frames give no picture.
		{ "damaged.mp4", 8, QColor(), true },
	};
	for (const auto &c : cases) {
		const auto name = c.clip.toStdString();
		// Loop is off, so the end of the file stops the timer and with it the loop below.
		auto widget = MediaPlayerWidget(nullptr, true, false);
		widget.resize(98, 54);
		widget.playUrl(ClipUrl(c.clip));
		const auto timer = FrameTimer(widget);
		if (!timer->isActive()) {
			ADD_FAILURE() << name << " does not play";
			continue;
		}
		auto ticks = 0;
		// The limit of 40 turns a clip that does not end into a failure instead of a hang.
		for (; ticks != 40 && timer->isActive(); ++ticks) {
			widget.updateFrame();
		}
		EXPECT_FALSE(timer->isActive()) << name << ": never ended";
		EXPECT_GE(ticks, c.minTicks) << name;
		if (c.last.isValid()) {
			EXPECT_TRUE(Near(Shown(widget), c.last))
				<< name << ": " << Describe(Shown(widget));
		}
		if (c.rewinds) {
			// Playing after the end has to begin at the first frame, which is red.
			widget.play();
			widget.updateFrame();
			EXPECT_TRUE(Near(Shown(widget), kRed))
				<< name << " after the rewind: " << Describe(Shown(widget));
		}
	}
}

TEST_F(MediaPlayerWidgetTest, ShapeRoundsTheChosenCorners) {
	struct Case {
		int radius = 0;
		bool topOnly = false;
		// True where the corner pixel is filled. Left and right are rounded alike, so bottomLeft
		// also serves for the bottom right corner.
		bool topLeft = false;
		bool bottomLeft = false;
	};
	const auto cases = std::vector<Case>{
		{ 0, false, true, true },
		{ 0, true, true, true },
		{ 12, true, false, true },
		{ 12, false, false, false },
	};
	// The frame and the placeholder both have to follow the same shape.
	for (const auto withFrame : { false, true }) {
		auto widget = MediaPlayerWidget();
		widget.resize(96, 64);
		if (withFrame) {
			widget.playUrl(ClipUrl("red_blue.mp4"));
			widget.updateFrame();
		}
		const auto fill = withFrame ? kRed : kPlaceholder;
		for (const auto &c : cases) {
			// The same widget goes through all the cases, so a new radius also has to replace the
			// one before it.
			widget.setCornerRadius(c.radius, c.topOnly);
			const auto image = Painted(widget);
			const auto at = [&](int x, int y) {
				// Clipped pixels keep the black that Painted() fills in, which is near neither
				// fill colour.
				return Near(image.pixelColor(x, y), fill);
			};
			const auto name = std::to_string(c.radius) + (c.topOnly ? " top" : " all")
				+ (withFrame ? " frame" : " placeholder");
			// At a radius of 12 the corner pixel is about 16 from the centre of the arc and so
			// outside it; at 0 it is filled, whatever topOnly says.
			EXPECT_EQ(at(0, 0), c.topLeft) << name;
			EXPECT_EQ(at(0, 63), c.bottomLeft) << name;
			EXPECT_EQ(at(95, 63), c.bottomLeft) << name;
			// The inside is always painted, out to the right and bottom
			// edges (the placeholder's text is in the middle).
			EXPECT_TRUE(at(8, 32)) << name;
			EXPECT_TRUE(at(95, 32)) << name;
			EXPECT_TRUE(at(48, 63)) << name;
		}
	}
}

TEST_F(MediaPlayerWidgetTest, ShowsRedThenBlueInARoundedWidget) {
	auto widget = MediaPlayerWidget();
	widget.resize(128, 96);
	widget.setCornerRadius(16, false);
	widget.playUrl(ClipUrl("red_blue.mp4"));
	widget.updateFrame();
	const auto red = Tests::CheckWidgetShot(widget, "ui_media_player_red", { 128, 96 });
	// Checked at the centre, because the rounding clips the pixel that Shown() reads.
	EXPECT_TRUE(Near(red.pixelColor(64, 48), kRed));
	// One frame has been shown, so five more ticks reach the blue half.
	for (auto i = 0; i != 5; ++i) {
		widget.updateFrame();
	}
	const auto blue = Tests::CheckWidgetShot(widget, "ui_media_player_blue", { 128, 96 });
	EXPECT_TRUE(Near(blue.pixelColor(64, 48), kBlue));
	// The frame is scaled up to the widget and clipped at the corners.
	EXPECT_TRUE(Near(blue.pixelColor(127, 48), kBlue));
	// At a radius of 16 this corner is about 22 from the centre of the arc, so the blue must not
	// reach it.
	EXPECT_FALSE(Near(blue.pixelColor(0, 0), kBlue));
}

// Also run with leak detection on: destroying a playing widget stops its
// timer and frees every FFmpeg context and buffer.
TEST_F(MediaPlayerWidgetTest, LoadPlayDestroyFreesEverything) {
	const auto url = ClipUrl("red_blue.mp4");
	auto widget = std::make_unique<MediaPlayerWidget>();
	widget->resize(64, 48);
	widget->show();
	widget->playUrl(url);
	// QPointer becomes null when the timer is destroyed, which lets the test see that the widget
	// took its timer along.
	const auto timer = QPointer<QTimer>(FrameTimer(*widget));
	ASSERT_TRUE(timer && timer->isActive());
	// Played by its own timer until the blue half.
	EXPECT_TRUE(QTest::qWaitFor([&] {
		// qWaitFor() runs the event loop, so here the frames advance by real ticks; the limit is 5
		// seconds.
		return Near(Shown(*widget), kBlue);
	}, 5000));
	EXPECT_TRUE(timer->isActive());
	// Loaded again over a loaded one.
	widget->playUrl(url);
	widget->updateFrame();
	widget.reset();
	EXPECT_TRUE(timer.isNull());
	// Longer than the interval of 35 ms, so a tick left behind by the destroyed widget would have
	// time to arrive.
	QTest::qWait(50);
}

} // namespace
