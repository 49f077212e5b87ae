#pragma once

#include "Graphics/items/item_editor_context.h"
#include "base/json.h"
#include "core/core_label.h"
#include "rpl/event_stream.h"
#include "rpl/producer.h"
#include "ui/widgets/rp_widget.h"

#include <QtCore/QList>
#include <QtCore/QPoint>
#include <QtCore/QPointer>
#include <QtCore/QSizeF>
#include <QtCore/QVector>

#include <map>
#include <memory>
#include <tuple>

class QAction;
class QGraphicsItem;
class QStackedWidget;

namespace Ui {
class MenuWidget;
} // namespace Ui

namespace Workspace {
class CanvasFactory;
class TabStrip;
} // namespace Workspace

namespace Graphics {

class Template;
class View;

// The entries of the new-label menu.
enum class NewMenuAction : int {
	RecentlyLabel = 0,
	PrinterLabel = 1,
	CustomLabel = 2,
	SelectLabel = 3,
};

// The open labels: one tab of the strip and one canvas view on a page of
// a stack per label. Its streams re-publish those of the current tab's
// view, and it is the editor the canvas items reach (EditorContext).
class TabWidget final
	: public Ui::RpWidget
	, public Item::EditorContext {
public:
	class Impl;

	// The tabs live on `strip`, the editor window's tab bar.
	TabWidget(QWidget *parent, Workspace::TabStrip *strip);
	~TabWidget();

	[[nodiscard]] Impl *impl() const {
		return _impl.get();
	}

	// The view of the strip's current tab; null without one.
	[[nodiscard]] View *currentView() const;
	// The view of tab `index`; null outside the tabs or without data.
	[[nodiscard]] View *viewAt(int index) const;
	[[nodiscard]] int count() const;
	// The view whose tab waits to close, if any.
	[[nodiscard]] View *closingView() const;

	// The default name of the next new label, or cable label: the text
	// and the counter's first number on that no open tab and no saved
	// template is called by. The counter starts anew with every start.
	[[nodiscard]] QString nextLabelName(bool cable) const;
	// Uses up a number of the counter for a new label: `given` when it
	// is not empty, else nextLabelName().
	[[nodiscard]] QString takeLabelName(
		bool cable,
		const QString &given = QString());

	// Closes a tab as its close button does: a label without unsaved
	// edits at once, one with edits after asking whether to save it.
	void requestCloseTab(int index);
	// Closes a tab without asking.
	void removeTab(int index);
	void removeTabWithView(View *view);

	[[nodiscard]] rpl::producer<QList<QGraphicsItem*>> selectionChanges() const;
	[[nodiscard]] rpl::producer<int> tabCountChanges() const;
	[[nodiscard]] rpl::producer<QSizeF> labelSizeChanges() const;
	[[nodiscard]] rpl::producer<int> undoStateChanges() const;
	[[nodiscard]] rpl::producer<> viewRefreshes() const;
	[[nodiscard]] rpl::producer<int> zoomChanges() const;
	[[nodiscard]] rpl::producer<> tabAddedEvents() const;
	[[nodiscard]] rpl::producer<int> itemCountChanges() const;
	[[nodiscard]] rpl::producer<> currentTabChanges() const;
	[[nodiscard]] rpl::producer<Core::Label> labelChanges() const;
	// Storage kind and saved id of the template whose close button was
	// clicked, on every click.
	[[nodiscard]] rpl::producer<std::tuple<int, int>> tabClosing() const;

	// EditorContext: the canvas items' view of the current tab.
	[[nodiscard]] Item::SceneContext &scene(QGraphicsScene *scene) override;
	[[nodiscard]] QGraphicsScene *currentScene() const override;
	[[nodiscard]] int currentZoom() const override;
	[[nodiscard]] QPoint currentViewGlobalPoint(
		QPointF scenePoint) const override;
	void updateContinuousLabelWidth() override;
	[[nodiscard]] QWidget *mainWindow() const override;
	void showStickerList(ShowType type, Item::Image *item) override;
	[[nodiscard]] double printDpi() const override;

protected:
	void resizeEvent(QResizeEvent *e) override;

private:
	void currentTabChanged(int index);
	void stackPageChanged();
	void closeClicked(int index);
	void renameClicked(int index);
	void saveEnded(int value);
	void generalNotification(int kind, int index, const QString &name);

	std::unique_ptr<Impl> _impl;
	// The tab whose close waits for its save: the index the save reports
	// and the view, so that a tab moved meanwhile is not the one closed.
	int _closingIndex = -1;
	QPointer<View> _closingView;
	rpl::event_stream<std::tuple<int, int>> _tabClosing;

};

class TabWidget::Impl final {
public:
	Impl(TabWidget *widget, Workspace::TabStrip *strip);
	~Impl();

	// Opens a tab for the label and makes it current; the caller has
	// checked the tab limit. A null document leaves the label empty.
	void addTab(
		const QString &name,
		std::shared_ptr<Template> labelTemplate,
		const json11::Json &document);
	// Shows the home page when no tab is left.
	void checkTabNums();

	void setCanvasFactory(std::shared_ptr<Workspace::CanvasFactory> factory);
	[[nodiscard]] QStackedWidget *stack() const;

	// Opens the menu at a global point; returns when it closes.
	void showMenu(const QPoint &point);
	// Shows "Identified Labels" or "Recently Used Labels" by the
	// printer's stock, while the menu is shown.
	void updateMenu();
	// The stock loaded in the connected printer; empty without a printer,
	// on an error or for an unknown stock.
	[[nodiscard]] QString getPrinterInstalledLabelName() const;
	[[nodiscard]] Ui::MenuWidget *newMenu() const;
	[[nodiscard]] const QVector<QAction*> &newMenuActions() const {
		return _newMenuActions;
	}

	// The five ways of starting a new label.
	void newLabel();
	void newRecentlyLabel();
	void newPrinterLabel();
	void newCustomLabel();
	void newSelectLabel();

private:
	friend class TabWidget;

	using Handler = void (Impl::*)();

	// Deletes the menu with the private part, unless it is gone already.
	struct OwnedMenu {
		QPointer<Ui::MenuWidget> menu;
		~OwnedMenu();
	};

	void initMenu();
	// "Recently Used Labels" without a printer stock, else "Identified
	// Labels".
	void applyEntryVisibility();
	// Shows the warning and returns true at 10 tabs or more.
	[[nodiscard]] bool tabLimitReached() const;
	void fetchPrinterLabel(const QString &name);

	TabWidget *_widget = nullptr;
	Workspace::TabStrip *_strip = nullptr;
	std::shared_ptr<Workspace::CanvasFactory> _canvasFactory;
	QPointer<QStackedWidget> _stack;

	OwnedMenu _newMenu;
	QVector<QAction*> _newMenuActions;
	std::map<NewMenuAction, Handler> _newMenuHandlers;
	rpl::event_stream<NewMenuAction> _newMenuEvents;

	rpl::event_stream<QList<QGraphicsItem*>> _selectedItemsChanges;
	rpl::event_stream<int> _tabCountChanges;
	rpl::event_stream<QSizeF> _labelSizeChanges;
	rpl::event_stream<int> _undoRedoStateChanges;
	rpl::event_stream<> _zoomChanged;
	rpl::event_stream<int> _zoomValueChanges;
	rpl::event_stream<> _tabAdded;
	rpl::event_stream<int> _itemCountChanges;
	rpl::event_stream<> _currentViewChanges;
	rpl::event_stream<Core::Label> _currentLabelChanges;

};

} // namespace Graphics
