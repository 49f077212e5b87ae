// Draws the guides' short clips frame by frame with QPainter and encodes
// each into an mp4 file: codegen_video <output folder>.
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QString>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

namespace {

// Renders a fixed set of looping-free animations to mpeg4 video. main pairs scenes with captions
// in a list of clips and passes them one by one to Encode, which paints a frame into a QImage,
// converts it to YUV and sends it to the encoder, while WritePackets moves finished packets into
// the file. A scene computes its picture from the size and progress alone and keeps nothing
// between frames, so timing is changed inside its Ease calls. Failures travel up as false through
// Fail, and main stops at the first one.
constexpr auto kRate = 15;
constexpr auto kFrames = 45; // 3 s.
const auto kTheme = QColor(0x1f, 0xab, 0xa5);
const auto kInk = QColor(0x1f, 0x21, 0x24);
const auto kPaper = QColor(0xf5, 0xf7, 0xf8);

// The clip at progress t in [0, 1].
using Scene = std::function<void(QPainter &p, QSize size, double t)>;

// Smoothstep: slow at both ends, with Ease(0.25) about 0.16 and Ease(0.5) exactly 0.5. The clamp
// lets scenes pass values outside [0, 1], so Ease((t - 0.2) / 0.6) rests at 0 until t = 0.2 and at
// 1 from t = 0.8.
[[nodiscard]] double Ease(double t) {
	t = std::clamp(t, 0., 1.);
	return t * t * (3. - 2. * t);
}

void Caption(QPainter &p, QSize size, const QString &text) {
	if (text.isEmpty()) {
		return;
	}
	auto font = QFont(QStringLiteral("Noto Sans CJK SC"));
	// A 250 px high clip gets 20 px text in the strip from y = 200 down; the captioned scenes end
	// their canvases above that strip.
	font.setPixelSize(std::max(12, size.height() / 12));
	font.setBold(true);
	p.setFont(font);
	p.setPen(kInk);
	p.drawText(
		QRect(0, size.height() * 4 / 5, size.width(), size.height() / 5),
		Qt::AlignCenter,
		text);
}

// The given point is the arrow's tip, so callers pass the exact spot being pointed at.
void Cursor(QPainter &p, QPointF at) {
	auto arrow = QPainterPath(at);
	arrow.lineTo(at + QPointF(0, 18));
	arrow.lineTo(at + QPointF(5, 13));
	arrow.lineTo(at + QPointF(9, 21));
	arrow.lineTo(at + QPointF(12, 19));
	arrow.lineTo(at + QPointF(8, 12));
	arrow.lineTo(at + QPointF(14, 12));
	arrow.closeSubpath();
	p.setPen(QPen(Qt::white, 1.5));
	p.setBrush(kInk);
	p.drawPath(arrow);
}

void Printer(QPainter &p, QRectF box, bool on) {
	p.setPen(QPen(kInk, 2));
	p.setBrush(Qt::white);
	p.drawRoundedRect(box, 6, 6);
	p.setBrush(on ? kTheme : QColor(0xcc, 0xcc, 0xcc));
	p.setPen(Qt::NoPen);
	p.drawEllipse(QPointF(box.right() - 12, box.top() + 12), 5, 5);
	p.setBrush(kPaper);
	p.drawRect(QRectF(box.left() + 14, box.bottom() - 10, box.width() - 28, 6));
}

void Computer(QPainter &p, QRectF box) {
	p.setPen(QPen(kInk, 2));
	p.setBrush(Qt::white);
	// The screen takes the upper three quarters of the box; the line below it marks the desk at
	// the box's bottom.
	p.drawRoundedRect(box.adjusted(0, 0, 0, -box.height() / 4), 4, 4);
	p.drawLine(
		QPointF(box.left() - 8, box.bottom()),
		QPointF(box.right() + 8, box.bottom()));
}

// A printer cable goes from the computer into the printer; `plugged`
// draws it in from the start and lights the printer.
Scene Cable(bool plugged) {
	// Captures by value, because the returned scene runs long after this call has ended.
	return [=](QPainter &p, QSize size, double t) {
		const auto w = size.width();
		const auto h = size.height();
		const auto computer = QRectF(w * 0.08, h * 0.25, w * 0.28, h * 0.4);
		const auto printer = QRectF(w * 0.62, h * 0.3, w * 0.3, h * 0.3);
		Computer(p, computer);
		// The plug arrives at t = 0.8 and the lamp stays lit for the rest. Ease returns exactly 1
		// there, so the comparison with 1 below holds.
		const auto reach = plugged ? 1. : Ease(t / 0.8);
		Printer(p, printer, plugged || reach >= 1.);
		const auto from = QPointF(computer.right(), computer.center().y());
		const auto to = QPointF(printer.left(), printer.center().y());
		const auto end = from + (to - from) * reach;
		auto cable = QPainterPath(from);
		// Both control points lie h * 0.2 below their ends (minus a negative y is down), which
		// makes the cable sag. They follow the moving end, so the curve keeps its shape as it
		// grows.
		cable.cubicTo(
			from + QPointF(30, h * 0.2),
			end - QPointF(30, -h * 0.2),
			end);
		p.setPen(QPen(kTheme, 4, Qt::SolidLine, Qt::RoundCap));
		p.setBrush(Qt::NoBrush);
		p.drawPath(cable);
		p.setPen(Qt::NoPen);
		p.setBrush(kInk);
		p.drawRect(QRectF(end - QPointF(6, 5), QSizeF(8, 10)));
		if (plugged) {
			// The badge above the printer reaches its full radius of 14 at t = 0.5. The tick has a
			// fixed size, so it waits until the disc is larger than 8.
			const auto r = 14 * Ease(t * 2.);
			const auto c = QPointF(printer.center().x(), printer.top() - 18);
			p.setBrush(kTheme);
			p.drawEllipse(c, r, r);
			p.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap));
			if (r > 8) {
				p.drawPolyline(QPolygonF({
					c + QPointF(-6, 0),
					c + QPointF(-2, 5),
					c + QPointF(7, -5) }));
			}
		}
	};
}

