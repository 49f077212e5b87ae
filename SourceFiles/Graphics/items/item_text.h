#pragma once

#include "Graphics/items/item_document.h"
#include "Graphics/items/item_excel.h"
#include "Graphics/items/item_font.h"

#include <QtCore/QStringList>

#include <memory>
#include <optional>

class QKeyEvent;
class QTextCharFormat;
class QTextCursor;
class QTextDocument;
class QTimer;

namespace Graphics::Item {

class TextControl;

// Writes a font into a character format; `family` replaces the font's own
// family when not empty.
void applyFontToCharFormat(
	QTextCharFormat &format,
	const QFont &font,
	const QString &family);

// Tells the user that a text was cut to Util::kMaxTextLength.
void NoticeTextCut();
// Text that comes from outside the label (dropped, pasted, read from a
// code) as a text may hold it: cut to Util::kMaxTextLength, and the user
// told when it was.
[[nodiscard]] QString LimitTextLength(const QString &text);
// How many characters an edited document may still take at the cursor,
// its selection counted as replaced.
[[nodiscard]] int TextRoom(
	const QTextDocument *document,
	const QTextCursor &cursor);
// Whether Qt's text editing inserts the text of the key: a printable one,
// a line break or a tab. Shortcuts carry control characters.
[[nodiscard]] bool KeyInsertsText(const QKeyEvent *e);

// The text element of a label: one plain text in one font with the
// attributes of the font model, edited in place through a text control and
// painted outside editing from its own list of wrapped lines, which the
// element object stores so that a label reopens with the same breaks.
class Text : public Excel {
public:
	enum BoundSlot : int {
		BoundNone = 0,
		BoundFirst = 1,
		BoundSecond = 2,
	};

	// The appearance a cable-label slot hands to its follower.
	struct BoundStyle {
		QString family = "Alibaba PuHuiTi 2.0";
		int fontId = 0;
		QString fontUrl;
		int pixelSize = 34;
		bool bold = false;
		bool italic = false;
		bool underline = false;
		Qt::Alignment alignment = Qt::AlignHCenter | Qt::AlignVCenter;
		double letterSpacing = 0.;
		double rowSpacing = 1.;
		TextDirection direction = TextHorizontal;
		bool highlight = false;
		bool autoPixelSize = true;
	};

	// A new element made by the scene at `position`.
	Text(
		QPointF position,
		const QString &text,
		bool matchExcel,
		bool matchSerialNumber,
		bool preview,
		bool print,
		QGraphicsItem *parent = nullptr);
	// An element read from a template document; null when a required key
	// is missing (logged).
	[[nodiscard]] static std::unique_ptr<Text> fromJson(
		const ElementObject &object,
		double scale,
		bool matchExcel = false,
		bool matchSerialNumber = false,
		bool mirrorSelected = false,
		bool preview = false,
		bool print = false);
	~Text();

	[[nodiscard]] int ID() const override;
	[[nodiscard]] QString text() const override;
	void paint(
		QPainter *painter,
		const QStyleOptionGraphicsItem *option,
		QWidget *widget) override;
	[[nodiscard]] int part() const override;
	[[nodiscard]] QSizeF minimumSize() const override;
	void onLockChanged(bool locked) override;
	[[nodiscard]] json11::Json::object serialization() const override;
	[[nodiscard]] bool isInFocus() const override;
	void rotate(bool clockwise) override;
	[[nodiscard]] QRectF paintRect() const override;
	void updatePaintRect() override;
	[[nodiscard]] bool allowsSceneDragMove() const override;
	[[nodiscard]] bool isFixedWidth() const override;
	void setIsFixedWidth(bool fixed) override;
	int updateCursor(const QPointF &point) override;
	void setText(const QString &text) override;
	void setTextWidth(double width) override;
	[[nodiscard]] QPainterPath shape() const override;

	// Serial-number and date-time items are not edited in place.
	[[nodiscard]] virtual bool isEditable() const;

