#pragma once

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QMutex>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtGui/QFont>

class QTextDocument;
class QTimer;

namespace Graphics::Item {

// One run of a text: emoji or not, in UTF-16 units.
struct TextSegment {
	int start = 0;
	int length = 0;
	bool isEmoji = false;

	friend inline bool operator==(
			const TextSegment &a,
			const TextSegment &b) {
		return (a.start == b.start)
			&& (a.length == b.length)
			&& (a.isEmoji == b.isEmoji);
	}
};

// Gives the emoji of a text item's document the emoji font and the rest
// the item's family: after a quiet 100 ms it cuts the text into runs, then
// formats ten runs per event-loop turn, outside the undo history.
class EmojiDetectWorker final : public QObject {
public:
	static constexpr auto kDebounce = 100;
	static constexpr auto kBatch = 10;

	explicit EmojiDetectWorker(QObject *parent);
	~EmojiDetectWorker();

	void request(QTextDocument *document, const QFont &font, const QString &text);

	void onDebounceTimeout();
	void onFrameSetFormat();

	// What the last computation gave and how far the formatting got.
	[[nodiscard]] QList<TextSegment> segments() const;
	[[nodiscard]] int progress() const;

	[[nodiscard]] static QList<TextSegment> Compute(const QString &text);

private:
	static constexpr auto kCacheLimit = 50;

	QTimer *_debounce = nullptr;
	QTimer *_apply = nullptr;
	mutable QMutex _lock;
	QPointer<QTextDocument> _document;
	QFont _font;
	QString _text;
	QHash<QString, QList<TextSegment>> _cache;
	QList<TextSegment> _segments;
	int _progress = 0;
	bool _forced = false;

};

} // namespace Graphics::Item
