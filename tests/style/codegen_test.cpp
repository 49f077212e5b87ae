// The style generator on small style files: what it writes for good
// input, and the clear error it gives for broken input.
#include "support/test_integration.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QProcess>

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

namespace {

struct Run {
	// Stays -1 when the run did not finish in time, so it matches neither the 0 nor the 1 that the
	// tests expect.
	int exitCode = -1;
	QString errors;
};

// Owns one numbered folder with a palette, a basic module and drawings, and runs the generator on
// it as a child process. The object holds nothing but the folder's path, so it can be moved while
// a process started from it is still running.
class Codegen {
public:
	Codegen() : _root(Tests::TempRoot() + "/codegen/" + QString::number(++Counter)) {
		QDir().mkpath(_root + "/icons/sample");
		QDir().mkpath(_root + "/out");
		// The order matters to the tests: transparent is entry 0, white 1, ink 2 and inkCopy 3,
		// and the expected output names entries by these numbers.
		write("palette.palette",
			"transparent: #ffffff00;\n"
			"white: #ffffff;\n"
			"ink: #202020;\n"
			"inkCopy: ink;\n"
			"contrast ink over white;\n");
		write("basic.style",
			"type TextStyle {\n\tfont: font;\n\tlineHeight: px;\n}\n"
			"normalFont: font = font(13);\n");
		write("icons/sample/dot.svg",
			"<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"4\" height=\"2\">"
			"<rect width=\"2\" height=\"2\" fill=\"#000\"/></svg>");
		// With dot.svg at 4x2, the 2x and 3x sizes would be 8x4 and 12x6. This 7x5 drawing and the
		// 12x8 one below are at most 2 px off, so the three together are accepted as one image.
		write("icons/sample/dot2.svg",
			"<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"7\" height=\"5\">"
			"<rect width=\"4\" height=\"4\" fill=\"#000\"/></svg>");
		write("icons/sample/dot3.svg",
			"<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"12\" height=\"8\">"
			"<rect width=\"6\" height=\"6\" fill=\"#000\"/></svg>");
		// As a 2x drawing for dot.svg this is 4 px too wide and 8 px too high against 8x4, beyond
		// the 3 px allowed.
		write("icons/sample/big.svg",
			"<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"12\" height=\"12\">"
			"<rect width=\"2\" height=\"2\" fill=\"#000\"/></svg>");
		// With no fill the rectangle paints no pixel, which gives the fully transparent case.
		write("icons/sample/empty.svg",
			"<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"4\" height=\"2\">"
			"<rect width=\"2\" height=\"2\" fill=\"none\"/></svg>");
	}

	void write(const QString &name, const QByteArray &text) {
		auto file = QFile(_root + "/" + name);
		// Opening for writing truncates, so a test can replace a file made by the constructor. The
		// folder must exist already.
		ASSERT_TRUE(file.open(QIODevice::WriteOnly));
		file.write(text);
	}

	[[nodiscard]] QString read(const QString &name) const {
		auto file = QFile(_root + "/out/" + name);
		// Looks in the output folder. A file that was not generated reads as an empty string,
		// which the tests use to see that a failed run wrote no source.
		return file.open(QIODevice::ReadOnly)
			? QString::fromUtf8(file.readAll())
			: QString();
	}

	[[nodiscard]] Run palette() const {
		return run({ "palette", _root + "/palette.palette", _root + "/out" });
	}

	[[nodiscard]] Run module(
			const QString &text,
			const QStringList &others = {},
			const QString &listedAs = "sample") {
		return Finish(startModule(text, others, listedAs));
	}

	// Starts the generator without waiting, so many runs overlap.
	[[nodiscard]] std::unique_ptr<QProcess> startModule(
			const QString &text,
			const QStringList &others = {},
			const QString &listedAs = "sample") {
		// The text goes to sample.style whatever listedAs says, so a second start on the same
		// object would change the input of a run still in progress. Parallel runs each need their
		// own Codegen.
		write("sample.style", text.toUtf8());
		auto arguments = QStringList{
			"module",
			_root + "/sample.style",
			_root + "/out",
			"--palette", _root + "/palette.palette",
			"--icons", _root + "/icons",
			"--module", "basic=" + _root + "/basic.style",
			"--module", listedAs + "=" + _root + "/sample.style",
		};
		// Only the name and path are passed on; the test must have written each of these files
		// before the start.
		for (const auto &other : others) {
			arguments << "--module" << (other + "=" + _root + "/" + other + ".style");
		}
		return start(arguments);
	}

