#include "fuzz_support.h"

#include "Data/data_session.h"
#include "Storage/storage_file_utilities.h"
#include "base/integration.h"
#include "crl/crl_object_async.h"
#include "storage/cache/storage_cache_database_object.h"
#include "core/core_settings.h"
#include "core/launcher_arguments.h"
#include "core/settings.h"
#include "storage/storage_encrypted_file.h"

#include <QtCore/QBuffer>
#include <QtCore/QCoreApplication>
#include <QtCore/QDataStream>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <QtCore/QThreadPool>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <thread>

namespace Fuzz {
namespace {

// Debug lines are wanted, so their texts are built too; none is kept.
class QuietIntegration final : public base::Integration {
public:
	void enterFromEventLoop(FnMut<void()> &&method) override {
		method();
	}
	bool logSkipDebug() override {
		return false;
	}
	void logMessageDebug(const QString &) override {
	}
	void logMessage(const QString &) override {
	}

};

QTemporaryDir *WorkingFolder = nullptr;

[[noreturn]] void Fail(const char *what, const QString &path) {
	std::fprintf(
		stderr,
		"fuzz set-up: %s '%s'\n",
		what,
		path.toLocal8Bit().constData());
	std::abort();
}

// The fixed salt keeps a sealed input the same file on every run.
QByteArray LocalSalt() {
	return QByteArray(Storage::details::kSaltSize, char(0x5A));
}

using Storage::Cache::details::DatabaseObject;
using CacheObject = crl::object_on_queue<DatabaseObject>;

// Threads of this process, the finished ones gone.
int CountThreads() {
	return int(QDir("/proc/self/task").entryList(
		QDir::Dirs | QDir::NoDotAndDotDot).size());
}

// Runs `method` on the database's queue and waits for it.
template <typename Method>
void RunOnQueue(CacheObject &object, Method &&method) {
	auto done = std::promise<void>();
	object.with([&](DatabaseObject &that) {
		method(that);
		done.set_value();
	});
	done.get_future().wait();
}

} // namespace

void Start() {
	static auto argc = 1;
	static char name[] = "fuzz";
	static char *argv[] = { name, nullptr };
	// Qt's glib event loop gives every thread it starts glib state of its
	// own, the first time the pool grows to that thread mid-run; the leak
	// check after that input caught it once in thousands of runs (2,032
	// bytes from g_malloc0). Qt's own event loop keeps no such state, and
	// no reader depends on which loop runs.
	qputenv("QT_NO_GLIB", "1");
	if (MakeApplication) {
		MakeApplication(argc, argv);
	} else {
		new QCoreApplication(argc, argv);
	}
	base::Integration::Set(new QuietIntegration());

	// Pool threads that expire between inputs leave their bookkeeping in
	// flight, which the leak check after an input would report.
	QThreadPool::globalInstance()->setExpiryTimeout(-1);

	WorkingFolder = new QTemporaryDir(QDir::tempPath() + "/tavrio-fuzz-XXXXXX");
	if (!WorkingFolder->isValid()) {
		Fail("no temporary folder in", QDir::tempPath());
	}
	Core::cForceWorkingDir(WorkingFolder->path());
	std::atexit([] { delete WorkingFolder; });
}

QString Folder() {
	return gWorkingDir;
}

QByteArray Bytes(const uint8_t *data, std::size_t size) {
	return QByteArray::fromRawData(
		reinterpret_cast<const char*>(data),
		int(size));
}

void WriteFile(const QString &path, const QByteArray &bytes) {
	QDir().mkpath(QFileInfo(path).absolutePath());
	auto file = QFile(path);
	if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
		|| file.write(bytes) != bytes.size()) {
		Fail("could not write", path);
	}
}

void ClearFolder(const QString &path) {
	QDir(path).removeRecursively();
	if (!QDir().mkpath(path)) {
		Fail("could not make", path);
	}
}

Layered SplitLayer(const uint8_t *data, std::size_t size, int layers) {
	if (!size) {
		return {};
	}
	return { int(data[0] % layers), Bytes(data + 1, size - 1) };
}

QByteArray SignedFileInput(const uint8_t *data, std::size_t size) {
	const auto input = SplitLayer(data, size, kSignedLayers);
	switch (input.layer) {
	case kSignedBody: return SignedFile(input.rest);
	case kPlaintext: return SealedFile(input.rest);
	}
	return input.rest;
}

QByteArray SignedFile(const QByteArray &body) {
	using namespace Storage::details;

	const auto version = uint32(kFileVersion);
	const char versionBytes[] = {
		char(version & 0xFF),
		char((version >> 8) & 0xFF),
		char((version >> 16) & 0xFF),
		char((version >> 24) & 0xFF),
	};
	return QByteArray(kFileMagic, kFileMagicSize)
		+ QByteArray(versionBytes, 4)
		+ body
		+ FileSignature(body.constData(), body.size(), kFileVersion);
}

