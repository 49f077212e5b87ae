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
		{ "margins", Kind::Margins },
	};
	return result;
}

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
	if (type.kind == Kind::Record) {
		return type.record;
	}
	for (const auto &[name, kind] : BasicKinds()) {
		if (kind == type.kind) {
			return name;
		}
	}
	return QString();
}

} // namespace

QString CppType(const Type &type) {
	switch (type.kind) {
	case Kind::Px:
	case Kind::Int: return "int";
	case Kind::Bool: return "bool";
	case Kind::Color: return "style::color";
	case Kind::Font: return "style::font";
	case Kind::Icon: return "style::icon";
	case Kind::Image: return "style::image";
	case Kind::Point: return "style::point";
	case Kind::Size: return "style::size";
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
	auto tokens = Tokenizer(path, QString::fromUtf8(file.readAll()));
	_reading = true;
	while (!tokens.failed() && tokens.peek().type != Token::Type::End) {
		if (tokens.isName("require")) {
			parseRequire(tokens);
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

void StyleModule::parseRequire(Tokenizer &tokens) {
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
	if (existing != loaded.end() && existing->second->_reading) {
		tokens.fail(at, "modules '" + _name + "' and '" + name
			+ "' require each other");
		return;
	} else if (existing == loaded.end()) {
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
	_requires.push_back(name);
}

void StyleModule::parseMask(Tokenizer &tokens) {
	tokens.next();
	const auto at = tokens.peek();
	auto mask = Mask();
	mask.number = tokens.expectNumber();
	tokens.expectSymbol("=");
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
		mask.data = MaskRenderer::GeneratedRect(width, height);
	} else if (form == "icon" || form == "image") {
		const auto relative = tokens.expectString();
		const auto folder = QDir::cleanPath(
			QDir(_context.iconsDir).filePath(_name));
		const auto path = QDir::cleanPath(
			QDir(_context.iconsDir).filePath(relative));
		// The build regenerates a module when a drawing in its own folder
		// changes, and watches no other place.
		if (!tokens.failed()
			&& QFileInfo(path).absolutePath()
				!= QFileInfo(folder).absoluteFilePath()) {
			tokens.fail(at, QString("a mask drawing lies in the folder "
				"'%1/' of the icons").arg(_name));
			return;
		}
		mask.form = (form == "icon") ? Mask::Form::Icon : Mask::Form::Image;
		if (_context.renderMasks) {
			if (mask.form == Mask::Form::Icon) {
				mask.data = MaskRenderer::IconSprite(path, &error);
			} else {
				mask.images = MaskRenderer::ImageSet(path, &error);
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

void StyleModule::parseTypeDeclaration(Tokenizer &tokens) {
	tokens.next();
	const auto at = tokens.peek();
	auto record = RecordType();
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
			if (field.type.kind == Kind::Px || field.type.kind == Kind::Int) {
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
	const auto basic = BasicKinds().find(name);
	if (basic != BasicKinds().end()) {
		return Type{ basic->second, QString() };
	} else if (lookupType(name)) {
		return Type{ Kind::Record, name };
	}
	tokens.fail(at, "unknown type '" + name + "'");
	return std::nullopt;
}

void StyleModule::parseObject(Tokenizer &tokens) {
	const auto at = tokens.peek();
	auto object = Object();
	object.name = tokens.expectName();
	tokens.expectSymbol(":");
	if (tokens.failed()) {
		return;
	}
	if (lookupObject(object.name)) {
		tokens.fail(at, "object '" + object.name + "' is already defined");
		return;
	} else if (_context.palette->find(object.name)) {
		tokens.fail(at, "object '" + object.name + "' would hide a palette colour");
		return;
	}
	const auto type = parseType(tokens);
	if (!type) {
		return;
	}
	object.type = *type;
	tokens.expectSymbol("=");
	object.value = parseValue(tokens, object.type);
	tokens.expectSymbol(";");
	if (!tokens.failed()) {
		_objects.push_back(object);
	}
}

QString StyleModule::parseValue(Tokenizer &tokens, const Type &type) {
	const auto at = tokens.peek();
	const auto tryReference = [&]() -> QString {
		const auto resolved = parseReference(tokens);
		if (!resolved) {
			return QString();
		} else if (resolved->type != type) {
			tokens.fail(at, QString("'%1' is %2, expected %3").arg(
				at.text,
				TypeText(resolved->type),
				TypeText(type)));
			return QString();
		}
		return resolved->expression;
	};
	switch (type.kind) {
	case Kind::Px:
		return (at.type == Token::Type::Number) ? parsePx(tokens) : tryReference();
	case Kind::Int:
		return (at.type == Token::Type::Number)
			? QString::number(tokens.expectNumber())
			: tryReference();
	case Kind::Bool:
		if (tokens.isName("true") || tokens.isName("false")) {
			return tokens.next().text;
		}
		return tryReference();
	case Kind::Color:
		if (at.type == Token::Type::Name && _context.palette->find(at.text)) {
			tokens.next();
			return "st::" + at.text;
		}
		return tryReference();
	case Kind::Font:
		return tokens.isName("font") && tokens.isSymbol("(", 1)
			? parseFont(tokens)
			: tryReference();
	case Kind::Icon:
	case Kind::Image:
		if (tokens.isName("none")) {
			tokens.next();
			return CppType(type) + "()";
		}
		return tokens.isName((type.kind == Kind::Icon) ? "icon" : "image")
			&& tokens.isSymbol("(", 1)
			? parsePicture(tokens, type.kind)
			: tryReference();
	case Kind::Point:
	case Kind::Size:
	case Kind::Margins: {
		const auto name = (type.kind == Kind::Point)
			? "point"
			: (type.kind == Kind::Size)
			? "size"
			: "margins";
		if (!tokens.isName(name) || !tokens.isSymbol("(", 1)) {
			return tryReference();
		}
		tokens.next();
		tokens.next();
		const auto count = (type.kind == Kind::Margins) ? 4 : 2;
		auto parts = QStringList();
		for (auto i = 0; i != count; ++i) {
			if (i) {
				tokens.expectSymbol(",");
			}
			parts.push_back(parseValue(tokens, Type{ Kind::Px, QString() }));
		}
		tokens.expectSymbol(")");
		return QString("%1(%2)").arg(CppType(type), parts.join(", "));
	}
	case Kind::Record:
		return parseRecord(tokens, type);
	}
	return QString();
}

QString StyleModule::parsePx(Tokenizer &tokens) {
	return pxName(tokens.expectNumber());
}

QString StyleModule::pxName(int value) {
	_pxValues.insert(value);
	return (value < 0)
		? QString("pxm%1").arg(-value)
		: QString("px%1").arg(value);
}

QString StyleModule::parseFont(Tokenizer &tokens) {
	tokens.next();
	tokens.expectSymbol("(");
	auto use = FontUse();
	const auto sizeAt = tokens.peek();
	use.size = tokens.expectNumber();
	if (use.size <= 0 || use.size >= 4096) {
		tokens.fail(sizeAt, "a font size is between 1 and 4095");
		return QString();
	}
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
			return QString();
		}
		use.flags |= flag->second;
	}
	tokens.expectSymbol(")");
	for (auto i = 0; i != int(_fonts.size()); ++i) {
		const auto &existing = _fonts[i];
		if (existing.size == use.size
			&& existing.flags == use.flags
			&& existing.family == use.family) {
			return QString("font%1").arg(i);
		}
	}
	_fonts.push_back(use);
	return QString("font%1").arg(_fonts.size() - 1);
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
	const auto i = _masks.find(number);
	if (i == _masks.end()) {
		tokens.fail(at, QString("mask %1 is not defined").arg(number));
		return std::nullopt;
	}
	const auto isImage = (i->second.form == Mask::Form::Image);
	if (isImage != (form == Mask::Form::Image)) {
		tokens.fail(at, QString("mask %1 is an %2 mask").arg(number).arg(
			isImage ? "image" : "icon"));
		return std::nullopt;
	}
	return number;
}

QString StyleModule::parseOffset(Tokenizer &tokens) {
	if (!tokens.isName("at")) {
		return QString("QPoint(%1, %1)").arg(pxName(0));
	}
	tokens.next();
	tokens.expectSymbol("(");
	const auto x = parseValue(tokens, Type{ Kind::Px, QString() });
	tokens.expectSymbol(",");
	const auto y = parseValue(tokens, Type{ Kind::Px, QString() });
	tokens.expectSymbol(")");
	return QString("QPoint(%1, %2)").arg(x, y);
}

QString StyleModule::parsePicture(Tokenizer &tokens, Kind kind) {
	const auto icon = (kind == Kind::Icon);
	tokens.next();
	tokens.expectSymbol("(");
	auto parts = QStringList();
	while (!tokens.failed() && !tokens.isSymbol(")")) {
		if (!parts.isEmpty()) {
			tokens.expectSymbol(",");
		}
		const auto mask = parseMaskName(
			tokens,
			icon ? Mask::Form::Icon : Mask::Form::Image);
		if (!mask) {
			return QString();
		}
		// Images draw in their own colours: theirs is only a cache key.
		auto color = "st::" + _context.palette->entries().front().name;
		if (icon || (tokens.peek().type == Token::Type::Name
			&& !tokens.isName("at"))) {
			color = parseValue(tokens, Type{ Kind::Color, QString() });
		}
		const auto offset = parseOffset(tokens);
		parts.push_back(icon
			? QString("style::internal::MonoIcon{ &iconMask%1, %2, %3 }"
			).arg(*mask).arg(color, offset)
			: QString("style::internal::MonoImage{ &imageMask%1_1x, "
				"&imageMask%1_2x, &imageMask%1_3x, %2, %3 }"
			).arg(*mask).arg(color, offset));
	}
	tokens.expectSymbol(")");
	const auto type = CppType(Type{ kind, QString() });
	return parts.isEmpty()
		? (type + "()")
		: QString("%1{ %2 }").arg(type, parts.join(", "));
}

QString StyleModule::parseRecord(Tokenizer &tokens, const Type &type) {
	const auto at = tokens.peek();
	const auto record = lookupType(type.record);
	auto base = QString();
	if (at.type == Token::Type::Name) {
		const auto resolved = parseReference(tokens);
		if (!resolved) {
			return QString();
		} else if (resolved->type != type) {
			tokens.fail(at, QString("'%1' is %2, expected %3").arg(
				at.text,
				TypeText(resolved->type),
				type.record));
			return QString();
		} else if (!tokens.isSymbol("{")) {
			return resolved->expression;
		}
		base = resolved->expression;
	}
	tokens.expectSymbol("{");
	auto values = std::map<QString, QString>();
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
			return QString();
		} else if (values.count(name)) {
			tokens.fail(fieldAt, "field '" + name + "' given twice");
			return QString();
		}
		values.emplace(name, parseValue(tokens, field->type));
		tokens.expectSymbol(";");
	}
	tokens.expectSymbol("}");
	auto fields = QStringList();
	for (const auto &field : record->fields) {
		const auto i = values.find(field.name);
		fields.push_back((i != values.end())
			? i->second
			: !base.isEmpty()
			? (base + "." + field.name)
			: fieldDefault(field));
	}
	return QString("%1{ %2 }").arg(CppType(type), fields.join(", "));
}

QString StyleModule::fieldDefault(const Field &field) {
	switch (field.type.kind) {
	case Kind::Px:
		return pxName(field.numberDefault.value_or(0));
	case Kind::Int:
		return QString::number(field.numberDefault.value_or(0));
	case Kind::Bool:
		return field.boolDefault.value_or(false) ? "true" : "false";
	case Kind::Record: {
		const auto record = lookupType(field.type.record);
		auto fields = QStringList();
		for (const auto &inner : record->fields) {
			fields.push_back(fieldDefault(inner));
		}
		return QString("%1{ %2 }").arg(CppType(field.type), fields.join(", "));
	}
	default:
		return CppType(field.type) + "()";
	}
}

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
		const auto record = (resolved->type.kind == Kind::Record)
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
	}
	return resolved;
}

std::vector<const StyleModule*> StyleModule::visibleModules() const {
	auto result = std::vector<const StyleModule*>();
	auto seen = std::set<QString>();
	auto queue = std::vector<const StyleModule*>{ this };
	while (!queue.empty()) {
		const auto module = queue.back();
		queue.pop_back();
		if (!seen.insert(module->_name).second) {
			continue;
		}
		result.push_back(module);
		auto next = module->_requires;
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
	for (const auto module : visibleModules()) {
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
			const auto prefix = (module == this) ? "_" : "st::";
			return Resolved{ prefix + name, object->type };
		}
	}
	return std::nullopt;
}

} // namespace codegen::style
