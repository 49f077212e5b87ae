/*
 * Shows an editable text element on a graphics scene: the text lives in a rich text control, is
 * split into cached lines, and is painted from those lines, or from the live document while it is
 * edited in place. A change of content or font invalidates the lines; a size check then splits the
 * text and picks the document's width, and a second step turns the measured lines into the item's
 * box. Text slots bound to a cable label keep their box instead and fit the font size to it, and a
 * second slot may mirror the first. The control, the font model and the caches sit in a private
 * implementation object, whose flags hold back measuring and layout while several changes arrive
 * together. Reading a stored element needs its order kept: font, text, stored lines, box,
 * position, rotation.
 */
#include "Graphics/items/item_text.h"

#include "Data/data_font.h"
#include "Database/dao.h"
#include "Database/global.h"
#include "Graphics/items/item_document_kinds.h"
#include "Graphics/items/item_editor_context.h"
#include "Graphics/items/item_emoji_worker.h"
#include "Graphics/items/item_hard_text.h"
#include "Graphics/items/item_text_control.h"
#include "Util/json_util.h"
#include "ui/text/text_util.h"
#include "base/debug_log.h"
#include "core/core_settings.h"
#include "core/dots_per_millimetre.h"
#include "core/editor_kind.h"
#include "crl/crl_wait.h"
#include "lang/lang_keys.h"
#include "rpl/with_next.h"
#include "styles/palette.h"
#include "styles/style_Graphics.h"
#include "styles/style_basic.h"
#include "ui/widgets/toast.h"

#include <QtCore/QPointer>
#include <QtCore/QSet>
#include <QtCore/QSignalBlocker>
#include <QtCore/QTimer>
#include <QtGui/QAbstractTextDocumentLayout>
#include <QtGui/QFocusEvent>
#include <QtGui/QFontDatabase>
#include <QtGui/QFontMetrics>
#include <QtGui/QGuiApplication>
#include <QtGui/QInputMethod>
#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QTextBlock>
#include <QtGui/QTextCursor>
#include <QtGui/QTextDocument>
#include <QtGui/private/qtextdocumentlayout_p.h>
#include <QtWidgets/QApplication>
#include <QtWidgets/QGraphicsScene>
#include <QtWidgets/QGraphicsSceneContextMenuEvent>
#include <QtWidgets/QGraphicsSceneDragDropEvent>
#include <QtWidgets/QGraphicsSceneHoverEvent>
#include <QtWidgets/QGraphicsSceneMouseEvent>
#include <QtWidgets/QGraphicsView>
#include <QtWidgets/QMenu>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOptionGraphicsItem>

#include <gsl/util>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <utility>

namespace Graphics::Item {
namespace {

// The most pixels of the offscreen box of a highlighted text.
constexpr auto kMaxHighlightPixels = 4096. * 4096.;

// Shown when the families gathered for a render scope have no entry for a stored font name.
constexpr auto kDefaultFamily = "Alibaba PuHuiTi 2.0";
constexpr auto kEmojiFamily = "Noto Emoji";
constexpr auto kNewItemPixelSize = 34;
// U+FE0F asks for the emoji form of the character before it. It is stripped just before an emoji
// is drawn, so the stored text keeps it.
constexpr auto kEmojiSelector = QChar(0xFE0F);
constexpr auto kContinuousLabel = 1;
// The editor kind of the cable-label editor, where one slot is selected
// at a time.
constexpr auto kCableEditorKind = int(Workspace::EditorKind::Cable);
// Beyond these a stored value is no text anyone prints; clamping keeps
// the layout finite.
constexpr auto kMaxPixelSize = 1000;
// Distance from the text's baseline to its drawn underline, in px at 100 %.
constexpr auto kUnderlineOffset = 3;
// A limit in both directions: a negative spacing down to -500 is kept, as it pulls the characters
// together.
constexpr auto kMaxLetterSpacing = 500.;
// Row spacing is a factor of the line height, 1 being plain. setRowSpacing() also stops it at 0,
// so lines cannot run upwards.
constexpr auto kMaxRowSpacing = 100.;
// A cable-label slot keeps one millimetre at 203 dpi from its half of the
// label background.
constexpr auto kBoundMargin = Core::kDotsPerMillimetre;
// The range of sizes the automatic fit may choose, narrower than what may be set by hand. At the
// lower bound the search gives up: size 1 is returned even when the text still exceeds the slot.
constexpr auto kFitMinSize = 1;
constexpr auto kFitMaxSize = 150;
// A size fits when the text exceeds the slot by at most this.
constexpr auto kFitSlack = 0.5;
// Typing refits once per pause of this length.
constexpr auto kFitDelay = crl::time(32);

// Halves go away from zero: 2.5 becomes 3 and -2.5 becomes -3. The value has to fit an int, which
// the callers see to by clamping stored numbers first.
[[nodiscard]] int RoundHalfAway(double value) {
	return int(std::lround(value));
}

// NaN and the infinities become 0, not the nearest limit, and the test must come first because
// std::clamp() would hand a NaN back. With a limit of 500, 1200 gives 500, -1200 gives -500 and
// infinity gives 0.
[[nodiscard]] double Finite(double value, double limit) {
	if (!std::isfinite(value)) {
		return 0.;
	}
	return std::clamp(value, -limit, limit);
}

// A missing value or one that is no array gives an empty list, which the reader takes as "no
// stored lines". An entry that is no string becomes an empty line, so the lines after it keep
// their places.
[[nodiscard]] QStringList JsonToStringList(const json11::Json &value) {
	auto result = QStringList();
	for (const auto &line : value.array_items()) {
		result.push_back(QString::fromStdString(line.string_value()));
	}
	return result;
}

[[nodiscard]] json11::Json::array qStringListToJsonArray(
		const QStringList &list) {
	auto result = json11::Json::array();
	result.reserve(list.size());
	for (const auto &line : list) {
		result.push_back(line.toStdString());
	}
	return result;
}

// A missing or unknown value becomes 0, the same as no alignment on the label; 1 to 3 pass
// through.
[[nodiscard]] int ReadLabelAlign(const json11::Json &value) {
	const auto align = value.int_value();
	return (align >= 1 && align <= 3) ? align : 0;
}

// A missing key reads as 0 and so gives left; an unknown number gives the centre. The centre
// carries a vertical flag too, so it equals no single horizontal flag, and the painting code
// reaches it through the default branch of its switches.
[[nodiscard]] Qt::Alignment ReadAlignment(int value) {
	switch (value) {
	case 0: return Qt::AlignLeft;
	case 1: return Qt::AlignHCenter | Qt::AlignVCenter;
	case 2: return Qt::AlignRight;
	case 3: return Qt::AlignJustify;
	}
	return Qt::AlignHCenter | Qt::AlignVCenter;
}

// The family a stored font name shows in; a page drawn in a render scope
// takes the families looked up for it on the main thread.
[[nodiscard]] QString ResolveFamily(const QString &name, int fontId) {
	const auto inputs = RenderScope::Current();
	if (inputs && inputs->fonts) {
		const auto family = inputs->fonts->family(name, fontId);
		return family.isEmpty() ? QString(kDefaultFamily) : family;
	}
	return FontFamilies::Lookup(name, fontId);
}

// The largest pixel size at which a text fits a cable-label slot: first
// estimated from average character widths, then confirmed with the real
// wrapping.
class PixelSizeFit final {
public:
	PixelSizeFit(const Font &font, const QString &text, QSizeF area)
	: _trial(font)
	, _text(text)
	, _area(area) {
	}

	// The estimate is cheap but may be off either way, so the real wrapping has the last word. If
	// 40 was estimated and does not fit, the search goes down from 40; if 40 and 41 both fit, it
	// goes up from 41; if 40 fits and 41 does not, 40 is the answer after two measures. An
	// estimate of 149 or 150 that fits is taken as it is.
	[[nodiscard]] int run(int current) {
		const auto estimated = Search(
			std::clamp(current, kFitMinSize, kFitMaxSize),
			[&](int size) { return estimate(size); });
		auto result = estimated;
		if (!measure(estimated)) {
			result = Search(estimated, [&](int size) {
				return measure(size);
			});
		} else if (estimated <= kFitMaxSize - 2 && measure(estimated + 1)) {
			result = Search(estimated + 1, [&](int size) {
				return measure(size);
			});
		}
		// The lines of the result are the ones to show.
		(void)measure(result);
		// The search may have ended on a size that failed, and lines() returns what was measured
		// last, so the chosen size has to be measured once more before this point.
		return result;
	}
	[[nodiscard]] const QStringList &lines() const {
		return _lines;
	}

private:
	// Grows or shrinks from `from` in doubling steps, then halves the
	// last step.
	template <typename Fits>
	[[nodiscard]] static int Search(int from, Fits &&fits) {
		// Finds the largest fitting size from `lo` to `hi`, or `fallback`, which is known to fit.
		// It relies on the predicate being monotonic: once a size is too large, the larger ones
		// are too.
		const auto binary = [&](int lo, int hi, int fallback) {
			auto best = fallback;
			while (lo <= hi) {
				const auto middle = lo + (hi - lo) / 2;
				if (fits(middle)) {
					best = middle;
					lo = middle + 1;
				} else {
					hi = middle - 1;
				}
			}
			return best;
		};
		// Going up from 10 when 17 is the largest that fits: 11, 13 and 17 fit, 25 does not, and
		// halving 18 to 24 leaves 17. Going down from 40 when 30 is the largest: 39, 37 and 33
		// fail, 25 fits, and halving 26 to 32 finds 30. A start near the answer, as after one
		// keystroke, takes few measures.
		auto g = from;
		auto step = 1;
		if (fits(g)) {
			if (g >= kFitMaxSize) {
				return kFitMaxSize;
			}
			while (true) {
				const auto t = g + step;
				// `c` is the size tried and `t` the one the step asked for. If the step overshoots
				// the maximum and the maximum fits, there is nothing larger to look for.
				const auto c = std::min(t, kFitMaxSize);
				if (!fits(c)) {
					return binary(g + 1, c - 1, g);
				} else if (t >= kFitMaxSize) {
					return kFitMaxSize;
				}
				g = t;
				step *= 2;
			}
		}
		if (g <= kFitMinSize) {
			return kFitMinSize;
		}
		while (true) {
			const auto c = std::max(g - step, kFitMinSize);
			if (fits(c)) {
				return binary(c + 1, g - 1, c);
			} else if (c == kFitMinSize) {
				return kFitMinSize;
			}
			g = c;
			step *= 2;
		}
	}

	[[nodiscard]] bool within(double width, double height) const {
		return (width <= _area.width() + kFitSlack)
			&& (height <= _area.height() + kFitSlack);
	}

	// Guesses the height without wrapping. A paragraph of 100 characters and 1000 px in a slot of
	// 255 px averages 10 px a character, so 25 go on a line and it takes 4 lines. The first line
	// counts in full and the others with the row spacing: at a line height of 20 and a spacing of
	// 1.5 that is 20 + 3 * 30 = 110.
	[[nodiscard]] bool estimate(int size) {
		_trial.setPixelSize(size);
		const auto metrics = QFontMetricsF(_trial.font());
		const auto L = std::max(metrics.lineSpacing(), 1.);
		const auto R = std::max(_trial.rowSpacing(), 0.1);
		const auto W = _area.width();
		auto text = _text;
		// The pair is replaced before the single character; the other way round a "\r\n" would
		// count as two paragraph ends.
		text.replace(QString("\r\n"), QString("\n")).replace('\r', '\n');
		auto lines = 0.;
		auto widest = 0.;
		for (const auto &paragraph : text.split('\n')) {
			const auto a = metrics.horizontalAdvance(
				paragraph.isEmpty() ? QString(' ') : paragraph);
			if (a <= W + kFitSlack) {
				lines += 1.;
			} else {
				// The lower bounds keep the divisions below finite: an empty paragraph counts as
				// one character, a character is at least 0.1 px wide, and a line holds at least
				// one character even in a slot narrower than that.
				const auto n = std::max(int(paragraph.size()), 1);
				const auto c = std::max(a / n, 0.1);
				const auto k = std::max(1., std::floor(W / c));
				lines += std::ceil(n / k);
			}
			widest = std::max(widest, std::min(a, W));
		}
		return within(widest, L + (lines - 1.) * R * L);
	}

	// Wraps and measures as the item itself would. The last size is remembered because run() and
	// the search it starts ask for the same size in a row; 0 stands for "nothing measured yet" and
	// cannot be a real size, as sizes start at 1.
	[[nodiscard]] bool measure(int size) {
		size = std::max(size, kFitMinSize);
		if (_measured != size) {
			_trial.setPixelSize(size);
			_lines = Util::TextUtil::autoSplitText(
				_text,
				_area.width(),
				_trial);
			_size = Util::TextUtil::paintMeasureTextSize(_lines, _trial);
			_measured = size;
		}
		return within(_size.width(), _size.height());
	}

	Font _trial;
	QString _text;
	QSizeF _area;
	int _measured = 0;
	QStringList _lines;
	QSizeF _size;

};

// What of the painter's device its transform and clip let it draw on, in
// its own coordinates; none where the device has no fixed extent (a
// picture records everything).
[[nodiscard]] std::optional<QRectF> ReachableArea(QPainter *p) {
	const auto device = p->device();
	if (!device) {
		return std::nullopt;
	}
	switch (device->devType()) {
	case QInternal::Widget:
	case QInternal::Pixmap:
	case QInternal::Image:
		break;
	default:
		return std::nullopt;
	}
	auto invertible = false;
	// A transform that flattens the drawing, such as a zero scale, has no inverse. The caller then
	// gets no area and skips no line.
	const auto inverse = p->combinedTransform().inverted(&invertible);
	if (!invertible) {
		return std::nullopt;
	}
	// Under a rotation this is the upright rectangle around the turned device, so the area may be
	// larger than what is visible but not smaller. Lines are thus drawn in vain at worst, not left
	// out.
	auto result = inverse.mapRect(QRectF(
		0.,
		0.,
		device->width(),
		device->height()));
	if (p->hasClipping()) {
		result &= p->clipBoundingRect();
	}
	return result;
}

// The document's layout while a bound text is not edited in place: such a
// text is wrapped and painted from its line cache, and laying out its
// document would be work nobody sees (the whole of a long text at the
// first edit after it was set). A change is reported as a repaint.
class IdleDocumentLayout final : public QAbstractTextDocumentLayout {
public:
	// Its answers are those of an empty document: size and rectangles are null and a hit test
	// finds no position. Code that needs the real height of the document must have another layout
	// put in first, as chooseDocumentLayout() does when editing begins.
	explicit IdleDocumentLayout(QTextDocument *document)
	: QAbstractTextDocumentLayout(document) {
	}

	void draw(QPainter*, const PaintContext&) override {
	}
	int hitTest(const QPointF&, Qt::HitTestAccuracy) const override {
		return -1;
	}
	int pageCount() const override {
		return 1;
	}
	QSizeF documentSize() const override {
		return QSizeF();
	}
	QRectF frameBoundingRect(QTextFrame*) const override {
		return QRectF();
	}
	QRectF blockBoundingRect(const QTextBlock&) const override {
		return QRectF();
	}

protected:
	void documentChanged(int, int, int) override {
		Q_EMIT update();
	}

};

// The real layout given back to a text that is drawn from its lines: the
// document is laid out at its first change or when asked where its text
// stands, not when it is given, so a text read and never edited is never
// laid out.
class DeferredDocumentLayout final : public QTextDocumentLayout {
public:
	using QTextDocumentLayout::QTextDocumentLayout;

