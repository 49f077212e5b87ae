/*
 * Plays the video stream of a file read whole into memory and draws its pictures inside a rounded
 * shape. addMedia opens the input through a memory reader and sets up the decoder and converter; a
 * timer then calls updateFrame, which decodes until the decoder yields one picture or the input
 * ends. _converted and _current share the same pixels, so releaseConverter drops the image before
 * it frees them. At the end rewind stops the timer, and looping starts again with the last
 * playlist entry. The codec functions are reached through _av, which is null until the first load.
 */
#include "ui/widgets/media_player_widget.h"

#include "ui/widgets/media_codecs.h"
#include "styles/palette.h"
#include "ui/style/style_core_scale.h"

#include <QtCore/QDebug>
#include <QtCore/QFile>
#include <QtCore/QTimer>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <utility>


namespace Ui {
namespace {

constexpr auto kIoBufferSize = 4096;
constexpr auto kDefaultFrameRate = 25.;
// The timer fires this much before the frame period ends, so that the
// decoding of the tick fits in the period.
constexpr auto kTimerLeadMs = 5.;
// The picture is drawn this much past the shape's right and bottom edges.
constexpr auto kOverscan = 5;
constexpr auto kErrorTextSize = 64;

// Only the scheme of a resource URL goes: "qrc:/a/b.mp4" is ":/a/b.mp4".
[[nodiscard]] QString FilePathOf(const QUrl &url) {
	if (url.isLocalFile()) {
		return url.toLocalFile();
	} else if (url.scheme() == QLatin1String("qrc")) {
		return ':' + url.path(QUrl::FullyDecoded);
	}
	return url.toString();
}

void Log(const QString &line) {
	qDebug().noquote() << line;
}

struct PacketFree {
	const MediaCodecs *av = nullptr;

