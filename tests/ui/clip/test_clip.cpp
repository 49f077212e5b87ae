/*
 * Makes small media files through FFmpeg: two writers encode generated frames, and a third writes
 * packets that it fills by hand. They share one course: OpenOutput picks the muxer, a stream is
 * added, StartWriting opens the file and writes the header, packets go in, and the trailer ends
 * the file. The encoding writers pass their frames through Encode, then a null frame to drain what
 * the codec holds back. An error returns through Failed with the reason, and `written` turns true
 * only at the very end. The smart pointers release the FFmpeg objects on each of these ways out.
 */
#include "test_clip.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
}

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <memory>

namespace Tests {
namespace {

constexpr auto kAudioRate = 8000;
constexpr auto kAudioFrames = 4;
constexpr auto kAudioSamplesPerFrame = 800;
constexpr auto kUndecodablePackets = 5;

// avformat_free_context doesn't close the file, so that comes first. avio_closep also sets `pb` to
// null, which lets a writer close the file early without a second close here.
struct FormatFree {
	void operator()(AVFormatContext *context) const {
		if (context->pb) {
			avio_closep(&context->pb);
		}
		avformat_free_context(context);
	}
};
struct CodecFree {
	// FFmpeg wants the address of the pointer so it can null it. Here that is the parameter's own
	// copy, which is enough as the unique_ptr is letting go of it anyway.
	void operator()(AVCodecContext *context) const {
		avcodec_free_context(&context);
	}
};
struct FrameFree {
	void operator()(AVFrame *frame) const {
		av_frame_free(&frame);
	}
};
struct PacketFree {
	void operator()(AVPacket *packet) const {
		av_packet_free(&packet);
	}
};
using Format = std::unique_ptr<AVFormatContext, FormatFree>;
using Codec = std::unique_ptr<AVCodecContext, CodecFree>;
using Frame = std::unique_ptr<AVFrame, FrameFree>;
using Packet = std::unique_ptr<AVPacket, PacketFree>;

// `written` keeps its default of false, so callers can test that alone.
[[nodiscard]] ClipResult Failed(const std::string &what) {
	auto result = ClipResult();
	result.error = what;
	return result;
}

// Creates the muxer context but not the file, which StartWriting opens. The result is empty when
// FFmpeg has no muxer of that name. The log level set here holds for the whole process.
[[nodiscard]] Format OpenOutput(
		const std::string &path,
		const std::string &container) {
	// The encoders' statistics are no warnings.
	av_log_set_level(AV_LOG_WARNING);
	auto raw = (AVFormatContext*)nullptr;
	// The container name picks the muxer, so the extension of the path doesn't matter.
	avformat_alloc_output_context2(
		&raw,
		nullptr,
		container.c_str(),
		path.c_str());
	return Format(raw);
}

// The streams must be complete before this call, and the file open before the header is written.
// The muxer may replace a stream's time base while writing the header, so timestamps are converted
// to it only afterwards.
[[nodiscard]] bool StartWriting(AVFormatContext *output, const std::string &path) {
	return (avio_open(&output->pb, path.c_str(), AVIO_FLAG_WRITE) >= 0)
		&& (avformat_write_header(output, nullptr) >= 0);
}

// Sends one frame (or the final null) and writes every packet it gives.
[[nodiscard]] bool Encode(
		AVCodecContext *codec,
		AVFormatContext *output,
		AVStream *stream,
		AVFrame *frame,
		int64_t *lastPts,
		bool *reordered,
		const std::vector<int> &garbled = {}) {
	// A null frame starts draining, after which the codec takes no more frames. A normal frame is
	// accepted here because the call before it read packets until the codec asked for input.
	if (avcodec_send_frame(codec, frame) < 0) {
		return false;
	}
	const auto packet = Packet(av_packet_alloc());
	while (true) {
		const auto received = avcodec_receive_packet(codec, packet.get());
		// EAGAIN is the usual end after a frame: the codec needs more input, and may have given no
		// packet at all. EOF is the end of draining.
		if (received == AVERROR(EAGAIN) || received == AVERROR_EOF) {
			return true;
		} else if (received < 0) {
			return false;
		}
		// Packets arrive in decoding order. With two B-frames the pts may run 0, 3, 1, 2, and the
		// step from 3 to 1 sets the flag. Such a step can fall between two calls, so the caller
		// keeps `lastPts`.
		if (packet->pts != AV_NOPTS_VALUE) {
			if (*lastPts != AV_NOPTS_VALUE && packet->pts < *lastPts) {
				*reordered = true;
			}
			*lastPts = packet->pts;
		}
		// This has to come before the rescaling, while pts still counts frames. In a stream time
		// base of 1/12800, frame 3 at 25 fps would have become 1536 and match nothing.
		if (std::find(garbled.begin(), garbled.end(), packet->pts) != garbled.end()) {
			// The first 4 bytes stay, and a packet no longer than that is left whole. The pattern
			// depends only on the position, so each run damages the file alike: byte 4 becomes
			// 0xA5 ^ 116 = 0xD1.
			for (auto i = 4; i < packet->size; ++i) {
				packet->data[i] = uint8_t(0xA5 ^ (i * 29));
			}
		}
		av_packet_rescale_ts(packet.get(), codec->time_base, stream->time_base);
		packet->stream_index = stream->index;
		// The muxer takes over the packet's data and leaves the packet blank, ready for the next
		// receive.
		if (av_interleaved_write_frame(output, packet.get()) < 0) {
			return false;
		}
	}
}

// Studio-range BT.601, what the decoder's converter assumes by default.
void FillSolid(AVFrame *frame, ClipColor color) {
	const auto r = double(color.red);
	const auto g = double(color.green);
	const auto b = double(color.blue);
	// Red (255, 0, 0) gives y 81, u 90, v 240, and blue gives 41, 240, 110. For 8-bit input y
	// stays within 16 to 235 and the chroma within 16 to 240, so the casts to uint8_t can't wrap.
	const auto y = int(std::lround(16. + (65.738 * r + 129.057 * g + 25.064 * b) / 256.));
	const auto u = int(std::lround(128. + (-37.945 * r - 74.494 * g + 112.439 * b) / 256.));
	const auto v = int(std::lround(128. + (112.439 * r - 94.154 * g - 18.285 * b) / 256.));
	// Chroma planes have half the size, rounded up so that an odd last row or column is covered:
	// 48 gives 24, 49 gives 25.
	const auto chromaHeight = (frame->height + 1) / 2;
	const auto chromaWidth = (frame->width + 1) / 2;
	// Rows are filled one by one because linesize may be larger than the width.
	for (auto row = 0; row != frame->height; ++row) {
		std::fill_n(frame->data[0] + row * frame->linesize[0], frame->width, uint8_t(y));
	}
	for (auto row = 0; row != chromaHeight; ++row) {
		std::fill_n(frame->data[1] + row * frame->linesize[1], chromaWidth, uint8_t(u));
		std::fill_n(frame->data[2] + row * frame->linesize[2], chromaWidth, uint8_t(v));
	}
}

// Must run before avcodec_open2, which is when the encoder reads these settings.
void SetEncoderOptions(AVCodecContext *codec, const ClipOptions &options) {
	if (options.encoder == "libx264") {
		av_opt_set(codec->priv_data, "preset", "fast", 0);
		av_opt_set(codec->priv_data, "qp", "12", 0);
		// Fixed B-frames even across the colour changes of a test clip.
		av_opt_set(codec->priv_data, "x264-params", "scenecut=0:b-adapt=0", 0);
	} else {
		// Other encoders get a fixed quantizer of 2, which global_quality takes in lambda units.
		codec->flags |= AV_CODEC_FLAG_QSCALE;
		codec->global_quality = FF_QP2LAMBDA * 2;
	}
}

} // namespace

ClipResult WriteVideoClip(const std::string &path, const ClipOptions &options) {
	const auto encoder = avcodec_find_encoder_by_name(options.encoder.c_str());
	if (!encoder) {
		return Failed("no encoder " + options.encoder);
	}
	const auto output = OpenOutput(path, options.container);
	if (!output) {
		return Failed("no muxer " + options.container);
	}
	// The stream belongs to the output context and is freed with it.
	const auto stream = avformat_new_stream(output.get(), nullptr);
	const auto codec = Codec(avcodec_alloc_context3(encoder));
	if (!stream || !codec) {
		return Failed("out of memory");
	}
	const auto rate = AVRational{ options.rateNumerator, options.rateDenominator };
	codec->width = options.width;
	codec->height = options.height;
	codec->pix_fmt = AV_PIX_FMT_YUV420P;
	// The inverse of the rate makes one tick one frame: 25/1 gives 1/25, so the frame's index can
	// serve as its pts.
	codec->time_base = av_inv_q(rate);
	codec->framerate = rate;
	codec->gop_size = 12;
	codec->max_b_frames = options.maxBFrames;
	SetEncoderOptions(codec.get(), options);
	// Such a container, mp4 among them, keeps the codec's headers in its own, so the encoder has
	// to hand them over apart from the packets. The flag works only if set before the codec is
	// opened.
	if (output->oformat->flags & AVFMT_GLOBALHEADER) {
		codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
	}
	// The parameters are copied after opening, since the encoder fills in its headers then.
	if (avcodec_open2(codec.get(), encoder, nullptr) < 0
		|| avcodec_parameters_from_context(stream->codecpar, codec.get()) < 0) {
		return Failed("cannot open " + options.encoder);
	}
	stream->time_base = codec->time_base;
	stream->avg_frame_rate = rate;
	if (!StartWriting(output.get(), path)) {
		return Failed("cannot start " + path);
	}
	const auto frame = Frame(av_frame_alloc());
	frame->format = codec->pix_fmt;
	frame->width = codec->width;
	frame->height = codec->height;
	if (av_frame_get_buffer(frame.get(), 0) < 0) {
		return Failed("out of memory");
	}
	auto result = ClipResult();
	auto lastPts = int64_t(AV_NOPTS_VALUE);
	for (auto i = 0; i != int(options.frames.size()); ++i) {
		// The encoder may still hold the last frame's buffer, for instance while it waits to code
		// B-frames. This gives the frame a buffer of its own in that case; without it, painting
		// frame `i` would change a queued one.
		if (av_frame_make_writable(frame.get()) < 0) {
			return Failed("out of memory");
		}
		FillSolid(frame.get(), options.frames[i]);
		frame->pts = i;
		if (!Encode(codec.get(), output.get(), stream, frame.get(), &lastPts, &result.reordered, options.garbled)) {
			return Failed("cannot encode frame " + std::to_string(i));
		}
	}
	// Delayed packets must be out before the trailer, because an mp4's index is completed there.
	if (!Encode(codec.get(), output.get(), stream, nullptr, &lastPts, &result.reordered, options.garbled)
		|| av_write_trailer(output.get()) < 0) {
		return Failed("cannot finish " + path);
	}
	result.written = true;
	return result;
}

ClipResult WriteAudioClip(const std::string &path) {
	const auto encoder = avcodec_find_encoder(AV_CODEC_ID_PCM_S16LE);
	const auto output = OpenOutput(path, "wav");
	if (!encoder || !output) {
		return Failed("no PCM encoder or WAV muxer");
	}
	const auto stream = avformat_new_stream(output.get(), nullptr);
	const auto codec = Codec(avcodec_alloc_context3(encoder));
	if (!stream || !codec) {
		return Failed("out of memory");
	}
	codec->sample_fmt = AV_SAMPLE_FMT_S16;
	codec->sample_rate = kAudioRate;
	// One tick is one sample, so frame 2 starts at pts 1600.
	codec->time_base = AVRational{ 1, kAudioRate };
	av_channel_layout_default(&codec->ch_layout, 1);
	if (avcodec_open2(codec.get(), encoder, nullptr) < 0
		|| avcodec_parameters_from_context(stream->codecpar, codec.get()) < 0) {
		return Failed("cannot open the PCM encoder");
	}
	stream->time_base = codec->time_base;
	if (!StartWriting(output.get(), path)) {
		return Failed("cannot start " + path);
	}
	const auto frame = Frame(av_frame_alloc());
	frame->format = codec->sample_fmt;
	frame->sample_rate = codec->sample_rate;
	frame->nb_samples = kAudioSamplesPerFrame;
	if (av_channel_layout_copy(&frame->ch_layout, &codec->ch_layout) < 0
		|| av_frame_get_buffer(frame.get(), 0) < 0) {
		return Failed("out of memory");
	}
	auto result = ClipResult();
	auto lastPts = int64_t(AV_NOPTS_VALUE);
	for (auto i = 0; i != kAudioFrames; ++i) {
		if (av_frame_make_writable(frame.get()) < 0) {
			return Failed("out of memory");
		}
		const auto samples = reinterpret_cast<int16_t*>(frame->data[0]);
		for (auto s = 0; s != kAudioSamplesPerFrame; ++s) {
			// A 400 Hz tone.
			const auto t = double(i * kAudioSamplesPerFrame + s) / kAudioRate;
			// The tone repeats every 8000 / 400 = 20 samples. Time runs on across frames, so there
			// is no jump where they meet, and the peak of about 8000 is well inside 16 bits.
			samples[s] = int16_t(8000. * std::sin(2. * M_PI * 400. * t));
		}
		frame->pts = int64_t(i) * kAudioSamplesPerFrame;
		if (!Encode(codec.get(), output.get(), stream, frame.get(), &lastPts, &result.reordered)) {
			return Failed("cannot encode audio");
		}
	}
	if (!Encode(codec.get(), output.get(), stream, nullptr, &lastPts, &result.reordered)
		|| av_write_trailer(output.get()) < 0) {
		return Failed("cannot finish " + path);
	}
	result.written = true;
	return result;
}

ClipResult WriteUndecodableClip(const std::string &path, int width, int height) {
	const auto output = OpenOutput(path, "mp4");
	if (!output) {
		return Failed("no MP4 muxer");
	}
	const auto stream = avformat_new_stream(output.get(), nullptr);
	if (!stream) {
		return Failed("out of memory");
	}
	// The muxer wants a size; the one asked for is written over it below.
	stream->codecpar->codec_type = AVMEDIA_TYPE_VIDEO;
	stream->codecpar->codec_id = AV_CODEC_ID_MPEG4;
	stream->codecpar->width = 16;
	stream->codecpar->height = 16;
	stream->time_base = AVRational{ 1, 25 };
	stream->avg_frame_rate = AVRational{ 25, 1 };
	if (!StartWriting(output.get(), path)) {
		return Failed("cannot start " + path);
	}
	const auto packet = Packet(av_packet_alloc());
	for (auto i = 0; i != kUndecodablePackets; ++i) {
		// Allocated anew on each round, as writing gives the previous data away.
		if (av_new_packet(packet.get(), 64) < 0) {
			return Failed("out of memory");
		}
		for (auto b = 0; b != packet->size; ++b) {
			packet->data[b] = uint8_t(0x5A ^ (b * 37 + i));
		}
		// Converted after the header, when the stream's time base is final: packet 3 lands on 1536
		// if that is 1/12800. Equal pts and dts mean no reordering.
		packet->pts = packet->dts = av_rescale_q(i, AVRational{ 1, 25 }, stream->time_base);
		packet->duration = av_rescale_q(1, AVRational{ 1, 25 }, stream->time_base);
		packet->stream_index = stream->index;
		packet->flags |= AV_PKT_FLAG_KEY;
		if (av_interleaved_write_frame(output.get(), packet.get()) < 0) {
			return Failed("cannot write packet");
		}
	}
	if (av_write_trailer(output.get()) < 0) {
		return Failed("cannot finish " + path);
	}
	// Closing flushes the buffered bytes, so the file read back below is complete.
	avio_closep(&output->pb);

	// The sample entry: its type, then 24 bytes before width and height.
	auto file = std::fstream(path, std::ios::in | std::ios::out | std::ios::binary);
	auto bytes = std::string(
		std::istreambuf_iterator<char>(file),
		std::istreambuf_iterator<char>());
	const auto entry = bytes.find("mp4v");
	if (entry == std::string::npos) {
		return Failed("no sample entry in " + path);
	}
	// Both are 16-bit big-endian: 1920 is 0x0780 and is stored as 07 80. Only the low 16 bits of a
	// size are kept.
	const char size[] = {
		char(width >> 8), char(width & 0xFF),
		char(height >> 8), char(height & 0xFF),
	};
	file.clear();
	// A file stream needs a seek between reading and writing.
	file.seekp(std::streamoff(entry + 4 + 24));
	if (!file.write(size, sizeof(size))) {
		return Failed("cannot patch " + path);
	}
	auto result = ClipResult();
	result.written = true;
	return result;
}

// Which encoders exist depends on how FFmpeg was built. This tells that one is present under the
// exact name, not that it opens with given options.
bool EncoderAvailable(const std::string &name) {
	return avcodec_find_encoder_by_name(name.c_str()) != nullptr;
}

// At 25 fps the colour changes at frame 5, 0.2 seconds in.
std::vector<ClipColor> RedThenBlue() {
	constexpr auto kRed = ClipColor{ 255, 0, 0 };
	constexpr auto kBlue = ClipColor{ 0, 0, 255 };
	return { kRed, kRed, kRed, kRed, kRed, kBlue, kBlue, kBlue, kBlue, kBlue };
}

} // namespace Tests
