// The registry of downloaded fonts, kept apart from the catalogue client so
// that what reads a font name links without the network (the fuzz targets
// do).
#include "Data/data_font.h"

#include "Database/database.h"
#include "Database/sql_layer.h"

#include <QtCore/QHash>
#include <atomic>
#include <QtCore/QMutex>
#include <QtGui/QFontDatabase>
#include <QtGui/QGuiApplication>

namespace Data {
namespace {

constexpr auto kTable = "remote_font";

using Database::Sql::Col;
using Database::Sql::FromUtf8;
using Database::Sql::ToUtf8;

[[nodiscard]] Database::Sql::Connection &Handle() {
	return Database::Database::instance().handle();
}

using Row = std::optional<Database::Dao::RemoteFont>;

// Bumped by every write, so a scope on another thread drops its rows too.
std::atomic<uint64> RowsWritten = 0;

// The rows read on this thread while a RowsScope lives, misses included.
struct KeptRows {
	int scopes = 0;
	// The RowsWritten count that the kept rows belong to.
	uint64 written = 0;
	QHash<int, Row> byId;
	QHash<QString, Row> byName;

	// Also the place where stale rows go: with written at 4 and RowsWritten at 5, both hashes are
	// emptied before the caller looks anything up. Outside a scope nothing is compared or cleared.
	[[nodiscard]] bool active() {
		if (!scopes) {
			return false;
		}
		const auto now = RowsWritten.load();
		if (written != now) {
			byId.clear();
			byName.clear();
			written = now;
		}
		return true;
	}
};

// One per thread, so the hashes need no lock; threads share the RowsWritten counter alone.
thread_local KeptRows Kept;

template <typename Key, typename Read>
[[nodiscard]] Row KeptOrRead(QHash<Key, Row> &kept, const Key &key, Read read) {
	// The counter is loaded before the read, so a row read just ahead of another thread's write is
	// dropped at the next lookup, when the counts differ.
	if (!Kept.active()) {
		return read();
	} else if (const auto i = kept.constFind(key); i != kept.cend()) {
		return *i;
	}
	return *kept.insert(key, read());
}

[[nodiscard]] Row FindByName(const QString &name) {
	// Kept under the text asked for: a row reached by its font name and by its family name takes
	// two entries.
	return KeptOrRead(Kept.byName, name, [&] {
		const auto text = ToUtf8(name);
		return Handle().getFirstObject<Database::Dao::RemoteFont>(
			kTable,
			(Col("fontName") == text) || (Col("fontDatabaseName") == text));
	});
}

[[nodiscard]] Row FindById(int id) {
	return KeptOrRead(Kept.byId, id, [&] {
		return Handle().getFirstObject<Database::Dao::RemoteFont>(
			kTable,
			Col("fontID") == int64(id));
	});
}

// The font database's answers by family, for the application they were
// asked in: a font added or removed, or another application, clears them.
struct Families {
	// The caller holds the mutex. With no application the cast gives null, and no signal is
	// connected.
	void follow(QCoreApplication *application) {
		if (application == owner) {
			return;
		}
		answers.clear();
		owner = application;
		if (const auto gui = qobject_cast<QGuiApplication*>(application)) {
			QObject::connect(gui, &QGuiApplication::fontDatabaseChanged, [] {
				Font::forgetKnownFamilies();
			});
			// Without the reset, a later application created at the same address would pass for
			// this one and get no connections.
			QObject::connect(gui, &QObject::destroyed, [this] {
				const auto lock = QMutexLocker(&mutex);
				answers.clear();
				owner = nullptr;
			});
		}
	}

	QMutex mutex;
	QCoreApplication *owner = nullptr;
	QHash<QString, bool> answers;
};

[[nodiscard]] Families &KnownFamilies() {
	// Built in place, since a QMutex can't be moved; the handler above keeps a pointer to it, so
	// it must stay at one address.
	static auto result = Families();
	return result;
}

} // namespace

void Font::addRemoteFontToDatabase(const FontData &font) {
	auto row = Database::Dao::RemoteFont();
	row.fontID = font.fontID;
	row.fontName = ToUtf8(font.fontName);
	row.fontSavedName = ToUtf8(font.savedName);
	row.fontDatabaseName = ToUtf8(font.fontDatabaseName);
	row.fontUrl = ToUtf8(font.fontResourceUrl);
	Handle().insertOrReplaceObject(kTable, row);
	// Counted after the write: were it counted before, a scope could drop its rows, read the old
	// row again and keep it.
	++RowsWritten;
}

Database::Dao::RemoteFont Font::remoteFontFromDatabase(int id) {
	return FindById(id).value_or(Database::Dao::RemoteFont());
}

Database::Dao::RemoteFont Font::remoteFontFromDatabase(const QString &name) {
	if (auto row = FindByName(name)) {
		// Moves out of this call's own copy; the kept row stays whole.
		return std::move(*row);
	}
	auto result = Database::Dao::RemoteFont();
	result.fontName = result.fontDatabaseName = ToUtf8(name);
	return result;
}

QString Font::remoteFontName(const QString &name) {
	const auto row = FindByName(name);
	return row ? FromUtf8(row->fontName) : QString();
}

bool Font::isFontDatabaseContains(const QString &name) {
	const auto row = remoteFontFromDatabase(name);
	// A name without a row comes back as its own family, so the plain name is needed only for a
	// row stored with an empty family.
	const auto family = row.fontDatabaseName.empty()
		? name
		: FromUtf8(row.fontDatabaseName);
	auto &known = KnownFamilies();
	{
		const auto lock = QMutexLocker(&known.mutex);
		known.follow(QCoreApplication::instance());
		if (const auto i = known.answers.find(family)
			; i != known.answers.end()) {
			return *i;
		}
	}
	// Asked with the mutex released: it is not recursive, and forgetKnownFamilies() locks it too.
	const auto database = QFontDatabase();
	const auto result = database.families().contains(family)
		|| database.hasFamily(family);
	const auto lock = QMutexLocker(&known.mutex);
	known.answers.insert(family, result);
	return result;
}

Font::RowsScope::RowsScope() {
	if (!Kept.scopes++) {
		Kept.written = RowsWritten.load();
	}
}

Font::RowsScope::~RowsScope() {
	// Only the outermost scope clears: when the inner of two ends, the count falls to 1 and the
	// rows stay.
	if (!--Kept.scopes) {
		Kept.byId.clear();
		Kept.byName.clear();
	}
}

void Font::forgetKnownFamilies() {
	auto &known = KnownFamilies();
	const auto lock = QMutexLocker(&known.mutex);
	known.answers.clear();
}

} // namespace Data