	[[nodiscard]] static Run Finish(std::unique_ptr<QProcess> process) {
		// This also returns false for a process that failed to start or is already known to have
		// finished, so nothing should wait on it or run its events earlier. Leaving here destroys
		// the process object, which kills a child that is still running.
		if (!process->waitForFinished(30000)) {
			return {};
		}
		return {
			process->exitCode(),
			QString::fromUtf8(process->readAllStandardError()) };
	}

private:
	[[nodiscard]] static std::unique_ptr<QProcess> start(
			const QStringList &arguments) {
		auto result = std::make_unique<QProcess>();
		result->start(TAVRIO_CODEGEN_STYLE, arguments);
		return result;
	}

	[[nodiscard]] Run run(const QStringList &arguments) const {
		return Finish(start(arguments));
	}

	// Shared by the objects of the whole test process and not reset between tests, so no two of
	// them get the same folder.
	static inline int Counter = 0;
	QString _root;

};

} // namespace

TEST(StyleCodegen, ModuleTakesTheNameItIsListedUnder) {
	auto codegen = Codegen();
	ASSERT_EQ(codegen.palette().exitCode, 0);
	// The file is still sample.style; the capital letter comes only from the listed name, and both
	// the output file and the init function must follow it.
	const auto result = codegen.module("boxWidth: px = 12;\n", {}, "Sample");
	ASSERT_EQ(result.exitCode, 0) << result.errors.toStdString();
	EXPECT_TRUE(codegen.read("style_Sample.h").contains(
		"void init_style_Sample(int scale);"));
}

TEST(StyleCodegen, WritesTheModulePattern) {
	auto codegen = Codegen();
	const auto palette = codegen.palette();
	ASSERT_EQ(palette.exitCode, 0) << palette.errors.toStdString();
	const auto paletteSource = codegen.read("palette.cpp");
	// #202020 is 32 in each channel, and six digits mean an alpha of 255. The alias carries the
	// resolved colour of ink.
	EXPECT_TRUE(paletteSource.contains("\t{ 32, 32, 32, 255 }, // inkCopy"));
	// One number for each of the four entries: -1 for a colour of its own, and 2 for inkCopy,
	// which points at ink.
	EXPECT_TRUE(paletteSource.contains("-1, -1, -1, 2,"));
	EXPECT_TRUE(paletteSource.contains(
		"internal::EnsureContrast(_entries[2], _entries[1]);"));
	EXPECT_TRUE(codegen.read("palette.h").contains(
		"extern const style::color &inkCopy;"));

	// Here defaultBox leaves out size, to take the default of its type, and otherBox changes only
	// size, to take the rest from defaultBox. The font size 12 and boxWidth share the constant
	// px12.
	const auto result = codegen.module(
		"type Box {\n\tsize: px = -1;\n\tcolor: color;\n\tdot: icon;\n"
		"\tstyle: TextStyle;\n}\n"
		"mask 1 = icon \"sample/dot.svg\";\n"
		"mask 2 = rect(10, 4);\n"
		"boxWidth: px = 12;\n"
		"defaultBox: Box = {\n\tcolor: ink;\n"
		"\tdot: icon(mask1 ink, mask2 white at (-2, 3));\n"
		"\tstyle: { font: font(12 semibold); lineHeight: boxWidth; };\n};\n"
		"otherBox: Box = defaultBox { size: 5; };\n");
	ASSERT_EQ(result.exitCode, 0) << result.errors.toStdString();
	const auto header = codegen.read("style_sample.h");
	const auto source = codegen.read("style_sample.cpp");
	EXPECT_TRUE(header.contains("struct Box {\n\tint size = -1;\n\tstyle::color color;"));
	EXPECT_TRUE(header.contains("extern const style::Box &otherBox;"));
	EXPECT_TRUE(header.contains("void init_style_sample(int scale);"));
	// Negative lengths keep their value as plain constants, while positive ones such as px12 are
	// filled by ConvertScale at init.
	EXPECT_TRUE(source.contains("int pxm1 = -1;"));
	EXPECT_TRUE(source.contains("int pxm2 = -2;"));
	EXPECT_TRUE(source.contains("\tpx12 = ConvertScale(12, scale);"));
	// The flag semibold arrives as 16. The zero and the null pointer leave the family at its
	// default.
	EXPECT_TRUE(source.contains("\tfont0.init(px12, 16, 0, nullptr);"));
	EXPECT_TRUE(source.contains("Module_style_sample registrator;"));
	// Matched as one string, so the order counts too: the module marks itself as started before it
	// starts the module it depends on.
	EXPECT_TRUE(source.contains("\tinited = true;\n\n\tinit_style_basic(scale);"));
	// A generated rectangle is the 22-byte size record; mask bytes are one
	// string literal, whose closing zero is not counted.
	EXPECT_TRUE(source.contains(
		"const uchar iconMask2Data[] = \n"
		"\t\"GENERATE:SIZE:\\000\\000\\000\\012\\000\\000\\000\\004\";"));
	// The text GENERATE:SIZE: has 14 characters, and two big-endian 4-byte sides follow: octal 012
	// is 10 and 004 is 4. That makes 22 bytes, while sizeof gives 23 with the closing zero.
	EXPECT_TRUE(source.contains(
		"{ iconMask2Data, int32(sizeof(iconMask2Data) - 1) };"));
	// Octal 211 is 0x89, the first byte of a PNG file, so the SVG drawing is embedded already
	// rendered.
	EXPECT_TRUE(source.contains("const uchar iconMask1Data[] = \n\t\"\\211PNG"));
	EXPECT_TRUE(source.contains(
		"held::defaultBox = style::Box{ pxm1, st::ink, style::icon{ "
		"style::internal::MonoIcon{ &iconMask1, st::ink, QPoint(px0, px0) }, "
		"style::internal::MonoIcon{ &iconMask2, st::white, QPoint(pxm2, px3) } }, "
		"style::TextStyle{ font0, held::boxWidth } };"));
	// Only the changed size is a new value; the other fields are read from held::defaultBox, which
	// must therefore be filled first.
	EXPECT_TRUE(source.contains(
		"held::otherBox = style::Box{ px5, held::defaultBox.color, "
		"held::defaultBox.dot, held::defaultBox.style };"));
}

