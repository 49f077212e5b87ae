/*
 * Renders SVG documents to pictures and turns a label size such as "40*30mm" to match the
 * orientation of an image. svgToQImage loads a document once for its native size, lets
 * applySvgFillStyle rewrite it to a black fill or outline unless the original look is kept, then
 * loads it again and draws it. Finished renderings go to one cache shared by all callers and
 * guarded by a mutex, keyed by the unmodified document and the arguments.
 */
#include "Util/image_util.h"

#include "ui/image/image_prepare.h"
#include "ui/style/style_core_scale.h"
#include "base/base_file_utilities.h"

#include <QtCore/QMutex>
#include <QtCore/QMutexLocker>
#include <QtCore/QRegularExpression>
#include <QtGui/QPainter>
#include <QtSvg/QSvgRenderer>

#include <cmath>
#include <deque>

namespace Util {
namespace {

// The square used when neither the caller nor the document gives a size; kMinimumSide is the least
// longer side when only the document does.
constexpr auto kDefaultSide = 500;
constexpr auto kMinimumSide = 512;
constexpr auto kSupersample = 3;
// Outside documents may claim any size; the rendering is kept bounded.
constexpr auto kMaximumSide = 4096;
// Outline widths in pixels of the target picture, not in view box units.
constexpr auto kStrokeMin = 1;
constexpr auto kStrokeMax = 10;

// Renderings kept for reuse: a document of many stickers, or the same
// template in several tabs, renders each drawing once.
constexpr auto kRenderedLimit = 32;
constexpr auto kRenderedBytesLimit = qsizetype(64) * 1024 * 1024;

const auto kCaseInsensitive = QRegularExpression::CaseInsensitiveOption;

// The rendering is a function of these alone: the same bytes with the
// same arguments give the same picture.
struct RenderedKey {
	QByteArray bytes;
	// Size and stroke width are kept as passed, before any fitting or clamping.
	QSize size;
	bool fill = false;
	int strokeWidth = 0;
	bool keepOriginal = false;

	[[nodiscard]] bool operator==(const RenderedKey &other) const {
		// The document's bytes are compared last, after the cheap fields have matched.
		return size == other.size
			&& fill == other.fill
			&& strokeWidth == other.strokeWidth
			&& keepOriginal == other.keepOriginal
			&& bytes == other.bytes;
	}
};

// Most recently used last; pictures are shared, not copied.
class RenderedCache final {
public:
	// A hit moves to the back, which leaves the least recently used entry at the front for
	// eviction. A null picture means a miss without ambiguity, because store() never keeps one.
	[[nodiscard]] QImage find(const RenderedKey &key) {
		const auto locker = QMutexLocker(&_mutex);
		for (auto i = _entries.begin(); i != _entries.end(); ++i) {
			if (i->first == key) {
				// The entry is moved out first, since erasing invalidates the iterator.
				auto entry = std::move(*i);
				_entries.erase(i);
				_entries.push_back(std::move(entry));
				return _entries.back().second;
			}
		}
		return QImage();
	}

