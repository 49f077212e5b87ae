#pragma once

#include "rpl/lifetime.h"

#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <gsl/pointers>

#include <set>

class QWidget;

namespace Graphics::Item {
class Text;
} // namespace Graphics::Item

namespace RightBar {

class FontProperty;
class Page;
class TextProperty;

// Wires the shared text style row of a page to the text items the page
// binds: fills the row, turns each edit into a usage event and one bridge
// call, previews fonts while the pointer moves over the font list, and
// refreshes the row after an undo or redo. Every page that shows text
// items uses one; they differ only in the options.
class TextStyleBinding final {
public:
	using Item = Graphics::Item::Text;

	// Which drop-down signal commits a font: the entry's index, which
	// carries the cloud font record, or the entry's text.
	enum class FamilyCommit {
		Index,
		Text,
	};

	struct Options {
		// The element word of the usage events ("文本", "时间"...).
		QString element;
		FamilyCommit family = FamilyCommit::Index;
		// The command identifiers whose undo and redo refresh the row.
		std::set<int> refreshed;
		// Whether the direction buttons and the invert switch edit the
		// items; a page that does not edit them has them hidden.
		bool directionAndHighlight = true;
	};

	// The options of a page whose row edits every style property: fonts
	// commit by index and every style command refreshes the row.
	[[nodiscard]] static Options EveryProperty(const QString &element);

	TextStyleBinding(
		gsl::not_null<TextProperty*> row,
		gsl::not_null<Page*> page,
		Options options);
	TextStyleBinding(const TextStyleBinding &) = delete;
	TextStyleBinding &operator=(const TextStyleBinding &) = delete;
	~TextStyleBinding();

	// The items edited from now on, in order. With `fill` the row shows
	// `reference` and follows its alignment and direction; without it
	// only the invert switch is set (off when the items differ). The lock
	// of `reference` disables `lockTarget` (the row when null).
	void bind(
		const QList<Item*> &items,
		Item *reference,
		bool fill,
		QWidget *lockTarget = nullptr);
	// After an undo or redo of the command `id`: sets the control of
	// that property from the first item; false for an id not refreshed.
	bool refresh(int id);
	// Makes sure the family drop-down has its font list.
	void initFontProperty();

	// The bound items that still exist, in order.
	[[nodiscard]] QList<Item*> items() const;
	[[nodiscard]] Item *first() const;
	[[nodiscard]] const QStringList &committedFamilies() const {
		return _committedFamilies;
	}
	[[nodiscard]] FontProperty *fontList() const;
	// Ends with the next bind.
	[[nodiscard]] rpl::lifetime &bindingLifetime() {
		return _bindingLifetime;
	}

	// The low byte of an item's alignment, as the style row compares it.
	[[nodiscard]] static int AlignmentOf(const Item *item);

private:
	void setup();
	void setupStyleButtons();
	void setupSize();
	void setupSpacing();
	void setupFamily();
	void setupDirection();
	void setupHighlight();
	void setupAlignment();
	void report(
		const QString &key,
		const QString &value,
		const QString &type = QString()) const;
	void fillFrom(const Item *item);
	void fillAlignment(const Item *item);
	void fillDirection(const Item *item);
	void fillFamily(const Item *item);
	void rebuildCommittedFamilies();
	void chooseFamily(const QString &family, bool record, int id, const QString &url);
	void restoreFamilies();

	const gsl::not_null<TextProperty*> _row;
	const gsl::not_null<Page*> _page;
	const Options _options;
	QList<QPointer<Item>> _items;
	QStringList _committedFamilies;
	QPointer<FontProperty> _fontList;
	rpl::lifetime _bindingLifetime;
	rpl::lifetime _lifetime;

};

} // namespace RightBar
