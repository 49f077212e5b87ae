/*
 * Opens the four FFmpeg libraries at run time and fills a table of pointers to their functions.
 * Load opens the libraries first and then looks up each function through Resolve; a single failure
 * at either step gives no table at all. LoadMediaCodecs keeps the outcome, good or bad, for the
 * rest of the program.
 */
#include "ui/widgets/media_codecs.h"

#include <QtCore/QDebug>

#include <dlfcn.h>

#include <array>
#include <optional>
#include <string>

namespace Ui {
namespace {

// The major version is part of the name, since the pointer types come from the headers of that
// version: Library("x", 3) gives "libx.so.3".
[[nodiscard]] std::string Library(const char *name, int major) {
	return std::string("lib") + name + ".so." + std::to_string(major);
}

// Searches the libraries in order and takes the first match. dlsym gives an untyped address, so
// nothing checks at run time that it fits the field's type. When no library has the name, result
// is left as it was.
template <typename Function>
[[nodiscard]] bool Resolve(
		const std::array<void*, 4> &libraries,
		const char *name,
		Function &result) {
	for (const auto library : libraries) {
		if (const auto address = dlsym(library, name)) {
			result = reinterpret_cast<Function>(address);
			return true;
		}
	}
	qDebug().noquote()
		<< "The video codec libraries lack" << name;
	return false;
}

[[nodiscard]] std::optional<MediaCodecs> Load() {
	auto libraries = std::array<void*, 4>();
	const auto names = std::array<std::string, 4>{
		Library("avutil", LIBAVUTIL_VERSION_MAJOR),
		Library("avcodec", LIBAVCODEC_VERSION_MAJOR),
		Library("avformat", LIBAVFORMAT_VERSION_MAJOR),
		Library("swscale", LIBSWSCALE_VERSION_MAJOR),
	};
	for (auto i = 0; i != int(names.size()); ++i) {
		// RTLD_NOW binds the undefined symbols at once, so an unmet dependency fails here and not
		// at some later call.
		libraries[i] = dlopen(names[i].c_str(), RTLD_NOW | RTLD_LOCAL);
		if (!libraries[i]) {
			qDebug().noquote()
				<< "The video codec libraries cannot be loaded:"
				<< dlerror();
			return std::nullopt;
		}
	}
	auto r = MediaCodecs();
	// The chain stops at the first missing name, so only that one is logged. A field added to
	// MediaCodecs needs a line here too, or it stays null while the load succeeds.
	const auto all = Resolve(libraries, "av_malloc", r.av_malloc)
		&& Resolve(libraries, "av_free", r.av_free)
		&& Resolve(libraries, "av_freep", r.av_freep)
		&& Resolve(libraries, "av_strerror", r.av_strerror)
		&& Resolve(libraries, "av_frame_alloc", r.av_frame_alloc)
		&& Resolve(libraries, "av_frame_free", r.av_frame_free)
		&& Resolve(libraries, "av_frame_unref", r.av_frame_unref)
		&& Resolve(
			libraries,
			"av_image_get_buffer_size",
			r.av_image_get_buffer_size)
		&& Resolve(libraries, "av_image_fill_arrays", r.av_image_fill_arrays)
		&& Resolve(libraries, "av_packet_alloc", r.av_packet_alloc)
		&& Resolve(libraries, "av_packet_free", r.av_packet_free)
		&& Resolve(libraries, "av_packet_unref", r.av_packet_unref)
		&& Resolve(libraries, "avcodec_find_decoder", r.avcodec_find_decoder)
		&& Resolve(
			libraries,
			"avcodec_alloc_context3",
			r.avcodec_alloc_context3)
		&& Resolve(
			libraries,
			"avcodec_parameters_to_context",
			r.avcodec_parameters_to_context)
		&& Resolve(libraries, "avcodec_open2", r.avcodec_open2)
		&& Resolve(libraries, "avcodec_free_context", r.avcodec_free_context)
		&& Resolve(libraries, "avcodec_send_packet", r.avcodec_send_packet)
		&& Resolve(
			libraries,
			"avcodec_receive_frame",
			r.avcodec_receive_frame)
		&& Resolve(
			libraries,
			"avcodec_flush_buffers",
			r.avcodec_flush_buffers)
		&& Resolve(
			libraries,
			"avformat_network_init",
			r.avformat_network_init)
		&& Resolve(
			libraries,
			"avformat_alloc_context",
			r.avformat_alloc_context)
		&& Resolve(libraries, "avformat_open_input", r.avformat_open_input)
		&& Resolve(
			libraries,
			"avformat_find_stream_info",
			r.avformat_find_stream_info)
		&& Resolve(libraries, "avformat_close_input", r.avformat_close_input)
		&& Resolve(libraries, "av_read_frame", r.av_read_frame)
		&& Resolve(libraries, "av_seek_frame", r.av_seek_frame)
		&& Resolve(libraries, "avio_alloc_context", r.avio_alloc_context)
		&& Resolve(libraries, "avio_context_free", r.avio_context_free)
		&& Resolve(libraries, "sws_getContext", r.sws_getContext)
		&& Resolve(libraries, "sws_freeContext", r.sws_freeContext)
		&& Resolve(libraries, "sws_scale", r.sws_scale);
	if (!all) {
		return std::nullopt;
	}
	// Once for the program; the libraries stay loaded until it ends.
	r.avformat_network_init();
	return r;
}

} // namespace

const MediaCodecs *LoadMediaCodecs() {
	// A static local is initialised once, even with several threads calling, so a failed load is
	// not tried again.
	static const auto result = Load();
	return result ? &*result : nullptr;
}

} // namespace Ui
