/*
 * Reads one style module's text into record types, masks and named objects. An object carries the
 * C++ expression of its value and a flat list of leaves, the plain design values inside it. read()
 * walks the declarations once, in order, so a name must be declared above its first use. Values go
 * through parseValue, which splits arrays from single values, and parseScalar, which picks the
 * reader for the kind; names are resolved over the modules that visibleModules collects. Errors
 * are kept in the Tokenizer: parse methods may return empty results after one, and read() reports
 * it at the end.
 */
#include "style_module.h"

#include "mask_renderer.h"
#include "palette_file.h"
#include "tokenizer.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>

#include <algorithm>

namespace codegen::style {
namespace {

// Each kind has one name here, since TypeText also searches the map backwards, from kind to name.
const std::map<QString, Kind> &BasicKinds() {
	static const auto result = std::map<QString, Kind>{
		{ "px", Kind::Px },
		{ "int", Kind::Int },
		{ "bool", Kind::Bool },
		{ "color", Kind::Color },
		{ "font", Kind::Font },
		{ "icon", Kind::Icon },
		{ "image", Kind::Image },
		{ "point", Kind::Point },
		{ "size", Kind::Size },
		{ "units", Kind::UnitsSize },
		{ "margins", Kind::Margins },
	};
	return result;
}

// One bit per flag, so parseFont can join them: bold and semibold give 0x01 | 0x10 = 0x11.
const std::map<QString, unsigned int> &FontFlagNames() {
	static const auto result = std::map<QString, unsigned int>{
		{ "bold", 0x01 },
		{ "italic", 0x02 },
		{ "underline", 0x04 },
		{ "strikeout", 0x08 },
		{ "semibold", 0x10 },
		{ "monospace", 0x20 },
	};
	return result;
}

[[nodiscard]] QString TypeText(const Type &type) {
	const auto count = type.count ? QString("[%1]").arg(type.count) : QString();
	if (type.kind == Kind::Record) {
		return type.record + count;
	}
	for (const auto &[name, kind] : BasicKinds()) {
		if (kind == type.kind) {
			return name + count;
		}
	}
	return QString();
}

// The accessor of one component of a point, size or margins value.
[[nodiscard]] QString ComponentName(Kind kind, int index) {
	// 'index' must be 0 or 1, or up to 3 for margins. The order of the names is also the order in
	// which parseScalar reads the values.
	static const char *point[] = { "x", "y" };
	static const char *size[] = { "width", "height" };
	static const char *margins[] = { "left", "top", "right", "bottom" };
	return (kind == Kind::Point)
		? point[index]
		: (kind == Kind::Size || kind == Kind::UnitsSize)
		? size[index]
		: margins[index];
}

// Two digits per channel, with alpha left out when it is 255: 31, 171, 165 gives #1faba5, and with
// alpha 128 it gives #1faba580.
[[nodiscard]] QString HexText(const PaletteFile::Entry &entry) {
	auto result = QString("#%1%2%3").arg(entry.red, 2, 16, QChar('0')).arg(
		entry.green, 2, 16, QChar('0')).arg(entry.blue, 2, 16, QChar('0'));
	return (entry.alpha == 255)
		? result
		: result + QString("%1").arg(entry.alpha, 2, 16, QChar('0'));
}

// Moves `leaves` below `prefix` ("." + field or "[i]") into `to`.
void AppendLeaves(
		std::vector<Leaf> &to,
		std::vector<Leaf> &&leaves,
		const QString &prefix) {
	// 'path' and 'access' differ only at the parts of a point, size or margins, where access ends
	// in a call: .pos.x against .pos.x(). The order of the leaves is kept.
	for (auto &leaf : leaves) {
		leaf.path = prefix + leaf.path;
		leaf.access = prefix + leaf.access;
		to.push_back(std::move(leaf));
	}
}

// The leaves below `prefix` ("." + field), with the prefix taken off.
[[nodiscard]] std::vector<Leaf> SubLeaves(
		const std::vector<Leaf> &leaves,
		const QString &prefix) {
	auto result = std::vector<Leaf>();
	for (const auto &leaf : leaves) {
		// The character after the prefix must open a new step, or .icon would also take the leaves
		// of .iconPosition. An exact match leaves an empty path, which is how the leaf of a plain
		// value looks.
		if (leaf.path == prefix
			|| (leaf.path.startsWith(prefix)
				&& (leaf.path[prefix.size()] == '.'
					|| leaf.path[prefix.size()] == '['))) {
			auto copy = leaf;
			copy.path = leaf.path.mid(prefix.size());
			copy.access = leaf.access.mid(prefix.size());
			result.push_back(std::move(copy));
		}
	}
	return result;
}

} // namespace

// Px and Int share a type, as do Size and UnitsSize; the difference shows in the value
// expressions, px names against plain numbers.
QString CppType(const Type &type) {
	if (type.count) {
		return QString("std::array<%1, %2>").arg(
			CppType(type.element())).arg(type.count);
	}
	switch (type.kind) {
	case Kind::Px:
	case Kind::Int: return "int";
	case Kind::Bool: return "bool";
	case Kind::Color: return "style::color";
	case Kind::Font: return "style::font";
	case Kind::Icon: return "style::icon";
	case Kind::Image: return "style::image";
	case Kind::Point: return "style::point";
	case Kind::Size:
	case Kind::UnitsSize: return "style::size";
	case Kind::Margins: return "style::margins";
	case Kind::Record: return "style::" + type.record;
	}
	return QString();
}

StyleModule::StyleModule(QString name, const Context &context)
: _name(std::move(name))
, _context(context) {
}

bool StyleModule::read(const QString &path, QString *error) {
	auto file = QFile(path);
	if (!file.open(QIODevice::ReadOnly)) {
		*error = QString("%1: could not open").arg(path);
		return false;
	}
	_path = path;
	auto tokens = Tokenizer(path, QString::fromUtf8(file.readAll()));
	// Lets parseRequire tell a module that is still being read from a finished one; it is cleared
	// before both returns below.
	_reading = true;
	while (!tokens.failed() && tokens.peek().type != Token::Type::End) {
		// 'use' and 'mask' also check the tokens behind them, so objects can still have these
		// names; 'require' and 'type' always start a declaration here.
		if (tokens.isName("require")) {
			parseRequire(tokens, true);
		} else if (tokens.isName("use")
			&& tokens.peek(1).type == Token::Type::Name
			&& tokens.isSymbol(";", 2)) {
			parseRequire(tokens, false);
		} else if (tokens.isName("mask")
			&& tokens.peek(1).type == Token::Type::Number) {
			parseMask(tokens);
		} else if (tokens.isName("type")) {
			parseTypeDeclaration(tokens);
		} else {
			parseObject(tokens);
		}
	}
	_reading = false;
	if (tokens.failed()) {
		*error = tokens.error();
		return false;
	}
	return true;
}

// `require m;` fills m first and reads its objects and types; `use m;`
// only takes its record types, and m's fill stays its own.
void StyleModule::parseRequire(Tokenizer &tokens, bool fill) {
	tokens.next();
	const auto at = tokens.peek();
	const auto name = tokens.expectName();
	if (!tokens.expectSymbol(";")) {
		return;
	}
	if (name == _name || name == "basic" || name == "palette") {
		tokens.fail(at, "'" + name + "' is filled first without a require");
		return;
	}
	const auto file = _context.moduleFiles.find(name);
	if (file == _context.moduleFiles.end()) {
		tokens.fail(at, "unknown style module '" + name + "'");
		return;
	}
	auto &loaded = *_context.loaded;
	const auto existing = loaded.find(name);
	// A module is put into the map before it is read. When b requires c and c requires b, the
	// second step finds b still reading and stops here instead of recursing.
	if (existing != loaded.end() && existing->second->_reading) {
		tokens.fail(at, "modules '" + _name + "' and '" + name
			+ "' require each other");
		return;
	} else if (existing == loaded.end()) {
		// Only values and sizes are needed from this module, so its masks are not rendered. The
		// copied context still shares 'loaded', so a module that several others name is found
		// there and not read again.
		auto context = _context;
		context.renderMasks = false;
		auto module = std::make_shared<StyleModule>(name, context);
		loaded.emplace(name, module);
		auto error = QString();
		if (!module->read(file->second, &error)) {
			tokens.fail(at, "in required module: " + error);
			return;
		}
	}
	(fill ? _requires : _uses).push_back(name);
}

void StyleModule::parseMask(Tokenizer &tokens) {
	tokens.next();
	const auto at = tokens.peek();
	auto mask = Mask();
	mask.number = tokens.expectNumber();
	tokens.expectSymbol("=");
	// 0 must stay refused: parseMaskName gets 0 from digits too large for an int and counts on
	// finding no such mask.
	if (mask.number <= 0 || _masks.count(mask.number)) {
		tokens.fail(at, "mask numbers are positive and given once");
		return;
	}
	const auto form = tokens.expectName();
	auto error = QString();
	if (form == "rect") {
		tokens.expectSymbol("(");
		const auto width = tokens.expectNumber();
		tokens.expectSymbol(",");
		const auto height = tokens.expectNumber();
		tokens.expectSymbol(")");
		if (!tokens.failed() && (width <= 0 || height <= 0)) {
			tokens.fail(at, "a rect mask has sides above 0");
			return;
		}
		mask.form = Mask::Form::Rect;
		mask.size = QSize(width, height);
		mask.data = MaskRenderer::GeneratedRect(width, height);
	} else if (form == "icon" || form == "image") {
		mask.form = (form == "icon") ? Mask::Form::Icon : Mask::Form::Image;
		// An image may give its 2x and 3x pictures as drawings of their own.
		auto paths = QStringList();
		// An icon takes one string; an image goes on while strings follow, up to three.
		do {
			const auto relative = tokens.expectString();
			const auto folder = QDir::cleanPath(
				QDir(_context.iconsDir).filePath(_name));
			// Cleaned before the comparison, so '..' steps are resolved. For a module named chat,
			// chat/send.svg passes, while chat/old/send.svg and chat/../send.svg do not: the file
			// must lie directly in the folder.
			const auto path = QDir::cleanPath(
				QDir(_context.iconsDir).filePath(relative));
			// The build regenerates a module when a drawing in its own
			// folder changes, and watches no other place.
			if (!tokens.failed()
				&& QFileInfo(path).absolutePath()
					!= QFileInfo(folder).absoluteFilePath()) {
				tokens.fail(at, QString("a mask drawing lies in the folder "
					"'%1/' of the icons").arg(_name));
				return;
			}
			paths.push_back(path);
		} while (!tokens.failed()
			&& mask.form == Mask::Form::Image
			&& paths.size() < 3
			&& tokens.peek().type == Token::Type::String);
		if (paths.size() == 2) {
			tokens.fail(at, "an image gives one drawing or three (1x, 2x, 3x)");
			return;
		}
		if (!_context.renderMasks && !tokens.failed()) {
			// A module read for its values still knows its masks' sizes.
			mask.size = MaskRenderer::DrawingSize(paths[0]);
		} else if (!tokens.failed()) {
			if (mask.form == Mask::Form::Icon) {
				mask.data = MaskRenderer::IconSprite(paths[0], &mask.size, &error);
			} else {
				// Paths that were not given come out of value() as empty strings, which ImageSet
				// answers by scaling the first drawing.
				mask.images = MaskRenderer::ImageSet(
					paths[0],
					paths.value(1),
					paths.value(2),
					&mask.size,
					&error);
			}
		}
	} else {
		tokens.fail(at, "a mask is rect(w, h), icon \"file\" or image \"file\"");
		return;
	}
	if (!error.isEmpty()) {
		tokens.fail(at, error);
		return;
	}
	tokens.expectSymbol(";");
	_masks.emplace(mask.number, mask);
}

// The record joins _types only after its closing brace, so a field cannot have the type being
// declared. That keeps records finite, and fieldDefault, which descends through the fields, comes
// to an end.
void StyleModule::parseTypeDeclaration(Tokenizer &tokens) {
	tokens.next();
	const auto at = tokens.peek();
	auto record = RecordType();
	record.line = at.line;
	record.name = tokens.expectName();
	if (tokens.failed()) {
		return;
	} else if (BasicKinds().count(record.name) || lookupType(record.name)) {
		tokens.fail(at, "type '" + record.name + "' is already defined");
		return;
	}
	tokens.expectSymbol("{");
	while (!tokens.failed() && !tokens.isSymbol("}")) {
		const auto fieldAt = tokens.peek();
		auto field = Field();
		field.name = tokens.expectName();
		tokens.expectSymbol(":");
		const auto type = parseType(tokens);
		if (!type) {
			return;
		}
		field.type = *type;
		if (tokens.isSymbol("=")) {
			tokens.next();
			if (field.type.count) {
				tokens.fail(fieldAt, "an array has no default");
				return;
			} else if (field.type.kind == Kind::Px
				|| field.type.kind == Kind::Int) {
				field.numberDefault = tokens.expectNumber();
			} else if (field.type.kind == Kind::Bool) {
				const auto value = tokens.expectName();
				if (value != "true" && value != "false") {
					tokens.fail(fieldAt, "a bool is true or false");
					return;
				}
				field.boolDefault = (value == "true");
			} else {
				tokens.fail(fieldAt, "only numbers and bools have defaults");
				return;
			}
		}
		tokens.expectSymbol(";");
		for (const auto &existing : record.fields) {
			if (existing.name == field.name) {
				tokens.fail(fieldAt, "field '" + field.name + "' given twice");
				return;
			}
		}
		record.fields.push_back(field);
	}
	tokens.expectSymbol("}");
	_types.push_back(record);
}

std::optional<Type> StyleModule::parseType(Tokenizer &tokens) {
	const auto at = tokens.peek();
	const auto name = tokens.expectName();
	if (tokens.failed()) {
		return std::nullopt;
	}
	auto result = Type();
	const auto basic = BasicKinds().find(name);
	if (basic != BasicKinds().end()) {
		result = Type{ basic->second, QString() };
	} else if (lookupType(name)) {
		result = Type{ Kind::Record, name };
	} else {
		tokens.fail(at, "unknown type '" + name + "'");
		return std::nullopt;
	}
	// Only one pair of brackets is read, so there are no arrays of arrays. A count of 0 is refused
	// because it means a single value in the rest of the code.
	if (tokens.isSymbol("[")) {
		tokens.next();
		const auto countAt = tokens.peek();
		result.count = tokens.expectNumber();
		tokens.expectSymbol("]");
		if (!tokens.failed() && result.count <= 0) {
			tokens.fail(countAt, "an array holds at least one value");
			return std::nullopt;
		}
	}
	return result;
}

void StyleModule::parseObject(Tokenizer &tokens) {
	const auto at = tokens.peek();
	auto object = Object();
	object.name = tokens.expectName();
	object.line = at.line;
	tokens.expectSymbol(":");
	if (tokens.failed()) {
		return;
	}
	// Objects of required modules count as well, so a new name cannot hide one of theirs.
	if (lookupObject(object.name)) {
		tokens.fail(at, "object '" + object.name + "' is already defined");
		return;
	} else if (_context.palette->find(object.name)) {
		// Where a colour is expected, parseScalar asks the palette first, so such an object could
		// not be reached there.
		tokens.fail(at, "object '" + object.name + "' would hide a palette colour");
		return;
	}
	const auto type = parseType(tokens);
	if (!type) {
		return;
	}
	object.type = *type;
	tokens.expectSymbol("=");
	auto parsed = parseValue(tokens, object.type);
	object.value = parsed.expression;
	object.leaves = std::move(parsed.leaves);
	tokens.expectSymbol(";");
	// Stored last, so the object's own value cannot refer to it.
	if (!tokens.failed()) {
		_objects.push_back(object);
	}
}

StyleModule::Parsed StyleModule::parseValue(
		Tokenizer &tokens,
		const Type &type) {
	return type.count ? parseArray(tokens, type) : parseScalar(tokens, type);
}

// Another object or a field of one, which must have the expected type.
StyleModule::Parsed StyleModule::parseTypedReference(
		Tokenizer &tokens,
		const Type &type) {
	const auto at = tokens.peek();
	const auto resolved = parseReference(tokens);
	if (!resolved) {
		return {};
	} else if (resolved->type != type) {
		tokens.fail(at, QString("'%1' is %2, expected %3").arg(
			at.text,
			TypeText(resolved->type),
			TypeText(type)));
		return {};
	}
	return { resolved->expression, resolved->leaves };
}

StyleModule::Parsed StyleModule::parseArray(
		Tokenizer &tokens,
		const Type &type) {
	const auto at = tokens.peek();
	// A name here can only mean a whole array to copy; a list starts with a bracket.
	if (at.type == Token::Type::Name) {
		return parseTypedReference(tokens, type);
	}
	tokens.expectSymbol("[");
	auto result = Parsed();
	auto values = QStringList();
	const auto element = type.element();
	while (!tokens.failed() && !tokens.isSymbol("]")) {
		if (!values.isEmpty()) {
			tokens.expectSymbol(",");
		}
		const auto index = values.size();
		auto parsed = parseScalar(tokens, element);
		values.push_back(parsed.expression);
		AppendLeaves(
			result.leaves,
			std::move(parsed.leaves),
			QString("[%1]").arg(index));
	}
	tokens.expectSymbol("]");
	if (!tokens.failed() && values.size() != type.count) {
		tokens.fail(at, QString("%1 values given, the array holds %2").arg(
			values.size()).arg(type.count));
		return {};
	}
	// [1, 2] for px[2] becomes std::array<int, 2>{ px1, px2 } with the leaves [0] and [1]. A
	// record element adds its own steps, as in [0].width.
	result.expression = QString("%1{ %2 }").arg(
		CppType(type),
		values.join(", "));
	return result;
}

// Decides by looking ahead without consuming. A literal of the kind is read here or by its own
// reader, and anything else is tried as a reference of the same type, which also produces the
// error for a misplaced token. Records go straight to parseRecord, which handles references
// itself.
StyleModule::Parsed StyleModule::parseScalar(
		Tokenizer &tokens,
		const Type &type) {
	const auto at = tokens.peek();
	const auto tryReference = [&] {
		return parseTypedReference(tokens, type);
	};
	// A single value is one leaf with an empty path; whoever holds the value puts the field or
	// index in front.
	const auto number = [&](const QString &kind, int value, QString text) {
		return Parsed{
			std::move(text),
			{ Leaf{ QString(), kind, value, 0, QString(), QString() } } };
	};
	switch (type.kind) {
	case Kind::Px:
		if (at.type == Token::Type::Number) {
			const auto value = tokens.expectNumber();
			return number("px", value, pxName(value));
		}
		return tryReference();
	case Kind::Int:
		if (at.type == Token::Type::Number) {
			const auto value = tokens.expectNumber();
			return number("int", value, QString::number(value));
		}
		return tryReference();
	case Kind::Bool:
		if (tokens.isName("true") || tokens.isName("false")) {
			const auto value = tokens.next().text;
			return number("bool", (value == "true") ? 1 : 0, value);
		}
		return tryReference();
	case Kind::Color:
		if (at.type == Token::Type::Name && _context.palette->find(at.text)) {
			return parseColor(tokens);
		}
		return tryReference();
	case Kind::Font:
		// Both tokens are checked, so an object that is itself named font can still be referred
		// to. The pictures, point, size and margins below do the same.
		return tokens.isName("font") && tokens.isSymbol("(", 1)
			? parseFont(tokens)
			: tryReference();
	case Kind::Icon:
	case Kind::Image:
		if (tokens.isName("none")) {
			tokens.next();
			return fieldDefault(type, nullptr);
		}
		return tokens.isName((type.kind == Kind::Icon) ? "icon" : "image")
			&& tokens.isSymbol("(", 1)
			? parsePicture(tokens, type.kind)
			: tryReference();
	case Kind::Point:
	case Kind::Size:
	case Kind::UnitsSize:
	case Kind::Margins: {
		const auto name = (type.kind == Kind::Point)
			? "point"
			: (type.kind == Kind::Size || type.kind == Kind::UnitsSize)
			? "size"
			: "margins";
		// Both size kinds are written as size(...). For UnitsSize the parts are Int, so size(10,
		// 20) gives style::size(10, 20) and not style::size(px10, px20).
		const auto component = (type.kind == Kind::UnitsSize)
			? Kind::Int
			: Kind::Px;
		if (!tokens.isName(name) || !tokens.isSymbol("(", 1)) {
			return tryReference();
		}
		tokens.next();
		tokens.next();
		const auto count = (type.kind == Kind::Margins) ? 4 : 2;
		auto result = Parsed();
		auto parts = QStringList();
		for (auto i = 0; i != count; ++i) {
			if (i) {
				tokens.expectSymbol(",");
			}
			auto part = parseScalar(tokens, Type{ component, QString() });
			parts.push_back(part.expression);
			const auto accessor = ComponentName(type.kind, i);
			for (auto &leaf : part.leaves) {
				// Set rather than put in front: a part is a single px or int, whose own path is
				// empty.
				leaf.path = "." + accessor;
				leaf.access = "." + accessor + "()";
				result.leaves.push_back(std::move(leaf));
			}
		}
		tokens.expectSymbol(")");
		result.expression = QString("%1(%2)").arg(
			CppType(type),
			parts.join(", "));
		return result;
	}
	case Kind::Record:
		return parseRecord(tokens, type);
	}
	return {};
}

// A palette entry, optionally followed by the colour the file expects it
// to hold: `themeColor #1faba5`. The build stops when the palette differs.
StyleModule::Parsed StyleModule::parseColor(Tokenizer &tokens) {
	const auto at = tokens.next();
	// parseScalar found this name in the palette before calling, so the optional holds an index.
	// That index becomes the design value of the leaf.
	const auto index = *_context.palette->find(at.text);
	if (tokens.peek().type == Token::Type::Color) {
		const auto stated = tokens.next();
		const auto parsed = PaletteFile::ParseHex(stated.text);
		if (!parsed) {
			tokens.fail(stated, "a colour is #rrggbb or #rrggbbaa");
			return {};
		}
		const auto &entry = _context.palette->entries()[index];
		// An omitted alpha counts as 255, so #1faba5 does not match an entry whose alpha is 128.
		if (entry.red != parsed->red
			|| entry.green != parsed->green
			|| entry.blue != parsed->blue
			|| entry.alpha != parsed->alpha) {
			tokens.fail(stated, QString("palette entry '%1' holds %2, "
				"not #%3").arg(at.text, HexText(entry), stated.text));
			return {};
		}
	}
	return {
		"st::" + at.text,
		{ Leaf{ QString(), "color", index, 0, QString(), QString() } } };
}

// Each name handed out is recorded in _pxValues, so px names have to be made here and not by hand.
// A minus sign cannot stand in a C++ name, hence the m: 12 gives px12 and -3 gives pxm3.
QString StyleModule::pxName(int value) {
	_pxValues.insert(value);
	return (value < 0)
		? QString("pxm%1").arg(-value)
		: QString("px%1").arg(value);
}

// The size comes first, then family and flags in any order and without commas: font(14 bold
// italic) gives size 14 and flags 0x03. A second family replaces the first.
StyleModule::Parsed StyleModule::parseFont(Tokenizer &tokens) {
	tokens.next();
	tokens.expectSymbol("(");
	auto use = FontUse();
	const auto sizeAt = tokens.peek();
	use.size = tokens.expectNumber();
	if (use.size <= 0 || use.size >= 4096) {
		tokens.fail(sizeAt, "a font size is between 1 and 4095");
		return {};
	}
	// The name is not used here; the call is made to get the size into _pxValues.
	static_cast<void>(pxName(use.size));
	while (!tokens.failed() && !tokens.isSymbol(")")) {
		const auto at = tokens.peek();
		if (at.type == Token::Type::String) {
			use.family = tokens.next().text;
			continue;
		}
		const auto flag = FontFlagNames().find(tokens.expectName());
		if (flag == FontFlagNames().end()) {
			tokens.fail(at, "unknown font flag '" + at.text + "'");
			return {};
		}
		use.flags |= flag->second;
	}
	tokens.expectSymbol(")");
	// The leaf carries the size and the flags; the family is not part of it.
	const auto leaf = Leaf{
		QString(),
		"font",
		use.size,
		int(use.flags),
		QString(),
		QString() };
	// Equal fonts share one entry, so the same font written twice gives the same name. The name is
	// built from the index in _fonts, so entries must not be moved or removed.
	for (auto i = 0; i != int(_fonts.size()); ++i) {
		const auto &existing = _fonts[i];
		if (existing.size == use.size
			&& existing.flags == use.flags
			&& existing.family == use.family) {
			return { QString("font%1").arg(i), { leaf } };
		}
	}
	_fonts.push_back(use);
	return { QString("font%1").arg(_fonts.size() - 1), { leaf } };
}

std::optional<int> StyleModule::parseMaskName(
		Tokenizer &tokens,
		Mask::Form form) {
	static const auto parse = QRegularExpression("^mask(\\d+)$");
	const auto at = tokens.peek();
	const auto match = parse.match(tokens.expectName());
	if (!match.hasMatch()) {
		tokens.fail(at, "expected a mask, like mask3");
		return std::nullopt;
	}
	const auto number = match.captured(1).toInt();
	// Masks are looked up in this module only, not in the required ones.
	const auto i = _masks.find(number);
	if (i == _masks.end()) {
		tokens.fail(at, QString("mask %1 is not defined").arg(number));
		return std::nullopt;
	}
	// Only the image form is told apart: a rect mask passes wherever an icon mask does, and is
	// refused in an image.
	const auto isImage = (i->second.form == Mask::Form::Image);
	if (isImage != (form == Mask::Form::Image)) {
		tokens.fail(at, QString("mask %1 is an %2 mask").arg(number).arg(
			isImage ? "image" : "icon"));
		return std::nullopt;
	}
	return number;
}

// The offset expression and its design text.
std::pair<QString, QString> StyleModule::parseOffset(Tokenizer &tokens) {
	if (!tokens.isName("at")) {
		// Without 'at' there is no shift. The one arg() fills both places, giving QPoint(px0,
		// px0).
		return { QString("QPoint(%1, %1)").arg(pxName(0)), QString() };
	}
	tokens.next();
	tokens.expectSymbol("(");
	const auto x = parseScalar(tokens, Type{ Kind::Px, QString() });
	tokens.expectSymbol(",");
	const auto y = parseScalar(tokens, Type{ Kind::Px, QString() });
	tokens.expectSymbol(")");
	// After a failed part there may be no leaf to read the design number from.
	if (x.leaves.size() != 1 || y.leaves.size() != 1) {
		return {};
	}
	return {
		QString("QPoint(%1, %2)").arg(x.expression, y.expression),
		QString(" at (%1, %2)").arg(x.leaves[0].design).arg(y.leaves[0].design) };
}

// Builds the list of layers and, beside it, a text of their design data that goes into the leaf.
// Mask 3 of 24 x 24 in palette colour 5 with at(2, 0) is noted as [mask3 24x24 color5 at (2, 0)].
StyleModule::Parsed StyleModule::parsePicture(Tokenizer &tokens, Kind kind) {
	const auto icon = (kind == Kind::Icon);
	tokens.next();
	tokens.expectSymbol("(");
	auto parts = QStringList();
	auto text = QString();
	while (!tokens.failed() && !tokens.isSymbol(")")) {
		if (!parts.isEmpty()) {
			tokens.expectSymbol(",");
		}
		const auto mask = parseMaskName(
			tokens,
			icon ? Mask::Form::Icon : Mask::Form::Image);
		if (!mask) {
			return {};
		}
		const auto rect = (_masks[*mask].form == Mask::Form::Rect);
		// Images draw in their own colours, and theirs is only a cache key,
		// unless `tint` makes the drawing's alpha the coverage of a colour.
		const auto tint = !icon && tokens.isName("tint");
		if (tint) {
			tokens.next();
		}
		// front() needs at least one palette entry, which PaletteFile::read ensures.
		auto color = Parsed{
			"st::" + _context.palette->entries().front().name,
			{ Leaf{ QString(), "color", 0, 0, QString(), QString() } } };
		// An icon or a tint must be followed by a colour. For an untinted image the colour is
		// optional, and 'at' is read as the start of the offset, not as a colour's name.
		if (icon || tint || (tokens.peek().type == Token::Type::Name
			&& !tokens.isName("at"))) {
			color = parseScalar(tokens, Type{ Kind::Color, QString() });
			if (color.leaves.size() != 1) {
				return {};
			}
		}
		const auto [offset, offsetText] = parseOffset(tokens);
		const auto size = _masks[*mask].size;
		text += QString("[%1%2 %3x%4%5 color%6%7]").arg(
			rect ? "rect" : "mask"
		).arg(rect ? QString() : QString::number(*mask)
		).arg(size.width()).arg(size.height()
		).arg(tint ? " tint" : ""
		).arg(color.leaves[0].design
		).arg(offsetText);
		// The image text uses %1 three times, so one arg() names the 1x, 2x and 3x data of the
		// same mask.
		parts.push_back(icon
			? QString("style::internal::MonoIcon{ &iconMask%1, %2, %3 }"
			).arg(*mask).arg(color.expression, offset)
			: QString("style::internal::MonoImage{ &imageMask%1_1x, "
				"&imageMask%1_2x, &imageMask%1_3x, %2, %3%4 }"
			).arg(*mask).arg(
				color.expression,
				offset,
				tint ? ", style::internal::MonoImage::Tint()" : ""));
	}
	tokens.expectSymbol(")");
	const auto type = CppType(Type{ kind, QString() });
	// Empty brackets, as in icon(), give the same value as 'none'.
	return parts.isEmpty()
		? fieldDefault(Type{ kind, QString() }, nullptr)
		: Parsed{
			QString("%1{ %2 }").arg(type, parts.join(", ")),
			{ Leaf{
				QString(),
				icon ? "icon" : "image",
				0,
				0,
				text,
				QString() } } };
}

StyleModule::Parsed StyleModule::parseRecord(
		Tokenizer &tokens,
		const Type &type) {
	const auto at = tokens.peek();
	// Points into a module's _types. It stays valid here because reading a value declares no
	// types.
	const auto record = lookupType(type.record);
	auto base = std::optional<Resolved>();
	// A value is a name, a name with braces that change some fields, or braces alone. With the
	// name alone the other object is taken whole.
	if (at.type == Token::Type::Name) {
		base = parseReference(tokens);
		if (!base) {
			return {};
		} else if (base->type != type) {
			tokens.fail(at, QString("'%1' is %2, expected %3").arg(
				at.text,
				TypeText(base->type),
				type.record));
			return {};
		} else if (!tokens.isSymbol("{")) {
			return { base->expression, base->leaves };
		}
	}
	tokens.expectSymbol("{");
	// Collected by name first, so the file may give the fields in any order.
	auto values = std::map<QString, Parsed>();
	while (!tokens.failed() && !tokens.isSymbol("}")) {
		const auto fieldAt = tokens.peek();
		const auto name = tokens.expectName();
		tokens.expectSymbol(":");
		const auto field = std::find_if(
			record->fields.begin(),
			record->fields.end(),
			[&](const Field &field) { return field.name == name; });
		if (field == record->fields.end()) {
			tokens.fail(fieldAt, QString("%1 has no field '%2'").arg(
				type.record,
				name));
			return {};
		} else if (values.count(name)) {
			tokens.fail(fieldAt, "field '" + name + "' given twice");
			return {};
		}
		values.emplace(name, parseValue(tokens, field->type));
		tokens.expectSymbol(";");
	}
	tokens.expectSymbol("}");
	auto result = Parsed();
	auto fields = QStringList();
	// Written in declaration order, since the braces of the generated value fill members by
	// position. For a type Bar with width: px and height: px = 20, the value { width: 80; } gives
	// style::Bar{ px80, px20 }. Over an own object wide, the value wide { height: 30; } gives
	// style::Bar{ held::wide.width, px30 }.
	for (const auto &field : record->fields) {
		const auto i = values.find(field.name);
		auto value = (i != values.end())
			? i->second
			: base
			? Parsed{
				base->expression + "." + field.name,
				SubLeaves(base->leaves, "." + field.name) }
			: fieldDefault(field.type, &field);
		fields.push_back(value.expression);
		AppendLeaves(result.leaves, std::move(value.leaves), "." + field.name);
	}
	result.expression = QString("%1{ %2 }").arg(
		CppType(type),
		fields.join(", "));
	return result;
}

// 'field' brings the default given in the type declaration. It is null where there is none to ask
// for, as for array elements and empty pictures, and numbers then become 0 and bools false.
StyleModule::Parsed StyleModule::fieldDefault(
		const Type &type,
		const Field *field) {
	const auto leaf = [](QString kind, int design, QString pictures = {}) {
		return std::vector<Leaf>{
			Leaf{ QString(), kind, design, 0, pictures, QString() } };
	};
	if (type.count) {
		auto result = Parsed{ CppType(type) + "{}", {} };
		const auto element = fieldDefault(type.element(), nullptr);
		for (auto i = 0; i != type.count; ++i) {
			// A fresh copy for each index, because AppendLeaves moves out of what it gets.
			auto leaves = element.leaves;
			AppendLeaves(result.leaves, std::move(leaves), QString("[%1]").arg(i));
		}
		return result;
	}
	switch (type.kind) {
	case Kind::Px: {
		// Defaults go through pxName as well, so a number that no value spells out is still
		// recorded.
		const auto value = (field ? field->numberDefault : std::nullopt).value_or(0);
		return { pxName(value), leaf("px", value) };
	}
	case Kind::Int: {
		const auto value = (field ? field->numberDefault : std::nullopt).value_or(0);
		return { QString::number(value), leaf("int", value) };
	}
	case Kind::Bool: {
		const auto value = (field ? field->boolDefault : std::nullopt).value_or(false);
		return { value ? "true" : "false", leaf("bool", value ? 1 : 0) };
	}
	// -1 stands for no colour, as 0 is the index of the first palette entry.
	case Kind::Color: return { CppType(type) + "()", leaf("color", -1) };
	case Kind::Font: return { CppType(type) + "()", leaf("font", 0) };
	case Kind::Icon: return { CppType(type) + "()", leaf("icon", 0, "none") };
	case Kind::Image: return { CppType(type) + "()", leaf("image", 0, "none") };
	case Kind::Point:
	case Kind::Size:
	case Kind::UnitsSize:
	case Kind::Margins: {
		// Every side 0, as every other default (QSize() would be -1 x -1).
		const auto count = (type.kind == Kind::Margins) ? 4 : 2;
		const auto units = (type.kind == Kind::UnitsSize);
		auto zeros = QStringList();
		for (auto i = 0; i != count; ++i) {
			zeros.push_back(units ? QString("0") : pxName(0));
		}
		auto result = Parsed{
			QString("%1(%2)").arg(CppType(type), zeros.join(", ")),
			{} };
		for (auto i = 0; i != count; ++i) {
			const auto component = ComponentName(type.kind, i);
			result.leaves.push_back(Leaf{
				"." + component,
				units ? "int" : "px",
				0,
				0,
				QString(),
				"." + component + "()" });
		}
		return result;
	}
	case Kind::Record: {
		const auto record = lookupType(type.record);
		auto result = Parsed();
		auto fields = QStringList();
		// Each field passes itself along, so the defaults declared inside a nested record are used
		// too.
		for (const auto &inner : record->fields) {
			auto value = fieldDefault(inner.type, &inner);
			fields.push_back(value.expression);
			AppendLeaves(result.leaves, std::move(value.leaves), "." + inner.name);
		}
		result.expression = QString("%1{ %2 }").arg(
			CppType(type),
			fields.join(", "));
		return result;
	}
	}
	return {};
}

// Each step adds the field to the expression, replaces the type and narrows the leaves. For an own
// object menu, menu.item.width ends as held::menu.item.width, and its leaf path goes from
// .item.width to .width to empty.
std::optional<StyleModule::Resolved> StyleModule::parseReference(
		Tokenizer &tokens) {
	const auto at = tokens.peek();
	const auto name = tokens.expectName();
	if (tokens.failed()) {
		return std::nullopt;
	}
	auto resolved = lookupObject(name);
	if (!resolved) {
		tokens.fail(at, "unknown value '" + name + "'");
		return std::nullopt;
	}
	while (tokens.isSymbol(".")) {
		tokens.next();
		const auto fieldAt = tokens.peek();
		const auto field = tokens.expectName();
		// Only a single record has fields to step into; an array or a point gives null and ends in
		// the error below.
		const auto record = (resolved->type.kind == Kind::Record
				&& !resolved->type.count)
			? lookupType(resolved->type.record)
			: nullptr;
		const auto i = record
			? std::find_if(
				record->fields.begin(),
				record->fields.end(),
				[&](const Field &f) { return f.name == field; })
			: std::vector<Field>::const_iterator();
		if (!record || i == record->fields.end()) {
			tokens.fail(fieldAt, "no field '" + field + "' here");
			return std::nullopt;
		}
		resolved->expression += "." + field;
		resolved->type = i->type;
		resolved->leaves = SubLeaves(resolved->leaves, "." + field);
	}
	return resolved;
}

// Walks the modules reachable from this one, which comes first, so its own names are found before
// others. Requires are followed through further modules. With 'types' the uses are followed as
// well, because the type of a required object may come from a module that the object's owner only
// uses.
std::vector<const StyleModule*> StyleModule::visibleModules(
		bool types) const {
	auto result = std::vector<const StyleModule*>();
	auto seen = std::set<QString>();
	auto queue = std::vector<const StyleModule*>{ this };
	while (!queue.empty()) {
		const auto module = queue.back();
		queue.pop_back();
		// Two modules may both name a third; it is taken once.
		if (!seen.insert(module->_name).second) {
			continue;
		}
		result.push_back(module);
		auto next = module->_requires;
		if (types) {
			next += module->_uses;
		}
		// Every other module sees basic without asking for it; the lookup below skips it while it
		// is not loaded.
		if (module->_name != "basic") {
			next.push_back("basic");
		}
		for (const auto &name : next) {
			const auto i = _context.loaded->find(name);
			if (i != _context.loaded->end() && i->second.get() != this) {
				queue.push_back(i->second.get());
			}
		}
	}
	return result;
}

// The pointer leads into the vector, so it holds only until the next type is added to that module.
const RecordType *StyleModule::findType(const QString &name) const {
	for (const auto &type : _types) {
		if (type.name == name) {
			return &type;
		}
	}
	return nullptr;
}

const Object *StyleModule::findObject(const QString &name) const {
	for (const auto &object : _objects) {
		if (object.name == name) {
			return &object;
		}
	}
	return nullptr;
}

const RecordType *StyleModule::lookupType(const QString &name) const {
	for (const auto module : visibleModules(true)) {
		if (const auto result = module->findType(name)) {
			return result;
		}
	}
	return nullptr;
}

std::optional<StyleModule::Resolved> StyleModule::lookupObject(
		const QString &name) const {
	for (const auto module : visibleModules()) {
		if (const auto object = module->findObject(name)) {
			// Own objects are reached through held::, those of other modules through st::. The
			// result is a copy, so it does not depend on _objects, which may grow afterwards.
			const auto prefix = (module == this) ? "held::" : "st::";
			return Resolved{ prefix + name, object->type, object->leaves };
		}
	}
	return std::nullopt;
}

} // namespace codegen::style