void Canvas(QPainter &p, QRectF area) {
	p.setPen(QPen(QColor(0xdd, 0xdd, 0xdd), 1));
	p.setBrush(Qt::white);
	p.drawRect(area);
}

void TextBox(QPainter &p, QRectF box, int pixelSize, bool selected) {
	auto font = QFont(QStringLiteral("DejaVu Sans"));
	font.setPixelSize(pixelSize);
	p.setFont(font);
	p.setPen(kInk);
	p.drawText(box, Qt::AlignCenter, QStringLiteral("Abc"));
	if (selected) {
		p.setPen(QPen(kTheme, 1.5));
		// Without this the brush left by earlier drawing, such as the white of the palette tiles,
		// would fill the frame and cover the text.
		p.setBrush(Qt::NoBrush);
		p.drawRect(box);
	}
}

// A cursor takes the first palette tile onto the canvas.
void PlaceElement(QPainter &p, QSize size, double t) {
	const auto w = size.width();
	const auto h = size.height();
	const auto canvas = QRectF(w * 0.3, h * 0.12, w * 0.62, h * 0.62);
	Canvas(p, canvas);
	for (auto i = 0; i != 3; ++i) {
		p.setPen(QPen(kTheme, 1.5));
		p.setBrush(Qt::white);
		p.drawRoundedRect(QRectF(w * 0.06, h * (0.14 + 0.2 * i), w * 0.14, h * 0.14), 4, 4);
	}
	// The centre of the first tile: 0.06 + 0.14 / 2 across and 0.14 + 0.14 / 2 down. It must
	// follow the tile's numbers in the loop above.
	const auto start = QPointF(w * 0.13, h * 0.21);
	const auto stop = canvas.center();
	// Rests until t = 0.15 and arrives at t = 0.75, the moment after which the box is drawn as
	// selected.
	const auto at = start + (stop - start) * Ease((t - 0.15) / 0.6);
	const auto box = QRectF(at - QPointF(w * 0.1, h * 0.06), QSizeF(w * 0.2, h * 0.12));
	TextBox(p, box, std::max(10, h / 12), t > 0.75);
	Cursor(p, at);
}