TEST(StyleCodegen, BrokenFilesGiveAnErrorWithTheirLine) {
	// The error is a part of the expected message, not all of it, since the path before the file
	// name differs from run to run.
	struct Case {
		const char *text;
		const char *error;
	};
	const Case cases[] = {
		{ "a: px = 1;\nb: nothing = 2;\n", "sample.style:2: unknown type 'nothing'" },
		{ "a: color = purple;\n", "sample.style:1: unknown value 'purple'" },
		{ "a: px = 1;\na: px = 2;\n", "sample.style:2: object 'a' is already defined" },
		{ "white: px = 1;\n", "would hide a palette colour" },
		{ "a: px = normalFont;\n", "'normalFont' is font, expected px" },
		{ "a: TextStyle = { size: 3; };\n", "TextStyle has no field 'size'" },
		{ "mask 1 = icon \"sample/none.svg\";\n", "none.svg: not a readable SVG drawing" },
		{ "mask 1 = rect(0, 4);\n", "sample.style:1: a rect mask has sides above 0" },
		{ "a: px = 1;\nmask 1 = rect(3, -2);\n", "sample.style:2: a rect mask has sides above 0" },
		// The build watches only the module's own folder of drawings.
		{ "mask 1 = icon \"other/dot.svg\";\n", "sample.style:1: a mask drawing lies in the folder 'sample/'" },
		{ "mask 1 = image \"sample/../sample2/dot.svg\";\n", "sample.style:1: a mask drawing lies in the folder 'sample/'" },
		{ "mask 1 = icon \"sample/deeper/dot.svg\";\n", "sample.style:1: a mask drawing lies in the folder 'sample/'" },
		{ "mask 1 = icon \"/sample/dot.svg\";\n", "sample.style:1: a mask drawing lies in the folder 'sample/'" },
		{ "mask 1 = rect(2, 2);\na: image = image(mask1);\n", "mask 1 is an icon mask" },
		{ "a: icon = icon(mask4 ink);\n", "mask 4 is not defined" },
		{ "require elsewhere;\n", "unknown style module 'elsewhere'" },
		{ "a: font = font(5000);\n", "a font size is between 1 and 4095" },
		{ "a: font = font(12 heavy);\n", "unknown font flag 'heavy'" },
		{ "a: px = 1\n", "sample.style:2: expected ';', got the end of the file" },
		{ "a: px = \"3;\n", "unterminated string" },
		// A colour stated beside its entry is checked against the palette.
		{ "a: color = ink #202021;\n", "sample.style:1: palette entry 'ink' holds #202020, not #202021" },
		{ "a: color = inkCopy #ffffff;\n", "palette entry 'inkCopy' holds #202020, not #ffffff" },
		{ "type T {\n\ta: px[0];\n}\n", "sample.style:2: an array holds at least one value" },
		{ "type T {\n\ta: px[3];\n}\nb: T = { a: [1, 2]; };\n", "sample.style:4: 2 values given, the array holds 3" },
		{ "type T {\n\ta: px[2];\n}\nb: T = { a: [1, normalFont]; };\n", "'normalFont' is font, expected px" },
		{ "mask 1 = icon \"sample/empty.svg\";\n", "empty.svg: the drawing renders fully transparent" },
		{ "mask 1 = image \"sample/dot.svg\" \"sample/dot.svg\";\n", "an image gives one drawing or three" },
		{ "mask 1 = image \"sample/dot.svg\" \"sample/big.svg\" \"sample/big.svg\";\n", "big.svg: 12x12 is more than 3 px off 8x4, 2 times the 1x size" },
		{ "mask 1 = icon \"sample/dot.svg\";\na: icon = icon(mask1 tint ink);\n", "unknown value 'tint'" },
	};
	// The first loop starts the processes without waiting and the second collects them, so the
	// total time is near that of the slowest run. The Codegen stays beside its process because its
	// folder is read once the process ends.
	auto runs = std::vector<std::pair<Codegen, std::unique_ptr<QProcess>>>();
	for (const auto &test : cases) {
		auto codegen = Codegen();
		auto process = codegen.startModule(test.text);
		runs.emplace_back(std::move(codegen), std::move(process));
	}
	for (auto i = 0; i != int(runs.size()); ++i) {
		// Runs were added in the order of the table, so the same index finds the matching case.
		const auto &test = cases[i];
		const auto result = Codegen::Finish(std::move(runs[i].second));
		EXPECT_EQ(result.exitCode, 1) << test.text;
		EXPECT_TRUE(result.errors.contains(test.error))
			<< test.text << " gave " << result.errors.toStdString();
		// Each case had a fresh output folder, so a source found here could only come from the
		// failed run.
		EXPECT_TRUE(runs[i].first.read("style_sample.cpp").isEmpty());
	}

	auto cycle = Codegen();
	// Now sample requires other and other requires sample, a cycle with no valid order of
	// starting.
	cycle.write("other.style", "require sample;\n");
	const auto cycled = cycle.module("require other;\n", { "other" });
	EXPECT_EQ(cycled.exitCode, 1);
	EXPECT_TRUE(cycled.errors.contains("require each other"))
		<< cycled.errors.toStdString();

	auto codegen = Codegen();
	// Replaces the default palette. Five digits fit neither the six-digit nor the eight-digit
	// form.
	codegen.write("palette.palette", "a: #12345;\n");
	const auto result = codegen.palette();
	EXPECT_EQ(result.exitCode, 1);
	EXPECT_TRUE(result.errors.contains("a colour is #rrggbb or #rrggbbaa"));
}