	void draw(QPainter *p, const PaintContext &context) override {
		ensureLaidOut();
		QTextDocumentLayout::draw(p, context);
	}
	int hitTest(
			const QPointF &point,
			Qt::HitTestAccuracy accuracy) const override {
		ensureLaidOut();
		return QTextDocumentLayout::hitTest(point, accuracy);
	}
	int pageCount() const override {
		ensureLaidOut();
		return QTextDocumentLayout::pageCount();
	}
	QSizeF documentSize() const override {
		ensureLaidOut();
		return QTextDocumentLayout::documentSize();
	}
	QRectF frameBoundingRect(QTextFrame *frame) const override {
		ensureLaidOut();
		return QTextDocumentLayout::frameBoundingRect(frame);
	}
	QRectF blockBoundingRect(const QTextBlock &block) const override {
		ensureLaidOut();
		return QTextDocumentLayout::blockBoundingRect(block);
	}

protected:
	void documentChanged(int from, int oldLength, int length) override {
		// The first call is the document's, when it takes this layout.
		if (!std::exchange(_given, true)) {
			Q_EMIT update();
		} else if (!ensureLaidOut()) {
			// When the document is laid out only now, the whole of it is taken in with the change
			// already made. Passing the change on as well would lay that part out a second time,
			// hence the test of the result.
			QTextDocumentLayout::documentChanged(from, oldLength, length);
		}
	}

private:
	// False when it was laid out before.
	bool ensureLaidOut() const {
		if (_laidOut) {
			return false;
		}
		// Set before the layout runs: laying out reports sizes, and a listener that asks this
		// object for its size must not start the layout again.
		_laidOut = true;
		const auto self = const_cast<DeferredDocumentLayout*>(this);
		// Reported to the base class as the insertion of the whole text into an empty document.
		// The cast is needed because the queries that trigger this are const.
		self->QTextDocumentLayout::documentChanged(
			0,
			0,
			document()->characterCount());
		return true;
	}

	bool _given = false;
	mutable bool _laidOut = false;

};

// The characters a document stores otherwise than a plain text gives
// them, or that start frames and objects.
[[nodiscard]] bool IsPlainStored(QChar ch) {
	// A "\n" is let through: the document keeps it as a paragraph separator, and the replacing
	// code compares it as one. A paragraph separator that is already in the given text is refused,
	// so that text is set as a whole.
	switch (ch.unicode()) {
	case '\r':
	case QChar::ParagraphSeparator:
	case QChar::LineSeparator:
	case QChar::ObjectReplacementCharacter:
	case 0xFDD0: // Beginning of a frame.
	case 0xFDD1: // End of a frame.
		return false;
	}
	return true;
}

// Puts `text` into the control's document as setPlainText() does, but
// replaces only what differs from the content, so the document lays out
// the changed blocks and keeps the others. False when it cannot (nothing
// in common, or characters a document stores otherwise); the caller then
// sets the whole text.
[[nodiscard]] bool ReplaceChangedPart(TextControl *control, const QString &text) {
	const auto doc = control->document();
	// The raw text has one character for each document position, with paragraph separators between
	// the blocks, so indices found here can serve as cursor positions below.
	const auto content = doc->toRawText();
	const auto raw = content.constData();
	const auto inText = text.constData();
	const auto stored = [](QChar ch) {
		return (ch == '\n') ? QChar(QChar::ParagraphSeparator) : ch;
	};
	const auto oldSize = int(content.size());
	const auto newSize = int(text.size());
	// From "abcd" to "abXd" the common prefix is 2 and the common suffix 1, so only position 2 is
	// replaced, by "X".
	auto prefix = 0;
	const auto common = std::min(oldSize, newSize);
	while (prefix != common && raw[prefix] == stored(inText[prefix])) {
		++prefix;
	}
	auto suffix = 0;
	// The suffix stops where the prefix ended, or repeated characters would be counted twice: from
	// "aa" to "aaa" the prefix takes both, the suffix stays 0 and one "a" is inserted at the end.
	while (suffix != common - prefix
		&& raw[oldSize - 1 - suffix] == stored(inText[newSize - 1 - suffix])) {
		++suffix;
	}
	if (!prefix && !suffix) {
		return false;
	}
	const auto inserted = text.mid(prefix, newSize - prefix - suffix);
	// The whole old content is checked, not just the part to replace. An object or a frame
	// anywhere in it means that the document holds more than plain text.
	for (auto i = 0; i != oldSize; ++i) {
		if (raw[i] != QChar::ParagraphSeparator && !IsPlainStored(raw[i])) {
			return false;
		}
	}
	if (!std::all_of(inserted.begin(), inserted.end(), IsPlainStored)) {
		return false;
	}
	// New text takes the format of the control's cursor, as with
	// setPlainText(); the rest keeps the one it has, which that gave it
	// (or the emoji formatting, which follows the content anyway). The
	// undo history and the modified flag go as with setPlainText().
	const auto format = control->textCursor().charFormat();
	const auto undo = doc->isUndoRedoEnabled();
	// Switching undo off drops the history, and switching it back on below starts an empty one, so
	// this replacement cannot be undone step by step.
	doc->setUndoRedoEnabled(false);
	// A document reads a non-breaking space back as a space.
	if (!text.contains(QChar(QChar::Nbsp))) {
		control->setKnownPlainText(text);
	}
	// The known text spares the control reading its content back while the listeners run. It is
	// withdrawn on leaving, since the next edit would make it stale.
	const auto known = gsl::finally([&] {
		control->setKnownPlainText(std::nullopt);
	});
	auto cursor = QTextCursor(doc);
	// Inside an edit block the cursor finds no line to stand on, which
	// would lay out the document up to it.
	cursor.beginEditBlock();
	// The first call sets both ends of the cursor, the second moves one and keeps the other, which
	// selects the differing middle; insertText() then replaces that selection. With nothing to
	// remove the selection is empty and the call is a plain insertion.
	cursor.setPosition(prefix);
	cursor.setPosition(oldSize - suffix, QTextCursor::KeepAnchor);
	cursor.insertText(inserted, format);
	cursor.endEditBlock();
	doc->setUndoRedoEnabled(undo);
	doc->setModified(false);
	// The cursor goes back to the start and carries the format, because the next replacement reads
	// the format for its new text from the control's cursor.
	auto start = QTextCursor(doc);
	start.setCharFormat(format);
	control->setTextCursor(start);
	return true;
}

[[nodiscard]] QString WithoutEmojiSelector(QString text) {
	return text.remove(kEmojiSelector);
}

// Such a label takes its length from its content, so limitToScene() sets no limit by its width.
// Without a scene or an installed editor the answer is false.
[[nodiscard]] bool IsAdaptiveContinuous(QGraphicsScene *scene) {
	if (!scene || !EditorContext::Installed()) {
		return false;
	}
	const auto &context = EditorContext::Current().scene(scene);
	return context.label().labelType == kContinuousLabel
		&& context.isAdaptiveLength();
}

} // namespace

void NoticeTextCut() {
	LOG(("Text: a text was cut to %1 characters.").arg(Util::kMaxTextLength));
	// The log line is written either way; the message needs the editor's main window, and a page
	// drawn without an editor has none.
	if (EditorContext::Installed()) {
		Ui::Toast::showToast(
			EditorContext::Current().mainWindow(),
			Util::TextUtil::lengthCutNotice(),
			Ui::Toast::Warning);
	}
}

// A text of exactly the maximum length passes untouched and without a notice.
QString LimitTextLength(const QString &text) {
	if (text.size() <= Util::kMaxTextLength) {
		return text;
	}
	NoticeTextCut();
	return Util::TextUtil::cutToLength(text);
}

// The selection is subtracted because typed or pasted text replaces it. With 12 characters in the
// document and 5 of them selected, 7 remain, so the room is the maximum less 7. A text already
// over the maximum leaves 0, not a negative room.
int TextRoom(const QTextDocument *document, const QTextCursor &cursor) {
	const auto selected = cursor.selectionEnd() - cursor.selectionStart();
	// The document counts one more character than its plain text has.
	const auto length = document->characterCount() - 1 - selected;
	return std::max(Util::kMaxTextLength - length, 0);
}

bool KeyInsertsText(const QKeyEvent *e) {
	const auto text = e->text();
	if (text.isEmpty()) {
		return false;
	}
	// Return, Enter and Tab carry control characters, which are not printable, and have to be
	// named. Other keys with control characters, such as Backspace or a letter with Ctrl, fail the
	// test below and insert nothing.
	switch (e->key()) {
	case Qt::Key_Return:
	case Qt::Key_Enter:
	case Qt::Key_Tab:
		return true;
	}
	return text.front().isPrint();
}

// The format is meant for merging: it names the properties to change, and the rest of a
// character's formatting survives. A non-empty `family` takes the place of the font's own.
void applyFontToCharFormat(
		QTextCharFormat &format,
		const QFont &font,
		const QString &family) {
	format.setFontFamily(family.isEmpty() ? font.family() : family);
	if (font.pixelSize() > 0) {
		// The character format has a setter for points but none for pixels, so the size goes
		// through a QFont. "Specified only" keeps the properties nobody set on that font from
		// being written as if they were wanted.
		auto sized = format.font();
		sized.setPixelSize(font.pixelSize());
		format.setFont(sized, QTextCharFormat::FontPropertiesSpecifiedOnly);
	} else if (font.pointSizeF() > 0) {
		format.setFontPointSize(font.pointSizeF());
	}
	format.setFontWeight(font.weight());
	format.setFontItalic(font.style() != QFont::StyleNormal);
	format.setUnderlineStyle(font.underline()
		? QTextCharFormat::SingleUnderline
		: QTextCharFormat::NoUnderline);
	format.setFontStrikeOut(font.strikeOut());
}

// Holds what a text needs beside its item state, and the reactions to the control's signals.
// `control` stays null until textControl() is first called, which the item's constructor does, and
// methods that may run before that check for it. `item` is a plain back pointer to the owner.
class Text::Impl final {
public:
	Impl(Text *item, double scale, bool emojiEnabled, bool idleLayout);

	[[nodiscard]] TextControl *textControl();
	[[nodiscard]] QTextDocument *document();
	// Widths are divided by this value, so a zero or negative scale counts as 1.
	[[nodiscard]] double s() const {
		return (scale > 0.) ? scale : 1.;
	}
	[[nodiscard]] bool editing() const {
		return control && control->isEditing();
	}
	// -1 is also what a document without a set width reports, so "no control" and "no width" look
	// the same to callers.
	[[nodiscard]] double textWidth() const {
		return control ? control->document()->textWidth() : -1.;
	}
	void setWrapMode(QTextOption::WrapMode mode);
	// The width wrapped lines of a free item may take: the label width.
	[[nodiscard]] double limitToScene(double width) const;

	[[nodiscard]] std::unique_ptr<Font> layoutFont() const;
	void checkDocumentSizeChanged();
	// The idle layout for a bound text not edited in place, Qt's own
	// otherwise. Given back while not edited, the layout reports the
	// document's size to the box unless `reportSize` is false: a read
	// sizes its box itself.
	void chooseDocumentLayout(bool reportSize = true);
	void _q_updateBoundingRect(QSizeF size);
	void applyBlockLineHeights();
	[[nodiscard]] QStringList splitLines(
			const QString &text,
			double maxWidth,
			Font &font) {
		// With a width of -1 the callers ask for the text unwrapped, to measure its natural width.
		// The font has to match the width: the layout font goes with a width already divided by
		// s().
		return splits.split(text, maxWidth, font);
	}

	// What a bound text's lines were last painted with: a content change
	// that keeps the rest repaints from the first changed line only, so
	// typing below the slot's edge repaints nothing.
	struct Painted {
		QStringList lines;
		QRectF rect;
		double offset = 0.;
		QFont font;
		int alignment = 0;
		double rowSpacing = 0.;
		bool underline = false;
		bool edited = false;
		bool selected = false;
	};
	[[nodiscard]] std::optional<Painted> paintedNow() const;
	void repaintChangedLines();

	void repaintReaction(const QRectF &rect);
	void scrollReaction(QRectF rect);
	void sizeReaction(QSizeF size);
	void contentsReaction();
	void measureChangedContent();
	// The box of a printed free text measured alone, when that is all a
	// size check would change; false when the check is needed.
	[[nodiscard]] bool measurePrintedBox();
	void editingReaction(bool editing);
	void applyPendingRect();

	std::unique_ptr<TextControl> control;
	Text *item = nullptr;
	Font font;
	// Set by a mouse press that the element handles itself, to move or resize it. The moves and
	// the release that follow go the same way until the left button is up; otherwise they go to
	// the text control.
	bool useDefault = false;
	// Whether the focus came from the mouse. The release then asks the style if the first click
	// should already open the on-screen keyboard.
	bool mouseFocus = false;
	QPointer<QMenu> contextMenu;
	rpl::event_stream<QString> textChanges;
	QPointer<QGraphicsScene> creationScene;
	bool emojiEnabled = false;
	bool idleLayout = false;
	EmojiDetectWorker *emojiWorker = nullptr;
	QTimer *pendingTimer = nullptr;
	QRectF pendingRect;
	// Guards _q_updateBoundingRect() against itself: a width it sets makes the document report a
	// size, and that report leads back to it.
	bool updating = false;
	// While a new font is applied the page is empty: the size of the
	// document is checked after it is back.
	bool applyingFont = false;
	// A new font measures the box once it is applied: the sizes the
	// document reports on the way are not measured.
	bool boxAfterFont = false;
	bool sizeCheckDeferred = false;
	// While a read's stored lines are on their way, a new text is not
	// split and measured: the lines replace what the check would make,
	// and it runs once they are in.
	bool storedLinesComing = false;
	bool storedLinesCheck = false;
	// The document's width from before setFont() emptied the page, set only while the size check
	// inside setFont() runs.
	std::optional<double> heldTextWidth;
	double scale = 1.;
	// The stored, unscaled size and letter spacing. layoutFont() prefers them to the shown font
	// divided by the scale, as the shown size was rounded. 0 means that no size was read.
	int loadedFontSize = 0;
	double loadedLetterSpacing = 0.;
	// Typing into a long text changes a paragraph or two: the others keep
	// their lines and measures.
	Util::TextSplitCache splits;
	// Measures in the shown font, while `layoutMeasures` holds those in the layout font. Kept
	// apart, the two fonts do not push each other's results out.
	Util::TextMeasureCache measures;
	Util::TextMeasureCache layoutMeasures;
	std::optional<Painted> painted;
	bool repaintingChangedLines = false;
	bool layoutHeld = false;
	// While a read gathers the font's parts, their changes are taken in
	// once at the end.
	bool fontChangesGathered = false;
	bool fontChangePending = false;
	// A new font waits while the layout is held: the lines are drawn and
	// measured in the font model's font, the document takes it at the end.
	bool fontHeld = false;

	// A size refresh gives the document its width once, after both
	// measures: set in between, it lays the document out twice.
	bool deferTextWidth = false;
	std::optional<double> deferredTextWidth;
	// Raised when the box step chose the document's width itself; refreshSize() then drops the
	// width left over from the size check.
	bool textWidthDecided = false;