	void setBold(bool bold);
	void setItalic(bool italic);
	void setUnderline(bool underline);
	void setFamily(const QString &family, bool force = false);
	// Shows `family` without making it the text's own: the font picker's
	// look at the font under the pointer. The own family comes back with
	// endFamilyPreview() and stays what the document stores; setting a
	// family ends the preview.
	void previewFamily(const QString &family);
	void endFamilyPreview();
	[[nodiscard]] bool previewsFamily() const {
		return _ownFamily.has_value();
	}
	void setPixelSize(int size);
	void setLetterSpacing(double spacing);
	void setRowSpacing(double spacing);
	void setDirection(TextDirection direction);
	void setHighlightText(bool highlight);
	void setAlignment(Qt::Alignment alignment);
	void setFontUrl(const QString &url);
	void setAutoPixelSize(bool enabled);
	void setEditable(bool editable);
	void initTextAlignment(Qt::Alignment alignment);
	void setFont(const QFont &font);
	void setDefaultTextColor(const QColor &color);
	[[nodiscard]] QColor defaultTextColor() const;
	void setIsEdited(bool edited);
	[[nodiscard]] bool isEdited() const;
	// As setText() without the row spacing; changes fire only on `notify`.
	void setPlainText(const QString &text, bool notify);

	[[nodiscard]] Font &fontModel() const;
	[[nodiscard]] TextControl *textControl() const;
	[[nodiscard]] double textWidth() const;
	// A copy of the wrapped lines last laid out.
	[[nodiscard]] QStringList textList() const;
	// Lays the item out again after its content, scale or scene changed.
	void refreshSize();
	// While held, and the item is not edited in place, its document is
	// neither laid out nor given a new font: the item draws and measures
	// its lines in its font model's font, so a run of previews sets the
	// document's font and lays it out once, when released.
	void setDocumentLayoutHeld(bool held);

	[[nodiscard]] bool isPrintMode() const {
		return _printMode;
	}
	[[nodiscard]] bool isRenderOnly() const {
		return _renderOnly;
	}
	[[nodiscard]] bool isBoundLayout() const {
		return _boundLayout;
	}
	[[nodiscard]] BoundSlot boundSlot() const {
		return _boundSlot;
	}
	[[nodiscard]] bool editable() const {
		return _editable;
	}
	[[nodiscard]] bool autoPixelSize() const {
		return _autoPixelSize;
	}

	// The two text slots of a cable label: each fills one half of the
	// label background; a second slot that is not editable follows the
	// first, and changes on either side are copied to the other. There is
	// no way back to a free item.
	void setBoundLayoutEnabled();
	void setBoundSlot(BoundSlot slot);
	[[nodiscard]] BoundStyle captureBoundStyle() const;
	void applyBoundStyle(const BoundStyle &style);
	[[nodiscard]] static QString boundDefaultPlainText(BoundSlot slot);
	void syncBoundFollowerText();
	void notifyBoundFollowerAppearance();
	void fitPixelSizeToRect();
	void scheduleFitPixelSizeToRect();
	[[nodiscard]] double boundContentVerticalOffset() const;
	void applyBoundGeometry();
	// Runs a scheduled pixel-size fit now, so a snapshot sees its result.
	void finishPendingFit();
	// Takes the item out of in-place editing, as losing its selection
	// does.
	void leaveTextEditing();
	// Starts an edit typed elsewhere (the property panel): the scene
	// records the text now and compares it when the edit ends.
	void startOutsideEditing();
	// Whether an edit, in place or from outside, has started and not
	// ended.
	[[nodiscard]] bool isEditStarted() const;

	[[nodiscard]] rpl::producer<QString> textChanges() const;
	[[nodiscard]] rpl::producer<bool> autoPixelSizeChanges() const;

	// Set while an undo puts a saved state back: the setters then neither
	// refit the pixel size nor copy the text to the bound follower.
	void setRestoring(bool restoring);
	[[nodiscard]] bool isRestoring() const {
		return _restoring;
	}
	// Drops the wrapped lines kept from the last layout or a document.
	void clearStoredLines();
	// Lays the document out again at the current font and width.
	void relayoutDocument();