	void operator()(AVPacket *packet) const {
		av->av_packet_free(&packet);
	}
};

} // namespace

// Copies at most what is left: of 10000 bytes, a request for 4096 at position 8192 gets 1808, and
// the next one gets AVERROR_EOF, which tells FFmpeg that the input has ended.
int read_packet(void *opaque, uint8_t *buffer, int size) {
	const auto reader = static_cast<MediaMemoryReader*>(opaque);
	const auto remaining = int64_t(reader->bytes.size()) - reader->position;
	if (remaining <= 0) {
		return AVERROR_EOF;
	}
	const auto count = int(std::min(int64_t(std::max(size, 0)), remaining));
	std::memcpy(buffer, reader->bytes.constData() + reader->position, count);
	reader->position += count;
	return count;
}

// AVSEEK_SIZE only asks for the total and moves nothing. A target equal to the size is allowed,
// and the next read then reports the end; one that is outside or overflows is refused with the
// position unchanged. SEEK_END with -100 in 1000 bytes gives 900.
int64_t seek_packet(void *opaque, int64_t offset, int whence) {
	const auto reader = static_cast<MediaMemoryReader*>(opaque);
	const auto size = int64_t(reader->bytes.size());
	auto base = int64_t();
	switch (whence) {
	case SEEK_SET: base = 0; break;
	case SEEK_CUR: base = reader->position; break;
	case SEEK_END: base = size; break;
	case AVSEEK_SIZE: return size;
	default: return -1;
	}
	auto target = int64_t();
	if (__builtin_add_overflow(base, offset, &target)
		|| target < 0
		|| target > size) {
		return -1;
	}
	reader->position = target;
	return target;
}

// 30000 / 1001 gives about 29.97. A rate of 0, below 0 or with no denominator becomes the default,
// so MediaFrameInterval does not divide by 0.
double MediaFrameRate(int numerator, int denominator) {
	if (denominator == 0) {
		return kDefaultFrameRate;
	}
	const auto rate = double(numerator) / denominator;
	return (rate > 0.) ? rate : kDefaultFrameRate;
}

// 25 frames a second give 40 - 5 = 35 ms; 240 give less than 0 and are raised to 1. The upper
// limit is tested before the cast, as converting a double too large for int is undefined.
int MediaFrameInterval(double frameRate) {
	const auto ms = 1000. / frameRate - kTimerLeadMs;
	return (ms >= double(INT_MAX)) ? INT_MAX : std::max(1, int(ms));
}

MediaPlayerWidget::MediaPlayerWidget(
	QWidget *parent,
	bool autoPlay,
	bool loop)
: QWidget(parent)
, _timer(new QTimer(this))
, _autoPlay(autoPlay)
, _loop(loop)
, _placeholderBackground(st::themeColor->color)
, _placeholderText(Qt::white)
, _overscan(style::ConvertScale(kOverscan)) {
	setStyleSheet("background:transparent;");
	connect(_timer, &QTimer::timeout, this, &MediaPlayerWidget::updateFrame);
}

MediaPlayerWidget::~MediaPlayerWidget() {
	_playlist.clear();
	_currentUrl.clear();
	cleanUp();
}

// A file that is missing or cannot be opened leaves the present video in place. After cleanUp
// below the old one is gone, so a later failure leaves _videoStream at -1 and play does nothing.
bool MediaPlayerWidget::addMedia(const QUrl &url) {
	const auto path = FilePathOf(url);
	if (!QFile::exists(path)) {
		return false;
	}
	auto file = QFile(path);
	if (!file.open(QIODevice::ReadOnly)) {
		Log("无法打开视频文件:“" + path + "”");
		return false;
	}
	cleanUp();
	if (!_av) {
		_av = LoadMediaCodecs();
		if (!_av) {
			Log("无法加载视频解码库");
			return false;
		}
	}

	auto reader = std::make_unique<MediaMemoryReader>();
	reader->bytes = file.readAll();
	file.close();
	if (reader->bytes.isEmpty()) {
		Log("资源数据为空：“" + path + "”");
		return false;
	}
	const auto buffer = static_cast<unsigned char*>(_av->av_malloc(kIoBufferSize));
	_io = buffer
		? _av->avio_alloc_context(
			buffer,
			kIoBufferSize,
			0,
			reader.get(),
			read_packet,
			nullptr,
			seek_packet)
		: nullptr;
	if (!_io) {
		_av->av_free(buffer);
		Log("创建AVIOContext失败");
		return false;
	}
	// Moving the unique_ptr does not move the reader, so the address held by the I/O context stays
	// valid; _reader must live as long as _io.
	_reader = std::move(reader);
	_format = _av->avformat_alloc_context();
	if (!_format) {
		Log("创建AVFormatContext失败");
		releaseInput();
		return false;
	}
	_format->pb = _io;
	// With pb set, the input needs no name. On failure FFmpeg frees the format context and nulls
	// _format, so releaseInput has only the I/O and the reader left to free.
	if (const auto error = _av->avformat_open_input(
			&_format,
			nullptr,
			nullptr,
			nullptr); error < 0) {
		char text[kErrorTextSize] = { 0 };
		_av->av_strerror(error, text, sizeof(text));
		Log("无法打开视频文件:“"
			+ path
			+ "”，错误码：“"
			+ QString::fromUtf8(text)
			+ "”");
		releaseInput();
		return false;
	}
	if (_av->avformat_find_stream_info(_format, nullptr) < 0) {
		return fail("无法获取流信息");
	}
	for (auto i = 0; i != int(_format->nb_streams); ++i) {
		if (_format->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_VIDEO) {
			_videoStream = i;
			break;
		}
	}
	if (_videoStream < 0) {
		return fail("未找到视频流");
	}
	const auto stream = _format->streams[_videoStream];
	const auto decoder = _av->avcodec_find_decoder(stream->codecpar->codec_id);
	if (!decoder) {
		return fail("未找到对应的解码器");
	}
	_codec = _av->avcodec_alloc_context3(decoder);
	if (!_codec) {
		return fail("无法分配编解码器上下文");
	} else if (_av->avcodec_parameters_to_context(_codec, stream->codecpar) < 0) {
		return fail("无法复制编解码器参数");
	} else if (_av->avcodec_open2(_codec, decoder, nullptr) < 0) {
		return fail("无法打开编解码器");
	}
	_frameRate = MediaFrameRate(
		stream->avg_frame_rate.num,
		stream->avg_frame_rate.den);
	// The frames come before prepareConverter, which writes the pixel pointers into _converted.
	_decoded = _av->av_frame_alloc();
	_converted = _av->av_frame_alloc();
	if (!_decoded || !_converted) {
		return fail("无法分配帧");
	} else if (!prepareConverter(
			_codec->width,
			_codec->height,
			_codec->pix_fmt)) {
		return fail("无法初始化图像转换上下文");
	}
	_currentUrl = url;
	qDebug()
		<< "视频加载成功:" << path
		<< "分辨率:" << _codec->width << "x" << _codec->height
		<< "帧率:" << _frameRate;
	return true;
}

bool MediaPlayerWidget::fail(const QString &message) {
	Log(message);
	cleanUp();
	return false;
}

bool MediaPlayerWidget::prepareConverter(int width, int height, int format) {
	if (_converter
		&& width == _convertedWidth
		&& height == _convertedHeight
		&& format == _convertedFormat) {
		return true;
	}
	releaseConverter();
	if (width <= 0 || height <= 0 || format < 0) {
		return false;
	}
	_converter = _av->sws_getContext(
		width,
		height,
		AVPixelFormat(format),
		width,
		height,
		AV_PIX_FMT_BGRA,
		SWS_BILINEAR,
		nullptr,
		nullptr,
		nullptr);
	if (!_converter) {
		return false;
	}
	const auto size = _av->av_image_get_buffer_size(AV_PIX_FMT_BGRA, width, height, 1);
	const auto pixels = (size > 0)
		? static_cast<uint8_t*>(_av->av_malloc(size))
		: nullptr;
	if (!pixels) {
		releaseConverter();
		return false;
	}
	_av->av_image_fill_arrays(
		_converted->data,
		_converted->linesize,
		pixels,
		AV_PIX_FMT_BGRA,
		width,
		height,
		1);
	_convertedWidth = width;
	_convertedHeight = height;
	_convertedFormat = format;
	return true;
}

void MediaPlayerWidget::releaseConverter() {
	// The current image shows the converted pixels without a copy.
	_current = QImage();
	// Nothing of the codec libraries is held before they are loaded.
	if (!_av) {
		return;
	}
	_av->sws_freeContext(std::exchange(_converter, nullptr));
	if (_converted) {
		// av_frame_free does not free these pixels, as they are not a counted buffer, so they go
		// here while _converted still exists.
		_av->av_freep(&_converted->data[0]);
	}
	_convertedWidth = _convertedHeight = 0;
	_convertedFormat = -1;
}

// Goes from user to used: the demuxer reads through _io, and _io reads from _reader.
void MediaPlayerWidget::releaseInput() {
	if (_format) {
		// The I/O is ours and is freed below, never by the demuxer.
		_format->flags |= AVFMT_FLAG_CUSTOM_IO;
		_av->avformat_close_input(&_format);
	}
	if (_io) {
		// FFmpeg may have replaced the buffer it was given.
		_av->av_freep(&_io->buffer);
		_av->avio_context_free(&_io);
	}
	_reader = nullptr;
}

// Can run with nothing loaded, since the freed pointers become null. The playlist, _currentUrl and
// _frameRate are kept.
void MediaPlayerWidget::cleanUp() {
	if (_timer->isActive()) {
		_timer->stop();
	}
	releaseConverter();
	if (_av) {
		_av->av_frame_free(&_converted);
		_av->av_frame_free(&_decoded);
		_av->avcodec_free_context(&_codec);
	}
	releaseInput();
	_videoStream = -1;
	_playing = false;
	_draining = false;
}

void MediaPlayerWidget::playUrl(const QUrl &url) {
	if (addMedia(url)) {
		_playlist.append(url);
	}
	play();
}

void MediaPlayerWidget::play() {
	if (_videoStream < 0
		|| !_currentUrl.isValid()
		|| _currentUrl.isEmpty()
		|| _playing) {
		return;
	}
	_playing = true;
	_timer->start(MediaFrameInterval(_frameRate));
}

void MediaPlayerWidget::setCornerRadius(int radius, bool topCornersOnly) {
	_radius = radius;
	_topCornersOnly = topCornersOnly;
	update();
}

void MediaPlayerWidget::updateFrame() {
	if (_playlist.isEmpty() || !_codec) {
		return;
	}
	const auto packet = std::unique_ptr<AVPacket, PacketFree>(
		_av->av_packet_alloc(),
		PacketFree{ _av });
	if (!packet) {
		return;
	}
	// A picture the decoder already holds comes first, so that no packet
	// is sent to a full decoder, and at the end of the file the decoder
	// gives up the pictures it still holds before the rewind.
	auto ended = false;
	while (true) {
		const auto received = _av->avcodec_receive_frame(_codec, _decoded);
		if (received == 0) {
			showPicture();
			break;
		} else if (received == AVERROR_EOF
			|| (received != AVERROR(EAGAIN) && _draining)) {
			ended = true;
			break;
		}
		// Wants more input, or dropped a broken picture.
		if (_av->av_read_frame(_format, packet.get()) < 0) {
			// The null packet tells the decoder that no more input comes. With two pictures still
			// held, this tick shows one, the next tick the other, and the one after ends;
			// _draining keeps the packet from being sent twice.
			if (_draining || _av->avcodec_send_packet(_codec, nullptr) < 0) {
				ended = true;
				break;
			}
			_draining = true;
			continue;
		}
		if (packet->stream_index == _videoStream) {
			// A broken packet is skipped; the next one may decode.
			_av->avcodec_send_packet(_codec, packet.get());
		}
		_av->av_packet_unref(packet.get());
	}
	if (!ended) {
		return;
	}
	// Needed before play below, which returns at once while _playing is set.
	rewind();
	if (!_loop) {
		return;
	}
	// The owner's latest video takes over at the end of the current one.
	const auto next = _playlist.back();
	if (next != _currentUrl && !addMedia(next)) {
		return;
	} else if (_videoStream < 0 || !_currentUrl.isValid()) {
		return;
	}
	play();
}

void MediaPlayerWidget::showPicture() {
	const auto width = _decoded->width;
	const auto height = _decoded->height;
	// A picture of another size (a stream that changes resolution) gets
	// a converter of its own size; one that cannot be converted is
	// skipped.
	if (prepareConverter(width, height, _decoded->format)) {
		_av->sws_scale(
			_converter,
			_decoded->data,
			_decoded->linesize,
			0,
			height,
			_converted->data,
			_converted->linesize);
		// Format_RGB32 is a 32-bit word 0xffRRGGBB, which on a little-endian machine lies in
		// memory as B, G, R, A, the order the converter writes.
		_current = QImage(
			_converted->data[0],
			width,
			height,
			_converted->linesize[0],
			QImage::Format_RGB32);
		// Paints at once, before the next picture overwrites the shared pixels.
		repaint();
	}
	_av->av_frame_unref(_decoded);
}

void MediaPlayerWidget::rewind() {
	_playing = false;
	_timer->stop();
	_av->av_seek_frame(_format, -1, 0, AVSEEK_FLAG_BACKWARD);
	// A drained decoder takes no packets until it is flushed, so without this a second run would
	// show nothing.
	_av->avcodec_flush_buffers(_codec);
	_draining = false;
}

void MediaPlayerWidget::showEvent(QShowEvent *e) {
	QWidget::showEvent(e);
	if (_autoPlay) {
		play();
	}
}

void MediaPlayerWidget::paintEvent(QPaintEvent *e) {
	auto p = QPainter(this);
	p.setRenderHint(QPainter::Antialiasing);
	p.setRenderHint(QPainter::SmoothPixmapTransform);

	auto shape = QPainterPath();
	shape.addRoundedRect(QRectF(rect()), _radius, _radius, Qt::AbsoluteSize);
	// Joins the rounded top strip with a square rest: radius 12 and height 200 keep the curve in 0
	// to 12 and a plain rectangle from 12 to 200.
	if (_topCornersOnly) {
		auto band = QPainterPath();
		band.addRect(QRectF(0, 0, width(), _radius));
		auto lower = QPainterPath();
		lower.addRect(QRectF(0, _radius, width(), height() - _radius));
		shape = shape.intersected(band).united(lower);
	}

	p.save();
	if (!_current.isNull()) {
		// The picture is stretched to the shape's bounds plus the overscan, and the clip cuts off
		// what goes past.
		p.setClipPath(shape, Qt::ReplaceClip);
		p.drawImage(
			shape.boundingRect().adjusted(0, 0, _overscan, _overscan),
			_current);
	} else {
		p.fillPath(shape, _placeholderBackground);
		p.setPen(_placeholderText);
		p.drawText(rect(), Qt::AlignCenter, QStringLiteral("没有视频"));
	}
	p.restore();
	// Ended before the base handler, as a widget takes one active painter at a time.
	p.end();
	QWidget::paintEvent(e);
}

} // namespace Ui
