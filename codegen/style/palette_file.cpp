/*
 * Reads a palette text into a numbered list of colours and writes it out again as a C++ header and
 * source. read() resolves each entry while parsing, either from hex digits or by copying an
 * earlier colour, and records contrast pairs as index pairs. write() then needs no lookups: it
 * prints the entries in index order into tables, named references and the code that fills them. It
 * must follow a successful read(), and the position in _entries is the one number that ties all
 * the generated parts together.
 */
#include "palette_file.h"

#include "tokenizer.h"
#include "output_file.h"

#include <QtCore/QFile>

namespace codegen::style {
// Six digits get full alpha: 1faba5 becomes 0x1faba5ff, so red is 0x1f and alpha 0xff. Only the
// four channels are set; the name and fallback are left to the caller.
std::optional<PaletteFile::Entry> PaletteFile::ParseHex(const QString &hex) {
	if (hex.size() != 6 && hex.size() != 8) {
		return std::nullopt;
	}
	auto ok = true;
	const auto value = hex.toUInt(&ok, 16);
	if (!ok) {
		return std::nullopt;
	}
	auto result = PaletteFile::Entry();
	const auto full = (hex.size() == 8) ? value : ((value << 8) | 0xFFU);
	result.red = (full >> 24) & 0xFF;
	result.green = (full >> 16) & 0xFF;
	result.blue = (full >> 8) & 0xFF;
	result.alpha = full & 0xFF;
	return result;
}

// Entries are added to what the object already holds and are not removed on failure, so use one
// object for one file, and only after a true result. A colour or a contrast pair can name only
// colours above it.
bool PaletteFile::read(const QString &path, QString *error) {
	auto file = QFile(path);
	if (!file.open(QIODevice::ReadOnly)) {
		*error = QString("%1: could not open").arg(path);
		return false;
	}
	auto tokens = Tokenizer(path, QString::fromUtf8(file.readAll()));
	while (!tokens.failed() && tokens.peek().type != Token::Type::End) {
		// 'contrast' opens a pair here, so no palette colour can have that name.
		if (tokens.isName("contrast")) {
			tokens.next();
			const auto over = tokens.expectName();
			if (!tokens.isName("over")) {
				tokens.fail("expected 'over'");
				break;
			}
			tokens.next();
			const auto under = tokens.expectName();
			tokens.expectSymbol(";");
			const auto i = find(over);
			const auto j = find(under);
			if (!i || !j) {
				tokens.fail("unknown colour in a contrast pair");
				break;
			}
			_contrasts.push_back({ *i, *j });
			continue;
		}
		const auto at = tokens.peek();
		const auto name = tokens.expectName();
		tokens.expectSymbol(":");
		auto entry = Entry();
		const auto value = tokens.next();
		if (value.type == Token::Type::Color) {
			const auto parsed = ParseHex(value.text);
			if (!parsed) {
				tokens.fail(value, "a colour is #rrggbb or #rrggbbaa");
				break;
			}
			entry = *parsed;
		} else if (value.type == Token::Type::Name) {
			const auto fallback = find(value.text);
			if (!fallback) {
				tokens.fail(value, "unknown colour '" + value.text + "'");
				break;
			}
			// The colour is copied now, so a chain needs no later lookup. With a: #000000, b: a
			// and c: b, c gets the value of a but fallback 1, the index of b. The name copied
			// along with it is replaced below.
			entry = _entries[*fallback];
			entry.fallback = *fallback;
		} else {
			tokens.fail(value, "expected a colour");
			break;
		}
		tokens.expectSymbol(";");
		if (_indices.count(name)) {
			tokens.fail(at, "colour '" + name + "' defined twice");
			break;
		}
		entry.name = name;
		// The index is taken before the push, so it is the place the entry is about to get.
		// _indices and _entries must grow together.
		_indices.emplace(name, int(_entries.size()));
		_entries.push_back(entry);
	}
	if (tokens.failed()) {
		*error = tokens.error();
		return false;
	} else if (_entries.empty()) {
		*error = path + ": the palette is empty";
		return false;
	}
	return true;
}

std::optional<int> PaletteFile::find(const QString &name) const {
	const auto i = _indices.find(name);
	return (i != _indices.end()) ? std::make_optional(i->second) : std::nullopt;
}

bool PaletteFile::write(const QString &outDir, QString *error) const {
	// At least 1 after a successful read, which refuses an empty palette; with 0 the generated
	// tables would be arrays without elements.
	const auto count = int(_entries.size());

	auto header = QString();
	header += "#pragma once\n\n";
	header += "#include \"ui/style/style_core.h\"\n\n";
	header += "#include <array>\n\n";
	header += "namespace style {\n\n";
	header += "// The shared colours, built once from their defaults.\n";
	header += "class palette {\npublic:\n";
	header += "\tstruct TempColorData {\n\t\tuchar r, g, b, a;\n\t};\n";
	header += QString("\tstatic constexpr auto kCount = %1;\n\n").arg(count);
	header += "\tpalette();\n";
	// The generated handles are made from the addresses of the object's own entries, so a palette
	// has to stay in one place and cannot be copied.
	header += "\tpalette(const palette &other) = delete;\n";
	header += "\tpalette &operator=(const palette &other) = delete;\n";
	header += "\t~palette();\n\n";
	header += "\tvoid finalize();\n\n";
	header += "\t[[nodiscard]] bool ready() const {\n\t\treturn _ready;\n\t}\n";
	header += "\t[[nodiscard]] bool built(int index) const {\n"
		"\t\treturn _status[index] == kBuilt;\n\t}\n";
	header += "\t[[nodiscard]] const internal::Color &color(int index) const {\n"
		"\t\treturn _handles[index];\n\t}\n";
	header += "\t[[nodiscard]] const internal::ColorData &entry(int index) const {\n"
		"\t\treturn _entries[index];\n\t}\n";
	header += "\t[[nodiscard]] static TempColorData DefaultValue(int index);\n";
	header += "\t[[nodiscard]] static int FallbackIndex(int index);\n\n";
	header += "private:\n";
	header += "\tstatic constexpr auto kNotBuilt = 0;\n";
	header += "\tstatic constexpr auto kBuilt = 1;\n\n";
	header += "\tvoid compute(int index, int fallbackIndex, TempColorData value);\n\n";
	header += "\tstd::array<internal::ColorData, kCount> _entries;\n";
	header += "\tstd::array<internal::Color, kCount> _handles;\n";
	header += "\tstd::array<int, kCount> _status = {};\n";
	header += "\tbool _ready = false;\n\n";
	header += "};\n\n";
	header += "namespace internal {\n\n";
	header += "[[nodiscard]] ModuleBase &registrator_palette();\n";
	header += "void init_palette(int scale);\n\n";
	header += "} // namespace internal\n";
	header += "} // namespace style\n\n";
	header += "namespace st {\n\n";
	for (const auto &entry : _entries) {
		header += QString("extern const style::color &%1;\n").arg(entry.name);
	}
	header += "\n} // namespace st\n";

	auto source = QString();
	source += "#include \"styles/palette.h\"\n";
	source += "#include \"ui/style/style_core_fill_log.h\"\n\n";
	source += "namespace style {\n";
	source += "namespace {\n\n";
	source += QString("const palette::TempColorData kDefaults[%1] = {\n").arg(count);
	for (const auto &entry : _entries) {
		source += QString("\t{ %1, %2, %3, %4 }, // %5\n").arg(
			QString::number(entry.red),
			QString::number(entry.green),
			QString::number(entry.blue),
			QString::number(entry.alpha),
			entry.name);
	}
	source += "};\n\n";
	source += QString("const int kFallbacks[%1] = {").arg(count);
	// -1 marks a colour with a value of its own; any other number is the index of an earlier
	// entry. A new line starts after every sixteen numbers.
	for (auto i = 0; i != count; ++i) {
		source += ((i % 16) ? " " : "\n\t");
		source += QString::number(_entries[i].fallback) + ",";
	}
	source += "\n};\n\n";
	source += "bool inited = false;\n";
	// _palette has to be defined above the st references that end the generated source: statics of
	// one source file are initialised in order, and those references are taken from its handles.
	source += "palette _palette;\n\n";
	source += "class Module_palette final : public internal::ModuleBase {\n"
		"public:\n"
		"\tvoid start(int scale) override {\n"
		"\t\tinternal::init_palette(scale);\n"
		"\t}\n\n"
		"};\n"
		"Module_palette registrator;\n\n";
	source += "} // namespace\n\n";
	source += "palette::palette() {\n"
		"\tfor (auto i = 0; i != kCount; ++i) {\n"
		"\t\t_handles[i] = internal::Color(&_entries[i]);\n"
		"\t}\n"
		"}\n\n";
	source += "palette::~palette() {\n"
		"\tfor (auto i = 0; i != kCount; ++i) {\n"
		"\t\tif (_status[i] == kBuilt) {\n"
		"\t\t\t_entries[i].pen = QPen();\n"
		"\t\t\t_entries[i].brush = QBrush();\n"
		"\t\t}\n"
		"\t\t_status[i] = kNotBuilt;\n"
		"\t}\n"
		"\t_ready = false;\n"
		"}\n\n";
	source += "palette::TempColorData palette::DefaultValue(int index) {\n"
		"\treturn kDefaults[index];\n"
		"}\n\n";
	source += "int palette::FallbackIndex(int index) {\n"
		"\treturn kFallbacks[index];\n"
		"}\n\n";
	source += "void palette::finalize() {\n"
		"\tif (_ready) {\n\t\treturn;\n\t}\n"
		"\t_ready = true;\n\n"
		"\tfor (auto i = 0; i != kCount; ++i) {\n"
		"\t\tcompute(i, kFallbacks[i], kDefaults[i]);\n"
		"\t}\n";
	// The contrast calls follow the loop, so both colours of a pair are set by then. They run in
	// the order of the palette file.
	for (const auto &pair : _contrasts) {
		source += QString("\tinternal::EnsureContrast(_entries[%1], _entries[%2]);\n"
			).arg(pair.over).arg(pair.under);
	}
	source += "}\n\n";
	source += "void palette::compute(\n"
		"\t\tint index,\n"
		"\t\tint /*fallbackIndex*/,\n"
		"\t\tTempColorData value) {\n"
		"\tif (_status[index] == kBuilt) {\n\t\treturn;\n\t}\n"
		"\t_entries[index].set(QColor(value.r, value.g, value.b, value.a));\n"
		"\t_status[index] = kBuilt;\n"
		"}\n\n";
	source += "namespace internal {\n\n";
	source += "ModuleBase &registrator_palette() {\n\treturn registrator;\n}\n\n";
	source += "void init_palette(int /*scale*/) {\n"
		"\tif (inited) {\n\t\treturn;\n\t}\n"
		"\tinited = true;\n"
		"\tNoteModuleFilled(\"palette\");\n"
		"\t_palette.finalize();\n"
		"}\n\n";
	source += "} // namespace internal\n";
	source += "} // namespace style\n\n";
	source += "namespace st {\n\n";
	// These references are bound before init_palette runs. The colours arrive later in the same
	// entries, so the references need no update.
	for (auto i = 0; i != count; ++i) {
		source += QString("const style::color &%1(style::_palette.color(%2));\n"
			).arg(_entries[i].name).arg(i);
	}
	source += "\n} // namespace st\n";

	// The source is not written when the header fails.
	return WriteOutput(outDir + "/palette.h", header, error)
		&& WriteOutput(outDir + "/palette.cpp", source, error);
}

} // namespace codegen::style
