// Generates the style modules: palette.h/.cpp from a palette file, and
// style_<module>.h/.cpp from a ".style" file with its pictures.
//
//   codegen_style palette <palette.palette> <out dir>
//   codegen_style module <file.style> <out dir> --palette <file>
//       --icons <dir> [--module <name>=<file.style>]...
#include "palette_file.h"
#include "style_module.h"

#include <QtCore/QFileInfo>
#include <QtGui/QGuiApplication>

#include <cstdio>

namespace {

int Fail(const QString &message) {
	std::fprintf(stderr, "codegen_style: %s\n", message.toUtf8().constData());
	return 1;
}

} // namespace

int main(int argc, char *argv[]) {
	// Rendering the drawings needs the GUI module but never a display.
	qputenv("QT_QPA_PLATFORM", "offscreen");
	QGuiApplication app(argc, argv);

	const auto args = app.arguments();
	if (args.size() < 4) {
		return Fail("usage: codegen_style palette|module <input> <out dir> ...");
	}
	const auto mode = args[1];
	const auto input = args[2];
	const auto outDir = args[3];

	auto palettePath = QString();
	auto iconsDir = QString();
	auto moduleFiles = std::map<QString, QString>();
	for (auto i = 4; i + 1 < args.size(); i += 2) {
		if (args[i] == "--palette") {
			palettePath = args[i + 1];
		} else if (args[i] == "--icons") {
			iconsDir = args[i + 1];
		} else if (args[i] == "--module") {
			const auto pair = args[i + 1].split('=');
			if (pair.size() != 2) {
				return Fail("--module takes <name>=<file>");
			}
			moduleFiles[pair[0]] = pair[1];
		} else {
			return Fail("unknown option " + args[i]);
		}
	}

	auto error = QString();
	auto palette = codegen::style::PaletteFile();
	if (mode == "palette") {
		if (!palette.read(input, &error) || !palette.write(outDir, &error)) {
			return Fail(error);
		}
		return 0;
	} else if (mode != "module") {
		return Fail("unknown mode " + mode);
	} else if (palettePath.isEmpty() || !palette.read(palettePath, &error)) {
		return Fail(error.isEmpty() ? QString("--palette is required") : error);
	}

	using codegen::style::StyleModule;
	auto loaded = std::map<QString, std::shared_ptr<StyleModule>>();
	auto context = StyleModule::Context();
	context.palette = &palette;
	context.iconsDir = iconsDir;
	context.moduleFiles = moduleFiles;
	context.loaded = &loaded;

	// A module is named as it is listed (style_Graphics from graphics.style),
	// else after its file.
	const auto name = [&] {
		const auto path = QFileInfo(input).absoluteFilePath();
		for (const auto &[listed, file] : moduleFiles) {
			if (QFileInfo(file).absoluteFilePath() == path) {
				return listed;
			}
		}
		return QFileInfo(input).completeBaseName();
	}();
	if (name != "basic") {
		const auto basic = moduleFiles.find("basic");
		if (basic == moduleFiles.end()) {
			return Fail("--module basic=<file> is required");
		}
		auto basicContext = context;
		basicContext.renderMasks = false;
		auto module = std::make_shared<StyleModule>("basic", basicContext);
		loaded.emplace("basic", module);
		if (!module->read(basic->second, &error)) {
			return Fail(error);
		}
	}
	auto module = std::make_shared<StyleModule>(name, context);
	loaded.emplace(name, module);
	if (!module->read(input, &error)) {
		return Fail(error);
	}

	// Every `st::` name and `style::` type lives in one namespace for all
	// modules, so none may be given by two of them. A module that does not
	// read is left to its own run to report.
	auto others = context;
	others.renderMasks = false;
	for (const auto &[otherName, file] : moduleFiles) {
		if (otherName == name) {
			continue;
		}
		auto other = loaded[otherName];
		if (!other) {
			other = std::make_shared<StyleModule>(otherName, others);
			loaded[otherName] = other;
			auto ignored = QString();
			if (!other->read(file, &ignored)) {
				continue;
			}
		}
		for (const auto &object : module->objects()) {
			if (const auto twin = other->findObject(object.name)) {
				return Fail(QString("%1:%2: '%3' is also defined in module "
					"'%4' (%5:%6)").arg(input).arg(object.line).arg(
					object.name, otherName, file).arg(twin->line));
			}
		}
		for (const auto &type : module->types()) {
			if (other->findType(type.name)) {
				return Fail(QString("%1:%2: type '%3' is also defined in "
					"module '%4' (%5)").arg(input).arg(type.line).arg(
					type.name, otherName, file));
			}
		}
	}
	if (!module->write(outDir, &error)) {
		return Fail(error);
	}
	return 0;
}
