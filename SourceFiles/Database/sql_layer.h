#pragma once

#include "base/basic_types.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

struct sqlite3;

// A small typed-record layer over the enciphered SQLite library: tables are
// declared once from record types, and every value reaches a statement as a
// bound parameter, never as SQL text.
namespace Database::Sql {

// Text columns hold UTF-8.
[[nodiscard]] inline QString FromUtf8(const std::string &text) {
	return QString::fromUtf8(text.data(), int(text.size()));
}
[[nodiscard]] inline std::string ToUtf8(const QString &text) {
	return text.toUtf8().toStdString();
}

enum class ColumnType {
	Integer,
	Real,
	Text,
};

using Value = std::variant<std::nullptr_t, int64, double, std::string>;

// Bookkeeping of inserts with an automatic key; these are no columns.
struct RecordBase {
	bool isAutoIncrement = false;
	int64 lastInsertedRowID = 0;
};

enum class ErrorLevel {
	Debug,
	Error,
	Fatal,
};

struct Error {
	ErrorLevel level = ErrorLevel::Error;
	int code = 0;
	QString description;
};

// One process-wide receiver of the errors of every connection.
void SetGlobalErrorTrace(std::function<void(const Error &)> trace);

// One row of a result, read by column index.
class Row {
public:
	virtual ~Row() = default;
	[[nodiscard]] virtual bool isNull(int index) const = 0;
	[[nodiscard]] virtual int64 integer(int index) const = 0;
	[[nodiscard]] virtual double real(int index) const = 0;
	[[nodiscard]] virtual std::string text(int index) const = 0;
	// The value as stored: an integer, a real, a text or NULL.
	[[nodiscard]] virtual Value value(int index) const;
};

template <typename Record>
struct ColumnBinding {
	std::string name;
	ColumnType type = ColumnType::Text;
	bool primaryKey = false;
	bool autoIncrement = false;
	bool defaultEmptyText = false;
	std::function<Value(const Record &)> get;
	std::function<void(Record &, const Row &, int)> set;
};

// The columns of a record type, in table order, with their constraints.
template <typename Record>
class Binding {
public:
	template <typename Type>
	Binding &column(const char *name, Type Record::*member) {
		auto binding = ColumnBinding<Record>();
		binding.name = name;
		if constexpr (std::is_same_v<Type, std::string>) {
			binding.type = ColumnType::Text;
			binding.get = [=](const Record &r) { return Value(r.*member); };
			binding.set = [=](Record &r, const Row &row, int i) {
				// NULL leaves a text as it was.
				if (!row.isNull(i)) {
					r.*member = row.text(i);
				}
			};
		} else if constexpr (std::is_same_v<Type, double>) {
			binding.type = ColumnType::Real;
			binding.get = [=](const Record &r) { return Value(r.*member); };
			binding.set = [=](Record &r, const Row &row, int i) {
				r.*member = row.isNull(i) ? 0. : row.real(i);
			};
		} else if constexpr (std::is_same_v<Type, bool>) {
			binding.type = ColumnType::Integer;
			binding.get = [=](const Record &r) {
				return Value(int64(r.*member ? 1 : 0));
			};
			binding.set = [=](Record &r, const Row &row, int i) {
				r.*member = !row.isNull(i) && (row.integer(i) != 0);
			};
		} else {
			static_assert(std::is_integral_v<Type>, "Unsupported member.");
			binding.type = ColumnType::Integer;
			binding.get = [=](const Record &r) {
				return Value(int64(r.*member));
			};
			binding.set = [=](Record &r, const Row &row, int i) {
				r.*member = row.isNull(i) ? Type(0) : Type(row.integer(i));
			};
		}
		_columns.push_back(std::move(binding));
		return *this;
	}
	Binding &primaryKey(const char *name, bool autoIncrement = false) {
		if (const auto found = find(name)) {
			found->primaryKey = true;
			found->autoIncrement = autoIncrement;
		}
		return *this;
	}
	Binding &defaultEmptyText(const char *name) {
		if (const auto found = find(name)) {
			found->defaultEmptyText = true;
		}
		return *this;
	}

	[[nodiscard]] const std::vector<ColumnBinding<Record>> &columns() const {
		return _columns;
	}

private:
	ColumnBinding<Record> *find(const char *name) {
		for (auto &column : _columns) {
			if (column.name == name) {
				return &column;
			}
		}
		return nullptr;
	}

	std::vector<ColumnBinding<Record>> _columns;

};

// A condition over columns: the column names come from the program, the
// values are always bound.
class Expr {
public:
	Expr() = default;

	[[nodiscard]] bool empty() const {
		return _sql.empty();
	}
	[[nodiscard]] const std::string &sql() const {
		return _sql;
	}
	[[nodiscard]] const std::vector<Value> &arguments() const {
		return _arguments;
	}

	[[nodiscard]] Expr operator&&(const Expr &other) const;
	[[nodiscard]] Expr operator||(const Expr &other) const;

private:
	friend class ColumnRef;

	Expr(std::string sql, std::vector<Value> arguments);

	[[nodiscard]] Expr combined(const char *op, const Expr &other) const;