TEST(StyleCodegen, ArraysTintsStatedColoursAndTheLeafTable) {
	auto codegen = Codegen();
	// The module declares both a type and an object, so the test can tell whether taking the type
	// also pulls in the start of the module.
	codegen.write("other.style",
		"type Edit {\n\theight: px;\n}\nunfilled: Edit = { height: 4; };\n");
	// The text gives triple a value for each of its fields, then copy changes only gaps. Mask 2 is
	// used once with a tint and once without, to compare the two forms of output.
	const auto result = codegen.module(
		"use other;\n"
		"type Triple {\n\tstates: icon[3];\n\tgaps: px[2];\n"
		"\tedit: Edit;\n\tat: point;\n\tarea: units;\n}\n"
		"mask 1 = icon \"sample/dot.svg\";\n"
		"mask 2 = image \"sample/dot.svg\" \"sample/dot2.svg\" \"sample/dot3.svg\";\n"
		"triple: Triple = {\n"
		"\tstates: [icon(mask1 ink #202020), none, icon(mask1 white at (1, -2))];\n"
		"\tgaps: [3, -1];\n\tedit: { height: 7; };\n\tat: point(5, 0);\n"
		"\tarea: size(160, 80);\n};\n"
		"copy: Triple = triple { gaps: [1, 2]; };\n"
		"tinted: image = image(mask2 tint ink);\n"
		"plain: image = image(mask2);\n",
		{ "other" });
	ASSERT_EQ(result.exitCode, 0) << result.errors.toStdString();
	const auto header = codegen.read("style_sample.h");
	const auto source = codegen.read("style_sample.cpp");
	// `use` takes the type but leaves the other module's fill alone.
	EXPECT_TRUE(header.contains("#include \"styles/style_other.h\""));
	EXPECT_FALSE(source.contains("init_style_other(scale);"));
	EXPECT_TRUE(header.contains("\tstd::array<style::icon, 3> states;"));
	EXPECT_TRUE(source.contains("std::array<int, 2>{ px3, pxm1 }"));
	// A tinted image carries its colour and an extra Tint() argument; the plain one below gets
	// st::transparent and no such argument.
	EXPECT_TRUE(source.contains(
		"&imageMask2_3x, st::ink, QPoint(px0, px0), "
		"style::internal::MonoImage::Tint() }"));
	EXPECT_TRUE(source.contains(
		"&imageMask2_3x, st::transparent, QPoint(px0, px0) }"));
	// The leaf table: paths, kinds, design values and pictures.
	const char *leaves[] = {
		"{ \"triple.states[0]\", LeafKind::Icon, 0, 0, \"[mask1 4x2 color2]\"",
		"{ \"triple.states[1]\", LeafKind::Icon, 0, 0, \"none\"",
		"{ \"triple.states[2]\", LeafKind::Icon, 0, 0, \"[mask1 4x2 color1 at (1, -2)]\"",
		"{ \"triple.gaps[1]\", LeafKind::Px, -1, 0, nullptr, [] { return int(held::triple.gaps[1]); }",
		"{ \"triple.edit.height\", LeafKind::Px, 7,",
		"{ \"triple.at.x\", LeafKind::Px, 5, 0, nullptr, [] { return int(held::triple.at.x()); }",
		// A size in label units keeps its value at every scale.
		"{ \"triple.area.width\", LeafKind::Int, 160, 0, nullptr, [] { return int(held::triple.area.width()); }",
		"{ \"copy.area.height\", LeafKind::Int, 80,",
		"{ \"copy.gaps[0]\", LeafKind::Px, 1,",
		"{ \"copy.states[2]\", LeafKind::Icon, 0, 0, \"[mask1 4x2 color1 at (1, -2)]\"",
		"{ \"copy.edit.height\", LeafKind::Px, 7,",
		"{ \"tinted\", LeafKind::Image, 0, 0, \"[mask2 4x2 tint color2]\"",
		"{ 2, MaskForm::Image, 4, 2, { &imageMask2_1x,",
	};
	// Nested objects, array items and the two halves of points and sizes each become a leaf with
	// its own path. In the pictures color2 is ink and color1 is white, by palette index. For copy,
	// gaps[0] is the new 1 while edit.height is the inherited 7. Several strings stop before the
	// end of their row, hence the search for a part.
	for (const auto leaf : leaves) {
		EXPECT_TRUE(source.contains(leaf)) << leaf;
	}
}

