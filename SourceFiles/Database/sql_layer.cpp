/*
 * Builds SQL text with ? marks and runs it through SQLCipher on one connection handle. Expr and
 * ColumnRef produce condition text together with its values, in the order of the marks. Connection
 * joins these pieces into statements, and query() prepares, binds, steps and finalizes them, also
 * for execute() and the record operations. Failures go to trace(), which hands an Error to the
 * process-wide callback. The connection's mutex is recursive because these methods call each other
 * while holding it.
 */
#include "Database/sql_layer.h"

#ifndef SQLITE_HAS_CODEC
#define SQLITE_HAS_CODEC
#endif // SQLITE_HAS_CODEC
#include <sqlcipher/sqlite3.h>

#include <QtCore/QDir>
#include <QtCore/QFileInfo>

#include <algorithm>

namespace Database::Sql {
namespace {

std::mutex TraceMutex;
std::function<void(const Error &)> TraceCallback;

// A view of the statement's current row that does not own the statement. It may be read only
// inside the row callback: the next step or the finalize invalidates the data.
class StatementRow final : public Row {
public:
	explicit StatementRow(sqlite3_stmt *statement) : _statement(statement) {
	}

	bool isNull(int index) const override {
		return sqlite3_column_type(_statement, index) == SQLITE_NULL;
	}
	int64 integer(int index) const override {
		return sqlite3_column_int64(_statement, index);
	}
	double real(int index) const override {
		return sqlite3_column_double(_statement, index);
	}
	std::string text(int index) const override {
		// The text is fetched before its size: sqlite3_column_text may convert the value to UTF-8,
		// and sqlite3_column_bytes then counts the converted form. Passing the size keeps zero
		// bytes inside the text, and NULL becomes an empty string.
		const auto data = reinterpret_cast<const char*>(
			sqlite3_column_text(_statement, index));
		const auto size = sqlite3_column_bytes(_statement, index);
		return data ? std::string(data, size) : std::string();
	}
	Value value(int index) const override {
		switch (sqlite3_column_type(_statement, index)) {
		case SQLITE_NULL: return nullptr;
		case SQLITE_INTEGER: return integer(index);
		case SQLITE_FLOAT: return real(index);
		}
		// Blobs land here along with text and come back as a string of their bytes.
		return text(index);
	}

private:
	sqlite3_stmt *_statement = nullptr;

};

[[nodiscard]] ErrorLevel LevelFor(int code) {
	// Extended codes keep the primary code in the low byte: SQLITE_CORRUPT_VTAB is 267, and 267 &
	// 0xFF is 11, SQLITE_CORRUPT, so it is Fatal too.
	switch (code & 0xFF) {
	case SQLITE_NOTADB:
	case SQLITE_CORRUPT:
		return ErrorLevel::Fatal;
	}
	return ErrorLevel::Error;
}

bool Bind(sqlite3_stmt *statement, int index, const Value &value) {
	if (std::holds_alternative<int64>(value)) {
		return sqlite3_bind_int64(statement, index, std::get<int64>(value))
			== SQLITE_OK;
	} else if (std::holds_alternative<double>(value)) {
		return sqlite3_bind_double(statement, index, std::get<double>(value))
			== SQLITE_OK;
	} else if (std::holds_alternative<std::string>(value)) {
		const auto &text = std::get<std::string>(value);
		// SQLITE_TRANSIENT makes SQLite take its own copy, so the string need not outlive this
		// call.
		return sqlite3_bind_text64(
			statement,
			index,
			text.data(),
			text.size(),
			SQLITE_TRANSIENT,
			SQLITE_UTF8) == SQLITE_OK;
	}
	return sqlite3_bind_null(statement, index) == SQLITE_OK;
}

[[nodiscard]] const char *TypeName(ColumnType type) {
	switch (type) {
	case ColumnType::Integer: return "INTEGER";
	case ColumnType::Real: return "REAL";
	case ColumnType::Text: return "TEXT";
	}
	return "TEXT";
}

} // namespace

void SetGlobalErrorTrace(std::function<void(const Error &)> trace) {
	std::lock_guard<std::mutex> lock(TraceMutex);
	TraceCallback = std::move(trace);
}

Value Row::value(int index) const {
	if (isNull(index)) {
		return nullptr;
	}
	return text(index);
}

Expr::Expr(std::string sql, std::vector<Value> arguments)
: _sql(std::move(sql))
, _arguments(std::move(arguments)) {
}

Expr Expr::operator&&(const Expr &other) const {
	return combined(" AND ", other);
}

Expr Expr::operator||(const Expr &other) const {
	return combined(" OR ", other);
}

// An empty side means no condition and yields the other side unchanged, so a condition can grow
// from Expr(). The parentheses keep the grouping when the result is combined again: (a && b) || c
// becomes ((a AND b) OR c). The arguments are appended in the same left-to-right order as the ?
// marks.
Expr Expr::combined(const char *op, const Expr &other) const {
	if (empty()) {
		return other;
	} else if (other.empty()) {
		return *this;
	}
	auto arguments = _arguments;
	arguments.insert(
		end(arguments),
		begin(other._arguments),
		end(other._arguments));
	return Expr("(" + _sql + op + other._sql + ")", std::move(arguments));
}

ColumnRef::ColumnRef(std::string name) : _name(std::move(name)) {
}

// A nullptr value is bound as NULL, and in SQL a comparison with NULL is never true, so such a
// condition matches no row.
Expr ColumnRef::compare(const char *op, Value value) const {
	return Expr(
		Quoted(_name) + " " + op + " ?",
		std::vector<Value>{ std::move(value) });
}

Expr ColumnRef::operator==(Value value) const {
	return compare("=", std::move(value));
}

Expr ColumnRef::operator!=(Value value) const {
	return compare("!=", std::move(value));
}

Expr ColumnRef::operator<(Value value) const {
	return compare("<", std::move(value));
}

Expr ColumnRef::operator<=(Value value) const {
	return compare("<=", std::move(value));
}

Expr ColumnRef::operator>(Value value) const {
	return compare(">", std::move(value));
}

Expr ColumnRef::operator>=(Value value) const {
	return compare(">=", std::move(value));
}

// One mark per value: {3, 5} gives IN (?, ?). An empty list gives IN (), which SQLite accepts and
// which matches no row.
Expr ColumnRef::in(const std::vector<int64> &values) const {
	auto marks = std::string();
	auto arguments = std::vector<Value>();
	for (const auto value : values) {
		marks += marks.empty() ? "?" : ", ?";
		arguments.push_back(value);
	}
	return Expr(Quoted(_name) + " IN (" + marks + ")", std::move(arguments));
}

// A quote inside the name is doubled, so that it cannot end the identifier early: a"b becomes
// "a""b".
std::string Quoted(const std::string &name) {
	auto result = std::string("\"");
	for (const auto ch : name) {
		if (ch == '"') {
			result += '"';
		}
		result += ch;
	}
	return result + '"';
}

std::string OrderLimitSql(
		const std::vector<OrderBy> &orders,
		int64 limit,
		int64 offset) {
	auto sql = std::string();
	for (const auto &order : orders) {
		sql += (sql.empty() ? " ORDER BY " : ", ")
			+ Quoted(order.column)
			+ (order.order == Order::Descending ? " DESC" : " ASC");
	}
	// SQLite takes OFFSET only after LIMIT, and a negative LIMIT means no limit. So limit -1 with
	// offset 20 gives LIMIT -1 OFFSET 20, while limit 0 is kept and returns no rows.
	if (limit >= 0 || offset > 0) {
		sql += " LIMIT " + std::to_string(limit >= 0 ? limit : -1);
		if (offset > 0) {
			sql += " OFFSET " + std::to_string(offset);
		}
	}
	return sql;
}

Connection::Connection(const QString &path, const QByteArray &key)
: _path(path) {
	// The library creates the file but not the folders above it.
	QDir().mkpath(QFileInfo(path).absolutePath());

	const auto utf8 = path.toUtf8();
	auto handle = (sqlite3*)nullptr;
	const auto opened = sqlite3_open_v2(
		utf8.constData(),
		&handle,
		SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
		nullptr);
	if (opened != SQLITE_OK) {
		// SQLite usually returns a handle even when opening fails. It is stored just long enough
		// for trace() to read its message, then closed and cleared, so that isOpen() is false.
		_handle = handle;
		trace(opened, "open");
		sqlite3_close(handle);
		_handle = nullptr;
		return;
	}
	_handle = handle;
	// The key has to be set before anything reads the file. A wrong key is not noticed here but at
	// the first read, usually as SQLITE_NOTADB, which LevelFor() rates Fatal.
	const auto keyed = sqlite3_key(_handle, key.constData(), key.size());
	if (keyed != SQLITE_OK) {
		trace(keyed, "key");
	}
	// The cipher parameters are pinned, so that a later library whose
	// defaults differ still reads the file. The last two are ignored by
	// libraries that have no such settings and already use these values.
	// Counted usage events commit on the main thread: with a write-ahead
	// log a commit appends and syncs only at checkpoints. A crash may lose
	// the last commits, never the file.
	for (const auto pragma : {
			"PRAGMA cipher_page_size = 4096",
			"PRAGMA kdf_iter = 64000",
			"PRAGMA cipher_use_hmac = ON",
			"PRAGMA cipher_hmac_algorithm = HMAC_SHA1",
			"PRAGMA cipher_kdf_algorithm = PBKDF2_HMAC_SHA1",
			"PRAGMA journal_mode = WAL",
			"PRAGMA synchronous = NORMAL" }) {
		const auto result = sqlite3_exec(
			_handle,
			pragma,
			nullptr,
			nullptr,
			nullptr);
		if (result != SQLITE_OK) {
			trace(result, pragma);
		}
	}
}

Connection::~Connection() {
	if (_handle) {
		sqlite3_close_v2(_handle);
	}
}

void Connection::trace(int code, const std::string &sql) {
	auto error = Error();
	error.level = LevelFor(code);
	error.code = code;
	// Without a handle, as when query() runs on a connection that did not open, only the general
	// text for the code is available.
	const auto message = _handle
		? QString::fromUtf8(sqlite3_errmsg(_handle))
		: QString::fromUtf8(sqlite3_errstr(code));
	error.description = QString("Code: %1, Message: %2, Path: %3, SQL: %4"
	).arg(code
	).arg(message
	).arg(_path
	).arg(QString::fromStdString(sql));

	// The callback is copied under the lock and called outside it, so a receiver that replaces the
	// trace or causes another error does not deadlock on TraceMutex. The connection's own mutex
	// may still be held during the call.
	auto callback = std::function<void(const Error &)>();
	{
		std::lock_guard<std::mutex> lock(TraceMutex);
		callback = TraceCallback;
	}
	if (callback) {
		callback(error);
	}
}

bool Connection::execute(
		const std::string &sql,
		const std::vector<Value> &arguments,
		int64 *insertedRowId) {
	// One lock over the statement and the row id it gave.
	std::lock_guard<std::recursive_mutex> lock(_mutex);
	if (!query(sql, arguments, nullptr)) {
		return false;
	}
	if (insertedRowId) {
		*insertedRowId = sqlite3_last_insert_rowid(_handle);
	}
	return true;
}

bool Connection::query(
		const std::string &sql,
		const std::vector<Value> &arguments,
		const std::function<void(const Row &)> &row) {
	if (!_handle) {
		trace(SQLITE_CANTOPEN, sql);
		return false;
	}
	std::lock_guard<std::recursive_mutex> lock(_mutex);
	auto statement = (sqlite3_stmt*)nullptr;
	auto result = sqlite3_prepare_v2(
		_handle,
		sql.c_str(),
		int(sql.size()),
		&statement,
		nullptr);
	if (result != SQLITE_OK) {
		trace(result, sql);
		sqlite3_finalize(statement);
		return false;
	}
	// SQLite numbers parameters from 1, so arguments[0] goes to the first ? mark. An argument too
	// many fails the bind; a mark without an argument stays NULL.
	for (auto i = 0, count = int(arguments.size()); i != count; ++i) {
		if (!Bind(statement, i + 1, arguments[i])) {
			trace(sqlite3_errcode(_handle), sql);
			sqlite3_finalize(statement);
			return false;
		}
	}
	const auto reader = StatementRow(statement);
	// Rows are handed over as they are stepped, so the callback may have seen some before a later
	// step fails. A caller that needs all or nothing must check the returned bool, as
	// selectObjects() does.
	while ((result = sqlite3_step(statement)) == SQLITE_ROW) {
		if (row) {
			row(reader);
		}
	}
	if (result != SQLITE_DONE) {
		// Traced before the finalize, while the handle still holds the message of the failed step.
		trace(result, sql);
		sqlite3_finalize(statement);
		return false;
	}
	sqlite3_finalize(statement);
	return true;
}

// An empty list can mean no matching rows or a failed statement; the failure shows only in the
// trace.
std::vector<Value> Connection::getColumn(
		const std::string &table,
		const std::string &column,
		const Expr &where,
		const std::vector<OrderBy> &orders,
		int64 limit) {
	auto sql = "SELECT " + Quoted(column) + " FROM " + Quoted(table);
	if (!where.empty()) {
		sql += " WHERE " + where.sql();
	}
	sql += OrderLimitSql(orders, limit, 0);
	auto result = std::vector<Value>();
	query(sql, where.arguments(), [&](const Row &row) {
		result.push_back(row.value(0));
	});
	return result;
}

bool Connection::updateRows(
		const std::string &table,
		const std::vector<std::pair<std::string, Value>> &values,
		const Expr &where) {
	if (values.empty()) {
		return false;
	}
	auto sql = "UPDATE " + Quoted(table) + " SET ";
	auto arguments = std::vector<Value>();
	auto first = true;
	for (const auto &[name, value] : values) {
		sql += (first ? "" : ", ") + Quoted(name) + " = ?";
		arguments.push_back(value);
		first = false;
	}
	if (!where.empty()) {
		sql += " WHERE " + where.sql();
		// The SET values come first because their marks do: a = 1, b = 2 where id = 7 binds 1, 2,
		// 7. With an empty condition the update covers the whole table.
		arguments.insert(
			end(arguments),
			begin(where.arguments()),
			end(where.arguments()));
	}
	return execute(sql, arguments);
}

bool Connection::deleteObjects(const std::string &table, const Expr &where) {
	auto sql = "DELETE FROM " + Quoted(table);
	if (!where.empty()) {
		sql += " WHERE " + where.sql();
	}
	return execute(sql, where.arguments());
}

bool Connection::runTransaction(FnMut<bool()> function) {
	std::lock_guard<std::recursive_mutex> lock(_mutex);
	// Autocommit is off only inside an open transaction, and with the lock held that transaction
	// is this thread's. A nested call neither commits nor rolls back: the outer function must
	// return false itself to undo the nested work.
	if (_handle && !sqlite3_get_autocommit(_handle)) {
		// Already inside a transaction of this thread: one unit of work.
		return function();
	}
	// IMMEDIATE takes the write lock at once, so a conflict with another connection fails here,
	// before the function has run.
	if (!execute("BEGIN IMMEDIATE", {})) {
		return false;
	}
	if (!function()) {
		execute("ROLLBACK", {});
		return false;
	}
	if (!execute("COMMIT", {})) {
		// A failed COMMIT can leave the transaction open; without the rollback the next
		// runTransaction() would take itself for a nested call and never commit.
		execute("ROLLBACK", {});
		return false;
	}
	return true;
}

std::vector<Connection::ColumnInfo> Connection::tableInfo(
		const std::string &table) {
	auto result = std::vector<ColumnInfo>();
	query(
		// The table name is the program's own, quoted; the library is too
		// old for the table-valued form that would take it bound.
		"PRAGMA table_info(" + Quoted(table) + ")",
		{},
		[&](const Row &row) {
			auto info = ColumnInfo();
			info.name = row.text(1);
			info.type = row.text(2);
			info.notNull = row.integer(3) != 0;
			// The default arrives as the text of an SQL expression, not as its value; NULL means
			// that the column has none.
			if (!row.isNull(4)) {
				info.defaultValue = row.text(4);
			}
			// 0 for a column outside the primary key, otherwise its position in the key, counted
			// from 1.
			info.primaryKey = int(row.integer(5));
			result.push_back(std::move(info));
		});
	return result;
}

bool Connection::createTableWith(
		const std::string &table,
		const std::vector<ColumnSql> &columns) {
	// ALTER TABLE in SQLite cannot add a primary key column, so the key part is written only for
	// CREATE TABLE.
	const auto definition = [](const ColumnSql &column, bool withKey) {
		auto result = Quoted(column.name) + " " + TypeName(column.type);
		if (withKey && column.primaryKey) {
			result += " PRIMARY KEY";
			if (column.autoIncrement) {
				result += " AUTOINCREMENT";
			}
		}
		if (column.defaultEmptyText) {
			result += " DEFAULT ''";
		}
		return result;
	};
	return runTransaction([&] {
		auto sql = "CREATE TABLE IF NOT EXISTS " + Quoted(table) + "(";
		auto first = true;
		for (const auto &column : columns) {
			sql += (first ? "" : ", ") + definition(column, true);
			first = false;
		}
		if (!execute(sql + ")", {})) {
			return false;
		}
		// CREATE TABLE IF NOT EXISTS leaves an existing table as it is, so its columns are read
		// back and the missing ones added. A table just created has them all and the loop adds
		// nothing. Columns unknown to the record stay, and differing types are not changed.
		const auto existing = tableInfo(table);
		for (const auto &column : columns) {
			const auto has = std::find_if(
				begin(existing),
				end(existing),
				[&](const ColumnInfo &info) {
					return info.name == column.name;
				}) != end(existing);
			if (has) {
				continue;
			}
			const auto add = "ALTER TABLE "
				+ Quoted(table)
				+ " ADD COLUMN "
				+ definition(column, false);
			if (!execute(add, {})) {
				return false;
			}
		}
		return true;
	});
}

} // namespace Database::Sql
