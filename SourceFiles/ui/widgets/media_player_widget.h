#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QUrl>
#include <QtGui/QColor>
#include <QtGui/QImage>
#include <QtWidgets/QWidget>

#include <cstdint>
#include <memory>

class QTimer;
struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVIOContext;
struct SwsContext;

namespace Ui {

struct MediaCodecs;

// The bytes of the loaded file and the read position of the demuxer's
// custom I/O, which reads from memory instead of a file.
struct MediaMemoryReader {
	QByteArray bytes;
	int64_t position = 0;
};

// FFmpeg's read and seek callbacks over a MediaMemoryReader (the opaque).
int read_packet(void *opaque, uint8_t *buffer, int size);
int64_t seek_packet(void *opaque, int64_t offset, int whence);

// The stream's average rate, 25 when it is not a positive number.
[[nodiscard]] double MediaFrameRate(int numerator, int denominator);

// The frame timer's period: the frame period less 5 ms, cut toward zero,
// and never below 1 ms so that a very fast stream still ticks.
[[nodiscard]] int MediaFrameInterval(double frameRate);

// A silent video in a widget with rounded corners: the whole file is held
// in memory, decoded one picture per timer tick on the GUI thread and
// painted clipped to the shape; a placeholder shows until a picture is
// there. At the end of the file it rewinds and, with loop on, plays on.
class MediaPlayerWidget : public QWidget {
	Q_OBJECT

public:
	explicit MediaPlayerWidget(
		QWidget *parent = nullptr,
		bool autoPlay = true,
		bool loop = true);
	~MediaPlayerWidget();

	// Unloads the current video and loads this one (a local file or a
	// "qrc:" resource); true when it is ready to play. Never plays.
	bool addMedia(const QUrl &url);
	// Loads, remembers in the playlist when loaded, and plays.
	void playUrl(const QUrl &url);
	void play();
	void setCornerRadius(int radius, bool topCornersOnly);

	// One tick of the frame timer: the next picture, if any.
	void updateFrame();
	void cleanUp();

protected:
	void paintEvent(QPaintEvent *e) override;
	void showEvent(QShowEvent *e) override;

private:
	[[nodiscard]] bool fail(const QString &message);
	[[nodiscard]] bool prepareConverter(int width, int height, int format);
	void releaseConverter();
	void releaseInput();
	void showPicture();
	void rewind();

	// The codec libraries, loaded when the first video is added.
	const MediaCodecs *_av = nullptr;
	AVFormatContext *_format = nullptr;
	AVCodecContext *_codec = nullptr;
	int _videoStream = -1;
	AVFrame *_decoded = nullptr;
	AVFrame *_converted = nullptr;
	SwsContext *_converter = nullptr;
	QTimer *_timer = nullptr;
	QImage _current;
	double _frameRate = 25.;
	QList<QUrl> _playlist;
	QUrl _currentUrl;
	bool _playing = false;
	bool _autoPlay = true;
	bool _loop = true;
	int _radius = 0;
	bool _topCornersOnly = false;
	QColor _placeholderBackground;
	QColor _placeholderText;
	int _overscan = 0;

	AVIOContext *_io = nullptr;
	std::unique_ptr<MediaMemoryReader> _reader;
	// What the converter was made for; a picture of another size or
	// format rebuilds it before it is converted.
	int _convertedWidth = 0;
	int _convertedHeight = 0;
	int _convertedFormat = -1;
	// The demuxer reached the end and the decoder was sent its final
	// null packet; the pictures it still holds come out one per tick.
	bool _draining = false;

};

} // namespace Ui
