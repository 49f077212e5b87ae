#pragma once

#include "MainWindow/home/template_item.h"
#include "base/basic_types.h"
#include "base/timer.h"
#include "rpl/event_stream.h"
#include "rpl/lifetime.h"

#include <QtCore/QPointer>
#include <QtCore/QString>

#include <memory>

class QSpacerItem;
class QVBoxLayout;
class TemplateUtil;

namespace Ui {
class IconButton;
class ProgressWidget;
} // namespace Ui

namespace Graphics {

// The menu of a card's "more" button: the actions that fit the card's
// list, placed by the button inside the grid, closed by a click
// elsewhere. One per grid.
class HomePage::RightView::GridView::PopupMenuView final
	: public Ui::RpWidget {
public:
	using MenuRequest = TemplateItem::MenuRequest;
	// The save-file question: (caption, suggested file); empty when
	// cancelled. Tests replace the native dialog with it.
	using SaveFileChooser = Fn<QString(
		const QString &caption,
		const QString &suggested)>;
	static void SetSaveFileChooserForTests(SaveFileChooser chooser);

	explicit PopupMenuView(GridView *grid);
	~PopupMenuView();

	// Takes a card's request: entries, size and place for its record,
	// then shows a hidden menu or hides a shown one. `scroll` is the
	// grid's vertical scroll value.
	void openFor(const MenuRequest &request, int scroll);

	[[nodiscard]] TemplateItem *card() const {
		return _card.data();
	}
	[[nodiscard]] int cardIndex() const {
		return _index;
	}
	[[nodiscard]] int fullHeight() const {
		return _fullHeight;
	}
	[[nodiscard]] int wideWidth() const {
		return _wideWidth;
	}
	[[nodiscard]] Ui::IconButton *openButton() const {
		return _open;
	}
	[[nodiscard]] Ui::IconButton *renameButton() const {
		return _rename;
	}
	[[nodiscard]] Ui::IconButton *uploadButton() const {
		return _upload;
	}
	[[nodiscard]] Ui::IconButton *deleteButton() const {
		return _delete;
	}
	[[nodiscard]] Ui::IconButton *shareButton() const {
		return _share;
	}
	[[nodiscard]] Ui::IconButton *downloadButton() const {
		return _download;
	}
	[[nodiscard]] Ui::IconButton *copyButton() const {
		return _copy;
	}
	[[nodiscard]] Ui::ProgressWidget *progress() const {
		return _progress;
	}
	[[nodiscard]] const QString &sharePath() const {
		return _sharePath;
	}

	[[nodiscard]] rpl::producer<MenuRequest> renameRequests() const {
		return _renameRequests.events();
	}
	[[nodiscard]] rpl::producer<bool> shownChanges() const {
		return _shown.events();
	}

	void openClicked();
	void renameClicked();
	void uploadClicked();
	void deleteClicked();
	void shareClicked();
	void downloadClicked();
	void copyClicked();

protected:
	bool eventFilter(QObject *object, QEvent *e) override;
	void paintEvent(QPaintEvent *e) override;
	void showEvent(QShowEvent *e) override;
	void hideEvent(QHideEvent *e) override;

private:
	void record(const QString &action);
	void shareResult(int kind, int status);
	void showShare();
	void closeLater();
	void closeByPress();

	int _id = 0;
	bool _cloud = false;
	int _index = -1;
	QPoint _position;
	GridView *_grid = nullptr;
	Ui::IconButton *_open = nullptr;
	Ui::IconButton *_rename = nullptr;
	Ui::IconButton *_upload = nullptr;
	Ui::IconButton *_delete = nullptr;
	Ui::IconButton *_share = nullptr;
	Ui::IconButton *_download = nullptr;
	Ui::IconButton *_copy = nullptr;
	QVBoxLayout *_layout = nullptr;
	MenuRequest _last;
	// The card of the last request; a reload takes it away.
	QPointer<TemplateItem> _card;
	rpl::event_stream<MenuRequest> _renameRequests;
	QSpacerItem *_upperSpacer = nullptr;
	QSpacerItem *_lowerSpacer = nullptr;
	rpl::event_stream<bool> _shown;
	int _fullHeight = 0;
	int _wideWidth = 0;
	std::unique_ptr<TemplateUtil> _util;
	Ui::ProgressWidget *_progress = nullptr;
	QString _sharePath;
	QString _shareName;
	// The close a press elsewhere asks for, run once the press is over.
	base::Timer _closeTimer;

};

} // namespace Graphics