// The property panel's size slider moves and the text grows with it.
void SetStyle(QPainter &p, QSize size, double t) {
	const auto w = size.width();
	const auto h = size.height();
	const auto canvas = QRectF(w * 0.06, h * 0.12, w * 0.56, h * 0.62);
	Canvas(p, canvas);
	const auto panel = QRectF(w * 0.68, h * 0.12, w * 0.26, h * 0.62);
	p.setPen(QPen(QColor(0xdd, 0xdd, 0xdd), 1));
	p.setBrush(Qt::white);
	p.drawRoundedRect(panel, 4, 4);
	const auto k = Ease((t - 0.1) / 0.7);
	const auto track = QLineF(
		panel.left() + 10, panel.center().y(),
		panel.right() - 10, panel.center().y());
	p.setPen(QPen(QColor(0xcc, 0xcc, 0xcc), 3, Qt::SolidLine, Qt::RoundCap));
	p.drawLine(track);
	// The knob runs from 15% to 85% of the track. The same k drives the text size below, so the
	// two stay in step: at a height of 250 the text goes from about 15 to 35 px.
	const auto knob = track.pointAt(0.15 + 0.7 * k);
	p.setPen(QPen(kTheme, 3, Qt::SolidLine, Qt::RoundCap));
	p.drawLine(track.p1(), knob);
	p.setPen(Qt::NoPen);
	p.setBrush(kTheme);
	p.drawEllipse(knob, 6, 6);
	// The box keeps its size and has room for the largest text, so only the letters grow.
	const auto box = QRectF(
		canvas.center() - QPointF(canvas.width() * 0.4, h * 0.12),
		QSizeF(canvas.width() * 0.8, h * 0.24));
	TextBox(p, box, int(h * (0.06 + 0.08 * k)), true);
	Cursor(p, knob + QPointF(2, 2));
}

// Three elements slide to the canvas's centre line.
void Align(QPainter &p, QSize size, double t) {
	const auto w = size.width();
	const auto h = size.height();
	const auto canvas = QRectF(w * 0.1, h * 0.1, w * 0.8, h * 0.66);
	Canvas(p, canvas);
	const auto k = Ease((t - 0.2) / 0.6);
	// Starting distances from the centre line as fractions of the canvas width, one for each bar.
	const double offsets[] = { -0.25, 0.18, -0.08 };
	p.setPen(QPen(kTheme, 1, Qt::DashLine));
	p.drawLine(
		QPointF(canvas.center().x(), canvas.top()),
		QPointF(canvas.center().x(), canvas.bottom()));
	for (auto i = 0; i != 3; ++i) {
		const auto bw = canvas.width() * (0.3 + 0.1 * i);
		// The offset fades as k goes to 1, leaving the bar's middle on the line. With a 320 px
		// canvas the first bar starts 80 px to the left, is 40 px away at k = 0.5 and ends
		// centred.
		const auto x = canvas.center().x() + canvas.width() * offsets[i] * (1. - k) - bw / 2;
		p.setPen(Qt::NoPen);
		p.setBrush(i == 1 ? kTheme : QColor(0x9a, 0xa0, 0xa6));
		p.drawRoundedRect(QRectF(x, canvas.top() + h * (0.08 + 0.19 * i), bw, h * 0.12), 3, 3);
	}
}

// An element is dragged across the canvas and grows by its corner.
void MoveElement(QPainter &p, QSize size, double t) {
	const auto w = size.width();
	const auto h = size.height();
	const auto canvas = QRectF(w * 0.08, h * 0.08, w * 0.84, h * 0.84);
	Canvas(p, canvas);
	// The drag ends at t = 0.55 and the growth starts at t = 0.6. The cursor jumps from the box's
	// centre to its corner at 0.58, inside that pause, so a change to one time needs the others
	// checked.
	const auto move = Ease(t / 0.55);
	const auto grow = Ease((t - 0.6) / 0.35);
	const auto origin = QPointF(w * 0.18, h * 0.25);
	const auto target = QPointF(w * 0.5, h * 0.45);
	const auto topLeft = origin + (target - origin) * move;
	const auto box = QRectF(topLeft, QSizeF(w * (0.22 + 0.1 * grow), h * (0.16 + 0.08 * grow)));
	TextBox(p, box, int(h * (0.07 + 0.03 * grow)), true);
	p.setPen(QPen(kTheme, 1.5));
	p.setBrush(Qt::white);
	for (const auto corner : { box.topLeft(), box.topRight(), box.bottomLeft(), box.bottomRight() }) {
		p.drawEllipse(corner, 4, 4);
	}
	Cursor(p, (t < 0.58) ? box.center() : box.bottomRight());
}

