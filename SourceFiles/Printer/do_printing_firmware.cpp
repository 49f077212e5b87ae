#include "Printer/do_printing.h"

#include "Database/global.h"
#include "crl/crl_on_main.h"
#include "crl/crl_wait.h"

#include <sys/stat.h>

#include <cstdio>
#include <memory>

// The firmware transfer: the printer restarts into its upgrade mode, the
// session connects it again, and the image goes over in chunks.
namespace Ui::Platform {
namespace {

constexpr auto kMaxFirmwareSize = qint64(kMaxFirmwareChunks)
	* kFirmwareChunkSize;
constexpr auto kLeaveStep = crl::time(1000);
constexpr auto kLeaveSteps = 60;
constexpr auto kRestartWait = crl::time(2000);
constexpr auto kHandshakeWait = crl::time(1000);
constexpr auto kHandshakeAttempts = 40;
constexpr auto kChunkGap = crl::time(56);
constexpr auto kUpgradeRequestCode = -39;

constexpr auto kProgressWaiting = -1;
constexpr auto kProgressDone = 999999;
constexpr auto kProgressFailed = 100000;

struct FileCloser {
	void operator()(FILE *file) const {
		std::fclose(file);
	}
};

void Report(doPrinting *worker, int second, int third) {
	crl::post_main(worker, [=] {
		Global::notifyUpdateFirmwareProgress(-1, second, third);
	});
}

} // namespace

bool readFile(const char *path, QByteArray *image, unsigned int *length) {
	image->clear();
	*length = 0;
	const auto file = std::unique_ptr<FILE, FileCloser>(path
		? std::fopen(path, "rb")
		: nullptr);
	if (!file) {
		std::perror("Error opening file");
		return false;
	}
	// A directory opens for reading on Linux and reports a nonsense size.
	struct stat info = {};
	if (fstat(fileno(file.get()), &info) != 0 || !S_ISREG(info.st_mode)) {
		std::fprintf(stderr, "Error opening file: not a regular file\n");
		return false;
	}
	const auto size = (std::fseek(file.get(), 0, SEEK_END) == 0)
		? qint64(std::ftell(file.get()))
		: qint64(-1);
	if (size < 0 || std::fseek(file.get(), 0, SEEK_SET) != 0) {
		std::perror("Reading error");
		return false;
	} else if (size > kMaxFirmwareSize) {
		// Its chunks could not be numbered; nothing is allocated for it.
		std::fprintf(
			stderr,
			"Firmware image too large: %lld bytes\n",
			static_cast<long long>(size));
		return false;
	}
	image->resize(int(size));
	if (image->size() != size) {
		std::perror("Memory allocation failed");
		image->clear();
		return false;
	}
	if (size > 0
		&& std::fread(image->data(), 1, size_t(size), file.get())
			!= size_t(size)) {
		std::perror("Reading error");
		image->clear();
		return false;
	}
	*length = unsigned(size);
	return true;
}

void doPrinting::failFirmwareUpdate() {
	isRunUpdateTask = false;
	Report(this, kProgressFailed, 0);
}

void doPrinting::updateFireware(const char *path) {
	// The transfer's own image: freed on every way out with the frame
	// built from it.
	auto image = QByteArray();
	auto size = 0u;
	if (!readFile(path, &image, &size) || size == 0) {
		// An empty image is refused before the printer is asked to
		// restart: it would be left in its upgrade mode for nothing.
		failFirmwareUpdate();
		return;
	}
	const auto prefixed = (FamilyOf(printContext().model)
		== FrameFamily::Prefixed);
	const auto info = UpgradeInfoFrame(prefixed, ImageChecksum(image), size);

	auto reply = std::array<uchar, kMaxReplyLength>();
	auto length = -1;
	if (!sendFrame(UpgradeEnterFrame(prefixed), reply.data(), &length, true)) {
		failFirmwareUpdate();
		return;
	}
	// The printer restarts; the session connects it again by itself and,
	// with the update flag set, starts no task on it.
	stop(9);
	std::printf("请求进入升级模式_%d......\n", kUpgradeRequestCode);
	std::fflush(stdout);
	for (auto i = 0; i != kLeaveSteps && _connected; ++i) {
		crl::sleep(kLeaveStep);
	}
	crl::sleep(kRestartWait);

	auto accepted = false;
	for (auto i = 0; i != kHandshakeAttempts && !accepted; ++i) {
		crl::sleep(kHandshakeWait);
		if (!_connected) {
			continue;
		}
		Report(this, kProgressWaiting, 0);
		length = 0;
		accepted = sendFrame(info, reply.data(), &length, true)
			&& UpgradeInfoAccepted(prefixed, reply.data(), length);
	}
	if (!accepted) {
		failFirmwareUpdate();
		return;
	}

	const auto chunks = FirmwareChunkCount(int(size));
	for (auto k = 0; k != chunks; ++k) {
		Report(this, chunks, k);
		const auto frame = UpgradeDataFrame(prefixed, image, k);
		if (!sendFrame(frame, reply.data(), &length, true)) {
			failFirmwareUpdate();
			return;
		}
		crl::sleep(kChunkGap);
	}
	image = QByteArray();

	const auto exchange = [&](const QByteArray &frame) {
		return !usbWrite(
			reinterpret_cast<const uchar*>(frame.constData()),
			int(frame.size()),
			&length,
			true);
	};
	// An end of the data that went unanswered, or that model 6 refused,
	// fails the update. The finish frame goes whatever model 6 said to the
	// end, so that it leaves its upgrade mode.
	const auto answered = exchange(UpgradeEndFrame(prefixed));
	if (!answered && !prefixed) {
		failFirmwareUpdate();
		return;
	}
	const auto ended = answered
		&& UpgradeEndAccepted(prefixed, this->reply().data(), length);
	const auto finished = exchange(UpgradeFinishFrame(prefixed));
	if (!ended || (!finished && !prefixed)) {
		failFirmwareUpdate();
		return;
	}
	stop(1);
	isRunUpdateTask = false;
	Report(this, kProgressDone, 0);
}

} // namespace Ui::Platform
