// Prints every style leaf of every module as the engine fills it at a
// scale, or paints every mask of a module into one PNG.
//
//   style_dump [--scale N] [--module name]
//   style_dump --sheet name file.png
#include "style_leaves.h"

#include "ui/style/style_core.h"
#include "ui/style/style_core_font.h"

#include <QtGui/QGuiApplication>

#include <cstdio>

int main(int argc, char *argv[]) {
	qputenv("QT_QPA_PLATFORM", "offscreen");
	QGuiApplication app(argc, argv);
	const auto args = app.arguments();

	auto scale = 100;
	auto module = QString();
	auto sheet = QString();
	auto sheetFile = QString();
	for (auto i = 1; i < args.size(); ++i) {
		if (args[i] == "--scale" && i + 1 < args.size()) {
			scale = args[++i].toInt();
		} else if (args[i] == "--module" && i + 1 < args.size()) {
			module = args[++i];
		} else if (args[i] == "--sheet" && i + 2 < args.size()) {
			sheet = args[++i];
			sheetFile = args[++i];
		} else {
			std::fprintf(stderr, "usage: style_dump [--scale N] [--module m] "
				"| --sheet m file.png\n");
			return 2;
		}
	}
	if (scale < 50 || scale > 300) {
		std::fprintf(stderr, "style_dump: the scale is 50 to 300\n");
		return 2;
	}
	style::internal::StartFonts();
	style::StartManager(scale);

	if (!sheet.isEmpty()) {
		const auto table = Tests::StyleLeafTable(sheet);
		if (!table) {
			std::fprintf(stderr, "style_dump: no module '%s'\n", qPrintable(sheet));
			return 1;
		}
		return Tests::MaskSheet(*table).save(sheetFile, "PNG") ? 0 : 1;
	}
	for (const auto &table : Tests::StyleLeafTables()) {
		if (!module.isEmpty() && module != table.module) {
			continue;
		}
		for (auto i = 0; i != table.leafCount; ++i) {
			const auto &leaf = table.leaves[i];
			std::printf("%s %s\n", leaf.path, qPrintable(Tests::FormatLeaf(leaf)));
		}
	}
	return 0;
}
