/*
 * Turns a family, flags and a size into a QFont, and checks that families resolve to themselves.
 * Qt quietly substitutes another font for a missing one, so the monospace choice and
 * CheckCustomFont() both compare the resolved name with the requested one through SameFamily().
 * The monospace family and the ids of added files stay in function-local statics for the whole
 * process.
 */
#include "ui/style/style_core_custom_font.h"

#include "ui/style/style_core_font.h"
#include "base/debug_log.h"

#include <QtGui/QFontDatabase>
#include <QtGui/QFontInfo>
#include <QtGui/QFontMetrics>
#include <QtGui/QGuiApplication>

#include <map>

namespace style {
namespace internal {
namespace {

[[nodiscard]] bool SameFamily(const QString &a, const QString &b) {
	return !a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive);
}

[[nodiscard]] bool Resolves(const QString &family) {
	return SameFamily(QFontInfo(QFont(family)).family(), family);
}

} // namespace

QString ChooseMonospaceFont(
		const QStringList &candidates,
		const QString &systemFamily) {
	auto found = QString();
	for (const auto &candidate : candidates) {
		if (Resolves(candidate)) {
			found = candidate;
			break;
		}
	}
	if (found.isEmpty()) {
		return systemFamily;
	}
	const auto metrics = QFontMetrics(QFont(systemFamily));
	return (metrics.horizontalAdvance('i') == metrics.horizontalAdvance('W'))
		? systemFamily
		: found;
}

const QString &MonospaceFont() {
	// The first call needs the application object, which Qt's font lookups depend on; later calls
	// reuse the result.
	static const auto family = ChooseMonospaceFont(
		{
			"Cascadia Mono",
			"Consolas",
			"Liberation Mono",
			"Menlo",
			"Courier",
			"DejaVu Sans Mono",
		},
		QFontDatabase::systemFont(QFontDatabase::FixedFont).family());
	return family;
}

bool LoadCustomFont(const QString &filePath, const QString &family, int /*flags*/) {
	// Several font types share a file: it is added to the database once,
	// each later type only checks that the file holds its family.
	static auto added = std::map<QString, int>();
	const auto known = added.find(filePath);
	const auto id = (known != end(added))
		? known->second
		: QFontDatabase::addApplicationFont(filePath);
	// A failed file is not remembered, so the next font type that names it tries again.
	if (id < 0) {
		LOG(("Font Error: could not add '%1'.").arg(filePath));
		return false;
	}
	// For a known file this does nothing, as emplace keeps the existing entry.
	added.emplace(filePath, id);
	for (const auto &loaded : QFontDatabase::applicationFontFamilies(id)) {
		LOG(("Font: from '%1' loaded '%2'").arg(filePath, loaded));
		if (SameFamily(loaded, family)) {
			return true;
		}
	}
	LOG(("Font Error: could not locate '%1' font in '%2'."
		).arg(family, filePath));
	return false;
}

void CheckCustomFont(const QString &family, int flags) {
	auto font = QFont(family);
	font.setWeight((flags & FontBold) ? QFont::Bold : QFont::Normal);
	font.setItalic(flags & FontItalic);
	font.setUnderline(flags & FontUnderline);
	const auto resolved = QFontInfo(font).family();
	if (!SameFamily(resolved, family)) {
		LOG(("Font Error: could not resolve '%1' font, got '%2'."
			).arg(family, resolved));
	} else if (QFontMetrics(font).height() == 0) {
		LOG(("Font Error: got a zero height in '%1'.").arg(family));
	}
}

} // namespace internal

QFont ResolveFont(const QString &family, unsigned int flags, int size) {
	using namespace internal;

	const auto bold = ((flags & FontBold) || (flags & FontSemibold));
	const auto italic = (flags & FontItalic);
	auto result = QFont(QGuiApplication::font().family());
	auto italicSet = false;
	// A named family wins over the monospace flag. FontData passes an empty name for family index
	// 0, which leads to the other two branches.
	if (!family.isEmpty()) {
		result.setFamily(family);
		if (bold) {
			result.setWeight(QFont::Bold);
		}
	} else if (flags & FontMonospace) {
		result.setFamily(MonospaceFont());
	} else {
		// The override is empty until StartFonts() has filled the table, hence the fallback name.
		const auto custom = GetFontOverride(flags);
		result.setFamily(custom.isEmpty() ? QString("Open Sans") : custom);
		if (bold) {
			// Bold and semibold flags both arrive here and ask for the same face by style name.
			// The italic style is settled here too, so `italicSet` skips the general step below.
			result.setWeight(QFont::Bold);
			if (italic) {
				result.setStyleName("Semibold Italic");
				result.setStyle(QFont::StyleItalic);
			} else {
				result.setStyleName("Semibold");
			}
			italicSet = true;
		}
	}
	if (italic && !italicSet) {
		result.setStyle(QFont::StyleItalic);
	}
	result.setUnderline(flags & FontUnderline);
	result.setStrikeOut(flags & FontStrikeOut);
	result.setPixelSize(size);
	return result;
}

} // namespace style
