#include "style_module.h"

#include "output_file.h"

namespace codegen::style {
namespace {

// Mask data as one string literal: printable characters as they are, the
// others as three-digit octal escapes. A list of numbers costs the compiler
// many times more than a literal of the same bytes.
[[nodiscard]] QString Bytes(const QByteArray &data) {
	auto result = QString();
	result.reserve(data.size() * 3);
	result += "\n\t\"";
	auto column = 0;
	for (auto i = 0; i != data.size(); ++i) {
		if (column >= 96) {
			result += "\"\n\t\"";
			column = 0;
		}
		const auto c = uchar(data[i]);
		if (c >= 0x20 && c < 0x7f && c != '\\' && c != '"' && c != '?') {
			result += QChar(c);
			++column;
		} else {
			result += QString("\\%1").arg(uint(c), 3, 8, QChar('0'));
			column += 4;
		}
	}
	return result + "\"";
}

[[nodiscard]] QString FieldDefault(const Field &field) {
	if (field.numberDefault) {
		return QString(" = %1").arg(*field.numberDefault);
	} else if (field.boolDefault) {
		return *field.boolDefault ? " = true" : " = false";
	}
	switch (field.type.kind) {
	case Kind::Px:
	case Kind::Int: return " = 0";
	case Kind::Bool: return " = false";
	default: return QString();
	}
}

[[nodiscard]] QString Quoted(const QString &text) {
	auto result = text;
	result.replace('\\', "\\\\").replace('"', "\\\"");
	return '"' + result + '"';
}

[[nodiscard]] QString LeafKindName(const QString &kind) {
	static const auto names = std::map<QString, QString>{
		{ "px", "Px" },
		{ "int", "Int" },
		{ "bool", "Bool" },
		{ "color", "Color" },
		{ "font", "Font" },
		{ "icon", "Icon" },
		{ "image", "Image" },
	};
	return "LeafKind::" + names.at(kind);
}

} // namespace

QString StyleModule::leafTable(const QString &full) const {
	auto result = QString("const Leaf kLeaves[] = {\n");
	auto count = 0;
	for (const auto &object : _objects) {
		for (const auto &leaf : object.leaves) {
			const auto number = (leaf.kind == "px"
				|| leaf.kind == "int"
				|| leaf.kind == "bool");
			const auto access = "held::" + object.name + leaf.access;
			result += QString("\t{ %1, %2, %3, %4, %5, %6, %7 },\n").arg(
				Quoted(object.name + leaf.path),
				LeafKindName(leaf.kind),
				QString::number(leaf.design),
				QString::number(leaf.flags),
				leaf.pictures.isEmpty() ? "nullptr" : Quoted(leaf.pictures),
				number
					? QString("[] { return int(%1); }").arg(access)
					: "nullptr",
				number
					? "nullptr"
					: QString("[]() -> const void* { return &%1; }").arg(access));
			++count;
		}
	}
	if (!count) {
		result += "\t{ nullptr, LeafKind::Px, 0, 0, nullptr, nullptr, nullptr },\n";
	}
	result += "};\n\nconst MaskInfo kMasks[] = {\n";
	for (const auto &[number, mask] : _masks) {
		const auto form = (mask.form == Mask::Form::Rect)
			? "Rect"
			: (mask.form == Mask::Form::Icon)
			? "Icon"
			: "Image";
		const auto data = (mask.form == Mask::Form::Image)
			? QString("&imageMask%1_1x, &imageMask%1_2x, &imageMask%1_3x"
				).arg(number)
			: QString("&iconMask%1, nullptr, nullptr").arg(number);
		result += QString("\t{ %1, MaskForm::%2, %3, %4, { %5 } },\n").arg(
			number).arg(form).arg(mask.size.width()).arg(
			mask.size.height()).arg(data);
	}
	if (_masks.empty()) {
		result += "\t{ 0, MaskForm::Rect, 0, 0, { nullptr, nullptr, nullptr } },\n";
	}
	result += "};\n\n";
	result += QString("LeafTable %1_leaves() {\n"
		"\treturn { \"%2\", kLeaves, %3, kMasks, %4 };\n}\n\n").arg(
		full,
		_name).arg(count).arg(int(_masks.size()));
	return result;
}

bool StyleModule::write(const QString &outDir, QString *error) const {
	const auto full = "style_" + _name;
	const auto isBasic = (_name == "basic");

	auto header = QString();
	header += "#pragma once\n\n";
	header += "#include \"ui/style/style_core.h\"\n";
	if (!isBasic) {
		header += "#include \"styles/style_basic.h\"\n";
	}
	for (const auto &name : _requires + _uses) {
		header += QString("#include \"styles/style_%1.h\"\n").arg(name);
	}
	header += "#include \"ui/style/style_core_leaves.h\"\n\n";
	header += "#include <array>\n";
	header += "\nnamespace style {\n\n";
	for (const auto &type : _types) {
		header += QString("struct %1 {\n").arg(type.name);
		for (const auto &field : type.fields) {
			header += QString("\t%1 %2%3;\n").arg(
				CppType(field.type),
				field.name,
				FieldDefault(field));
		}
		header += "};\n\n";
	}
	header += "namespace internal {\n\n";
	header += QString("[[nodiscard]] ModuleBase &registrator_%1();\n").arg(full);
	header += QString("void init_%1(int scale);\n").arg(full);
	header += QString("[[nodiscard]] LeafTable %1_leaves();\n\n").arg(full);
	header += "} // namespace internal\n";
	header += "} // namespace style\n\n";
	header += "namespace st {\n\n";
	for (const auto &object : _objects) {
		header += QString("extern const %1 &%2;\n").arg(
			CppType(object.type),
			object.name);
	}
	header += "\n} // namespace st\n";

	auto source = QString();
	source += QString("#include \"styles/%1.h\"\n\n").arg(full);
	source += "#include \"styles/palette.h\"\n";
	source += "#include \"ui/style/style_core_fill_log.h\"\n\n";
	source += "namespace {\n\n";
	source += "bool inited = false;\n\n";
	source += QString("class Module_%1 final : public style::internal::ModuleBase {\n"
		"public:\n"
		"\tvoid start(int scale) override {\n"
		"\t\tstyle::internal::init_%1(scale);\n"
		"\t}\n\n"
		"};\n"
		"Module_%1 registrator;\n\n").arg(full);
	for (const auto value : _pxValues) {
		source += QString("int %1 = %2;\n").arg(
			(value < 0) ? QString("pxm%1").arg(-value) : QString("px%1").arg(value),
			QString::number(value));
	}
	if (!_pxValues.empty()) {
		source += "\n";
	}
	for (auto i = 0; i != int(_fonts.size()); ++i) {
		source += QString("style::font font%1;\n").arg(i);
	}
	if (!_fonts.empty()) {
		source += "\n";
	}
	for (const auto &[number, mask] : _masks) {
		if (mask.form == Mask::Form::Image) {
			for (auto i = 0; i != 3; ++i) {
				source += QString("const uchar imageMask%1Data_%2x[] = %3;\n"
					).arg(number).arg(i + 1).arg(Bytes(mask.images[i]));
				source += QString("const style::internal::ImageMask "
					"imageMask%1_%2x = { imageMask%1Data_%2x, "
					"int32(sizeof(imageMask%1Data_%2x) - 1) };\n\n"
					).arg(number).arg(i + 1);
			}
		} else {
			source += QString("const uchar iconMask%1Data[] = %2;\n"
				).arg(number).arg(Bytes(mask.data));
			source += QString("const style::internal::IconMask iconMask%1 = "
				"{ iconMask%1Data, int32(sizeof(iconMask%1Data) - 1) };\n\n"
				).arg(number);
		}
	}
	// The objects' storage, apart from their `st::` names: an object may
	// be named as another one with a leading underscore.
	source += "namespace held {\n\n";
	for (const auto &object : _objects) {
		source += QString("%1 %2%3;\n").arg(
			CppType(object.type),
			object.name,
			(object.type.kind == Kind::Px
				|| object.type.kind == Kind::Int) ? " = 0"
			: (object.type.kind == Kind::Bool) ? " = false"
			: "");
	}
	source += "\n} // namespace held\n";
	source += "\n} // namespace\n\n";
	source += "namespace st {\n\n";
	for (const auto &object : _objects) {
		source += QString("const %1 &%2(held::%2);\n").arg(
			CppType(object.type),
			object.name);
	}
	source += "\n} // namespace st\n\n";
	source += "namespace style::internal {\n\n";
	source += QString("ModuleBase &registrator_%1() {\n\treturn registrator;\n}\n\n"
		).arg(full);
	source += QString("void init_%1(int scale) {\n").arg(full);
	source += "\tif (inited) {\n\t\treturn;\n\t}\n\tinited = true;\n\n";
	if (isBasic) {
		source += "\tinit_palette(scale);\n";
	} else {
		source += "\tinit_style_basic(scale);\n";
	}
	for (const auto &name : _requires) {
		source += QString("\tinit_style_%1(scale);\n").arg(name);
	}
	source += QString("\tNoteModuleFilled(\"%1\");\n").arg(_name);
	source += "\n";
	for (const auto value : _pxValues) {
		source += QString("\t%1 = ConvertScale(%2, scale);\n").arg(
			(value < 0) ? QString("pxm%1").arg(-value) : QString("px%1").arg(value),
			QString::number(value));
	}
	if (!_fonts.empty()) {
		source += "\n";
	}
	for (auto i = 0; i != int(_fonts.size()); ++i) {
		const auto &font = _fonts[i];
		if (font.family.isEmpty()) {
			source += QString("\tfont%1.init(px%2, %3, 0, nullptr);\n"
				).arg(i).arg(font.size).arg(font.flags);
		} else {
			source += QString("\tfont%1 = style::font(px%2, %3, QString(\"%4\"));\n"
				).arg(i).arg(font.size).arg(font.flags).arg(font.family);
		}
	}
	source += "\n";
	for (const auto &object : _objects) {
		source += QString("\theld::%1 = %2;\n").arg(object.name, object.value);
	}
	source += "}\n\n";
	source += leafTable(full);
	source += "} // namespace style::internal\n";

	return WriteOutput(outDir + "/" + full + ".h", header, error)
		&& WriteOutput(outDir + "/" + full + ".cpp", source, error);
}

} // namespace codegen::style