	// The widest character of the text, measured again only when the
	// text or its font changed: every size refresh asks for it.
	struct Widest {
		QString text;
		QFont font;
		bool italic = false;
		double spacing = 0.;
		double width = 0.;
	};
	mutable std::optional<Widest> widest;

};

Text::Impl::Impl(Text *item, double scale, bool emojiEnabled, bool idleLayout)
: item(item)
, emojiEnabled(emojiEnabled)
, idleLayout(idleLayout)
, scale(std::isfinite(scale) ? scale : 1.) {
	// The scene current at this moment gives the width limit for wrapping until a printed item is
	// put on another one.
	if (EditorContext::Installed()) {
		creationScene = EditorContext::Current().currentScene();
	}
}

TextControl *Text::Impl::textControl() {
	if (control) {
		return control.get();
	}
	// A new document is empty: given to the control as it is, it is not
	// cleared and laid out again, and its margin is set before any layout.
	const auto document = new QTextDocument();
	document->setDocumentMargin(0.);
	if (idleLayout) {
		document->setDocumentLayout(new IdleDocumentLayout(document));
	}
	control = std::make_unique<TextControl>(item, document);
	control->setTextInteractionFlags(Qt::NoTextInteraction);
	QObject::connect(
		control.get(),
		&QWidgetTextControl::updateRequest,
		[=](const QRectF &rect) { repaintReaction(rect); });
	QObject::connect(
		control.get(),
		&QWidgetTextControl::documentSizeChanged,
		[=](const QSizeF &size) { sizeReaction(size); });
	QObject::connect(
		control.get(),
		&QWidgetTextControl::visibilityRequest,
		[=](const QRectF &rect) { scrollReaction(rect); });
	QObject::connect(
		control->document(),
		&QTextDocument::contentsChanged,
		[=] { contentsReaction(); });
	// The layout is swapped before the reaction runs, because the reaction reads the document's
	// height and the idle layout would answer with none.
	control->editingChanges() | rpl::with_next([=](bool editing) {
		chooseDocumentLayout();
		editingReaction(editing);
	}, item->lifetime());
	_q_updateBoundingRect(QSizeF());
	return control.get();
}

QTextDocument *Text::Impl::document() {
	return textControl()->document();
}

void Text::Impl::chooseDocumentLayout(bool reportSize) {
	const auto doc = document();
	// An idle layout is wanted for a bound slot, or while the layout is held, but not during
	// editing, where the document itself is drawn and clicked into.
	const auto idle = (item->_boundLayout || layoutHeld) && !editing();
	if (!layoutHeld || editing()) {
		// A font that waited is handed to the document before the layout is exchanged. The
		// document then takes it under the idle layout and is not laid out in the old font first.
		if (std::exchange(fontHeld, false)) {
			item->setFont(font.font());
		}
	}
	const auto current = doc->documentLayout();
	// Swapping the layout throws the old one and its work away, so nothing happens when the
	// document already has the right kind.
	if (idle == (dynamic_cast<IdleDocumentLayout*>(current) != nullptr)) {
		return;
	}
	// Editing needs the live layout at once. A text that merely stops being idle gets the deferred
	// one below, which costs nothing until somebody asks for a position or edits.
	if (idle || editing()) {
		doc->setDocumentLayout(idle
			? static_cast<QAbstractTextDocumentLayout*>(
				new IdleDocumentLayout(doc))
			: new QTextDocumentLayout(doc));
		return;
	}
	doc->setDocumentLayout(new DeferredDocumentLayout(doc));
	// The box follows the document's size as a live layout would report it.
	if (reportSize) {
		sizeReaction(QSizeF());
	}
}

void Text::Impl::setWrapMode(QTextOption::WrapMode mode) {
	const auto doc = document();
	auto option = doc->defaultTextOption();
	// Setting the option lays the document out again even when it is equal to the old one, so an
	// unchanged mode is left alone.
	if (option.wrapMode() != mode) {
		option.setWrapMode(mode);
		doc->setDefaultTextOption(option);
	}
}

double Text::Impl::limitToScene(double width) const {
	const auto scene = creationScene.data();
	if (!scene || IsAdaptiveContinuous(scene)) {
		return width;
	}
	// The scene is measured in shown pixels and the text in unscaled ones. On a scene 400 wide at
	// scale 2 the limit is 200: a natural width of 250 is cut to 200, one of 150 stays.
	const auto limit = scene->sceneRect().width() / s();
	return (width > limit) ? std::ceil(limit) : width;
}

// The font that decides where lines break: at scale 1 it is the shown font, otherwise the unscaled
// one. A shown size of 34 at scale 2 with no stored size gives 17. Widths used with it must be
// divided by the scale as well, or the lines break in the wrong places.
std::unique_ptr<Font> Text::Impl::layoutFont() const {
	auto result = std::make_unique<Font>(font);
	result->setWordWrap(font.wordWrap());
	const auto factor = scale;
	if (factor <= 0. || qFuzzyCompare(factor, 1.)) {
		return result;
	}
	result->setPixelSize((loadedFontSize > 0)
		? loadedFontSize
		: std::max(RoundHalfAway(font.pixelSize() / factor), 1));
	result->setLetterSpacing((loadedFontSize > 0)
		? loadedLetterSpacing
		: font.letterSpacing() / factor);
	return result;
}

void Text::Impl::applyBlockLineHeights() {
	const auto doc = document();
	// The extra distance under a line, not its full height: at a font height of 40 a spacing of
	// 1.5 gives 20, 1 gives 0 and 0.8 gives -8, which draws the lines together.
	const auto height = QFontMetrics(doc->defaultFont()).height()
		* (font.rowSpacing() - 1.);
	auto cursor = QTextCursor(doc);
	// Line heights are layout, not content: no contents reaction.
	const auto blocked = doc->blockSignals(true);
	// One edit block: the document is laid out once for all its lines,
	// not once per line.
	auto editing = false;
	for (auto block = doc->begin(); block.isValid(); block = block.next()) {
		auto format = block.blockFormat();
		// Both sides are raised by 1 because a fuzzy comparison does not work against 0, the usual
		// value here. Blocks that already match are skipped, and if they all do, no edit block is
		// opened and nothing is laid out.
		if (format.lineHeightType() == QTextBlockFormat::LineDistanceHeight
			&& qFuzzyCompare(format.lineHeight() + 1., height + 1.)) {
			continue;
		} else if (!std::exchange(editing, true)) {
			cursor.beginEditBlock();
		}
		format.setLineHeight(height, QTextBlockFormat::LineDistanceHeight);
		cursor.setPosition(block.position());
		cursor.setBlockFormat(format);
	}
	if (editing) {
		cursor.endEditBlock();
	}
	doc->blockSignals(blocked);
}

// Splits the text into the line cache and gives the document its width and wrap mode; the item's
// box is left to _q_updateBoundingRect(). A bound text takes the width of its slot, a fixed one
// keeps its width, and a free one is as wide as its longest paragraph, up to the label's width.
void Text::Impl::checkDocumentSizeChanged() {
	const auto doc = document();
	// While a new font is applied the page is empty: its width is the
	// one it had before.
	const auto textWidth = [&] {
		return (heldTextWidth && doc->pageSize() == QSizeF(0., 0.))
			? *heldTextWidth
			: doc->textWidth();
	};
	auto layout = layoutFont();
	// In place, a vertical text is edited as horizontal lines, so it is measured as such.
	if (editing()) {
		layout->setDirection(TextHorizontal);
	}
	const auto plain = control->plainText();
	if (item->_boundLayout) {
		const auto w = item->paintRect().width();
		if (w > 0. && w != textWidth()) {
			doc->setTextWidth(w);
		}
		setWrapMode(QTextOption::WrapAnywhere);
		// While editing, the document wraps itself, and during a fit the lines are about to be
		// replaced. In both cases the cache stays as it is.
		if (editing() || item->_fitting) {
			return;
		} else if (item->_presetLines) {
			// The mark covers one check. The lines came from the fit or from the leading slot and
			// must not be overwritten now, but the next change has to split again.
			item->_presetLines = false;
			return;
		}
		item->_lineCache = splitLines(
			plain,
			(w > 0.) ? (w / s()) : -1.,
			*layout);
		return;
	}
	auto natural = 0.;
	// Lines that are still valid, as those read from storage, are measured but not split again, so
	// a text keeps the breaks it was saved with.
	const auto stored = item->_lineCacheValid
		&& !item->_lineCache.isEmpty()
		&& !editing();
	if (stored) {
		natural = layoutMeasures.measure(
			item->_lineCache,
			*layout).width();
	} else {
		const auto paragraphs = splitLines(
			plain,
			-1.,
			*layout);
		if (editing()) {
			const auto metrics = QFontMetricsF(layout->font());
			for (const auto &paragraph : paragraphs) {
				natural = std::max(
					natural,
					metrics.horizontalAdvance(paragraph));
			}
		} else {
			natural = layoutMeasures.measure(
				paragraphs,
				*layout).width();
		}
	}
	const auto fixed = control->isFixedWidth();
	auto target = 0.;
	auto wrapWidth = 0.;
	if (fixed) {
		target = textWidth();
		wrapWidth = target / s();
	} else {
		target = s() * natural;
		// Rounded up so that a text does not wrap at its own width: a natural width of 100.3 wraps
		// at 101, not at 100.
		wrapWidth = std::ceil(natural);
		if (!stored) {
			wrapWidth = limitToScene(wrapWidth);
		}
	}
	if (!stored && !editing()) {
		item->_lineCache = splitLines(
			plain,
			wrapWidth,
			*layout);
	}
	// A free text wraps only when the label cut its width. Anything else, and an empty text, gets
	// -1, which tells the document that it has no width to wrap at.
	const auto wrapping = fixed || (!stored && natural > wrapWidth);
	if (!wrapping || plain.isEmpty()) {
		target = -1.;
	}
	// A printed text is drawn from its lines, so its document needs no width from here. The last
	// condition keeps a wrapping text from being given a zero or negative width.
	if (!item->_printMode
		&& target != textWidth()
		&& !(wrapping && target <= 0.)) {
		// refreshSize() asks for the width to be noted instead of set, as the box step that
		// follows may choose another.
		if (deferTextWidth) {
			deferredTextWidth = target;
		} else {
			doc->setTextWidth(target);
		}
	}
	setWrapMode((wrapping && target > 0.)
		? QTextOption::WrapAnywhere
		: QTextOption::NoWrap);
}

void Text::Impl::_q_updateBoundingRect(QSizeF size) {
	if (!control || updating) {
		return;
	}
	updating = true;
	const auto guard = gsl::finally([&] { updating = false; });
	const auto br = item->boundingRect();
	const auto margin = ElementContentMargin();
	const auto doc = control->document();
	// The box of a slot is given by the label and is not touched here; just the lines and the
	// document's width follow it.
	if (item->_boundLayout) {
		auto w = item->contentRect().width();
		if (w <= 0.) {
			w = doc->textWidth();
		}
		auto layout = layoutFont();
		item->_lineCache = splitLines(
			item->text(),
			w / s(),
			*layout);
		// The document lays itself out again at every width it is given,
		// the same one too.
		if (w > 0. && w != doc->textWidth()) {
			doc->setTextWidth(w);
		}
		return;
	}
	auto w = 0.;
	auto h = 0.;
	const auto fixed = control->isFixedWidth();
	// During editing the size comes from the live document, as the cached lines are not kept up to
	// date then.
	if (editing() && size.width() > 0. && size.height() > 0.) {
		w = size.width();
		h = size.height();
	} else if (item->_lineCacheValid
		&& !item->_lineCache.isEmpty()
		&& !editing()) {
		const auto block = measures.measure(item->_lineCache, font);
		w = block.width();
		h = block.height();
		// A fixed width belongs to the box even when the lines are shorter, so only the height is
		// taken from the measure.
		if (fixed && doc->textWidth() > 0.) {
			w = doc->textWidth();
		}
		if (fixed
			&& !item->_printMode
			&& !item->text().isEmpty()
			&& doc->textWidth() != w) {
			doc->setTextWidth(w);
		}
	} else {
		auto layout = layoutFont();
		auto wrapWidth = 0.;
		auto target = 0.;
		auto wrapped = false;
		if (fixed) {
			wrapWidth = doc->textWidth() / s();
			target = doc->textWidth();
		} else {
			const auto paragraphs = splitLines(
				item->text(),
				-1.,
				*layout);
			// The natural width, as the load path measures it; the lines
			// wrap at the whole pixel above it.
			const auto natural = layoutMeasures.measure(
				paragraphs,
				*layout).width();
			// A natural width of 100.3 wraps at 101 and the box stays 100.3 wide. A natural width
			// of 520 on a label with room for 400 wraps at 400, and the box takes the width of the
			// widest resulting line.
			wrapWidth = limitToScene(std::ceil(natural));
			target = s() * std::min(natural, wrapWidth);
			wrapped = (natural > wrapWidth);
		}
		item->_lineCache = splitLines(
			item->text(),
			wrapWidth,
			*layout);
		const auto block = measures.measure(item->_lineCache, font);
		h = block.height();
		// Wrapped at the label's width, the text is as wide as its widest
		// line: the width its stored lines are read back with.
		w = wrapped ? block.width() : target;
		// While a side handle is dragged the mouse sets the width. Taking it from the text would
		// pull the box back under the cursor.
		const auto resizing = item->isPressed()
			&& (item->hoverPart() & ~DirectMoveArea);
		if (resizing) {
			w = std::max(br.width() - margin, 0.);
		} else if (!item->_printMode && !item->text().isEmpty()) {
			textWidthDecided = true;
			if (doc->textWidth() != w) {
				doc->setTextWidth(w);
			}
		}
	}
	const auto width = w + margin;
	if (qFuzzyCompare(width, br.width()) && qFuzzyCompare(h, br.height())) {
		// The box already has the right size. A rectangle still waiting from the editing before
		// would undo that, so it is dropped.
		if (!editing()) {
			if (pendingTimer) {
				pendingTimer->stop();
			}
			pendingRect = QRectF();
		}
		return;
	}
	const auto minimum = item->minimumSize();
	const auto result = QRectF(
		br.x(),
		br.y(),
		std::max(width, minimum.width()),
		std::max(h, minimum.height()));
	// During editing the new box waits for the event loop. The timer restarts with each report, so
	// several sizes from one keystroke end in a single change with the last of them, made after
	// the control has finished its work.
	if (editing()) {
		pendingRect = result;
		if (!pendingTimer) {
			pendingTimer = new QTimer(item);
			pendingTimer->setSingleShot(true);
			pendingTimer->setInterval(0);
			QObject::connect(pendingTimer, &QTimer::timeout, [=] {
				applyPendingRect();
			});
		}
		pendingTimer->start();
	} else {
		if (pendingTimer) {
			pendingTimer->stop();
		}
		pendingRect = QRectF();
		item->setRect(result, false);
	}
}

void Text::Impl::applyPendingRect() {
	// Editing may have ended before the timer fired; the waiting rectangle is then out of date and
	// is left unused.
	if (editing()
		&& pendingRect.width() > 0.
		&& pendingRect.height() > 0.) {
		item->setRect(pendingRect, false);
		pendingRect = QRectF();
	}
}

auto Text::Impl::paintedNow() const -> std::optional<Painted> {
	// The partial repaint counts on lines stacked downwards in the slot. Vertical text, a
	// highlighted box and a document being edited are painted in other ways, so no record is made
	// and the next change repaints everything.
	if (!item->_boundLayout
		|| item->_printMode
		|| editing()
		|| font.direction() == TextVertical
		|| (font.isHighlight() && item->isEdited())) {
		return std::nullopt;
	}
	return Painted{
		item->_lineCache,
		item->paintRect(),
		item->boundContentVerticalOffset(),
		font.font(),
		int(font.alignment()),
		font.rowSpacing(),
		font.isUnderline(),
		item->isEdited(),
		item->isSelected(),
	};
}

void Text::Impl::repaintChangedLines() {
	const auto was = std::exchange(painted, std::nullopt);
	const auto now = paintedNow();
	const auto full = item->paintRect();
	// Lines are compared only when the rest is the same. A moved start, which a centred text gets
	// when its line count changes, shifts lines above the change too, and the whole slot must be
	// drawn.
	if (!was
		|| !now
		|| was->lines.isEmpty()
		|| now->lines.isEmpty()
		|| was->rect != now->rect
		|| was->offset != now->offset
		|| was->font != now->font
		|| was->alignment != now->alignment
		|| was->rowSpacing != now->rowSpacing
		|| was->underline != now->underline
		|| was->edited != now->edited
		|| was->selected != now->selected) {
		item->update(full);
		return;
	}
	const auto &before = was->lines;
	const auto &lines = now->lines;
	const auto common = int(std::min(before.size(), lines.size()));
	auto first = 0;
	while (first != common && before[first] == lines[first]) {
		++first;
	}
	// The text came out as the same lines, so nothing needs painting and the old record goes back
	// for the next comparison.
	if (before.size() == lines.size() && first == common) {
		painted = was;
		return;
	}
	// Three lines that get a fourth share all three, so `first` is 3 and is set back to 2: the
	// former last line now takes another box and has to be drawn again.
	if (before.size() != lines.size()) {
		// The last line is drawn in a taller box.
		first = std::max(std::min(first, common - 1), 0);
	}
	// As the painting reaches above a line's top, with margin.
	const auto metrics = QFontMetricsF(now->font);
	auto emoji = now->font;
	emoji.setFamily(kEmojiFamily);
	const auto reach = 4. * std::max(
		metrics.height(),
		QFontMetricsF(emoji).height())
		+ std::abs(double(style::ConvertScale(kUnderlineOffset))) + 4.;
	// Adds up the heights of the unchanged lines to find where the change begins. Once that point
	// lies below the slot, the loop stops and no repaint is asked for.
	auto top = full.top() + now->offset - reach;
	for (auto i = 0; i != first && top < full.bottom(); ++i) {
		top += measures.measure(lines[i], font, false).height();
	}
	if (top < full.bottom()) {
		const auto from = std::max(top, full.top());
		item->update(QRectF(
			full.left(),
			from,
			full.width(),
			full.bottom() - from));
	}
	// The lines above stay as painted and the rest is repainted (or out
	// of sight): the next change compares with these lines, else every
	// second keystroke would repaint the whole slot.
	painted = now;
}

void Text::Impl::repaintReaction(const QRectF &rect) {
	if (item->_boundLayout) {
		// setText() silences the control's own requests and afterwards repaints just the lines
		// that changed.
		if (repaintingChangedLines) {
			return;
		}
		item->update(item->paintRect());
		return;
	}
	const auto br = item->boundingRect();
	// The control reports in its own coordinates, which start at the item's top left. An empty
	// rectangle stands for the whole item.
	auto r = (rect.width() > 0. && rect.height() > 0.)
		? rect.translated(br.topLeft())
		: br;
	if (r.intersects(br)) {
		item->update(r);
	}
}

void Text::Impl::scrollReaction(QRectF rect) {
	if (!item->hasFocus()) {
		return;
	}
	rect.translate(item->boundingRect().topLeft());
	// A bound text is centred in its slot, and the control knows nothing of that shift.
	if (item->_boundLayout) {
		rect.translate(0., item->boundContentVerticalOffset());
	}
	item->ensureVisible(rect, 0, 0);
}

void Text::Impl::sizeReaction(QSizeF size) {
	// fontChangeReaction() measures the box once when the font is fully in; sizes reported on the
	// way there are ignored.
	if (boxAfterFont && !editing()) {
		return;
	}
	if (editing() && size.width() > 0. && size.height() > 0.) {
		const auto doc = control->document();
		// Every block has the extra distance under its lines, which is one more than there are
		// gaps between them. The surplus is taken off: at a font height of 40 and a spacing of 1.5
		// the box gets 20 px less than the document reports.
		size.setHeight(size.height() - (font.rowSpacing() - 1.)
			* QFontMetricsF(doc->defaultFont()).height());
	}
	_q_updateBoundingRect(size);
}

void Text::Impl::contentsReaction() {
	// A new font merged over the text changes how it looks, not what it
	// says: a placeholder stays one.
	if (!applyingFont && !control->isEdited()) {
		control->setIsEdited(true);
		item->setDefaultTextColor(Qt::black);
		item->syncBoundFollowerText();
	}
	measureChangedContent();
	if (emojiWorker && control->document()) {
		const auto doc = control->document();
		emojiWorker->request(doc, font.font(), control->plainText());
	}
}

void Text::Impl::measureChangedContent() {
	// The lines are out of date in each case; what differs is who measures. During a font change
	// setFont() does it, during a read readElement() does, and otherwise it happens here at once.
	item->_lineCacheValid = false;
	if (applyingFont) {
		sizeCheckDeferred = true;
	} else if (storedLinesComing) {
		storedLinesCheck = true;
	} else if (!measurePrintedBox()) {
		checkDocumentSizeChanged();
		if (item->_printMode) {
			_q_updateBoundingRect(QSizeF());
		}
	}
}

bool Text::Impl::measurePrintedBox() {
	// While a box update is running the call below would return without doing anything, so the
	// caller is told that the normal check is still needed.
	if (!item->_printMode || item->_boundLayout || updating) {
		return false;
	}
	// A printed page is drawn from the lines the box splits: the size
	// check would split and measure the same lines before it, for a
	// document no one lays out.
	_q_updateBoundingRect(QSizeF());
	return true;
}

void Text::Impl::editingReaction(bool editing) {
	const auto w = item->paintRect().width();
	const auto doc = control->document();
	if (editing) {
		const auto height = doc->size().height();
		auto horizontal = Font(font);
		horizontal.setDirection(TextHorizontal);
		// The cache may be empty (a placeholder); count it as one line.
		const auto n = std::max(int(item->_lineCache.size()), 1);
		const auto r = horizontal.rowSpacing();
		// Takes the extra spacing off the first line. A document 180 high with 3 lines at a
		// spacing of 1.5 gives l = 180 / 3 / 1.5 = 40, and the box becomes 40 + 2 * 60 = 160. At a
		// spacing of 1 the height stays as it was.
		const auto l = (r > 0.) ? (height / n / r) : (height / n);
		const auto editingHeight = (n >= 2)
			? (l + (n - 1) * l * r)
			: l;
		_q_updateBoundingRect(QSizeF(w, editingHeight));
		return;
	}
	// An editing that leaves no text turns the item back into a grey placeholder without lines.
	// The box below is then measured from the emptied cache.
	if (control->lastPlainText().isEmpty()) {
		control->setIsEdited(false);
		item->setDefaultTextColor(Qt::gray);
		item->syncBoundFollowerText();
		item->_lineCache.clear();
	}
	const auto measured = measures.measure(item->_lineCache, font);
	_q_updateBoundingRect(QSizeF(w, measured.height()));
}

// Text.

Text::Text(const Args &args, QGraphicsItem *parent)
: Excel(
	parent,
	args.matchExcel,
	args.matchSerialNumber,
	args.mirrorSelected,
	false)
, _impl(std::make_unique<Impl>(
	this,
	args.scale,
	!(args.preview || args.print),
	args.idleLayout))
, _printMode(args.print)
, _renderOnly(args.preview || args.print) {
	// Its timers need the editor's event loop; a drawn page has none.
	if (_impl->emojiEnabled && !RenderScope::Current()) {
		_impl->emojiWorker = new EmojiDetectWorker(this);
	}
	// Made now, while nothing paints yet: only its making is wanted here.
	(void)_impl->textControl();
}

Text::Text(
	QPointF position,
	const QString &text,
	bool matchExcel,
	bool matchSerialNumber,
	bool preview,
	bool print,
	QGraphicsItem *parent)
: Text(Args{ matchExcel, matchSerialNumber, false, preview, print, 1. }, parent) {
	setPos(position);
	// The reactions are connected only further down, so up to there the font model's changes do
	// not reach the document by themselves: setFont() has to hand the font over, and it must come
	// after the size is set.
	initTextAlignment(_impl->font.alignment());
	setPixelSize(kNewItemPixelSize);
	setFont(_impl->font.font());
	setRowSpacing(_impl->font.rowSpacing());
	setText(text);
	setAcceptedMouseButtons(Qt::LeftButton);
	subscribeReactions();
	setDefaultTextColor(Qt::black);
}

Text::Text(
	const ElementObject &object,
	double scale,
	bool matchExcel,
	bool matchSerialNumber,
	bool mirrorSelected,
	bool preview,
	bool print,
	QGraphicsItem *parent)
: Text(
	Args{
		matchExcel,
		matchSerialNumber,
		mirrorSelected,
		preview,
		print,
		scale,
		// A text on a printed page is measured and drawn from its lines,
		// and no one edits it: laying its document out is work nobody
		// sees. The box of a text of fixed width follows the sizes its
		// document's layout reports, and a cable slot chooses its own
		// layout.
		(print
			&& RenderScope::Current()
			&& !ElementValue(object, "isFixedWidth").bool_value()
			&& !ElementValue(object, "boundLayout").bool_value()),
	},
	parent) {
	// Connected before the element is read, unlike in the constructor above: reading relies on the
	// reactions to pass the font on to the document.
	subscribeReactions();
	readElement(object, scale);
}

std::unique_ptr<Text> Text::fromJson(
		const ElementObject &object,
		double scale,
		bool matchExcel,
		bool matchSerialNumber,
		bool mirrorSelected,
		bool preview,
		bool print) {
	// An element that lacks a required key gives no item at all, so the caller must be ready for a
	// null pointer.
	if (!HasTextKeys(object, matchSerialNumber)) {
		return nullptr;
	}
	return std::unique_ptr<Text>(new Text(
		object,
		scale,
		matchExcel,
		matchSerialNumber,
		mirrorSelected,
		preview,
		print));
}

bool Text::HasTextKeys(const ElementObject &object, bool matchSerialNumber) {
	if (!HasRequiredKeys(object, {
			"zIndex",
			"data",
			"width",
			"height",
			"x",
			"y",
			"locked",
			"rotationAngle",
			"type" })) {
		return false;
	}
	// The serial keys are asked for only where the text takes part in numbering.
	return !matchSerialNumber || HasRequiredKeys(object, {
		"serialNoStart",
		"serialNoIncrement",
		"serialNoLength" });
}

void Text::setRestoring(bool restoring) {
	// While set, changes of text and font neither refit a slot nor reach its partner, so a
	// restored state is not altered halfway through.
	_restoring = restoring;
}

void Text::clearStoredLines() {
	_lineCache.clear();
	_lineCacheValid = false;
	_presetLines = false;
}

void Text::relayoutDocument() {
	// The check goes first: it makes the lines and the width that the box is then computed from.
	// Asking for the document's size also makes a deferred layout do its work.
	_impl->checkDocumentSizeChanged();
	_impl->_q_updateBoundingRect(_impl->document()->size());
}

void Text::keepStoredLines(const QStringList &lines) {
	_lineCache = lines;
	// Marked valid, the lines are measured as given and not replaced by a new split.
	_lineCacheValid = true;
	if (!_impl->measurePrintedBox()) {
		_impl->checkDocumentSizeChanged();
		_impl->_q_updateBoundingRect(QSizeF());
	}
}

void Text::measureContentAnew() {
	// Does by hand what a change of the content would: it makes the text count as edited, then
	// drops the lines and measures.
	if (!_impl->control->isEdited()) {
		setIsEdited(true);
	}
	_impl->measureChangedContent();
}

Text::~Text() {
	_autoPixelSizeChanges.fire_done();
	if (_impl->contextMenu) {
		// Deleted later and not at once, as the menu may still be running its own event loop when
		// the item goes.
		_impl->contextMenu->deleteLater();
	}
}

void Text::subscribeReactions() {
	QObject::connect(_impl->control.get(), &QWidgetTextControl::textChanged, [=] {
		_impl->textChanges.fire(text());
		if (isMirrorLinked()) {
			if (const auto twin = dynamic_cast<Text*>(mirrorPartner())) {
				// Both halves of a mirrored pair run this. The comparison ends the exchange: the
				// twin's change comes back here, finds the same text and stops.
				if (twin->text() != text()) {
					twin->setText(text());
				}
			}
		}
		if (_restoring) {
			return;
		} else if (_boundLayout && _autoPixelSize) {
			// Fitting tries many sizes, so typing only schedules it. The partner is updated at the
			// end of the fit, which is why that is not done here too.
			scheduleFitPixelSizeToRect();
		} else {
			syncBoundFollowerText();
		}
		// A bound text keeps its box whatever is typed, so no change of
		// its geometry tells the label that it changed.
		if (_boundLayout) {
			fireChanges();
		}
	});
	_impl->font.fontChanges() | rpl::with_next([=] {
		if (_impl->fontChangesGathered) {
			_impl->fontChangePending = true;
			return;
		}
		fontChangeReaction();
	}, lifetime());
	rectChanges() | rpl::with_next([=](QRectF rect) {
		// A reported change of the rectangle fixes the width: from then on the text wraps at the
		// box. A free item's rectangle includes the content margin, which is no room for text; a
		// slot has none.
		_lineCacheValid = false;
		_lineCache.clear();
		_impl->control->setFixedWidth(true);
		_impl->setWrapMode(QTextOption::WrapAnywhere);
		setTextWidth(rect.width()
			- (_boundLayout ? 0. : ElementContentMargin()));
	}, lifetime());
}

void Text::fontChangeReaction() {
	_lineCacheValid = false;
	// Held over the font and the check, so that the sizes the document reports in between are not
	// measured; the call after it sizes the box once.
	_impl->boxAfterFont = true;
	if (_impl->layoutHeld && !_impl->editing()) {
		// The document takes the font when the hold ends. The lines are measured and drawn from
		// the font model, which has it already.
		_impl->fontHeld = true;
	} else {
		setFont(_impl->font.font());
	}
	_impl->checkDocumentSizeChanged();
	_impl->boxAfterFont = false;
	_impl->_q_updateBoundingRect(_impl->document()->size());
	// These flags mark changes made by the class itself, during a placement, a fit, a sync or a
	// restore. Reacting to them would start the same work again.
	if (_applyingGeometry || _fitting || _syncing || _restoring) {
		return;
	}
	if (_boundLayout
		&& _autoPixelSize
		&& (_boundSlot == BoundFirst
			|| (_boundSlot == BoundSecond && !isEditable()))) {
		fitPixelSizeToRect();
	} else {
		syncBoundFollowerText();
	}
}

void Text::readTextAttribution(const json11::Json &attribution, double S) {
	const auto &items = attribution.object_items();
	const auto value = [&](const char *key) -> const json11::Json & {
		return ElementValue(items, key);
	};
	initTextAlignment(ReadAlignment(value("alignment").int_value()));
	// The face, style and size read below are one font for the document:
	// taken in one by one, each laid the document out and measured the
	// box again. The line height that follows is measured in the font
	// they make.
	_impl->fontChangesGathered = true;
	setBold(value("isBold").bool_value());
	if (HasElementKey(items, "fontId")) {
		_appliedFontId = Util::JsonUtil::instance().jsonToInt(value("fontId"));
	} else {
		_appliedFontId = 0;
	}
	_impl->font.setFontId(_appliedFontId);
	setFamily(ResolveFamily(
		QString::fromStdString(value("fontName").string_value()),
		_appliedFontId));
	setItalic(value("isItalic").bool_value());
	// A missing size reads as 0, which layoutFont() takes as "none stored"; the shown size below
	// is still at least 1.
	_impl->loadedFontSize = std::clamp(
		value("fontSize").int_value(),
		0,
		kMaxPixelSize);
	_impl->loadedLetterSpacing = Finite(
		value("letterSpaces").int_value(),
		kMaxLetterSpacing);
	// The stored values stay unscaled and the shown font takes them times S: a size of 12 and a
	// spacing of 2 at S = 2.5 are shown as 30 px and 5 px.
	auto spaced = _impl->font.font();
	spaced.setLetterSpacing(
		QFont::AbsoluteSpacing,
		Finite(_impl->loadedLetterSpacing * S, kMaxLetterSpacing));
	_impl->font.setFont(spaced);
	fireChanges();
	setPixelSize(std::clamp(
		RoundHalfAway(Finite(_impl->loadedFontSize * S, kMaxPixelSize)),
		1,
		kMaxPixelSize));
	_impl->fontChangesGathered = false;
	// However many parts changed, the reaction runs once, and not at all if the stored font equals
	// the present one.
	if (std::exchange(_impl->fontChangePending, false)) {
		fontChangeReaction();
	}
	setRowSpacing(value("lineSpacing").number_value());
	setUnderline(value("isUnderLine").bool_value());
	// "direction" wins when it is there, even with a value of 0; "direct" is read only without it.
	// A value other than the vertical one counts as horizontal.
	const auto direction = HasElementKey(items, "direction")
		? value("direction").int_value()
		: value("direct").int_value();
	setDirection((direction == TextVertical) ? TextVertical : TextHorizontal);
	setHighlightText(value("isHighlight").bool_value());
	setFontUrl(QString::fromStdString(value("fontUrl").string_value()));
}

void Text::readElement(const ElementObject &object, double S) {
	const auto value = [&](const char *key) -> const json11::Json & {
		return ElementValue(object, key);
	};
	const auto s = _impl->s();
	S = Finite(S, kElementLengthLimit);
	// The stored lines, not those setText() wraps, decide below whether
	// the item is sized from lines or from the stored box. With lines
	// stored, the item is measured and drawn from them alone: the font,
	// the text, its line heights and widths would each lay the document
	// out again, so it is not laid out while they come in. Without them
	// the lines come from the layout's size checks and it stays live.
	auto storedLines = JsonToStringList(value("stringList"));
	const auto holdLayout = !storedLines.isEmpty();
	if (holdLayout) {
		setDocumentLayoutHeld(true);
	}
	setZValue(ReadElementZValue(Core::GraphicsType::Text, value("zIndex")));
	if (value("textAttribution").is_object()) {
		readTextAttribution(value("textAttribution"), S);
	}
	// The document takes its font before its text, as when it is live;
	// while held, that lays nothing out.
	if (std::exchange(_impl->fontHeld, false)) {
		setFont(_impl->font.font());
	}
	const auto mirrorSelected = HasElementValue(object, "isMirrorSelected")
		? (getIsMirrorSelected() || value("isMirrorSelected").bool_value())
		: false;
	setIsMirrorSelected(mirrorSelected);
	setMirrorId(QString::fromStdString(value("mirrorId").string_value()));
	if (isMatchExcel()) {
		setExcelColumn(HasElementValue(object, "excelTextColumn")
			? value("excelTextColumn").int_value()
			: -1);
	}
	// A printed text's box is sized below, from its lines or its stored
	// box: the one its new text would be measured for first is not drawn.
	if (holdLayout || _printMode) {
		_impl->storedLinesComing = true;
	}
	if (isMatchSerialNumber()) {
		applyStoredSerial(ReadElementSerial(object));
	}
	setText(QString::fromStdString(value("data").string_value()));
	// Put in after the text, because setting the text marks the lines as out of date and may fill
	// the cache with lines of its own.
	_lineCache = std::move(storedLines);
	_lineCacheValid = !_lineCache.isEmpty();
	// The check held back by the new text runs now that the stored lines are in place, so it
	// measures them instead of splitting. A printed text is sized from them further down and does
	// not need it.
	if (std::exchange(_impl->storedLinesComing, false)
		&& std::exchange(_impl->storedLinesCheck, false)
		&& !_printMode) {
		_impl->checkDocumentSizeChanged();
	}
	const auto w0 = std::max(ReadElementLength(value("width"), S), 0.);
	const auto h0 = std::max(ReadElementLength(value("height"), S), 0.);
	if (value("isFixedWidth").bool_value()) {
		setIsFixedWidth(true);
		setTextWidth(w0);
	}
	if (value("boundLayout").bool_value()) {
		_boundLayout = true;
		const auto slot = value("boundSlot").int_value();
		// An unknown slot number becomes "none", which syncBoundFollowerText() leaves out of the
		// exchange between the slots.
		_boundSlot = (slot == BoundFirst || slot == BoundSecond)
			? BoundSlot(slot)
			: BoundNone;
		_editable = HasElementKey(object, "editable")
			? value("editable").bool_value()
			: true;
		_autoPixelSize = value("autoPixelSize").bool_value();
		setFlag(ItemIsMovable, false);
		setFlag(ItemIsSelectable, isEditable());
		if (!isEditable()) {
			setSelected(false);
		}
		setIsFixedWidth(true);
		_impl->chooseDocumentLayout();
	}

	const auto fixed = isFixedWidth();
	const auto doc = _impl->document();
	auto w = 0.;
	auto h = 0.;
	// With stored lines the box is measured from them in the present font. A fixed width is not
	// made smaller: 100 stored and 120 measured gives 120, while 80 measured keeps 100. An empty
	// or mirror-selected text keeps the stored size.
	if (!_lineCache.isEmpty()) {
		w = w0;
		h = h0;
		if (!text().isEmpty() && !getIsMirrorSelected()) {
			const auto measured = _impl->measures.measure(
				_lineCache,
				_impl->font);
			w = fixed ? std::max(measured.width(), w0) : measured.width();
			h = measured.height();
		}
		setTextWidth(fixed ? w : -1.);
	} else {
		const auto bw = std::ceil(w0);
		const auto wrapWidth = fixed
			? (bw + 1.)
			: (doc->textWidth() > 0.) ? doc->textWidth() : -1.;
		auto layout = _impl->layoutFont();
		_lineCache = _impl->splitLines(
			text(),
			wrapWidth / s,
			*layout);
		const auto measured = _impl->measures.measure(
			_lineCache,
			_impl->font);
		// The height of the lowest line, needed to judge whether the stored box has room to spare.
		auto line = measured.height();
		for (const auto &single : _lineCache) {
			line = std::min(line, _impl->measures.measure(
				single,
				_impl->font,
				true).height());
		}
		const auto hF = std::ceil(h0);
		// A stored box that is higher by a full line or more is kept. With a text 80 high and a
		// lowest line of 40, a stored height of 130 stays, while one of 100 gives way to the
		// measured 80.
		if (hF - measured.height() >= line) {
			w = bw;
			h = hF;
		} else {
			w = std::max(wrapWidth, measured.width());
			h = measured.height();
			setTextWidth(fixed
				? w
				: (doc->textWidth() > 0.) ? doc->textWidth() : -1.);
		}
	}
	if (holdLayout) {
		// The hold ends before the item is placed. No size is reported to the box, since the
		// rectangle set below decides it.
		_impl->layoutHeld = false;
		_impl->chooseDocumentLayout(false);
	}
	const auto x = ReadElementLength(value("x"), S);
	const auto y = ReadElementLength(value("y"), S);
	// A bound slot refuses every move but the one that places it.
	_applyingGeometry = true;
	if (_boundLayout) {
		setRect(QRectF(0., 0., w, h), false);
		setPos(x, y);
		setLocked(false);
	} else {
		setRect(QRectF(0., 0., w + ElementContentMargin(), h), false);
		// The stored position is that of the text, the item's that of its box, which begins half a
		// margin further left and, for a text matched to a table, half a tab higher.
		// serialization() adds the same amounts back.
		setPos(
			x - ElementHalfMargin(),
			y - (isMatchExcel() ? ElementTabHeight() / 2. : 0.));
		setLocked(value("locked").bool_value());
	}
	// Turned after size and position are in, as the centre to turn about depends on both.
	setRotationAboutCenter(value("rotationAngle").int_value() % 360);
	_applyingGeometry = false;

	if (!text().isEmpty()) {
		// Set explicitly because the setters above marked the text as edited on the way. A stored
		// text without the key counts as edited; an empty one does not.
		setIsEdited(HasElementKey(object, "isEdited")
			? value("isEdited").bool_value()
			: true);
	} else {
		setIsEdited(false);
	}
	if (value("type").int_value() != Core::GraphicsType::DateTime) {
		setHorizontalAlign(ReadLabelAlign(value("horizontalAlign")));
		setVerticalAlign(ReadLabelAlign(value("verticalAlign")));
		moveAlign();
	}
}

json11::Json::object Text::serialization() const {
	// The reverse of readElement(): the shifts that turn the text's position into that of the box
	// are undone, so writing and reading again does not move the item. A slot has no such shifts.
	const auto topLeft = getTopLeft();
	const auto x = _boundLayout
		? topLeft.x()
		: (topLeft.x() + ElementHalfMargin());
	const auto y = (_boundLayout || !isMatchExcel())
		? topLeft.y()
		: (topLeft.y() + ElementTabHeight() * 0.5);
	auto result = json11::Json::object{
		{ "data", text().toStdString() },
		{ "textAttribution", _impl->font.textAttribution() },
		{ "isFixedWidth", isFixedWidth() },
		{ "stringList", qStringListToJsonArray(_lineCache) },
		{ "isEdited", isEdited() },
		{ "boundLayout", _boundLayout },
		{ "boundSlot", int(_boundSlot) },
		{ "editable", _editable },
		{ "autoPixelSize", _autoPixelSize },
	};
	WriteElementHeader(
		result,
		ID(),
		storedFrame(QRectF(
			x,
			y,
			contentRect().width(),
			paintRect().height())),
		storedBinding());
	return result;
}

// Small virtual results.

int Text::ID() const {
	return Core::GraphicsType::Text;
}

QString Text::text() const {
	return _impl->control ? _impl->control->lastPlainText() : QString();
}

int Text::part() const {
	// A free text is resized at its sides only, since its height follows from its lines; a slot
	// offers no handle, as the label sets its box.
	return _boundLayout ? DirectNone : (DirectLeft | DirectRight);
}

bool Text::isEditable() const {
	// The second slot counts as editable even when its own flag is off. It can thus be selected
	// and typed into while it mirrors the first, and what is typed goes to the first slot.
	return _editable || (_boundLayout && _boundSlot == BoundSecond);
}

bool Text::isFixedWidth() const {
	return _impl->control && _impl->control->isFixedWidth();
}

void Text::setIsFixedWidth(bool fixed) {
	// The flag lives in the control and in the base class, and the document's wrap mode must agree
	// with both; setting one of them alone leaves the item inconsistent.
	_impl->textControl()->setFixedWidth(fixed);
	_impl->setWrapMode(fixed ? QTextOption::WrapAnywhere : QTextOption::NoWrap);
	Excel::setIsFixedWidth(fixed);
}

bool Text::isInFocus() const {
	if (hasFocus()) {
		return true;
	}
	const auto twin = dynamic_cast<Text*>(mirrorPartner());
	// Editing one half of a mirrored pair counts as focus for the other.
	return twin && twin->_impl->editing();
}

bool Text::allowsSceneDragMove() const {
	return !_boundLayout;
}

void Text::rotate(bool clockwise) {
	if (!_boundLayout) {
		Excel::rotate(clockwise);
	}
}

QPainterPath Text::shape() const {
	if (_boundLayout) {
		auto result = QPainterPath();
		result.addRect(boundingRect());
		return result;
	}
	return Excel::shape();
}

QRectF Text::paintRect() const {
	return _boundLayout ? boundingRect() : Excel::paintRect();
}

void Text::updatePaintRect() {
	if (!_boundLayout) {
		Excel::updatePaintRect();
	}
}

bool Text::isEditingText() const {
	return _impl->editing();
}

// Attributes.

Font &Text::fontModel() const {
	return _impl->font;
}

TextControl *Text::textControl() const {
	return _impl->textControl();
}

double Text::textWidth() const {
	return _impl->textWidth();
}

QStringList Text::textList() const {
	return _lineCache;
}

bool Text::isEdited() const {
	return _impl->control && _impl->control->isEdited();
}

bool Text::startEdit(bool unchanged) {
	// False means that the setter has nothing to do, because the item is locked or already has the
	// value. Model and listeners are then left alone.
	if (isLocked() || unchanged) {
		return false;
	}
	// Changing how a placeholder looks makes it real content.
	setIsEdited(true);
	return true;
}

void Text::setBold(bool bold) {
	if (startEdit(_impl->font.isBold() == bold)) {
		_impl->font.setBold(bold);
		fireChanges();
	}
}

void Text::setItalic(bool italic) {
	if (startEdit(_impl->font.isItalic() == italic)) {
		_impl->font.setItalic(italic);
		fireChanges();
	}
}

void Text::setUnderline(bool underline) {
	if (startEdit(_impl->font.isUnderline() == underline)) {
		_impl->font.setUnderline(underline);
		fireChanges();
	}
}

void Text::setFamily(const QString &family, bool force) {
	// A family that is really chosen ends a running preview: with nothing remembered,
	// endFamilyPreview() will not put the old one back. `force` lets the same name through again.
	_ownFamily.reset();
	if (startEdit(!force && _impl->font.family() == family)) {
		_impl->font.setFamily(family);
		fireChanges();
	}
}

void Text::previewFamily(const QString &family) {
	// Only the first preview remembers the item's own family. When the pointer runs over several
	// names, the later ones must not replace it by a family that was merely shown.
	if (!_ownFamily) {
		_ownFamily = _impl->font.family();
	}
	showFamily(family);
}

void Text::endFamilyPreview() {
	if (const auto own = std::exchange(_ownFamily, std::nullopt)) {
		showFamily(*own);
	}
}

void Text::showFamily(const QString &family) {
	const auto edited = isEdited();
	if (startEdit(_impl->font.family() == family)) {
		_impl->font.setFamily(family);
		fireChanges();
		// startEdit() made a placeholder count as content; a preview is no edit, so that is taken
		// back.
		if (!edited) {
			setIsEdited(false);
		}
	}
	update();
}

void Text::setPixelSize(int size) {
	size = std::clamp(size, 1, kMaxPixelSize);
	if (isLocked() || _impl->font.pixelSize() == size) {
		return;
	}
	// A size set by hand ends the automatic one. The fit sets its sizes here too, and `_fitting`
	// keeps it from switching itself off.
	if (_boundLayout && _autoPixelSize && !_fitting) {
		setAutoPixelSize(false);
	}
	setIsEdited(true);
	_impl->font.setPixelSize(size);
	fireChanges();
}

void Text::setLetterSpacing(double spacing) {
	spacing = Finite(spacing, kMaxLetterSpacing);
	if (isLocked() || _impl->font.letterSpacing() == spacing) {
		return;
	}
	_impl->font.setLetterSpacing(spacing);
	fireChanges();
}

void Text::setRowSpacing(double spacing) {
	if (isLocked()) {
		return;
	}
	spacing = std::clamp(Finite(spacing, kMaxRowSpacing), 0., kMaxRowSpacing);
	_impl->font.setRowSpacing(spacing);
	// Run even when the factor did not change, and without an early return above: setText() passes
	// the present value again to give newly made blocks their line height.
	_impl->applyBlockLineHeights();
	fireChanges();
	notifyBoundFollowerAppearance();
}

void Text::setDirection(TextDirection direction) {
	if (!startEdit(_impl->font.direction() == direction)) {
		return;
	}
	// The direction is a matter of the font model and not of the document, and it changes what
	// each line measures, so lines and box are made again here.
	_lineCacheValid = false;
	_impl->font.setDirection(direction);
	_impl->checkDocumentSizeChanged();
	_impl->_q_updateBoundingRect(_impl->document()->size());
	fireChanges();
	notifyBoundFollowerAppearance();
}

void Text::setHighlightText(bool highlight) {
	if (!startEdit(_impl->font.isHighlight() == highlight)) {
		return;
	}
	_impl->font.setHighlight(highlight);
	// Highlighting changes only how the box is filled, so a repaint is enough and nothing is
	// measured.
	update();
	fireChanges();
	notifyBoundFollowerAppearance();
}

void Text::setAlignment(Qt::Alignment alignment) {
	const auto doc = _impl->document();
	auto option = doc->defaultTextOption();
	if (isLocked()
		|| Qt::Alignment(int(option.alignment()) & 0xFF) == alignment) {
		return;
	}
	option.setAlignment(alignment);
	doc->setDefaultTextOption(option);
	_impl->font.setAlignment(alignment);
	// Changing the text option does not count as a change of content for the document. The signal
	// is sent by hand so that contentsReaction() marks the text as edited and measures it.
	Q_EMIT doc->contentsChanged();
	fireChanges();
	notifyBoundFollowerAppearance();
}

void Text::setFontUrl(const QString &url) {
	if (_appliedFontUrl == url) {
		return;
	}
	_appliedFontUrl = url;
	_impl->font.setFontUrl(url);
	notifyBoundFollowerAppearance();
}

void Text::setAutoPixelSize(bool enabled) {
	if (_autoPixelSize == enabled) {
		return;
	}
	_autoPixelSize = enabled;
	_autoPixelSizeChanges.fire_copy(enabled);
	// Switching on fits at once, and the fit informs the partner itself; switching off keeps the
	// present size and just passes the new state on.
	if (enabled) {
		fitPixelSizeToRect();
	} else {
		notifyBoundFollowerAppearance();
	}
	update();
}

void Text::setEditable(bool editable) {
	if (_editable == editable) {
		return;
	}
	_editable = editable;
	// A free item's movable flag follows its lock and twin.
	if (_boundLayout) {
		setFlag(ItemIsMovable, false);
	}
	setFlag(ItemIsSelectable, !_boundLayout || isEditable());
	if (!isEditable()) {
		setSelected(false);
		// A slot that may no longer be edited must not stay open: the typing is finished and a
		// waiting fit is carried out first.
		endEditingAndFit();
	}
}

void Text::initTextAlignment(Qt::Alignment alignment) {
	const auto doc = _impl->document();
	auto option = doc->defaultTextOption();
	// Unlike setAlignment() this sends no content signal and ignores the lock, so a new item gets
	// its alignment without becoming edited.
	option.setAlignment(Qt::Alignment(int(alignment) & 0xFF));
	option.setWrapMode(QTextOption::NoWrap);
	doc->setDefaultTextOption(option);
	_impl->font.setAlignment(alignment);
}

void Text::setFont(const QFont &font) {
	auto copy = font;
	if (_printMode) {
		copy.setStyleStrategy(QFont::NoAntialias);
	}
	const auto control = _impl->textControl();
	const auto doc = control->document();
	// The new default font and the merged format would each lay the whole
	// text out again; with an empty page the layout waits for the last.
	const auto page = doc->pageSize();
	doc->setPageSize(QSizeF(0., 0.));
	_impl->applyingFont = true;
	doc->setDefaultFont(copy);
	auto format = QTextCharFormat();
	applyFontToCharFormat(format, doc->defaultFont(), QString());
	// The caret is remembered because the control gets a new cursor at the end; the user keeps
	// position and selection through a font change.
	const auto kept = control->textCursor();
	auto cursor = QTextCursor(doc);
	cursor.beginEditBlock();
	cursor.select(QTextCursor::Document);
	// Merged over the whole text, the format replaces the font properties it names and leaves
	// other formatting in place.
	cursor.mergeCharFormat(format);
	cursor.endEditBlock();
	_impl->applyingFont = false;
	// The size check may give the text a new width, which lays it out;
	// otherwise the page it had does.
	const auto checked = std::exchange(_impl->sizeCheckDeferred, false);
	if (checked) {
		// The page is empty at this point, so its width is passed on for the check; without it a
		// text of fixed width would be wrapped at nothing.
		_impl->heldTextWidth = page.width();
		_impl->checkDocumentSizeChanged();
		_impl->heldTextWidth = std::nullopt;
	}
	// Setting a text width also sets the page. The old page returns only when the check gave no
	// width, or it would overwrite the new one.
	if (doc->pageSize() == QSizeF(0., 0.)) {
		doc->setPageSize(page);
	}
	if (checked && _printMode) {
		_impl->_q_updateBoundingRect(QSizeF());
	}
	const auto last = std::max(doc->characterCount() - 1, 0);
	auto restored = QTextCursor(doc);
	// Positions run up to one less than the character count; clamping keeps the cursor within the
	// document.
	restored.setPosition(std::clamp(kept.anchor(), 0, last));
	restored.setPosition(
		std::clamp(kept.position(), 0, last),
		QTextCursor::KeepAnchor);
	control->setTextCursor(restored);
	// Without this the next typed character would still take the old font.
	control->syncCurrentCharFormatToDocumentFont();
}

void Text::setDocumentLayoutHeld(bool held) {
	if (_impl->layoutHeld != held) {
		_impl->layoutHeld = held;
		_impl->chooseDocumentLayout();
	}
}

void Text::setDefaultTextColor(const QColor &color) {
	const auto control = _impl->textControl();
	auto palette = control->palette();
	if (palette.color(QPalette::Text) == color) {
		return;
	}
	palette.setColor(QPalette::Text, color);
	control->setPalette(palette);
	update();
}

QColor Text::defaultTextColor() const {
	return _impl->textControl()->palette().color(QPalette::Text);
}

void Text::setIsEdited(bool edited) {
	_impl->textControl()->setIsEdited(edited);
	setDefaultTextColor(edited ? Qt::black : Qt::gray);
	syncBoundFollowerText();
}

void Text::setPlainText(const QString &text, bool notify) {
	const auto control = _impl->textControl();
	if (control->lastPlainText() != text) {
		// Noted before the document changes, because the reactions set off by the change ask
		// text(), which reads this value.
		control->setLastPlainText(text);
		if (!ReplaceChangedPart(control, text)) {
			control->setPlainText(text);
		}
	}
	if (notify) {
		fireChanges();
	}
}

void Text::setText(const QString &text) {
	// A partial repaint needs a record of what was last painted. The second condition keeps a
	// nested call from ending the outer one's silence.
	const auto partial = _impl->painted.has_value()
		&& !_impl->repaintingChangedLines;
	if (partial) {
		_impl->repaintingChangedLines = true;
	}
	setPlainText(text, true);
	// New blocks have no line height yet. Setting the present spacing again applies it and tells
	// the listeners; on a locked item that setter returns early, so the heights are applied
	// directly.
	if (!isLocked()) {
		setRowSpacing(_impl->font.rowSpacing());
	} else {
		_impl->applyBlockLineHeights();
	}
	if (this->text().isEmpty()) {
		_impl->_q_updateBoundingRect(QSizeF());
	}
	if (partial) {
		_impl->repaintingChangedLines = false;
		_impl->repaintChangedLines();
	}
}

void Text::setTextWidth(double width) {
	const auto control = _impl->textControl();
	const auto finite = Finite(width, kElementLengthLimit);
	if (control->document()->textWidth() != finite) {
		control->setTextWidth(finite);
	}
}

void Text::refreshSize() {
	endEditingAndFit();
	if (_boundLayout) {
		if (_autoPixelSize) {
			fitPixelSizeToRect();
		}
		_impl->checkDocumentSizeChanged();
		return;
	}
	if (!_printMode) {
		// An editor text is split anew, while a printed one keeps valid lines, which may be the
		// stored ones.
		_lineCacheValid = false;
	}
	_impl->deferTextWidth = true;
	_impl->checkDocumentSizeChanged();
	_impl->deferTextWidth = false;
	const auto deferred = std::exchange(_impl->deferredTextWidth, {});
	_impl->textWidthDecided = false;
	_impl->_q_updateBoundingRect(QSizeF());
	// The width the measure left to the document, when the bounding
	// rectangle did not choose its own.
	if (deferred
		&& !_impl->textWidthDecided
		&& _impl->textWidth() != *deferred) {
		_impl->document()->setTextWidth(*deferred);
	}
}

// The smallest box that still holds the widest single character. For vertical text the two sides
// change places.
QSizeF Text::minimumSize() const {
	const auto &font = _impl->font.font();
	const auto metrics = QFontMetricsF(font);
	const auto italic = _impl->font.isItalic();
	const auto k = _impl->font.spacingFactor();
	auto widest = 0.;
	const auto content = text();
	const auto margin = ElementContentMargin();
	const auto result = [&] {
		return (_impl->font.direction() == TextVertical)
			? QSizeF(metrics.height() + margin, widest)
			: QSizeF(widest + margin, metrics.height());
	};
	const auto &known = _impl->widest;
	// The key takes in all that the width depends on: text, font, slant and its factor. A hit
	// saves splitting and measuring a long text.
	if (known
		&& known->italic == italic
		&& known->spacing == k
		&& known->text == content
		&& known->font == font) {
		widest = known->width;
		return result();
	}
	auto emoji = font;
	emoji.setFamily(kEmojiFamily);
	const auto emojiMetrics = QFontMetricsF(emoji);
	if (content.isEmpty()) {
		// An empty text has no character to measure, so the widest one of the font stands in.
		widest = metrics.maxWidth();
	} else {
		auto hasEmoji = false;
		const auto pieces = Util::TextUtil::splitToCharacters(
			content,
			hasEmoji);
		// A long text repeats its characters: each is measured once.
		auto measured = QSet<QString>();
		for (const auto &piece : pieces) {
			if (measured.contains(piece)) {
				continue;
			}
			measured.insert(piece);
			auto width = 0.;
			auto height = 0.;
			if (Util::TextUtil::isContainsEmoji(piece)) {
				width = Util::TextUtil::paintMeasureEmojiWidth(piece, emoji);
				height = std::max(
					metrics.lineSpacing(),
					emojiMetrics.lineSpacing());
			} else {
				width = metrics.horizontalAdvance(piece);
				height = metrics.lineSpacing();
			}
			// A slanted glyph leans over its advance by a share of its height: a factor of 0.2 and
			// a height of 40 add 8 px.
			if (italic) {
				width += k * std::max(
					height,
					metrics.boundingRect(piece).height());
			}
			widest = std::max(widest, width);
		}
	}
	_impl->widest = Impl::Widest{ content, font, italic, k, widest };
	return result();
}

// The cable label's slots.

void Text::setBoundLayoutEnabled() {
	if (_boundLayout) {
		return;
	}
	// Set first, because the calls below act differently, or only, on a bound item. The flags go
	// on before the geometry, and the layout is chosen last, when the box is known.
	_boundLayout = true;
	setLocked(false);
	setIsFixedWidth(true);
	applyBoundFlags();
	applyBoundGeometry();
	_impl->chooseDocumentLayout();
	update();
}

void Text::setBoundSlot(BoundSlot slot) {
	if (_boundSlot == slot) {
		return;
	}
	_boundSlot = slot;
	if (_boundLayout) {
		applyBoundGeometry();
	}
}

QString Text::boundDefaultPlainText(BoundSlot slot) {
	const auto second = (slot == BoundSecond);
	if (RenderLanguage() == Core::Settings::Language::Chinese) {
		return QString::fromUtf8("文本%1").arg(second
			? QString::fromUtf8("二")
			: QString::fromUtf8("一"));
	}
	// One pass, so a "%1" in the translation stays as it is.
	return QString("%1%2").arg(
		tr::lng_leftbar_text(tr::now),
		QString::number(second ? 2 : 1));
}

void Text::applyBoundGeometry() {
	const auto current = scene();
	if (!_boundLayout || !current || !EditorContext::Installed()) {
		return;
	}
	const auto background = EditorContext::Current().scene(current)
		.sceneBackgroundRect();
	if (background.width() <= 0. || background.height() <= 0.) {
		return;
	}
	// Opens the way for the move below: itemChange() otherwise refuses each change of a slot's
	// position.
	_applyingGeometry = true;
	setFlag(ItemIsMovable, false);
	// The label is halved across its height. With a background of 800 by 400 at the origin and a
	// margin m, the first slot starts at (m, m), the second at (m, 200 + m), and each is 800 - 2m
	// by 200 - 2m, but at least 1 by 1.
	const auto top = (_boundSlot == BoundSecond)
		? (background.y() + background.height() / 2.)
		: background.y();
	setPos(background.x() + kBoundMargin, top + kBoundMargin);
	const auto size = QSizeF(
		std::max(background.width() - 2. * kBoundMargin, 1.),
		std::max(background.height() / 2. - 2. * kBoundMargin, 1.));
	setRect(QRectF(QPointF(), size), false);
	setIsFixedWidth(true);
	setTextWidth(size.width());
	setTransformOriginPoint(size.width() / 2., size.height() / 2.);
	_impl->setWrapMode(QTextOption::WrapAnywhere);
	_applyingGeometry = false;

	// The fit reads the final rectangle, so it must come after the geometry.
	if (_autoPixelSize) {
		fitPixelSizeToRect();
	} else {
		_impl->checkDocumentSizeChanged();
		update();
	}
}

Text *Text::boundPartner() const {
	const auto current = scene();
	if (!current || !EditorContext::Installed()) {
		return nullptr;
	}
	// The slot that is not the first looks for the first, and the first looks for the second. The
	// result is null when the scene has no such text, for instance while only one of them has been
	// added.
	const auto slot = (_boundSlot == BoundFirst) ? BoundSecond : BoundFirst;
	const auto list = EditorContext::Current().scene(current).itemList(false);
	for (const auto item : list) {
		const auto text = dynamic_cast<Text*>(item);
		if (text
			&& text != this
			&& text->_boundLayout
			&& text->_boundSlot == slot) {
			return text;
		}
	}
	return nullptr;
}

void Text::syncBoundFollowerText() {
	if (_syncing
		|| _restoring
		|| !_boundLayout
		|| _boundSlot == BoundNone
		|| !scene()) {
		return;
	}
	const auto partner = boundPartner();
	if (!partner) {
		return;
	}
	// The two slots share their content while the second's own flag is off. A change in the first
	// is passed to the second and one in the second to the first; once the second is editable on
	// its own, nothing is copied.
	const auto leads = (_boundSlot == BoundFirst) && !partner->_editable;
	const auto follows = (_boundSlot == BoundSecond) && !_editable;
	if (!leads && !follows) {
		return;
	}
	// Both sides are marked, since the setters called on the partner would otherwise sync back to
	// this item.
	_syncing = partner->_syncing = true;
	const auto guard = gsl::finally([&] {
		_syncing = partner->_syncing = false;
	});
	// A fit still waiting on the partner would overwrite the size copied below.
	if (partner->_fitTimer) {
		partner->_fitTimer->stop();
	}
	partner->_fitPending = false;

	if (partner->text() != text()) {
		partner->setPlainText(text(), false);
	}
	const auto edited = isEdited();
	if (partner->isEdited() != edited) {
		partner->setIsEdited(edited);
	}
	partner->applyBoundStyle(captureBoundStyle());
	// The attribute setters mark the partner edited.
	if (partner->isEdited() != edited) {
		partner->setIsEdited(edited);
	}
	partner->setDefaultTextColor(edited ? Qt::black : Qt::gray);
	if (partner->_autoPixelSize) {
		// Marked as fitting, so that taking over the size does not switch the partner's automatic
		// size off.
		partner->_fitting = true;
		if (partner->_impl->font.pixelSize() != _impl->font.pixelSize()) {
			partner->setPixelSize(_impl->font.pixelSize());
		}
		partner->_fitting = false;
		// The follower shows the leader's lines instead of its own wrap.
		partner->_lineCache = textList();
		// Tells the next check to keep these lines, and the check that follows at once uses the
		// mark up.
		partner->_presetLines = true;
		partner->_impl->checkDocumentSizeChanged();
		partner->update();
	}
}

void Text::notifyBoundFollowerAppearance() {
	if (_applyingGeometry || _fitting || _syncing || _restoring) {
		return;
	}
	if (_boundLayout
		&& _autoPixelSize
		&& (_boundSlot == BoundFirst
			|| (_boundSlot == BoundSecond && !_editable))) {
		fitPixelSizeToRect();
	} else {
		syncBoundFollowerText();
	}
}

Text::BoundStyle Text::captureBoundStyle() const {
	const auto &font = _impl->font;
	const auto option = _impl->document()->defaultTextOption();
	auto result = BoundStyle();
	result.family = font.family();
	result.fontId = font.fontId();
	result.fontUrl = font.fontUrl();
	result.pixelSize = font.pixelSize();
	result.bold = font.isBold();
	result.italic = font.isItalic();
	result.underline = font.isUnderline();
	result.alignment = Qt::Alignment(int(option.alignment()) & 0xFF);
	result.letterSpacing = font.letterSpacing();
	result.rowSpacing = font.rowSpacing();
	result.direction = font.direction();
	result.highlight = font.isHighlight();
	result.autoPixelSize = _autoPixelSize;
	return result;
}

void Text::applyBoundStyle(const BoundStyle &style) {
	// Keeps the setters below from starting a fit of their own for each attribute and from turning
	// the automatic size off. It is lifted before the closing check, which would otherwise return
	// without splitting.
	_fitting = true;
	auto &font = _impl->font;
	if (font.font().family() != style.family) {
		setFamily(style.family);
	}
	if (style.fontId != font.fontId() && style.fontId != _appliedFontId) {
		_appliedFontId = style.fontId;
		font.setFontId(style.fontId);
	}
	setFontUrl(style.fontUrl);
	setBold(style.bold);
	setItalic(style.italic);
	setUnderline(style.underline);
	setAlignment(style.alignment);
	if (!isLocked()
		&& !qFuzzyCompare(1. + font.letterSpacing(), 1. + style.letterSpacing)) {
		setLetterSpacing(style.letterSpacing);
	}
	if (!qFuzzyCompare(font.rowSpacing(), style.rowSpacing)) {
		setRowSpacing(style.rowSpacing);
	}
	setDirection(style.direction);
	setHighlightText(style.highlight);
	if (_autoPixelSize != style.autoPixelSize) {
		// Written straight to the field: setAutoPixelSize() would start a fit, but the size comes
		// from the style just below.
		_autoPixelSize = style.autoPixelSize;
		_autoPixelSizeChanges.fire_copy(_autoPixelSize);
	}
	setPixelSize(style.pixelSize);
	_fitting = false;
	_impl->checkDocumentSizeChanged();
	update();
}

void Text::fitPixelSizeToRect() {
	if (!_boundLayout || !_autoPixelSize || _fitting) {
		return;
	}
	const auto area = paintRect().size();
	if (area.width() <= 1. || area.height() <= 1.) {
		return;
	}
	// An empty text is fitted as a single space, so the slot still gets a size that typing can
	// start from.
	const auto content = text();
	auto fit = PixelSizeFit(
		_impl->font,
		content.isEmpty() ? QString(' ') : content,
		area);
	const auto result = fit.run(_impl->font.pixelSize());
	// The fit has already wrapped the text at the chosen size, and those lines are kept.
	// `_fitting` stops the check caused by the new size from using up the mark, so that it is
	// still there for the check below.
	_lineCache = fit.lines();
	_presetLines = true;

	const auto previous = _impl->font.pixelSize();
	_fitting = true;
	if (result != previous) {
		setPixelSize(result);
	}
	_fitting = false;
	_impl->checkDocumentSizeChanged();
	if (result == previous) {
		update();
	} else {
		_autoPixelSizeChanges.fire_copy(true);
	}
	syncBoundFollowerText();
}

void Text::scheduleFitPixelSizeToRect() {
	if (!_boundLayout
		|| !_autoPixelSize
		|| _fitting
		|| _syncing
		|| _restoring) {
		return;
	} else if (RenderScope::Current()) {
		// A drawn page has no event loop to wait for: it fits at once.
		fitPixelSizeToRect();
		return;
	}
	// Each call restarts the timer, so the fit waits until the typing pauses. The flag lets
	// finishPendingFit() and the end of editing carry it out sooner, and without it they would do
	// nothing.
	_fitPending = true;
	if (!_fitTimer) {
		_fitTimer = new QTimer(this);
		_fitTimer->setSingleShot(true);
		_fitTimer->setInterval(int(crl::wait(kFitDelay)));
		QObject::connect(_fitTimer, &QTimer::timeout, [=] {
			_fitPending = false;
			fitPixelSizeToRect();
		});
	}
	_fitTimer->start();
}

void Text::finishPendingFit() {
	if (!_fitPending) {
		return;
	}
	if (_fitTimer) {
		_fitTimer->stop();
	}
	_fitPending = false;
	fitPixelSizeToRect();
}

double Text::boundContentVerticalOffset() const {
	if (!_boundLayout) {
		return 0.;
	}
	const auto area = paintRect();
	const auto H = area.height();
	if (H <= 0.) {
		return 0.;
	}
	auto C = 0.;
	if (_impl->editing()) {
		C = _impl->document()->size().height();
	} else if (!_lineCache.isEmpty()) {
		// Past the slot's height the text is not centred: the lines
		// below need no measure.
		C = _impl->measures.measure(_lineCache, _impl->font, H).height();
	} else {
		auto layout = _impl->layoutFont();
		const auto lines = _impl->splitLines(
			text(),
			area.width() / _impl->s(),
			*layout);
		C = _impl->layoutMeasures.measure(lines, *layout, H).height();
	}
	// A text 80 high in a slot of 200 starts 60 down. One that is as high as the slot or higher
	// starts at the top, so its beginning stays visible.
	return (C > 0. && C < H) ? ((H - C) / 2.) : 0.;
}

void Text::leaveTextEditing() {
	if (const auto control = _impl->control.get()) {
		control->endEditing();
	}
}

void Text::startOutsideEditing() {
	if (const auto control = _impl->control.get()) {
		control->startOutsideEditing();
	}
}

bool Text::isEditStarted() const {
	const auto control = _impl->control.get();
	return control && (control->isEditing() || control->isEditNotified());
}

void Text::endEditingAndFit() {
	if (!_impl->editing()) {
		return;
	}
	// Editing ends before the fit: the size check leaves the lines alone while the text is being
	// edited.
	_impl->control->endEditing();
	if (_boundLayout) {
		if (_fitTimer) {
			_fitTimer->stop();
		}
		if (_fitPending) {
			_fitPending = false;
			fitPixelSizeToRect();
		}
	}
}

rpl::producer<QString> Text::textChanges() const {
	return _impl->textChanges.events();
}

rpl::producer<bool> Text::autoPixelSizeChanges() const {
	return _autoPixelSizeChanges.events();
}

// Painting.

void Text::paint(
		QPainter *painter,
		const QStyleOptionGraphicsItem *option,
		QWidget *widget) {
	drawCustomBackground(painter);
	const auto pr = paintRect();
	if (_boundLayout && isSelected() && !_renderOnly) {
		painter->fillRect(pr, st::color168->brush);
	}
	painter->save();
	const auto smooth = !_printMode;
	painter->setRenderHint(QPainter::Antialiasing, smooth);
	painter->setRenderHint(QPainter::TextAntialiasing, smooth);
	// The clip is joined with the present one, so a text larger than its box does not spill over,
	// nor over a clip set from outside.
	painter->setClipRect(pr, Qt::IntersectClip);
	painter->setBrush(Qt::NoBrush);

	const auto edited = isEdited();
	const auto editing = _impl->editing();
	const auto highlight = edited && _impl->font.isHighlight() && !editing;
	const auto W = pr.width();
	const auto H = pr.height();
	auto image = QImage();
	auto imagePainter = std::optional<QPainter>();
	auto imageAt = pr.topLeft();
	auto imageScale = 1.;
	auto p = painter;
	if (highlight) {
		// Only the part of the box on the device: the whole box of a huge
		// element (a template can store one) could take gigabytes.
		const auto device = QRectF(
			0.,
			0.,
			painter->device()->width(),
			painter->device()->height());
		const auto shown = pr.intersected(
			painter->combinedTransform().inverted().mapRect(device));
		if (shown.width() < W || shown.height() < H) {
			imageAt = shown.topLeft();
		}
		// Drawn much smaller than its size, the box is made at a lower
		// resolution too.
		const auto width = std::min(shown.width(), W);
		const auto height = std::min(shown.height(), H);
		imageScale = (width * height > kMaxHighlightPixels)
			? std::sqrt(kMaxHighlightPixels / (width * height))
			: 1.;
		image = QImage(
			std::max(int(std::ceil(width * imageScale)), 1),
			std::max(int(std::ceil(height * imageScale)), 1),
			QImage::Format_ARGB32_Premultiplied);
		image.fill(Qt::transparent);
		imagePainter.emplace(&image);
		p = &*imagePainter;
		p->setRenderHint(QPainter::Antialiasing, smooth);
		p->setRenderHint(QPainter::TextAntialiasing, smooth);
		// The image is filled black and the text is then cut out of it, so the letters show what
		// lies behind the item. The fill has to come before the composition mode changes, or it
		// would erase instead of paint.
		p->fillRect(image.rect(), Qt::black);
		// Scaled first and then moved, so that the offset and the drawing code keep the item's
		// units, whatever the resolution of the image is.
		p->scale(imageScale, imageScale);
		p->translate(pr.topLeft() - imageAt);
		p->setCompositionMode(QPainter::CompositionMode_DestinationOut);
		p->setPen(Qt::black);
	} else {
		p->setPen(edited ? QColor(Qt::black) : QColor(Qt::gray));
		p->translate(pr.topLeft());
	}
	if (_boundLayout) {
		const auto offset = boundContentVerticalOffset();
		// Printed without smoothing, the text has to start on a whole pixel.
		p->translate(0., _printMode ? RoundHalfAway(offset) : offset);
	}
	auto paintFont = _impl->font.font();
	paintFont.setStyleStrategy(_printMode
		? QFont::NoAntialias
		: QFont::PreferQuality);
	if (editing) {
		paintEditing(p, paintFont, W, H);
	} else {
		// paintLines() draws the underline itself at a set distance from the baseline; left on,
		// the font would draw a second one.
		paintFont.setUnderline(false);
		paintLines(p, paintFont, W);
	}
	// Recorded after painting, so that the next setText() compares with what is really on the
	// screen.
	_impl->painted = _impl->paintedNow();
	if (imagePainter) {
		// The painter has to let go of the image before the image is drawn.
		imagePainter->end();
		painter->drawImage(
			QRectF(imageAt, QSizeF(image.size()) / imageScale),
			image);
	}
	painter->restore();

	// A slot in the editor shows just a dashed frame, in place of the border and handles of a free
	// item.
	if (!_boundLayout || _renderOnly) {
		Excel::paint(painter, option, widget);
	} else {
		painter->save();
		painter->setRenderHint(QPainter::Antialiasing);
		painter->setBrush(Qt::NoBrush);
		painter->setPen(QPen(
			st::themeColor->brush,
			st::itemBorder.width,
			Qt::DashLine,
			Qt::SquareCap,
			Qt::BevelJoin));
		painter->drawRect(pr);
		painter->restore();
	}
}


void Text::paintEditing(QPainter *p, const QFont &font, double W, double H) {
	const auto control = _impl->control.get();
	const auto doc = control->document();
	p->setFont(font);
	// Drawing may change the document's width for a moment. Unblocked, that would report a size
	// and resize the item in the middle of its painting.
	const auto blocker = QSignalBlocker(control);
	const auto layoutBlocker = QSignalBlocker(doc->documentLayout());
	if (_impl->font.isItalic()) {
		auto viewport = QRectF(0., 0., W, H);
		const auto alignment = int(_impl->font.alignment());
		const auto content = doc->toPlainText();
		if (alignment != Qt::AlignLeft && !content.isEmpty()) {
			auto upright = font;
			upright.setItalic(false);
			const auto uprightMetrics = QFontMetricsF(upright);
			const auto slanted = QFontMetricsF(font).horizontalAdvance(content)
				- uprightMetrics.horizontalAdvance(content);
			// The room a slanted text needs beyond what its advance already grew by. A factor of
			// 0.2 and a line spacing of 40 with no extra advance give e = 8: centred text moves 4
			// px left and the viewport grows by 8. Aligned right, e doubles to 16 and the shift is
			// 8.
			auto e = std::max(
				0.,
				_impl->font.spacingFactor() * uprightMetrics.lineSpacing()
					- slanted);
			if (alignment == Qt::AlignRight) {
				e *= 2.;
			}
			p->translate(-e / 2., 0.);
			viewport.setWidth(viewport.width() + e);
		}
		control->drawContents(p, viewport);
		return;
	}
	const auto viewport = QRectF(0., 0., doc->size().width(), H);
	const auto kept = doc->textWidth();
	if (viewport.width() == kept) {
		control->drawContents(p, viewport);
		return;
	}
	// The width is set to that of the laid out text for the drawing and put back after it, since
	// it decides where the text wraps.
	doc->setTextWidth(viewport.width());
	control->drawContents(p, viewport);
	doc->setTextWidth(kept);
}

void Text::paintLines(QPainter *p, const QFont &font, double W) {
	const auto print = _printMode;
	// Without smoothing, a position between two pixels would make strokes uneven, so printed
	// coordinates are rounded, while the screen keeps fractions.
	const auto place = [&](double value) {
		return print ? double(RoundHalfAway(value)) : value;
	};
	const auto whole = [&](double value) {
		return print ? RoundHalfAway(value) : int(value);
	};
	auto &model = _impl->font;
	const auto metrics = QFontMetricsF(font);
	auto emojiFont = font;
	emojiFont.setFamily(kEmojiFamily);
	emojiFont.setLetterSpacing(QFont::AbsoluteSpacing, 0.);
	// Lines may be missing after the box was resized, which clears them. They are made here at the
	// latest, so painting can fill the cache.
	if (_lineCache.isEmpty()) {
		auto layout = _impl->layoutFont();
		_lineCache = _impl->splitLines(
			text(),
			W / _impl->s(),
			*layout);
	}
	const auto lines = _lineCache;
	const auto ls = font.letterSpacing();
	const auto R = model.rowSpacing();
	const auto alignment = int(model.alignment());
	const auto underline = model.isUnderline();
	const auto t = double(style::ConvertScale(kUnderlineOffset));
	const auto drawPiece = [&](const QString &piece, const QRectF &rect, int flags) {
		if (Util::TextUtil::isContainsEmoji(piece)) {
			p->setFont(emojiFont);
			p->drawText(rect, flags, WithoutEmojiSelector(piece));
		} else {
			p->setFont(font);
			// Printed characters take a drawing path of their own; emoji do not, and lose their
			// variation selector first.
			if (print) {
				DrawHardText(p, rect, flags, piece);
			} else {
				p->drawText(rect, flags, piece);
			}
		}
	};
	if (model.direction() == TextVertical) {
		auto horizontal = Font(model);
		horizontal.setDirection(TextHorizontal);
		auto cy = 0.;
		for (const auto &line : lines) {
			const auto size = Util::TextUtil::paintMeasureTextSize(
				line,
				model,
				false);
			const auto lw = size.width();
			const auto lh = size.height();
			const auto column = (R > 0.) ? (lh / R) : lh;
			const auto q = Util::TextUtil::paintMeasureTextSize(
				line,
				horizontal,
				true).height();
			auto hasEmoji = false;
			const auto pieces = Util::TextUtil::splitToCharacters(
				line,
				hasEmoji);
			if (pieces.isEmpty()) {
				cy += lh;
				continue;
			}
			const auto count = pieces.size();
			// The width of a line counts the spacing after its last character, so that is added
			// back to the free room. With 3 characters and 60 px left the gap is 30, and justified
			// characters move by 0, 30 and 60.
			const auto gap = (count > 1) ? ((W - lw + ls) / (count - 1)) : 0.;
			auto cx = 0.;
			auto accumulated = 0.;
			for (const auto &piece : pieces) {
				const auto pieceSize = Util::TextUtil::paintMeasureTextSize(
					piece,
					model,
					true);
				const auto pw = pieceSize.width();
				const auto ph = pieceSize.height();
				const auto o = (column - ph) / 2.;
				auto a = 0.;
				switch (alignment) {
				case Qt::AlignLeft: break;
				case Qt::AlignRight: a = W - lw + ls; break;
				case Qt::AlignJustify:
					a = accumulated;
					accumulated += gap;
					break;
				default: a = (W - lw + ls) / 2.; break;
				}
				p->save();
				// After the turn by -90 degrees x runs upwards and y to the right. Within the
				// turned rectangle `o` therefore centres the character in the line's height and
				// `a` moves it along the line.
				p->translate(place(cx), place(cy + column));
				p->rotate(-90.);
				drawPiece(
					piece,
					QRectF(place(o), place(a), place(lh), place(pw)),
					0);
				p->restore();
				cx += std::max(ls + q, pw);
			}
			cy += lh;
		}
		return;
	}
	auto upright = Font(model);
	upright.setItalic(false);
	// Lines wholly outside what the painter can reach draw nothing. A
	// line draws from its top within its unspaced height, an emoji
	// centred on it or the underline at most a glyph's height beyond;
	// twice the tallest glyph is kept as margin.
	const auto shown = ReachableArea(p);
	const auto reach = 2. * std::max(
		metrics.height(),
		QFontMetricsF(emojiFont).height()) + std::abs(t) + 2.;
	auto y = 0.;
	for (auto i = 0; i != lines.size(); ++i) {
		const auto &line = lines[i];
		const auto size = _impl->measures.measure(line, model, false);
		auto lw = size.width();
		const auto lh = size.height();
		if (shown) {
			const auto unspaced = _impl->measures.measure(line, model, true);
			const auto extent = std::max(lh, unspaced.height()) + reach;
			// Lines run downwards, so after the first one below the area the rest can be left out.
			// A line above it must still add its height, or the lines after it would move up.
			if (y - reach > shown->bottom()) {
				break;
			} else if (y + extent < shown->top()) {
				y += lh;
				continue;
			}
		}
		const auto edge = (i == 0) || (i + 1 == lines.size());
		// The first and last line are drawn in a box without the extra spacing: a height of 60 at
		// a spacing of 1.5 gives 40. repaintChangedLines() counts on this when the number of lines
		// changes.
		const auto b = (edge && R > 0.) ? (lh / R) : lh;
		auto hasEmoji = false;
		const auto pieces = Util::TextUtil::splitToCharacters(line, hasEmoji);
		auto x = 0.;
		auto g = 0.;
		switch (alignment) {
		case Qt::AlignLeft: break;
		// The trailing letter spacing is not part of what is seen. With W = 200, lw = 120 and ls =
		// 4 the line starts at 84 when aligned right, and at 42 when centred.
		case Qt::AlignRight: x = W - lw + ls; break;
		case Qt::AlignJustify:
			if (pieces.size() >= 2) {
				// In a box of 200 a line of 140 with 4 pieces gets gaps of 20. `lw` becomes the
				// full width so that the underline spans the justified line. A single piece has no
				// gap and stays on the left.
				g = (W - lw) / (pieces.size() - 1);
				lw = W;
			}
			break;
		default: x = (W - lw + ls) / 2.; break;
		}
		p->save();
		p->translate(place(x), place(y));
		// The rectangle's top is negative, as it lies above the baseline: -30 puts the baseline 30
		// px below the top of the line.
		const auto baseline = place(-metrics.boundingRect(line).top());
		if (hasEmoji) {
			auto cx = 0.;
			for (const auto &piece : pieces) {
				const auto cw = Util::TextUtil::paintMeasureTextSize(
					piece,
					upright,
					false).width();
				drawPiece(
					piece,
					QRectF(whole(cx), 0, whole(cw), whole(b)),
					Qt::AlignVCenter);
				cx += g + cw;
			}
		} else {
			// Without emoji the line is drawn in one go, the justifying gap being added to the
			// letter spacing. With emoji two fonts alternate, so the pieces are placed one by one
			// above.
			auto spaced = font;
			spaced.setLetterSpacing(QFont::AbsoluteSpacing, ls + g);
			p->setFont(spaced);
			if (print) {
				DrawHardText(p, QPointF(0., int(baseline)), line);
			} else {
				p->drawText(QPointF(0., int(baseline)), line);
			}
		}
		if (underline) {
			p->drawLine(
				QPointF(0, whole(baseline + t)),
				QPointF(whole(lw), whole(baseline + t)));
		}
		p->restore();
		y += lh;
	}
}

// Events.

QPointF Text::controlOffset() const {
	// Added to an item position, this gives the control's position, with the vertical centring of
	// a slot taken off. inputMethodQuery() uses the negative to go the other way, so the two stay
	// in step.
	auto result = -boundingRect().topLeft();
	if (_boundLayout) {
		result.ry() -= boundContentVerticalOffset();
	}
	return result;
}

void Text::sendToControl(QEvent *e) {
	if (const auto control = _impl->control.get()) {
		control->processEvent(e, controlOffset());
	}
}

bool Text::sceneEvent(QEvent *e) {
	if (e->type() == QEvent::ShortcutOverride) {
		// The control gets to claim the key for editing before a shortcut takes it, and the base
		// class is passed over.
		sendToControl(e);
		return true;
	}
	const auto result = Excel::sceneEvent(e);
	switch (e->type()) {
	case QEvent::KeyPress:
	case QEvent::KeyRelease:
	case QEvent::GraphicsSceneContextMenu:
	case QEvent::GraphicsSceneMouseMove:
	case QEvent::GraphicsSceneMousePress:
	case QEvent::GraphicsSceneMouseRelease:
	case QEvent::GraphicsSceneMouseDoubleClick:
	case QEvent::GraphicsSceneHoverEnter:
	case QEvent::GraphicsSceneHoverMove:
	case QEvent::GraphicsSceneHoverLeave:
	case QEvent::GraphicsSceneDragEnter:
	case QEvent::GraphicsSceneDragMove:
	case QEvent::GraphicsSceneDragLeave:
	case QEvent::GraphicsSceneDrop:
		// Any of these may have moved the caret, so the input method is told to ask for its place
		// again.
		QGuiApplication::inputMethod()->update(Qt::ImQueryInput);
		break;
	case QEvent::FocusIn:
	case QEvent::FocusOut:
		QGuiApplication::inputMethod()->reset();
		break;
	default:
		break;
	}
	return result;
}

void Text::applyBoundFlags() {
	setFlag(ItemIsMovable, false);
	setFlag(ItemIsSelectable, isEditable());
	if (!isEditable()) {
		setSelected(false);
	}
}

void Text::mousePressEvent(QGraphicsSceneMouseEvent *e) {
	const auto control = _impl->textControl();
	if (_boundLayout) {
		_impl->useDefault = false;
		if (!isEditable()) {
			e->ignore();
			return;
		}
		// Goes to the Qt class directly, past the element's own handling, which would begin a
		// move. The flags are set again afterwards, so that the slot stays in place.
		QGraphicsObject::mousePressEvent(e);
		sendToControl(e);
		applyBoundFlags();
		return;
	}
	const auto br = boundingRect();
	const auto margin = control->document()->documentMargin();
	const auto onRim = (flags() & (ItemIsMovable | ItemIsSelectable))
		&& (e->buttons() & Qt::LeftButton)
		&& margin > 0.
		&& br.contains(e->pos())
		&& !br.adjusted(margin, margin, -margin, -margin).contains(e->pos());
	const auto onlyButton = (e->buttons() == Qt::MouseButtons(e->button()));
	// Decides for the whole press, move and release who handles the mouse. The element does on its
	// edit icon, on its rim, or when a single button is pressed on a text that is not being
	// edited; otherwise the control does.
	_impl->useDefault = isEditIconHit(e->pos())
		|| onRim
		|| (onlyButton
			&& control->textInteractionFlags() == Qt::NoTextInteraction);
	if (_impl->useDefault) {
		Excel::mousePressEvent(e);
		// A press nobody accepted brings no release to this item, so the flag is cleared at once.
		if (!e->isAccepted()) {
			_impl->useDefault = false;
		}
		return;
	}
	e->accept();
	sendToControl(e);
	if (!e->isAccepted()
		&& e->button() == Qt::LeftButton
		&& hitNodeTest(e->pos()) != DirectNone) {
		// A handle of an item being edited still resizes it.
		_impl->useDefault = true;
		e->accept();
		Excel::mousePressEvent(e);
	}
}

void Text::mouseMoveEvent(QGraphicsSceneMouseEvent *e) {
	if (_boundLayout) {
		if (!isEditable()) {
			e->ignore();
		} else {
			sendToControl(e);
		}
		return;
	} else if (_impl->useDefault) {
		Excel::mouseMoveEvent(e);
		return;
	}
	Base::mouseMoveEvent(e);
	sendToControl(e);
}

void Text::mouseReleaseEvent(QGraphicsSceneMouseEvent *e) {
	const auto control = _impl->textControl();
	if (_boundLayout) {
		sendToControl(e);
		applyBoundFlags();
		return;
	} else if (_impl->useDefault) {
		Excel::mouseReleaseEvent(e);
		if ((control->textInteractionFlags() == Qt::NoTextInteraction
				&& e->buttons() == Qt::NoButton)
			|| !(e->buttons() & Qt::LeftButton)) {
			_impl->useDefault = false;
		}
		return;
	}
	const auto widget = e->widget();
	if (widget
		&& (control->textInteractionFlags() & Qt::TextEditable)
		&& boundingRect().contains(e->pos())
		&& e->button() == Qt::LeftButton
		&& qApp->autoSipEnabled()) {
		const auto behavior = QStyle::RequestSoftwareInputPanel(
			widget->style()->styleHint(QStyle::SH_RequestSoftwareInputPanel));
		// The click that gave the item its focus opens the on-screen keyboard only if the style
		// wants it on the first click; later clicks open it in either case.
		if (!_impl->mouseFocus || behavior == QStyle::RSIP_OnMouseClick) {
			auto request = QEvent(QEvent::RequestSoftwareInputPanel);
			QApplication::sendEvent(widget, &request);
		}
	}
	_impl->mouseFocus = false;
	sendToControl(e);
}

void Text::mouseDoubleClickEvent(QGraphicsSceneMouseEvent *e) {
	if (isLocked() || !isEditable()) {
		e->accept();
		return;
	} else if (_impl->useDefault || isMatchExcel()) {
		Excel::mouseDoubleClickEvent(e);
		return;
	}
	const auto control = _impl->textControl();
	if (!(control->textInteractionFlags() & Qt::TextEditorInteraction)) {
		// The item must be focusable before setFocus() below can succeed. Leaving the text takes
		// the flags off again, so a single click on an idle text does not start typing.
		setFlag(ItemIsFocusable, true);
		setFlag(ItemAcceptsInputMethod, true);
		control->setTextInteractionFlags(Qt::TextEditorInteraction);
	}
	if (!hasFocus()) {
		setFocus(Qt::OtherFocusReason);
	}
	if (!isSelected()) {
		setSelected(true);
	}
	sendToControl(e);
}

void Text::contextMenuEvent(QGraphicsSceneContextMenuEvent *e) {
	const auto control = _impl->textControl();
	if (_impl->contextMenu) {
		// The previous menu may still be on the stack, so it is deleted later.
		_impl->contextMenu->deleteLater();
	}
	const auto menu = control->createStandardContextMenu(
		QPointF(e->screenPos()),
		nullptr);
	if (!menu) {
		return;
	}
	_impl->contextMenu = menu;
	menu->setFont(st::normalFont->font);
	menu->exec(e->screenPos());
}

void Text::keyPressEvent(QKeyEvent *e) {
	Excel::keyPressEvent(e);
	sendToControl(e);
	update();
}

void Text::keyReleaseEvent(QKeyEvent *e) {
	Excel::keyReleaseEvent(e);
	sendToControl(e);
	update();
}

void Text::focusInEvent(QFocusEvent *e) {
	Excel::focusInEvent(e);
	sendToControl(e);
	if (e->reason() == Qt::MouseFocusReason) {
		_impl->mouseFocus = true;
	}
	update();
}

void Text::focusOutEvent(QFocusEvent *e) {
	Excel::focusOutEvent(e);
	const auto control = _impl->textControl();
	// A popup (this item's own menu among them) or another window only
	// borrows the focus, and its focus-out can arrive after the menu has
	// already closed: editing goes on when the focus comes back.
	if (control->isEditing()
		&& (e->reason() == Qt::PopupFocusReason
			|| e->reason() == Qt::ActiveWindowFocusReason
			|| (_impl->contextMenu && !_impl->contextMenu->isHidden()))) {
		return;
	}
	sendToControl(e);
	// The selection goes and the caret moves to the end, so the idle text shows no trace of the
	// editing and the next one starts behind the text.
	auto cursor = control->textCursor();
	cursor.clearSelection();
	cursor.movePosition(QTextCursor::End);
	control->setTextCursor(cursor);
	setFlag(ItemIsFocusable, false);
	setFlag(ItemAcceptsInputMethod, false);
	control->setTextInteractionFlags(Qt::NoTextInteraction);
	if (control->lastPlainText().isEmpty()) {
		showPlaceholder();
		if (isMirrorLinked()) {
			// The twin became empty along with this text and turns into a placeholder with it.
			if (const auto twin = dynamic_cast<Text*>(mirrorPartner())) {
				twin->setIsEdited(false);
			}
		}
		_impl->_q_updateBoundingRect(QSizeF());
	}
	update();
}

void Text::showPlaceholder() {
	const auto placeholder = tr::lng_draw_default_text(tr::now);
	if (text() != placeholder) {
		// Set without a notice first. The change of content marks the text as edited, so the state
		// is put back to placeholder as the last step.
		setPlainText(placeholder, false);
	}
	fireChanges();
	setIsEdited(false);
}

void Text::dragEnterEvent(QGraphicsSceneDragDropEvent *e) {
	sendToControl(e);
}

void Text::dragLeaveEvent(QGraphicsSceneDragDropEvent *e) {
	sendToControl(e);
}

void Text::dragMoveEvent(QGraphicsSceneDragDropEvent *e) {
	sendToControl(e);
}

void Text::dropEvent(QGraphicsSceneDragDropEvent *e) {
	sendToControl(e);
}

void Text::inputMethodEvent(QInputMethodEvent *e) {
	sendToControl(e);
	update();
}

void Text::hoverEnterEvent(QGraphicsSceneHoverEvent *e) {
	Excel::hoverEnterEvent(e);
	sendToControl(e);
}

void Text::hoverLeaveEvent(QGraphicsSceneHoverEvent *e) {
	Excel::hoverLeaveEvent(e);
	sendToControl(e);
}

void Text::hoverMoveEvent(QGraphicsSceneHoverEvent *e) {
	Excel::hoverMoveEvent(e);
	sendToControl(e);
	// During editing the middle of the item is for placing the caret and not for moving, so the
	// move area is given up as well.
	if (hoverPart() == DirectMoveArea && _impl->editing()) {
		setCursor(Qt::IBeamCursor);
		setHoverPart(DirectNone);
	}
}

QVariant Text::inputMethodQuery(Qt::InputMethodQuery query) const {
	if (query == Qt::ImHints) {
		return int(inputMethodHints());
	}
	const auto control = _impl->control.get();
	if (!control) {
		return QVariant();
	}
	const auto v = control->inputMethodQuery(query, QVariant());
	const auto back = -controlOffset();
	const auto whole = QPoint(int(back.x()), int(back.y()));
	// The control answers in its own coordinates. Points and rectangles, such as that of the
	// caret, are moved into the item's; texts and numbers pass as they are.
	switch (v.type()) {
	case QVariant::RectF: return v.toRectF().translated(back);
	case QVariant::PointF: return v.toPointF() + back;
	case QVariant::Rect: return v.toRect().translated(whole);
	case QVariant::Point: return v.toPoint() + whole;
	default: return v;
	}
}

int Text::updateCursor(const QPointF &point) {
	if (_boundLayout) {
		setHoverPart(DirectNone);
		setCursor(_impl->editing()
			? Qt::IBeamCursor
			: isEditable()
			? Qt::PointingHandCursor
			: Qt::ArrowCursor);
		return DirectNone;
	}
	return Excel::updateCursor(point);
}

void Text::onLockChanged(bool locked) {
	Excel::onLockChanged(locked);
	const auto control = _impl->textControl();
	if (locked && hasFocus()) {
		clearFocus();
	}
	// Cleared on unlocking too: a text becomes editable again through a double click, not by
	// itself.
	setFlag(ItemIsFocusable, false);
	setFlag(ItemAcceptsInputMethod, false);
	control->setTextInteractionFlags(Qt::NoTextInteraction);
	if (locked) {
		control->endEditing();
	}
}

QVariant Text::itemChange(GraphicsItemChange change, const QVariant &value) {
	const auto current = scene();
	if (change == ItemSelectedChange
		&& _boundLayout
		&& current
		&& EditorContext::Installed()
		&& EditorContext::Current().scene(current).editorKind()
			== kCableEditorKind) {
		if (value.toBool()) {
			// At most one slot is selected at a time: the others are deselected before this one's
			// selection takes effect. The result goes straight to the Qt class, so the base
			// element's handling of a selection does not run.
			for (const auto item : current->selectedItems()) {
				const auto other = dynamic_cast<Text*>(item);
				if (other && other != this && other->_boundLayout) {
					other->setSelected(false);
					other->setMultiSelection(false);
				}
			}
			setMultiSelection(false);
		}
		return QGraphicsObject::itemChange(change, value);
	}
	if (_boundLayout) {
		if (change == ItemPositionChange && !_applyingGeometry) {
			// What is returned here is the position the item takes, so its present one refuses the
			// move. Placement by applyBoundGeometry() raises the flag and passes.
			return pos();
		} else if (change == ItemRotationHasChanged) {
			applyBoundFlags();
		} else if (change == ItemSceneHasChanged && current) {
			// A slot gets its place only now, as the label's background is known through the
			// scene.
			applyBoundGeometry();
		}
	}
	// The width limit for wrapping comes from the scene. A printed text put on another one than it
	// was made for is measured again; without the comparison each selection would repeat that.
	if ((change == ItemSceneHasChanged || change == ItemSelectedHasChanged)
		&& _printMode
		&& current
		&& current != _impl->creationScene) {
		_impl->creationScene = current;
		refreshSize();
	}
	if (change == ItemSelectedHasChanged && !value.toBool()) {
		// A deselected slot ends its editing together with the waiting fit. A free text merely
		// loses the control's focus.
		if (_boundLayout) {
			endEditingAndFit();
		}
		if (_impl->editing()) {
			_impl->control->setFocus(false, Qt::OtherFocusReason);
		}
	}
	return Excel::itemChange(change, value);
}

} // namespace Graphics::Item