struct Clip {
	QString name;
	QSize size;
	Scene scene;
	QString caption;
};

// The result is always false, so a caller can report and fail in one return statement.
[[nodiscard]] bool Fail(const char *what) {
	std::fprintf(stderr, "codegen_video: %s\n", what);
	return false;
}

// Drains the encoder after a frame is sent, since one frame may yield no packet or several. EAGAIN
// means it wants more input and EOF that the final flush is complete; both count as success.
[[nodiscard]] bool WritePackets(
		AVCodecContext *codec,
		AVFormatContext *format,
		AVStream *stream,
		AVPacket *packet) {
	while (true) {
		const auto result = avcodec_receive_packet(codec, packet);
		if (result == AVERROR(EAGAIN) || result == AVERROR_EOF) {
			return true;
		} else if (result < 0) {
			return Fail("encoding failed");
		}
		// The codec counts in 1/15 s, while the muxer may have chosen a finer unit for the stream.
		// If that were 1/15360, timestamp 2 would become 2048.
		av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
		packet->stream_index = stream->index;
		// This call takes over the packet's data and leaves the packet blank, ready for the next
		// receive.
		if (av_interleaved_write_frame(format, packet) < 0) {
			return Fail("writing a packet failed");
		}
	}
}

[[nodiscard]] bool Encode(const QString &path, const Clip &clip) {
	const auto file = QFile::encodeName(path);
	AVFormatContext *format = nullptr;
	// The format is named outright because the path main passes ends in ".part", from which it
	// could not be deduced.
	if (avformat_alloc_output_context2(&format, nullptr, "mp4", file.constData()) < 0) {
		return Fail("no mp4 muxer");
	}
	const auto encoder = avcodec_find_encoder(AV_CODEC_ID_MPEG4);
	if (!encoder) {
		avformat_free_context(format);
		return Fail("no mpeg4 encoder");
	}
	const auto stream = avformat_new_stream(format, nullptr);
	auto codec = avcodec_alloc_context3(encoder);
	codec->width = clip.size.width();
	codec->height = clip.size.height();
	codec->time_base = AVRational{ 1, kRate };
	codec->framerate = AVRational{ kRate, 1 };
	codec->pix_fmt = AV_PIX_FMT_YUV420P;
	// At most one second between key frames.
	codec->gop_size = kRate;
	codec->bit_rate = 600000;
	// Such a container keeps the codec's setup data in its own header. The flag has to be set
	// before the codec is opened.
	if (format->oformat->flags & AVFMT_GLOBALHEADER) {
		codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
	}
	// The order matters: opening the codec fills in the setup data that is then copied to the
	// stream, and the header written below needs both that copy and the open file.
	auto ok = (avcodec_open2(codec, encoder, nullptr) >= 0)
		&& (avcodec_parameters_from_context(stream->codecpar, codec) >= 0)
		&& (avio_open(&format->pb, file.constData(), AVIO_FLAG_WRITE) >= 0);
	// A request to the muxer, which may replace it while writing the header.
	stream->time_base = codec->time_base;
	ok = ok && (avformat_write_header(format, nullptr) >= 0);
	auto frame = av_frame_alloc();
	auto packet = av_packet_alloc();
	// av_frame_get_buffer sizes the planes from these three fields, so they come first.
	frame->format = codec->pix_fmt;
	frame->width = codec->width;
	frame->height = codec->height;
	ok = ok && frame && packet && (av_frame_get_buffer(frame, 0) >= 0);
	// Format_ARGB32 holds 32-bit values, which lie in memory as B, G, R, A on a little-endian
	// machine. The size is unchanged; only the pixel format is converted.
	const auto converter = sws_getContext(
		codec->width, codec->height, AV_PIX_FMT_BGRA,
		codec->width, codec->height, AV_PIX_FMT_YUV420P,
		SWS_BILINEAR, nullptr, nullptr, nullptr);
	ok = ok && converter;
	auto image = QImage(clip.size, QImage::Format_ARGB32);
	// Dividing by kFrames - 1 makes the last frame exactly t = 1: frame 22 of 0 to 44 is t = 0.5.
	// The loop ends early once a step fails.
	for (auto i = 0; ok && i != kFrames; ++i) {
		image.fill(kPaper);
		{
			// The enclosing block destroys the painter before the image's pixels are read.
			auto p = QPainter(&image);
			p.setRenderHint(QPainter::Antialiasing);
			p.setRenderHint(QPainter::TextAntialiasing);
			clip.scene(p, clip.size, i / double(kFrames - 1));
			Caption(p, clip.size, clip.caption);
		}
		const uint8_t *source[] = { image.constBits() };
		const int stride[] = { int(image.bytesPerLine()) };
		// The encoder may still hold a reference to the previous picture; this gives the frame a
		// buffer of its own before it is overwritten.
		ok = (av_frame_make_writable(frame) >= 0);
		if (ok) {
			sws_scale(converter, source, stride, 0, codec->height, frame->data, frame->linesize);
			// Counted in the codec's time base, so frame 15 is shown at one second.
			frame->pts = i;
			ok = (avcodec_send_frame(codec, frame) >= 0)
				&& WritePackets(codec, format, stream, packet);
		}
	}
	// The null frame tells the encoder that input is over, so it releases the packets it held
	// back. They must be written before the trailer completes the file.
	ok = ok
		&& (avcodec_send_frame(codec, nullptr) >= 0)
		&& WritePackets(codec, format, stream, packet)
		&& (av_write_trailer(format) >= 0);
	sws_freeContext(converter);
	av_packet_free(&packet);
	av_frame_free(&frame);
	avcodec_free_context(&codec);
	// Null when an earlier step failed before the file was opened. The file is closed first, as
	// the context freed next holds the pointer to it.
	if (format->pb) {
		avio_closep(&format->pb);
	}
	avformat_free_context(format);
	return ok || Fail("a clip could not be written");
}

} // namespace