	void store(RenderedKey key, const QImage &image) {
		// Counted before the key is moved away below.
		const auto bytes = image.sizeInBytes() + key.bytes.size();
		// No entry may take more than a quarter of the budget, 16 MiB, so one picture can't push
		// out all the others. The pixels of a 2048 by 2048 rendering alone fill that, and its
		// document puts it over.
		if (image.isNull() || bytes > kRenderedBytesLimit / 4) {
			return;
		}
		const auto locker = QMutexLocker(&_mutex);
		_entries.emplace_back(std::move(key), image);
		_bytes += bytes;
		while (int(_entries.size()) > kRenderedLimit
			|| _bytes > kRenderedBytesLimit) {
			const auto &front = _entries.front();
			// Must subtract the same sum that was added on storing, and do so before the pop ends
			// the reference's life.
			_bytes -= front.second.sizeInBytes() + front.first.bytes.size();
			_entries.pop_front();
		}
	}

private:
	QMutex _mutex;
	std::deque<std::pair<RenderedKey, QImage>> _entries;
	qsizetype _bytes = 0;

};

[[nodiscard]] RenderedCache &Rendered() {
	// Built on first use; C++ makes that initialization thread-safe.
	static auto result = RenderedCache();
	return result;
}

[[nodiscard]] QString Fixed(double value, int decimals) {
	// QString::number ignores the locale, so the decimal separator is the point that SVG requires.
	return QString::number(value, 'f', decimals);
}

// Removes the document's own fill and stroke; the guard keeps longer
// names that end in these words.
[[nodiscard]] QString StripSvgFillStrokeOverrides(QString text) {
	// An equals sign or colon must follow the name, so fill-rule and stroke-linecap stay, and the
	// stroke patterns don't catch stroke-width.
	static const auto patterns = std::vector<QRegularExpression>{
		QRegularExpression(R"((?<![-a-zA-Z])fill\s*=\s*"[^"]*")", kCaseInsensitive),
		QRegularExpression(R"((?<![-a-zA-Z])fill\s*=\s*'[^']*')", kCaseInsensitive),
		QRegularExpression(R"((?<![-a-zA-Z])stroke\s*=\s*"[^"]*")", kCaseInsensitive),
		QRegularExpression(R"((?<![-a-zA-Z])stroke\s*=\s*'[^']*')", kCaseInsensitive),
		QRegularExpression(R"((?<![-a-zA-Z])stroke-width\s*=\s*"[^"]*")", kCaseInsensitive),
		QRegularExpression(R"((?<![-a-zA-Z])stroke-width\s*=\s*'[^']*')", kCaseInsensitive),
		QRegularExpression(R"((?<![-a-zA-Z])fill\s*:\s*[^;"]+;?)", kCaseInsensitive),
		QRegularExpression(R"((?<![-a-zA-Z])stroke-width\s*:\s*[^;"]+;?)", kCaseInsensitive),
		QRegularExpression(R"((?<![-a-zA-Z])stroke\s*:\s*[^;"]+;?)", kCaseInsensitive),
	};
	for (const auto &pattern : patterns) {
		text.remove(pattern);
	}
	return text;
}

// Widens the view box by one target pixel and half the stroke, so the
// outline is not clipped.
[[nodiscard]] QString ExpandSvgViewBox(
		QString text,
		const QSize &target,
		const QRectF &viewBox,
		double stroke) {
	if (target.width() <= 0
		|| target.height() <= 0
		|| viewBox.width() <= 0.
		|| viewBox.height() <= 0.) {
		return text;
	}
	// With a view box 24 units wide, a target of 96 pixels and a stroke of 0.5, px is 0.25 + 0.25
	// = 0.5: the box starts half a unit earlier and becomes 25 wide.
	const auto px = viewBox.width() / target.width() + stroke / 2.;
	const auto py = viewBox.height() / target.height() + stroke / 2.;
	const auto value = QString("%1 %2 %3 %4").arg(
		Fixed(viewBox.left() - px, 4),
		Fixed(viewBox.top() - py, 4),
		Fixed(viewBox.width() + 2. * px, 4),
		Fixed(viewBox.height() + 2. * py, 4));
	static const auto attribute = QRegularExpression(
		R"(viewBox\s*=\s*"[^"]*")",
		kCaseInsensitive);
	static const auto root = QRegularExpression(R"(<svg\b)");
	if (text.contains(attribute)) {
		return text.replace(attribute, QString("viewBox=\"%1\"").arg(value));
	}
	const auto match = root.match(text);
	if (match.hasMatch()) {
		text.insert(match.capturedEnd(), QString(" viewBox=\"%1\"").arg(value));
	}
	return text;
}

[[nodiscard]] QSize TargetSize(const QSize &requested, const QSizeF &native) {
	const auto nativeValid = (native.width() >= 1.) && (native.height() >= 1.);
	const auto requestedValid = (requested.width() >= 1)
		&& (requested.height() >= 1);
	// Without a requested size the longer side is raised to at least 512: 100 by 50 gives 512 by
	// 256. With one, the native shape is fitted inside it: 100 by 50 into 300 by 300 gives 300 by
	// 150.
	if (!requestedValid) {
		if (!nativeValid) {
			return QSize(kDefaultSide, kDefaultSide);
		}
		const auto ratio = native.width() / native.height();
		if (ratio > 1.) {
			const auto side = std::max(native.width(), double(kMinimumSide));
			return QSize(int(side), int(side / ratio));
		}
		const auto side = std::max(native.height(), double(kMinimumSide));
		return QSize(
			int(side / (native.height() / native.width())),
			int(side));
	} else if (nativeValid) {
		return native.scaled(requested, Qt::KeepAspectRatio).toSize();
	}
	return requested;
}

[[nodiscard]] QSize Bounded(QSize size) {
	if (size.width() <= kMaximumSide && size.height() <= kMaximumSide) {
		return size;
	}
	const auto bounded = QSizeF(size).scaled(
		QSizeF(kMaximumSide, kMaximumSide),
		Qt::KeepAspectRatio);
	// A very long drawing could round to zero: 100000 by 10 scales to 4096 by 0.4, which becomes
	// 4096 by 1.
	return QSize(
		std::max(int(bounded.width()), 1),
		std::max(int(bounded.height()), 1));
}

[[nodiscard]] QString FormatSide(double value, int decimals) {
	auto result = Fixed(value, decimals);
	const auto zeros = "." + QString(decimals, '0');
	// Only an all-zero fraction is dropped: with two decimals 30 gives "30", but 1.5 gives "1.50".
	if (result.endsWith(zeros)) {
		result.chop(zeros.size());
	}
	return result;
}

} // namespace

QImage ImageUtil::rescaleImage(QImage image, QSize size) {
	const auto ratio = style::DevicePixelRatio();
	// The size is in logical pixels: at a ratio of 2, a square of 100 is scaled to 200 device
	// pixels and still occupies 100.
	auto result = image.scaled(
		size * ratio,
		Qt::KeepAspectRatio,
		Qt::SmoothTransformation);
	result.setDevicePixelRatio(ratio);
	return result;
}

QImage ImageUtil::svgToQImage(
		const QString &source,
		const QSize &size,
		bool fromFile,
		bool fill,
		int strokeWidth,
		bool keepOriginal) {
	auto bytes = QByteArray();
	if (fromFile) {
		// The file is read even when its rendering is cached, so changed contents lead to a new
		// key.
		bytes = base::ReadRegularFile(source, kMaxPictureFileSize).bytes;
	} else {
		bytes = source.toUtf8();
	}
	if (bytes.isEmpty()) {
		return QImage();
	}
	// Built before the restyling below replaces the bytes.
	auto key = RenderedKey{ bytes, size, fill, strokeWidth, keepOriginal };
	if (auto cached = Rendered().find(key); !cached.isNull()) {
		return cached;
	}
	auto renderer = QSvgRenderer();
	if (!renderer.load(bytes)) {
		return QImage();
	}
	const auto defaultSize = renderer.defaultSize();
	const auto native = (defaultSize.width() > 0 && defaultSize.height() > 0)
		? QSizeF(defaultSize)
		: renderer.viewBoxF().size();
	const auto target = Bounded(TargetSize(size, native));
	if (!keepOriginal) {
		bytes = applySvgFillStyle(
			bytes,
			fill,
			target,
			renderer.viewBoxF(),
			std::clamp(strokeWidth, kStrokeMin, kStrokeMax));
	}
	auto restyled = QSvgRenderer();
	if (!restyled.load(bytes)) {
		return QImage();
	}
	// Drawn larger and scaled down for smooth edges, but never beyond the
	// largest side: a large picture is drawn at its own size.
	const auto side = std::max(target.width(), target.height());
	// Whole-number division: a side of 1000 gives 4, clamped to 3; 1500 gives 2; 3000 gives 1.
	const auto supersample = std::clamp(
		kMaximumSide / std::max(side, 1),
		1,
		kSupersample);
	auto large = QImage(
		target * supersample,
		QImage::Format_ARGB32_Premultiplied);
	if (large.isNull()) {
		return QImage();
	}
	large.fill(Qt::transparent);
	{
		// The painter has to be gone before the picture is moved or scaled, hence the inner scope.
		auto p = QPainter(&large);
		p.setRenderHint(QPainter::Antialiasing);
		p.setRenderHint(QPainter::TextAntialiasing);
		p.setRenderHint(QPainter::SmoothPixmapTransform);
		restyled.render(&p, QRectF(QPointF(), QSizeF(large.size())));
	}
	auto result = (supersample == 1)
		? std::move(large)
		: large.scaled(
			target,
			Qt::IgnoreAspectRatio,
			Qt::SmoothTransformation);
	Rendered().store(std::move(key), result);
	return result;
}

QByteArray ImageUtil::applySvgFillStyle(
		QByteArray document,
		bool fill,
		const QSize &targetSize,
		const QRectF &viewBox,
		int strokeWidth) {
	if (document.isEmpty()) {
		return document;
	}
	auto text = QString::fromUtf8(document.constData());
	if (text.isEmpty()) {
		return document;
	}
	text = StripSvgFillStrokeOverrides(std::move(text));

	auto style = QString();
	auto attributes = QString();
	if (fill) {
		// The look goes in twice: as a rule for every element and as attributes on the root, which
		// its children inherit.
		style = "* { fill: #000000; stroke: none; }";
		attributes = R"( fill="#000000" stroke="none")";
	} else {
		auto stroke = 1.;
		if (viewBox.width() > 0.
			&& viewBox.height() > 0.
			&& targetSize.width() >= 1
			&& targetSize.height() >= 1) {
			// Target pixels per view box unit. Dividing by it keeps the outline equally wide at
			// any size: a width of 2 at 96 pixels for 24 units is 2 / 4 = 0.5 units.
			const auto scale = std::min(
				targetSize.width() / viewBox.width(),
				targetSize.height() / viewBox.height());
			if (scale > 0.) {
				stroke = std::clamp(strokeWidth, kStrokeMin, kStrokeMax)
					/ scale;
			}
		}
		const auto width = Fixed(stroke, 4);
		style = QString("* { fill: none; stroke: #000000; stroke-width: %1; "
			"stroke-linecap: round; stroke-linejoin: round; }").arg(width);
		text = ExpandSvgViewBox(std::move(text), targetSize, viewBox, stroke);
		attributes = QString(R"( fill="none" stroke="#000000" )"
			R"(stroke-width="%1" stroke-linecap="round" )"
			R"(stroke-linejoin="round")").arg(width);
	}
	const auto element = QString(R"(<style type="text/css">%1</style>)")
		.arg(style);
	static const auto root = QRegularExpression(
		R"(<svg\b[^>]*>)",
		kCaseInsensitive);
	auto match = root.match(text);
	if (match.hasMatch()) {
		text.insert(match.capturedEnd() - 1, attributes);
		// Searched again because the inserted attributes have moved the end of the tag.
		match = root.match(text);
		text.insert(match.capturedEnd(), element);
	} else {
		text.insert(0, element);
	}
	return text.toUtf8();
}

QString ImageUtil::getLabelSizeFromImage(
		QString name,
		QString imagePath,
		int width,
		int height) {
	const auto parts = name.split('*');
	const auto inMetres = [](const QString &part) {
		return part.endsWith('m') && !part.endsWith("mm");
	};
	const auto firstInMetres = (parts.size() == 2) && inMetres(parts[0]);
	const auto secondInMetres = (parts.size() == 2) && inMetres(parts[1]);

	// A zero width asks for the picture's own dimensions; the passed height is then replaced too.
	if (!width) {
		auto args = Images::ReadArgs();
		args.filePath = imagePath;
		const auto picture = Images::Read(std::move(args)).image;
		if (picture.isNull()) {
			return name;
		}
		width = picture.width();
		height = picture.height();
	}

	auto sides = name;
	sides.remove("mm").remove("in");
	sides = sides.trimmed();
	static const auto number = QRegularExpression(
		R"(^\s*([-+]?(?:\d+\.?\d*|\.\d+))m?\*\s*([-+]?(?:\d+\.?\d*|\.\d+)))");
	const auto match = number.match(sides);
	if (!match.hasMatch()) {
		return name;
	}
	const auto a = match.captured(1).toDouble();
	const auto b = match.captured(2).toDouble();
	const auto first = firstInMetres ? a * 100. : a;
	const auto second = secondInMetres ? b * 100. : b;
	// A swap needs a clear contradiction: a 300 by 600 picture turns "40*30mm" into "30*40mm",
	// while a square picture or equal sides change nothing.
	const auto swap = (width > height && first < second)
		|| (height > width && first > second);
	if (!swap) {
		return name;
	}
	// Each number keeps its own unit when the sides change places: "50mm*10m" becomes "10m*50mm".
	if (name.endsWith('m')) {
		if (firstInMetres) {
			return QString("%1mm*%2m").arg(FormatSide(b, 1), FormatSide(a, 1));
		} else if (secondInMetres) {
			return QString("%1m*%2mm").arg(FormatSide(b, 1), FormatSide(a, 1));
		}
		return QString("%1*%2mm").arg(FormatSide(b, 1), FormatSide(a, 1));
	} else if (name.endsWith("in")) {
		return QString("%1*%2in").arg(FormatSide(b, 2), FormatSide(a, 2));
	}
	return name;
}

} // namespace Util
