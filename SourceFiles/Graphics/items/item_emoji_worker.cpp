/*
 * Splits a text into emoji and plain runs and writes a font for each into the document. A request
 * stores its input and restarts the debounce timer; when that fires, the runs are computed and a
 * zero-interval timer applies them batch by batch, rearming itself until none is left. The runs,
 * the progress and the input are shared under one mutex, and the timers are started after it is
 * released.
 */
#include "Graphics/items/item_emoji_worker.h"

#include "Graphics/items/item_text.h"
#include "ui/text/text_util.h"

#include <QtCore/QMutexLocker>
#include <QtCore/QTimer>
#include <QtGui/QAbstractTextDocumentLayout>
#include <QtGui/QTextCursor>
#include <QtGui/QTextDocument>

#include <algorithm>
#include <cmath>

namespace Graphics::Item {
namespace {

constexpr auto kEmojiFamily = "Noto Emoji";

[[nodiscard]] bool SameSize(double a, double b) {
	// The tolerance is relative to the larger value; the inclusive comparison lets two zeros,
	// whose tolerance is zero, count as equal.
	return std::abs(a - b) <= 1e-12 * std::max(std::abs(a), std::abs(b));
}

} // namespace

EmojiDetectWorker::EmojiDetectWorker(QObject *parent)
: QObject(parent)
, _debounce(new QTimer(this))
, _apply(new QTimer(this)) {
	_debounce->setInterval(kDebounce);
	_debounce->setSingleShot(true);
	_apply->setInterval(0);
	_apply->setSingleShot(true);
	connect(_debounce, &QTimer::timeout, this, [=] { onDebounceTimeout(); });
	connect(_apply, &QTimer::timeout, this, [=] { onFrameSetFormat(); });
}

EmojiDetectWorker::~EmojiDetectWorker() = default;

void EmojiDetectWorker::request(
		QTextDocument *document,
		const QFont &font,
		const QString &text) {
	{
		QMutexLocker locker(&_lock);
		_document = document;
		_font = font;
		_text = text;
		_forced = true;
		_progress = 0;
	}
	// Starting a running timer restarts its interval, so a burst of requests leads to one
	// computation, with the last text and font.
	_debounce->start();
}

QList<TextSegment> EmojiDetectWorker::Compute(const QString &text) {
	auto hasEmoji = false;
	const auto pieces = Util::TextUtil::splitToCharacters(text, hasEmoji);
	if (!hasEmoji) {
		// An empty text lands here as well and gives one run of length 0, which the formatting
		// step skips.
		return { TextSegment{ 0, int(text.size()), false } };
	}
	// Offsets of the pieces in UTF-16 units, as cursor positions count. Pieces "a", "b", a
	// two-unit emoji and "c" give 0, 1, 2, 4, 5, hence the runs (0, 2) plain, (2, 2) emoji and (4,
	// 1) plain.
	auto prefix = std::vector<int>(pieces.size() + 1, 0);
	for (auto i = 0; i != pieces.size(); ++i) {
		prefix[i + 1] = prefix[i] + pieces[i].size();
	}
	const auto count = int(pieces.size());
	auto result = QList<TextSegment>();
	auto from = 0;
	auto emoji = Util::TextUtil::isContainsEmoji(pieces[0]);
	const auto close = [&](int till, bool isEmoji) {
		const auto a = std::clamp(from, 0, count);
		const auto b = std::clamp(till, 0, count);
		result.push_back(TextSegment{
			prefix[a],
			std::max(prefix[b] - prefix[a], 0),
			isEmoji });
	};
	for (auto i = 1; i < count; ++i) {
		const auto next = Util::TextUtil::isContainsEmoji(pieces[i]);
		if (next != emoji) {
			close(i, emoji);
			from = i;
			emoji = next;
		}
	}
	// The loop closes a run only where the kind changes, so the last one is still open here.
	close(count, emoji);
	return result;
}

void EmojiDetectWorker::onDebounceTimeout() {
	auto start = false;
	{
		QMutexLocker locker(&_lock);
		if (!_document || _text.isEmpty()) {
			return;
		}
		const auto key = _text + '|' + _font.key();
		const auto cached = _cache.constFind(key);
		if (cached != _cache.cend() && !_forced) {
			_segments = *cached;
		} else {
			// The whole cache is dropped once it holds more than the limit, so there is no order
			// of use to track.
			if (_cache.size() > kCacheLimit) {
				_cache.clear();
			}
			_segments = Compute(_text);
			_cache.insert(key, _segments);
			_forced = false;
		}
		_progress = 0;
		start = true;
	}
	if (start) {
		_apply->start();
	}
}

void EmojiDetectWorker::onFrameSetFormat() {
	auto more = false;
	{
		QMutexLocker locker(&_lock);
		const auto document = _document.data();
		// The document is held by a guarded pointer, which turns null if it is destroyed between
		// two turns.
		if (!document
			|| _segments.isEmpty()
			|| _progress >= _segments.size()) {
			return;
		}
		const auto end = std::min(
			_progress + kBatch,
			int(_segments.size()));
		const auto undo = document->isUndoRedoEnabled();
		const auto blocked = document->blockSignals(true);
		document->setUndoRedoEnabled(false);

		auto emojiFormat = QTextCharFormat();
		applyFontToCharFormat(emojiFormat, _font, kEmojiFamily);
		auto textFormat = QTextCharFormat();
		applyFontToCharFormat(textFormat, _font, QString());

		auto cursor = QTextCursor(document);
		cursor.beginEditBlock();
		auto changed = false;
		const auto characters = document->characterCount();
		for (auto i = _progress; i != end; ++i) {
			const auto &segment = _segments[i];
			// The document may have become shorter since the runs were computed; a run reaching
			// past its end is left out.
			if (segment.start < 0
				|| segment.length <= 0
				|| segment.start + segment.length > characters) {
				continue;
			}
			const auto &target = segment.isEmoji ? emojiFormat : textFormat;
			auto probe = QTextCursor(document);
			probe.setPosition(segment.start);
			// A cursor reports the format of the character before it, so it steps over the run's
			// first character to read that one's format.
			probe.movePosition(QTextCursor::NextCharacter);
			const auto present = probe.charFormat();
			// Only the first character is compared, by family and point size; a run that already
			// matches is not rewritten and causes no repaint.
			if (present.fontFamily() == target.fontFamily()
				&& SameSize(
					present.font().pointSizeF(),
					target.font().pointSizeF())) {
				continue;
			}
			cursor.setPosition(segment.start);
			cursor.setPosition(
				segment.start + segment.length,
				QTextCursor::KeepAnchor);
			cursor.setCharFormat(target);
			changed = true;
		}
		cursor.endEditBlock();
		document->setUndoRedoEnabled(undo);
		document->blockSignals(blocked);
		// The size would lay out a long document to its end, for a repaint
		// that has nothing new to show.
		const auto layout = changed ? document->documentLayout() : nullptr;
		if (layout) {
			// The layout is an object of its own, so this signal goes out whatever the document's
			// own blocking state is.
			Q_EMIT layout->update(QRectF(QPointF(), document->size()));
		}
		// Skipped runs count as done too: 25 runs take three turns, ending at 10, 20 and 25.
		_progress = end;
		more = (_progress < _segments.size());
	}
	if (more) {
		_apply->start();
	}
}

QList<TextSegment> EmojiDetectWorker::segments() const {
	QMutexLocker locker(&_lock);
	return _segments;
}

int EmojiDetectWorker::progress() const {
	QMutexLocker locker(&_lock);
	return _progress;
}

} // namespace Graphics::Item
