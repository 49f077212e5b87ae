#pragma once

#include "Data/data_login.h"
#include "MainWindow/home/grid_view.h"
#include "rpl/event_stream.h"

#include <QtCore/QPointer>
#include <QtGui/QImage>

#include <memory>
#include <tuple>

class QLabel;
class QWidget;
class TemplateUtil;

namespace Ui {
class CheckBox;
class IconButton;
} // namespace Ui

namespace Graphics {

// One card of the grid: the template's preview, name, label stock and
// size, a check box for batch actions and a "more" button that asks the
// grid for the pop-up menu. It opens, renames, uploads and deletes its
// template through its own template operations.
class HomePage::RightView::GridView::TemplateItem final
	: public Ui::RpWidget {
public:
	// (record id, card index, cloud flag, "more" button's bottom-right
	// corner, preview area's bottom-left corner, both in the container's
	// coordinates, template name, card, placed at the button).
	using MenuRequest = std::tuple<
		int,
		int,
		bool,
		QPoint,
		QPoint,
		QString,
		TemplateItem*,
		bool>;

	TemplateItem(
		int index,
		int width,
		int height,
		Data::Login::TemplateRecord record,
		QWidget *parent,
		RightView *right);
	~TemplateItem();

	[[nodiscard]] int index() const {
		return _index;
	}
	[[nodiscard]] const Data::Login::TemplateRecord &record() const {
		return _record;
	}

	void resetSize(int width, int height);
	// Shows the preview picture (the default one without a preview file).
	void refreshBg();
	// Finds the preview (a cloud one is downloaded first) and shows it.
	void loadBg();
	[[nodiscard]] int previewLoads() const {
		return _previewLoads;
	}
	[[nodiscard]] const QString &previewPath() const {
		return _previewPath;
	}
	// The card's own picture as kept for scaling again on a resize; the
	// shared placeholder while none shows.
	[[nodiscard]] const QImage &keptPicture() const {
		return _picture;
	}
	// Picture decodes from disk so far.
	[[nodiscard]] int pictureReads() const {
		return _pictureReads;
	}

	// Marks the card open in a tab; the argument is not read.
	void setOpened(bool opened);
	[[nodiscard]] bool opened() const {
		return _opened;
	}
	[[nodiscard]] bool opening() const {
		return _opening;
	}
	// Ticks or unticks without the tick stream.
	void setSelected(bool selected);
	void setIsViewCheckbox(bool shown);
	[[nodiscard]] bool isViewCheckbox() const {
		return _viewCheckbox;
	}
	void setCheckboxEnable(bool enabled);
	[[nodiscard]] bool isChecked() const;

	// Runs on a change of the box by the user.
	void checkBtnClicked();

	void openItem();
	void renameItem(const QString &name);
	void uploadItem();
	// Deletes the entry; `batch` leaves the reload to the batch. True
	// when it was deleted.
	bool deleteItem(bool withTemplate, bool batch);

	// Set while the pop-up menu is open for this card.
	bool menuOpen = false;
	HomePage *home = nullptr;
	GridView *grid = nullptr;

	[[nodiscard]] Ui::CheckBox *checkBox() const;
	[[nodiscard]] Ui::IconButton *moreButton() const;
	[[nodiscard]] QWidget *previewArea() const {
		return _previewArea;
	}
	[[nodiscard]] QLabel *previewLabel() const {
		return _previewLabel;
	}
	[[nodiscard]] QLabel *nameLabel() const {
		return _name;
	}
	[[nodiscard]] QLabel *sizeLabel() const {
		return _size;
	}
	[[nodiscard]] QLabel *labelNameLabel() const {
		return _labelName;
	}
	[[nodiscard]] QLabel *separatorLabel() const {
		return _separator;
	}
	[[nodiscard]] QLabel *excelIcon() const {
		return _excel;
	}
	[[nodiscard]] TemplateUtil &util() const {
		return *_util;
	}
	[[nodiscard]] const QString &normalStyle() const {
		return _normalStyle;
	}
	[[nodiscard]] const QString &highlightStyle() const {
		return _highlightStyle;
	}
	// Sets the normal look unless the card has it.
	void setNormalStyle();

	[[nodiscard]] rpl::producer<MenuRequest> menuRequests() const {
		return _menuRequests.events();
	}
	[[nodiscard]] rpl::producer<bool> checkedChanges() const {
		return _checkedChanges.events();
	}
	[[nodiscard]] rpl::producer<int> deletedEvents() const {
		return _deleted.events();
	}

protected:
	void mousePressEvent(QMouseEvent *e) override;
	void enterEventHook(QEvent *e) override;
	void leaveEventHook(QEvent *e) override;
	void paintEvent(QPaintEvent *e) override;
	void resizeEvent(QResizeEvent *e) override;
	bool eventFilter(QObject *object, QEvent *e) override;

private:
	void requestMenu();
	void setSheet(const QString &sheet);
	void tabClosed();
	void resetOpened();
	void showResult(int kind, int status);
	void updateSizeText();
	// The name as the card draws it, elided to its width.
	[[nodiscard]] QString shownName() const;
	// Gives the name's tip the whole name where the card elides it.
	void fitName();
	// Elides the stock's name where the card is narrower than its line.
	void fitLabelName();
	[[nodiscard]] bool industry() const;
	[[nodiscard]] bool industryView() const;
	[[nodiscard]] bool batchShown() const;
	[[nodiscard]] QWidget *toastParent() const;
	// The rename in the cloud: the reply's result code.
	[[nodiscard]] int renameInCloud(const QString &name);
	void renameRows(const QString &name);

	int _index = 0;
	Data::Login::TemplateRecord _record;
	RightView *_right = nullptr;
	QString _previewPath;
	QString _defaultBg;
	QWidget *_previewArea = nullptr;
	QLabel *_previewLabel = nullptr;
	QLabel *_excel = nullptr;
	QLabel *_name = nullptr;
	QLabel *_size = nullptr;
	QLabel *_labelName = nullptr;
	QLabel *_separator = nullptr;
	QPointer<Ui::CheckBox> _checkBox;
	QPointer<Ui::IconButton> _more;
	rpl::event_stream<MenuRequest> _menuRequests;
	rpl::event_stream<bool> _checkedChanges;
	rpl::event_stream<int> _deleted;
	QString _highlightStyle;
	QString _normalStyle;
	QString _sizeText;
	QString _labelNameText;
	// Whether the separator stands between the stock's name and the size.
	bool _separated = false;
	// The picture reduced to the largest box a card shows it in, kept so
	// that a resize only scales it again; with the pixel ratio it was
	// reduced for.
	QImage _picture;
	QString _pictureSource;
	int _pictureRatio = 0;
	QSize _preparedSize;
	bool _opened = false;
	bool _opening = false;
	bool _viewCheckbox = false;
	bool _tabCloseSubscribed = false;
	int _previewLoads = 0;
	int _pictureReads = 0;
	// Shared with a posted open, which a reload may outlive the card in.
	std::shared_ptr<TemplateUtil> _util;

};

} // namespace Graphics
