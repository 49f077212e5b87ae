#pragma once

#include "Dialog/content.h"
#include "core/core_label.h"
#include "rpl/event_stream.h"
#include "rpl/producer.h"

#include <QtCore/QPointer>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QWidget>

namespace Ui {
class IconButtonOld;
class PushButton;
class SearchLineEdit;
} // namespace Ui

namespace Dialog {

class LabelListItem;

// Stores a chosen stock and opens a new label on it: a continuous stock
// is 40 mm wide, an empty identifier becomes "0", and the label gets the
// generated name.
void createLabelOnStock(Core::Label label);

// The new-label chooser: the stock the printer holds or the one used
// last on a large tile, the custom label, and the ways into the stock
// library. While one exists the printer's label check stays blocked.
class LabelList final : public Content {
public:
	class MoreWidget;
	class HelpWidget;

	// What the large tile shows.
	static constexpr auto kDetected = -1;
	static constexpr auto kRecentlyUsed = -2;

	explicit LabelList(QWidget *parent);
	~LabelList();

	// Decides what the large tile shows; again on every printer change.
	void init_installed_label();
	void setItemWidgetType(int type);
	// The user chose `label`: it is stored and a new label opens on it.
	void choose(Core::Label label);

	[[nodiscard]] int itemWidgetType() const {
		return _itemWidgetType;
	}
	[[nodiscard]] LabelListItem *largeTile() const {
		return _largeTile;
	}
	[[nodiscard]] LabelListItem *placeholderTile() const {
		return _placeholderTile;
	}
	[[nodiscard]] HelpWidget *helpWidget() const {
		return _help;
	}
	[[nodiscard]] MoreWidget *moreWidget() const {
		return _more;
	}
	[[nodiscard]] QPushButton *customButton() const {
		return _customButton;
	}
	[[nodiscard]] const QLabel &sectionCaption() const {
		return _sectionCaption;
	}
	[[nodiscard]] Ui::SearchLineEdit *searchField() const;
	[[nodiscard]] Ui::IconButtonOld *closeButton() const;

protected:
	void paintEvent(QPaintEvent *e) override;
	void resizeEvent(QResizeEvent *e) override;
	void prepare() override;

private:
	void openCustom();
	void openLibrary(const QString &text);
	void connectPrinter();
	// Runs `action` once the event that asked for it has been delivered:
	// replacing the chooser deletes the widget that is receiving it.
	void deferred(Fn<void()> action);
	// Runs init_installed_label on the main thread while this lives.
	void refillOnMain();
	// Lays the right column out in the chooser's height: a window lower
	// than the chooser narrows the gaps, then the large tile's picture.
	void placeColumn();

	QWidget *_parent = nullptr;
	object_ptr<Ui::IconButtonOld> _close;
	QLabel _title;
	QLabel _customCaption;
	QLabel _sectionCaption;
	object_ptr<Ui::SearchLineEdit> _search;
	QPushButton *_customButton = nullptr;
	int _itemWidgetType = 0;
	MoreWidget *_more = nullptr;
	LabelListItem *_largeTile = nullptr;
	LabelListItem *_placeholderTile = nullptr;
	HelpWidget *_help = nullptr;

};

// The way into the stock library.
class LabelList::MoreWidget final : public QWidget {
public:
	explicit MoreWidget(QWidget *parent);
	~MoreWidget();

	[[nodiscard]] rpl::producer<> clicks() const {
		return _clicked.events();
	}

protected:
	void mousePressEvent(QMouseEvent *e) override;
	void resizeEvent(QResizeEvent *e) override;

private:
	rpl::event_stream<> _clicked;
	QLabel _icon;
	QLabel _text;
	QLabel _arrow;

};

// First-use help: how to find the stock, and a way to connect a printer.
class LabelList::HelpWidget final : public QWidget {
public:
	explicit HelpWidget(QWidget *parent);
	~HelpWidget();

	[[nodiscard]] Ui::PushButton *connectButton() const;
	[[nodiscard]] const QLabel &description() const {
		return _description;
	}

protected:
	void resizeEvent(QResizeEvent *e) override;

private:
	QLabel _icon;
	QLabel _title;
	QLabel _description;
	object_ptr<Ui::PushButton> _button;
	LabelList *_owner = nullptr;

};

} // namespace Dialog