TEST(StyleCodegen, ANameGivenByTwoModulesStopsBoth) {
	auto codegen = Codegen();
	codegen.write("other.style", "type Pair {\n\ta: px;\n}\n\nshared: px = 2;\n");
	// The sample text neither uses nor requires the other module; being listed in the same run is
	// enough for the clash to be found.
	const auto object = codegen.module("a: px = 1;\nshared: px = 3;\n", { "other" });
	EXPECT_EQ(object.exitCode, 1);
	EXPECT_TRUE(object.errors.contains(
		"sample.style:2: 'shared' is also defined in module 'other' ("))
		<< object.errors.toStdString();
	// Checked apart from the start of the message because the full path of the file stands between
	// the two pieces.
	EXPECT_TRUE(object.errors.contains("other.style:5)"));
	EXPECT_TRUE(codegen.read("style_sample.cpp").isEmpty());

	// Reuses the folder, with sample.style rewritten after the first run has ended. The two types
	// have different fields, yet the name alone makes the clash.
	const auto type = codegen.module("type Pair {\n\tb: px;\n}\n", { "other" });
	EXPECT_EQ(type.exitCode, 1);
	EXPECT_TRUE(type.errors.contains(
		"sample.style:1: type 'Pair' is also defined in module 'other'"))
		<< type.errors.toStdString();
}
