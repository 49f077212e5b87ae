#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Short video and audio files made with FFmpeg's own encoders, so that
// the player's tests and benchmarks need no file from outside the tree.
namespace Tests {

struct ClipColor {
	uint8_t red = 0;
	uint8_t green = 0;
	uint8_t blue = 0;
};

struct ClipOptions {
	std::string encoder = "mpeg4";
	// An FFmpeg muxer name: "mp4", or "m4v" for a bare stream that can
	// be joined to another one.
	std::string container = "mp4";
	int width = 64;
	int height = 48;
	int rateNumerator = 25;
	int rateDenominator = 1;
	int maxBFrames = 0;
	// One solid colour per frame.
	std::vector<ClipColor> frames;
	// Frames whose packets are written with garbage after their first
	// bytes, for a file that is damaged inside its stream.
	std::vector<int> garbled;
};

struct ClipResult {
	bool written = false;
	std::string error;
	// Some packet came out of the encoder before one it is shown after:
	// the clip really holds B-frames.
	bool reordered = false;
};

[[nodiscard]] ClipResult WriteVideoClip(
	const std::string &path,
	const ClipOptions &options);

// A WAV of 16-bit PCM and nothing else.
[[nodiscard]] ClipResult WriteAudioClip(const std::string &path);

// An mp4 whose one video stream says the given size while its packets
// hold no picture that decodes.
[[nodiscard]] ClipResult WriteUndecodableClip(
	const std::string &path,
	int width,
	int height);

[[nodiscard]] bool EncoderAvailable(const std::string &name);

// The clip most tests play: 10 frames of 64 x 48 at 25 fps, five red and
// five blue.
[[nodiscard]] std::vector<ClipColor> RedThenBlue();

} // namespace Tests