int main(int argc, char *argv[]) {
	if (argc != 2) {
		std::fprintf(stderr, "usage: codegen_video <output folder>\n");
		return 2;
	}
	// Read when the application object is constructed, so it must be set before it; no display is
	// then needed.
	qputenv("QT_QPA_PLATFORM", "offscreen");
	QGuiApplication app(argc, argv);
	const auto folder = QDir(QString::fromLocal8Bit(argv[1]));
	if (!QDir().mkpath(folder.path())) {
		// Fail returns false, so the exit code here is 1.
		return Fail("no output folder") ? 0 : 1;
	}
	// The step panels' video sizes, made even for the 4:2:0 pictures.
	const auto step = QSize(400, 250);
	const auto move = QSize(594, 394);
	struct Group {
		QString name;
		QStringList captions;
	};
	const auto groups = std::vector<Group>{
		{ "chinese", { "连接打印机", "打印机已连接", "添加元素", "设置样式", "对齐元素" } },
		{ "japanese", { "プリンターを接続", "プリンター接続済み", "要素を追加", "スタイルを設定", "要素を整列" } },
		{ "english", { "Connect the printer", "Printer connected", "Add an element", "Set the style", "Align the elements" } },
	};
	// The order matches the captions of a group, and the index plus one becomes the file's number:
	// PlaceElement with "Add an element" is english_3.mp4. A new scene needs a caption in every
	// group and a higher loop limit.
	const Scene scenes[] = { Cable(false), Cable(true), PlaceElement, SetStyle, Align };
	auto clips = std::vector<Clip>();
	for (const auto &group : groups) {
		for (auto i = 0; i != 5; ++i) {
			clips.push_back({
				QString("%1_%2.mp4").arg(group.name).arg(i + 1),
				step,
				scenes[i],
				group.captions[i] });
		}
	}
	// The same clip in every language: no words in it.
	clips.push_back({ "all_language_1.mp4", move, MoveElement, QString() });
	for (const auto &clip : clips) {
		const auto path = folder.filePath(clip.name);
		// The clip is encoded beside its final name, so a failed run leaves an earlier clip of
		// that name untouched.
		const auto temporary = path + ".part";
		if (!Encode(temporary, clip)) {
			QFile::remove(temporary);
			return 1;
		}
		// QFile::rename does not overwrite an existing file, so the old clip has to go first.
		QFile::remove(path);
		if (!QFile::rename(temporary, path)) {
			return Fail("could not move a clip into place") ? 0 : 1;
		}
	}
	return 0;
}
