#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QSize>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace codegen::style {

class PaletteFile;
class Tokenizer;

enum class Kind {
	Px,
	Int,
	Bool,
	Color,
	Font,
	Icon,
	Image,
	Point,
	Size,
	UnitsSize, // a size in label units: written size(w, h), not scaled
	Margins,
	Record,
};

struct Type {
	Kind kind = Kind::Px;
	QString record;
	int count = 0; // a fixed-length array of `count` values when above 0

	[[nodiscard]] Type element() const {
		return Type{ kind, record, 0 };
	}
	[[nodiscard]] bool operator==(const Type &other) const {
		return kind == other.kind
			&& record == other.record
			&& count == other.count;
	}
	[[nodiscard]] bool operator!=(const Type &other) const {
		return !(*this == other);
	}
};

struct Field {
	QString name;
	Type type;
	std::optional<int> numberDefault;
	std::optional<bool> boolDefault;
};

struct RecordType {
	QString name;
	int line = 0;
	std::vector<Field> fields;
};

struct Mask {
	enum class Form {
		Rect,
		Icon,
		Image,
	};
	int number = 0;
	Form form = Form::Rect;
	QSize size; // at 1x
	QByteArray data;
	std::array<QByteArray, 3> images;
};

// One value that is no record: its place below the object, what the
// file gave for it, and how the program reaches it.
struct Leaf {
	QString path; // ".field.inner", "[1]", ".size.width"; empty for the object
	QString kind; // px, int, bool, color, font, icon, image
	int design = 0; // px, int and bool: the value; colour: palette index
	                // (-1 unset); font: the size
	int flags = 0; // font flags
	QString pictures; // icon and image: "[mask3 color2 at (0, 1)]..." or "none"
	QString access; // C++ suffix that reads it from the object
};

struct Object {
	QString name;
	Type type;
	QString value;
	int line = 0;
	std::vector<Leaf> leaves;
};

struct FontUse {
	int size = 0;
	unsigned int flags = 0;
	QString family;
};

// One parsed ".style" file: its record types, pictures and objects, with
// every value already turned into the C++ expression its fill assigns.
class StyleModule {
public:
	struct Context {
		const PaletteFile *palette = nullptr;
		QString iconsDir;
		std::map<QString, QString> moduleFiles;
		std::map<QString, std::shared_ptr<StyleModule>> *loaded = nullptr;
		bool renderMasks = true;
	};

	StyleModule(QString name, const Context &context);

	[[nodiscard]] bool read(const QString &path, QString *error);

	// Writes style_<name>.h and style_<name>.cpp into `outDir`.
	[[nodiscard]] bool write(const QString &outDir, QString *error) const;

	[[nodiscard]] const QString &name() const {
		return _name;
	}
	[[nodiscard]] const RecordType *findType(const QString &name) const;
	[[nodiscard]] const Object *findObject(const QString &name) const;
	[[nodiscard]] const std::vector<Object> &objects() const {
		return _objects;
	}
	[[nodiscard]] const std::vector<RecordType> &types() const {
		return _types;
	}
	[[nodiscard]] const QString &path() const {
		return _path;
	}

private:
	struct Resolved {
		QString expression;
		Type type;
		std::vector<Leaf> leaves;
	};
	struct Parsed {
		QString expression;
		std::vector<Leaf> leaves;
	};

	void parseRequire(Tokenizer &tokens, bool fill);
	void parseMask(Tokenizer &tokens);
	void parseTypeDeclaration(Tokenizer &tokens);
	void parseObject(Tokenizer &tokens);
	[[nodiscard]] std::optional<Type> parseType(Tokenizer &tokens);
	[[nodiscard]] Parsed parseValue(Tokenizer &tokens, const Type &type);
	[[nodiscard]] Parsed parseScalar(Tokenizer &tokens, const Type &type);
	[[nodiscard]] Parsed parseArray(Tokenizer &tokens, const Type &type);
	[[nodiscard]] Parsed parseTypedReference(
		Tokenizer &tokens,
		const Type &type);
	[[nodiscard]] Parsed parseColor(Tokenizer &tokens);
	[[nodiscard]] Parsed parseFont(Tokenizer &tokens);
	[[nodiscard]] Parsed parsePicture(Tokenizer &tokens, Kind kind);
	[[nodiscard]] std::pair<QString, QString> parseOffset(Tokenizer &tokens);
	[[nodiscard]] Parsed parseRecord(Tokenizer &tokens, const Type &type);
	[[nodiscard]] std::optional<Resolved> parseReference(Tokenizer &tokens);
	[[nodiscard]] std::optional<int> parseMaskName(
		Tokenizer &tokens,
		Mask::Form form);

	[[nodiscard]] QString leafTable(const QString &full) const;
	[[nodiscard]] QString pxName(int value);
	[[nodiscard]] Parsed fieldDefault(const Type &type, const Field *field);
	[[nodiscard]] const RecordType *lookupType(const QString &name) const;
	[[nodiscard]] std::optional<Resolved> lookupObject(const QString &name) const;
	// The modules whose objects this one reads (itself, basic and what it
	// requires), or, with `types`, also those whose types it only uses.
	[[nodiscard]] std::vector<const StyleModule*> visibleModules(
		bool types = false) const;

	QString _name;
	Context _context;
	QString _path;
	QStringList _requires;
	QStringList _uses;
	std::vector<RecordType> _types;
	std::map<int, Mask> _masks;
	std::vector<Object> _objects;
	std::set<int> _pxValues;
	std::vector<FontUse> _fonts;
	bool _reading = false;

};

[[nodiscard]] QString CppType(const Type &type);

} // namespace codegen::style