	class Impl;

protected:
	// Reads the element object; fromJson() has checked the required keys.
	Text(
		const ElementObject &object,
		double scale,
		bool matchExcel,
		bool matchSerialNumber,
		bool mirrorSelected,
		bool preview,
		bool print,
		QGraphicsItem *parent = nullptr);
	// The keys without which a text object makes no item.
	[[nodiscard]] static bool HasTextKeys(
		const ElementObject &object,
		bool matchSerialNumber);
	// Puts back the wrapped lines a loaded item was saved with, after its
	// computed text replaced them.
	void keepStoredLines(const QStringList &lines);
	// Measures the text's lines and box anew, as a change of its content
	// would, without changing the content.
	void measureContentAnew();

	QVariant itemChange(
		GraphicsItemChange change,
		const QVariant &value) override;
	bool sceneEvent(QEvent *e) override;
	void hoverEnterEvent(QGraphicsSceneHoverEvent *e) override;
	void hoverMoveEvent(QGraphicsSceneHoverEvent *e) override;
	void hoverLeaveEvent(QGraphicsSceneHoverEvent *e) override;
	void mouseMoveEvent(QGraphicsSceneMouseEvent *e) override;
	void mousePressEvent(QGraphicsSceneMouseEvent *e) override;
	void mouseReleaseEvent(QGraphicsSceneMouseEvent *e) override;
	void mouseDoubleClickEvent(QGraphicsSceneMouseEvent *e) override;
	void contextMenuEvent(QGraphicsSceneContextMenuEvent *e) override;
	void keyPressEvent(QKeyEvent *e) override;
	void keyReleaseEvent(QKeyEvent *e) override;
	void focusInEvent(QFocusEvent *e) override;
	void focusOutEvent(QFocusEvent *e) override;
	void dragEnterEvent(QGraphicsSceneDragDropEvent *e) override;
	void dragLeaveEvent(QGraphicsSceneDragDropEvent *e) override;
	void dragMoveEvent(QGraphicsSceneDragDropEvent *e) override;
	void dropEvent(QGraphicsSceneDragDropEvent *e) override;
	void inputMethodEvent(QInputMethodEvent *e) override;
	[[nodiscard]] QVariant inputMethodQuery(
		Qt::InputMethodQuery query) const override;
	[[nodiscard]] bool isEditingText() const override;

private:
	friend class TextControl;

	struct Args {
		bool matchExcel = false;
		bool matchSerialNumber = false;
		bool mirrorSelected = false;
		bool preview = false;
		bool print = false;
		double scale = 1.;
		// A printed text drawn from its lines: its document is never
		// laid out.
		bool idleLayout = false;
	};
	explicit Text(const Args &args, QGraphicsItem *parent);
	void subscribeReactions();
	// Takes the font model's new font into the document and the box.
	void fontChangeReaction();
	void readElement(const ElementObject &object, double scale);
	void readTextAttribution(const json11::Json &attribution, double scale);
	// False when locked or unchanged; otherwise the item becomes edited.
	[[nodiscard]] bool startEdit(bool unchanged);
	// A family shown for a preview: no edit, a placeholder stays one.
	void showFamily(const QString &family);
	void showPlaceholder();
	void applyBoundFlags();
	void endEditingAndFit();
	[[nodiscard]] Text *boundPartner() const;
	[[nodiscard]] QPointF controlOffset() const;
	void sendToControl(QEvent *e);
	void paintEditing(QPainter *p, const QFont &font, double W, double H);
	void paintLines(QPainter *p, const QFont &font, double W);

	const std::unique_ptr<Impl> _impl;
	bool _printMode = false;
	bool _renderOnly = false;
	bool _boundLayout = false;
	BoundSlot _boundSlot = BoundNone;
	bool _editable = true;
	bool _autoPixelSize = false;
	bool _applyingGeometry = false;
	bool _fitting = false;
	bool _syncing = false;
	bool _fitPending = false;
	bool _presetLines = false;
	bool _lineCacheValid = false;
	bool _restoring = false;
	QTimer *_fitTimer = nullptr;
	rpl::event_stream<bool> _autoPixelSizeChanges;
	int _appliedFontId = 0;
	QString _appliedFontUrl;
	QStringList _lineCache;
	std::optional<QString> _ownFamily;

};

} // namespace Graphics::Item