QByteArray SealedFile(const QByteArray &plaintext) {
	using namespace Storage::details;

	static const auto key = CreateLocalKey(
		QByteArray(kLocalPasscode),
		LocalSalt());
	auto data = EncryptedDescriptor(uint32(plaintext.size()));
	data.stream.writeRawData(plaintext.constData(), plaintext.size());
	const auto encrypted = PrepareEncrypted(data, key);

	auto body = QByteArray();
	auto buffer = QBuffer(&body);
	buffer.open(QIODevice::WriteOnly);
	auto stream = QDataStream(&buffer);
	stream.setVersion(QDataStream::Qt_5_1);
	stream << LocalSalt() << encrypted;
	buffer.close();
	return SignedFile(body);
}

const Storage::EncryptionKey &CacheKey() {
	static const auto result = Data::Session::CacheKey(
		Core::Settings::DefaultCacheSalt());
	return result;
}

Storage::Cache::details::Settings CacheSettings() {
	return Data::Session::CacheSettings();
}

void WriteCacheFile(const QString &path, const QByteArray &data) {
	using Storage::kBlockSize;

	auto file = Storage::File();
	if (file.open(path, Storage::File::Mode::Create, CacheKey())
		!= Storage::File::Result::Success) {
		Fail("could not create", path);
	}
	const auto size = data.size();
	const auto padded = size + ((kBlockSize - (size % kBlockSize)) % kBlockSize);
	auto bytes = std::vector<uchar>(std::size_t(padded), uchar(0));
	std::copy(data.begin(), data.end(), bytes.begin());
	if (!file.write(bytes)) {
		Fail("could not write", path);
	}
	file.close();
	if (padded != size) {
		auto raw = QFile(path);
		if (!raw.resize(Storage::File::kHeaderSize + size)) {
			Fail("could not cut", path);
		}
	}
}

QByteArray CacheLogHeader(const Storage::Cache::details::Settings &settings) {
	using Storage::Cache::details::BasicHeader;

	auto header = BasicHeader();
	if (settings.trackEstimatedTime) {
		header.flags = BasicHeader::kTrackEstimatedTime;
		header.systemTime = uint32(kCacheNow);
	}
	return QByteArray(reinterpret_cast<const char*>(&header), sizeof(header));
}

// Opens, uses and closes the database; its object is destroyed on its
// queue after the return.
void RunCacheOn(
	const QString &folder,
	const Storage::Cache::details::Settings &settings,
	const std::vector<Storage::Cache::Key> &keys);

void RunCache(
		const QString &folder,
		const Storage::Cache::details::Settings &settings,
		const std::vector<Storage::Cache::Key> &keys) {
	const auto threads = CountThreads();
	RunCacheOn(folder, settings, keys);
	// The queues of the database and its helpers end their threads after
	// the input; Qt's data for such a thread is freed only when it ends,
	// and the leak check after the input would count it. Waits at most a
	// few seconds of wall time, however loaded the machine: a thread the
	// input left for good stays.
	const auto deadline = std::chrono::steady_clock::now()
		+ std::chrono::seconds(3);
	while (CountThreads() > threads
		&& std::chrono::steady_clock::now() < deadline) {
		std::this_thread::sleep_for(std::chrono::milliseconds(1));
	}
}

void RunCacheOn(
		const QString &folder,
		const Storage::Cache::details::Settings &settings,
		const std::vector<Storage::Cache::Key> &keys) {
	using namespace Storage::Cache;

	auto object = CacheObject(folder, settings, [] { return kCacheNow; });
	auto opened = false;
	RunOnQueue(object, [&](DatabaseObject &that) {
		that.open(Storage::EncryptionKey(CacheKey()), [&](Error error) {
			opened = (error.type == Error::Type::None);
		});
	});
	if (opened) {
		const auto own = Key{ 0x0123456789ABCDEFULL, 0xFEDCBA9876543210ULL };
		RunOnQueue(object, [&](DatabaseObject &that) {
			const auto get = [&](const Key &key) {
				that.getWithTag(key, [](TaggedValue &&) {});
			};
			for (const auto &key : keys) {
				get(key);
			}
			that.put(own, TaggedValue(QByteArray("value"), 1), nullptr);
			get(own);
		});
	}
	auto cleaned = std::promise<void>();
	RunOnQueue(object, [&](DatabaseObject &that) {
		that.waitForCleaner([&] { cleaned.set_value(); });
	});
	cleaned.get_future().wait();

	// The compactor works on the folder from a queue of its own.
	auto compacting = true;
	while (compacting) {
		RunOnQueue(object, [&](DatabaseObject &that) {
			compacting = that.stats().compactorRunning;
		});
		if (compacting) {
			std::this_thread::sleep_for(std::chrono::milliseconds(1));
		}
	}
	RunOnQueue(object, [](DatabaseObject &that) {
		that.close(nullptr);
	});
}

} // namespace Fuzz

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
	Fuzz::Start();
	return 0;
}