	std::string _sql;
	std::vector<Value> _arguments;

};

class ColumnRef {
public:
	explicit ColumnRef(std::string name);

	[[nodiscard]] Expr operator==(Value value) const;
	[[nodiscard]] Expr operator!=(Value value) const;
	[[nodiscard]] Expr operator<(Value value) const;
	[[nodiscard]] Expr operator<=(Value value) const;
	[[nodiscard]] Expr operator>(Value value) const;
	[[nodiscard]] Expr operator>=(Value value) const;
	[[nodiscard]] Expr in(const std::vector<int64> &values) const;

	[[nodiscard]] const std::string &name() const {
		return _name;
	}

private:
	[[nodiscard]] Expr compare(const char *op, Value value) const;

	std::string _name;

};

[[nodiscard]] inline ColumnRef Col(std::string name) {
	return ColumnRef(std::move(name));
}

enum class Order {
	Ascending,
	Descending,
};

struct OrderBy {
	std::string column;
	Order order = Order::Ascending;
};

[[nodiscard]] std::string Quoted(const std::string &name);

// One connection to one enciphered file, safe to share between threads:
// it is opened fully serialised and each statement, the rowid read after
// an insert and each whole transaction runs under one lock.
class Connection final {
public:
	// Opens (creating the file and its missing folders) and keys the file.
	// A failure is traced and leaves a connection whose every operation
	// fails; the file itself is not touched.
	Connection(const QString &path, const QByteArray &key);
	~Connection();

	Connection(const Connection &) = delete;
	Connection &operator=(const Connection &) = delete;

	[[nodiscard]] const QString &path() const {
		return _path;
	}
	[[nodiscard]] bool isOpen() const {
		return _handle != nullptr;
	}

	template <typename Record>
	bool createTable(const std::string &table);

	template <typename Record>
	[[nodiscard]] std::vector<Record> getAllObjects(
		const std::string &table,
		const Expr &where = Expr(),
		const std::vector<OrderBy> &orders = {},
		int64 limit = -1,
		int64 offset = 0);

	// All or nothing: std::nullopt when the statement or any step failed.
	template <typename Record>
	[[nodiscard]] std::optional<std::vector<Record>> selectObjects(
		const std::string &table,
		const Expr &where = Expr(),
		const std::vector<OrderBy> &orders = {},
		int64 limit = -1,
		int64 offset = 0);

	template <typename Record>
	[[nodiscard]] std::optional<Record> getFirstObject(
		const std::string &table,
		const Expr &where = Expr(),
		const std::vector<OrderBy> &orders = {},
		int64 offset = 0);

	// Values of one column of the matching rows.
	[[nodiscard]] std::vector<Value> getColumn(
		const std::string &table,
		const std::string &column,
		const Expr &where = Expr(),
		const std::vector<OrderBy> &orders = {},
		int64 limit = -1);

	// A record with isAutoIncrement set gets its key from the database;
	// the key is written back into lastInsertedRowID.
	template <typename Record>
	bool insertObject(const std::string &table, Record &object);
	template <typename Record>
	bool insertObjects(const std::string &table, std::vector<Record> &objects);
	template <typename Record>
	bool insertOrReplaceObject(const std::string &table, Record &object);
	template <typename Record>
	bool insertOrReplaceObjects(
		const std::string &table,
		std::vector<Record> &objects);

	// Writes every column but an automatic key into the matching rows.
	template <typename Record>
	bool updateObject(
		const std::string &table,
		const Record &object,
		const Expr &where);
	bool updateRows(
		const std::string &table,
		const std::vector<std::pair<std::string, Value>> &values,
		const Expr &where);
	bool deleteObjects(const std::string &table, const Expr &where = Expr());

	// Runs the function inside one transaction that no other thread's
	// statement can interleave; it commits when the function returns true.
	bool runTransaction(FnMut<bool()> function);

	// Columns as the file has them, for the schema upgrade and checks.
	struct ColumnInfo {
		std::string name;
		std::string type;
		bool notNull = false;
		std::optional<std::string> defaultValue;
		int primaryKey = 0;
	};
	[[nodiscard]] std::vector<ColumnInfo> tableInfo(const std::string &table);

	// Low-level statements for the record operations above; query() steps
	// through the rows even without a callback.
	bool execute(
		const std::string &sql,
		const std::vector<Value> &arguments,
		int64 *insertedRowId = nullptr);
	bool query(
		const std::string &sql,
		const std::vector<Value> &arguments,
		const std::function<void(const Row &)> &row);

private:
	struct ColumnSql {
		std::string name;
		ColumnType type = ColumnType::Text;
		bool primaryKey = false;
		bool autoIncrement = false;
		bool defaultEmptyText = false;
	};
	bool createTableWith(
		const std::string &table,
		const std::vector<ColumnSql> &columns);
	template <typename Record>
	bool insertWith(const char *verb, const std::string &table, Record &object);
	template <typename Record>
	bool insertAllWith(
		const char *verb,
		const std::string &table,
		std::vector<Record> &objects);
	template <typename Record>
	[[nodiscard]] static std::string SelectSql(
		const std::string &table,
		const Expr &where,
		const std::vector<OrderBy> &orders,
		int64 limit,
		int64 offset);
	void trace(int code, const std::string &sql);

