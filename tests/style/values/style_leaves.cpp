/*
 * Turns the style engine's leaf tables into text and contact sheets that tests and a dump tool can
 * compare. The lookups by path, object or module walk one shared list of tables and pass what they
 * find through FormatLeaf. That reads the live style objects, so the style manager has to be
 * started first and the texts depend on its scale. StyleRelationBreaks builds on those lookups.
 * ParsePictures and MaskSheet work from a picture description and a table's mask data and read no
 * leaf values.
 */
#include "style_leaves.h"

#include "styles/palette.h"
#include "styles/style_CableLeftBar.h"
#include "styles/style_Dialog.h"
#include "styles/style_GeneralLeftBar.h"
#include "styles/style_Graphics.h"
#include "styles/style_RightBar.h"
#include "styles/style_TabBar.h"
#include "styles/style_ToolBar.h"
#include "styles/style_basic.h"
#include "styles/style_widgets.h"
#include "styles/style_window.h"
#include "ui/style/style_core_font.h"
#include "ui/style/style_core_icon.h"
#include "ui/style/style_core_image.h"

#include <QtCore/QRegularExpression>

#include <algorithm>
#include <QtGui/QPainter>

namespace Tests {

using namespace style::internal;

int StyleRunScale() {
	// An unset variable and text that is no integer both read as 0, so both give 100. No range is
	// checked here.
	const auto value = qEnvironmentVariableIntValue("TAVRIO_STYLE_SCALE");
	return value ? value : 100;
}

const std::vector<LeafTable> &StyleLeafTables() {
	// Built on the first call and kept for the whole process, so the returned reference stays
	// valid. A new module has to be added to this list, or no lookup finds it.
	static const auto result = std::vector<LeafTable>{
		style_CableLeftBar_leaves(),
		style_Dialog_leaves(),
		style_GeneralLeftBar_leaves(),
		style_Graphics_leaves(),
		style_RightBar_leaves(),
		style_TabBar_leaves(),
		style_ToolBar_leaves(),
		style_widgets_leaves(),
		style_window_leaves(),
		style_basic_leaves(),
	};
	return result;
}

std::optional<LeafTable> StyleLeafTable(const QString &module) {
	for (const auto &table : StyleLeafTables()) {
		if (module == table.module) {
			return table;
		}
	}
	return std::nullopt;
}

int PaletteIndex(const void *color) {
	const auto &handle = *static_cast<const style::color*>(color);
	// The index is a distance between pointers, so it holds only for colours of the one palette
	// array that begins with transparent, which gets 0. The address must be that of a style::color
	// handle.
	return handle ? int(handle.get() - st::transparent.get()) : -1;
}

QString FormatLeaf(const Leaf &leaf) {
	switch (leaf.kind) {
	case LeafKind::Px: return QString("px %1").arg(leaf.value());
	case LeafKind::Int: return QString("int %1").arg(leaf.value());
	case LeafKind::Bool: return leaf.value() ? "bool true" : "bool false";
	case LeafKind::Color: {
		const auto index = PaletteIndex(leaf.address());
		if (index < 0) {
			return "color none";
		}
		const auto &color = (*static_cast<const style::color*>(
			leaf.address()))->color;
		// The index is part of the text, so two palette entries with the same RGB still compare
		// unequal. A translucent colour prints eight digits with the alpha first.
		return QString("color%1 %2").arg(index).arg(color.name(
			color.alpha() == 255 ? QColor::HexRgb : QColor::HexArgb));
	}
	case LeafKind::Font: {
		const auto &font = *static_cast<const style::font*>(leaf.address());
		if (!font) {
			return "font none";
		}
		auto result = QString("font %1").arg(font->size);
		const char *names[] = {
			"bold", "italic", "underline", "strikeout", "semibold", "monospace" };
		// The names follow the flag bits: a size 18 font with only bit 4 set reads "font 18
		// semibold".
		for (auto i = 0; i != 6; ++i) {
			if (font->flags & (1U << i)) {
				result += QString(" ") + names[i];
			}
		}
		return result;
	}
	case LeafKind::Icon: {
		const auto &icon = *static_cast<const style::icon*>(leaf.address());
		return QString("icon %1 %2x%3").arg(leaf.pictures).arg(
			icon.width()).arg(icon.height());
	}
	case LeafKind::Image: {
		const auto &image = *static_cast<const style::image*>(leaf.address());
		// At scale 200 a 39x30 mask reads "[mask20 39x30 color0] 78x60": the description keeps its
		// 1x size, the figures after it are the live ones.
		return QString("image %1 %2x%3").arg(leaf.pictures).arg(
			image.width()).arg(image.height());
	}
	}
	return QString();
}

std::map<QString, QString> StyleObjectLeaves(const QString &name) {
	auto result = std::map<QString, QString>();
	for (const auto &table : StyleLeafTables()) {
		for (auto i = 0; i != table.leafCount; ++i) {
			const auto &leaf = table.leaves[i];
			const auto path = QString(leaf.path);
			// An exact match yields an empty suffix. The '.' or '[' after the name keeps "leftBar"
			// from also taking the leaves of "leftBarScrollArea".
			if (path == name
				|| path.startsWith(name + '.')
				|| path.startsWith(name + '[')) {
				result.emplace(path.mid(name.size()), FormatLeaf(leaf));
			}
		}
	}
	return result;
}

std::optional<QString> StyleLeafValue(const QString &path) {
	for (const auto &table : StyleLeafTables()) {
		for (auto i = 0; i != table.leafCount; ++i) {
			if (path == table.leaves[i].path) {
				return FormatLeaf(table.leaves[i]);
			}
		}
	}
	return std::nullopt;
}

QStringList StyleObjectNames(const QString &module) {
	auto result = QStringList();
	const auto table = StyleLeafTable(module);
	for (auto i = 0; table && i != table->leafCount; ++i) {
		const auto name = QString(table->leaves[i].path).section(
			QRegularExpression("[.\\[]"),
			0,
			0);
		// Only the last name is compared, which is enough while an object's leaves stand together
		// in the table. An unknown module gives an empty list.
		if (result.isEmpty() || result.back() != name) {
			result.push_back(name);
		}
	}
	return result;
}

QStringList StyleRelationBreaks(
		const QString &object,
		const QString &base,
		const QStringList &differ,
		const QStringList &within) {
	// The field "font" covers ".font", ".font.size" and ".font[0]", but not ".fontOver".
	const auto listed = [](const QStringList &fields, const QString &suffix) {
		return std::any_of(fields.begin(), fields.end(), [&](const QString &field) {
			return suffix == "." + field
				|| suffix.startsWith("." + field + ".")
				|| suffix.startsWith("." + field + "[");
		});
	};
	const auto mine = StyleObjectLeaves(object);
	const auto theirs = StyleObjectLeaves(base);
	auto result = QStringList();
	if (mine.empty() || theirs.empty()) {
		return { object + " or " + base + " has no leaves" };
	}
	// The loop below walks only the leaves of object, so a leaf that only base has shows up
	// through this count.
	if (within.isEmpty() && mine.size() != theirs.size()) {
		result.push_back(object + ": another number of leaves than " + base);
	}
	auto compared = 0;
	for (const auto &[suffix, value] : mine) {
		if (!within.isEmpty() && !listed(within, suffix)) {
			continue;
		} else if (listed(differ, suffix)) {
			continue;
		}
		const auto i = theirs.find(suffix);
		if (i == theirs.end()) {
			result.push_back(object + suffix + ": missing in " + base);
		} else if (value != i->second) {
			result.push_back(object + suffix + ": " + value + " but " + i->second);
		}
		++compared;
	}
	// Without this line, lists that filter out every leaf would return an empty result, which
	// means the relation holds.
	if (!compared) {
		result.push_back(object + ": nothing compared");
	}
	return result;
}

std::vector<PicturePart> ParsePictures(const char *text) {
	// "[mask3 16x16 tint color5 at (2, -1)]" gives mask 3, 16 by 16, tint, colour 5, x 2, y -1.
	// For a rect the mask group is empty and converts to 0, as do x and y without an "at" part.
	// Text that does not match is passed over.
	static const auto part = QRegularExpression(
		"\\[(rect|mask(\\d+)) (\\d+)x(\\d+)( tint)? color(\\d+)"
		"(?: at \\((-?\\d+), (-?\\d+)\\))?\\]");
	auto result = std::vector<PicturePart>();
	auto matches = part.globalMatch(QString::fromUtf8(text));
	while (matches.hasNext()) {
		const auto match = matches.next();
		result.push_back({
			match.captured(2).toInt(),
			match.captured(3).toInt(),
			match.captured(4).toInt(),
			!match.captured(5).isEmpty(),
			match.captured(6).toInt(),
			match.captured(7).toInt(),
			match.captured(8).toInt() });
	}
	return result;
}

QImage MaskSheet(const LeafTable &table) {
	constexpr auto kPadding = 8;
	constexpr auto kLabel = 40;
	auto rows = std::vector<std::pair<QImage, QImage>>();
	auto width = 0;
	auto height = kPadding;
	const auto decode = [](const EmbeddedMask *mask) {
		return QImage::fromData(mask->data, mask->size);
	};
	for (auto i = 0; i != table.maskCount; ++i) {
		const auto &mask = table.masks[i];
		auto one = QImage();
		auto two = QImage();
		const auto w = mask.width;
		const auto h = mask.height;
		if (mask.form == MaskForm::Rect) {
			one = QImage(w, h, QImage::Format_ARGB32);
			one.fill(Qt::black);
			two = QImage(w * 2, h * 2, QImage::Format_ARGB32);
			two.fill(Qt::black);
		} else if (mask.form == MaskForm::Icon) {
			// Grey coverage, drawn as black on the sheet's white.
			const auto sprite = decode(mask.data[0]).convertToFormat(
				QImage::Format_Grayscale8);
			const auto paint = [&](QRect rect) {
				auto result = QImage(rect.size(), QImage::Format_ARGB32);
				for (auto y = 0; y != rect.height(); ++y) {
					for (auto x = 0; x != rect.width(); ++x) {
						const auto coverage = qGray(sprite.pixel(
							rect.x() + x,
							rect.y() + y));
						result.setPixel(x, y, qRgba(0, 0, 0, coverage));
					}
				}
				return result;
			};
			// One sprite holds both sizes side by side: for a 16x16 icon the 1x part starts at x 0
			// and the 32x32 part at x 16.
			one = paint(QRect(0, 0, w, h));
			two = paint(QRect(w, 0, w * 2, h * 2));
		} else {
			one = decode(mask.data[0]);
			two = decode(mask.data[1]);
		}
		width = std::max(width, kLabel + one.width() + two.width() + 3 * kPadding);
		height += std::max(two.height(), 16) + kPadding;
		rows.emplace_back(one, two);
	}
	auto result = QImage(
		std::max(width, 200),
		std::max(height, 40),
		QImage::Format_ARGB32);
	result.fill(Qt::white);
	auto p = QPainter(&result);
	auto y = kPadding;
	for (auto i = 0; i != int(rows.size()); ++i) {
		const auto &[one, two] = rows[i];
		p.setPen(Qt::darkRed);
		p.drawText(
			QRect(kPadding, y, kLabel, 16),
			Qt::AlignLeft | Qt::AlignTop,
			QString::number(table.masks[i].number));
		const auto x = kPadding + kLabel;
		p.fillRect(QRect(QPoint(x, y), one.size()), QColor(220, 230, 240));
		p.drawImage(x, y, one);
		const auto x2 = x + one.width() + kPadding;
		p.fillRect(QRect(QPoint(x2, y), two.size()), QColor(220, 230, 240));
		p.drawImage(x2, y, two);
		// The same step as in the height sum above; if the two differ, rows run out of the sheet
		// or leave a gap.
		y += std::max(two.height(), 16) + kPadding;
	}
	return result;
}

} // namespace Tests
