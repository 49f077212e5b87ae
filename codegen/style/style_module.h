#pragma once

#include <QtCore/QByteArray>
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
	Margins,
	Record,
};

struct Type {
	Kind kind = Kind::Px;
	QString record;

	[[nodiscard]] bool operator==(const Type &other) const {
		return kind == other.kind && record == other.record;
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
	QByteArray data;
	std::array<QByteArray, 3> images;
};

struct Object {
	QString name;
	Type type;
	QString value;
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

private:
	struct Resolved {
		QString expression;
		Type type;
	};

	void parseRequire(Tokenizer &tokens);
	void parseMask(Tokenizer &tokens);
	void parseTypeDeclaration(Tokenizer &tokens);
	void parseObject(Tokenizer &tokens);
	[[nodiscard]] std::optional<Type> parseType(Tokenizer &tokens);
	[[nodiscard]] QString parseValue(Tokenizer &tokens, const Type &type);
	[[nodiscard]] QString parsePx(Tokenizer &tokens);
	[[nodiscard]] QString parseFont(Tokenizer &tokens);
	[[nodiscard]] QString parsePicture(Tokenizer &tokens, Kind kind);
	[[nodiscard]] QString parseOffset(Tokenizer &tokens);
	[[nodiscard]] QString parseRecord(Tokenizer &tokens, const Type &type);
	[[nodiscard]] std::optional<Resolved> parseReference(Tokenizer &tokens);
	[[nodiscard]] std::optional<int> parseMaskName(
		Tokenizer &tokens,
		Mask::Form form);

	[[nodiscard]] QString pxName(int value);
	[[nodiscard]] QString fieldDefault(const Field &field);
	[[nodiscard]] const RecordType *lookupType(const QString &name) const;
	[[nodiscard]] std::optional<Resolved> lookupObject(const QString &name) const;
	[[nodiscard]] std::vector<const StyleModule*> visibleModules() const;

	QString _name;
	Context _context;
	QStringList _requires;
	std::vector<RecordType> _types;
	std::map<int, Mask> _masks;
	std::vector<Object> _objects;
	std::set<int> _pxValues;
	std::vector<FontUse> _fonts;
	bool _reading = false;

};

[[nodiscard]] QString CppType(const Type &type);

} // namespace codegen::style