	QString _path;
	sqlite3 *_handle = nullptr;
	std::recursive_mutex _mutex;

};

[[nodiscard]] std::string OrderLimitSql(
	const std::vector<OrderBy> &orders,
	int64 limit,
	int64 offset);

template <typename Record>
bool Connection::createTable(const std::string &table) {
	auto columns = std::vector<ColumnSql>();
	for (const auto &column : Record::getObjectRelationBinding().columns()) {
		columns.push_back({
			column.name,
			column.type,
			column.primaryKey,
			column.autoIncrement,
			column.defaultEmptyText,
		});
	}
	return createTableWith(table, columns);
}

template <typename Record>
std::string Connection::SelectSql(
		const std::string &table,
		const Expr &where,
		const std::vector<OrderBy> &orders,
		int64 limit,
		int64 offset) {
	auto sql = std::string("SELECT ");
	auto first = true;
	for (const auto &column : Record::getObjectRelationBinding().columns()) {
		sql += (first ? "" : ", ") + Quoted(column.name);
		first = false;
	}
	sql += " FROM " + Quoted(table);
	if (!where.empty()) {
		sql += " WHERE " + where.sql();
	}
	return sql + OrderLimitSql(orders, limit, offset);
}

template <typename Record>
std::optional<std::vector<Record>> Connection::selectObjects(
		const std::string &table,
		const Expr &where,
		const std::vector<OrderBy> &orders,
		int64 limit,
		int64 offset) {
	const auto &columns = Record::getObjectRelationBinding().columns();
	auto result = std::vector<Record>();
	const auto ok = query(
		SelectSql<Record>(table, where, orders, limit, offset),
		where.arguments(),
		[&](const Row &row) {
			auto object = Record();
			for (auto i = 0, count = int(columns.size()); i != count; ++i) {
				columns[i].set(object, row, i);
			}
			result.push_back(std::move(object));
		});
	if (!ok) {
		return std::nullopt;
	}
	return result;
}

template <typename Record>
std::vector<Record> Connection::getAllObjects(
		const std::string &table,
		const Expr &where,
		const std::vector<OrderBy> &orders,
		int64 limit,
		int64 offset) {
	auto result = selectObjects<Record>(table, where, orders, limit, offset);
	return result ? std::move(*result) : std::vector<Record>();
}

template <typename Record>
std::optional<Record> Connection::getFirstObject(
		const std::string &table,
		const Expr &where,
		const std::vector<OrderBy> &orders,
		int64 offset) {
	auto list = getAllObjects<Record>(table, where, orders, 1, offset);
	if (list.empty()) {
		return std::nullopt;
	}
	return std::move(list.front());
}

template <typename Record>
bool Connection::insertWith(
		const char *verb,
		const std::string &table,
		Record &object) {
	auto names = std::string();
	auto marks = std::string();
	auto arguments = std::vector<Value>();
	for (const auto &column : Record::getObjectRelationBinding().columns()) {
		if (column.autoIncrement && object.isAutoIncrement) {
			continue;
		}
		names += (names.empty() ? "" : ", ") + Quoted(column.name);
		marks += marks.empty() ? "?" : ", ?";
		arguments.push_back(column.get(object));
	}
	const auto sql = std::string(verb)
		+ " INTO "
		+ Quoted(table)
		+ "("
		+ names
		+ ") VALUES("
		+ marks
		+ ")";
	auto rowId = int64(0);
	if (!execute(sql, arguments, &rowId)) {
		return false;
	}
	object.lastInsertedRowID = rowId;
	return true;
}

template <typename Record>
bool Connection::insertAllWith(
		const char *verb,
		const std::string &table,
		std::vector<Record> &objects) {
	return runTransaction([&] {
		for (auto &object : objects) {
			if (!insertWith(verb, table, object)) {
				return false;
			}
		}
		return true;
	});
}

template <typename Record>
bool Connection::insertObject(const std::string &table, Record &object) {
	return insertWith("INSERT", table, object);
}

template <typename Record>
bool Connection::insertObjects(
		const std::string &table,
		std::vector<Record> &objects) {
	return insertAllWith("INSERT", table, objects);
}

template <typename Record>
bool Connection::insertOrReplaceObject(
		const std::string &table,
		Record &object) {
	return insertWith("INSERT OR REPLACE", table, object);
}

template <typename Record>
bool Connection::insertOrReplaceObjects(
		const std::string &table,
		std::vector<Record> &objects) {
	return insertAllWith("INSERT OR REPLACE", table, objects);
}

template <typename Record>
bool Connection::updateObject(
		const std::string &table,
		const Record &object,
		const Expr &where) {
	auto values = std::vector<std::pair<std::string, Value>>();
	for (const auto &column : Record::getObjectRelationBinding().columns()) {
		if (!column.autoIncrement) {
			values.emplace_back(column.name, column.get(object));
		}
	}
	return updateRows(table, values, where);
}

} // namespace Database::Sql
