#pragma once

#include "Dialog/content.h"
#include "base/basic_types.h"
#include "rpl/lifetime.h"

#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtGui/QFont>
#include <QtGui/QImage>

#include <tuple>

class CustomIndustryTemplateSize;
class FlowLayout;
class QLabel;

namespace Ui {
class IconButton;
class IconButtonOld;
class PushButton;
class SearchLineEdit;
} // namespace Ui

namespace Dialog {

class NoDataView;

// Picks a template to open: the local or cloud templates of the user, the
// server's industry templates (by category, size and text), or a template
// file from disk.
class OpenTemplate final : public Content {
public:
	class DataWidget;
	class TemplateItem;
	class MoreWidget;

	// A card's preview as read from its file: fitted into the card's
	// picture box, with the picture's own size; `failed` when the file did
	// not decode.
	struct Preview {
		QString path;
		QImage fitted;
		QSize size;
		bool failed = false;
	};

	// The industry filter: (category id, first size value, second size
	// value, category name); -1, "-1", "-1" filter nothing.
	using Filter = std::tuple<int, QString, QString, QString>;
	[[nodiscard]] static Filter DefaultFilter();

	// List kinds, as the session numbers them.
	static constexpr auto kLocal = 1;
	static constexpr auto kCloud = 2;
	static constexpr auto kIndustry = 7;
	// Tab codes of btnClicked.
	static constexpr auto kLocalTab = 1;
	static constexpr auto kCloudTab = 2;
	static constexpr auto kIndustryTab = 3;
	// Further attempts at an empty cloud list of a signed-in user, and
	// the pause between them.
	static constexpr auto kCloudRetries = 7;
	static constexpr auto kCloudRetryMs = 1500;

	OpenTemplate(const QFont &font, QWidget *parent);
	~OpenTemplate();

	// (parent, caption, start folder, filter) to the chosen path, empty
	// when cancelled.
	using FileChooser = Fn<QString(
		QWidget *parent,
		const QString &caption,
		const QString &folder,
		const QString &filter)>;
	// Tests answer the file chooser; nullptr restores the file dialog.
	static void SetFileChooserForTests(FileChooser chooser);

	// Shows the list of a tab (1 local, 2 cloud, 3 industry) unfiltered;
	// the size of that list. `fromShow` only when the dialog is shown.
	int btnClicked(int tab, bool fromShow);
	// Applies an industry category, -1 for all.
	void btnPressed(int categoryId);
	// Asks for a template file and opens it in a new tab.
	void openLocalFile();

	[[nodiscard]] int currentKind() const {
		return _kind;
	}
	[[nodiscard]] Filter filter() const;
	[[nodiscard]] int retriesLeft() const {
		return _retries;
	}
	[[nodiscard]] bool retryPending() const {
		return _retryTimer.isActive();
	}

	[[nodiscard]] Ui::IconButtonOld *closeButton() const;
	[[nodiscard]] Ui::IconButton *localButton() const;
	[[nodiscard]] Ui::IconButton *cloudButton() const;
	[[nodiscard]] Ui::IconButton *myTemplatesButton() const;
	[[nodiscard]] Ui::IconButton *industryButton() const;
	[[nodiscard]] Ui::IconButton *sizeButton() const;
	[[nodiscard]] CustomIndustryTemplateSize *sizePicker() const;
	[[nodiscard]] Ui::SearchLineEdit *searchField() const;
	[[nodiscard]] QLabel *title() const {
		return _title;
	}
	[[nodiscard]] MoreWidget *moreWidget() const {
		return _more;
	}
	[[nodiscard]] DataWidget *dataWidget() const {
		return _data;
	}
	[[nodiscard]] NoDataView *noDataView() const {
		return _noData;
	}
	[[nodiscard]] QWidget *headerShadow() const {
		return _shadow;
	}
	[[nodiscard]] QWidget *subTabRow() const {
		return _subTabs;
	}
	[[nodiscard]] QWidget *categoryRow() const {
		return _categories;
	}
	[[nodiscard]] QList<Ui::PushButton*> categoryButtons() const;

protected:
	void prepare() override;
	void paintEvent(QPaintEvent *e) override;
	void resizeEvent(QResizeEvent *e) override;
	void showEvent(QShowEvent *e) override;
	void hideEvent(QHideEvent *e) override;
	bool eventFilter(QObject *object, QEvent *e) override;

private:
	void myTemplatesClicked();
	void industryClicked();
	void subTabClicked(int kind);
	void initFlowLayout();
	void search(const QString &text);
	void sizeChosen(const QString &first, const QString &second, const QString &text);
	void toggleSizePicker();
	void retryCloud();
	void placeList(int top);
	void placeSearch();
	[[nodiscard]] QString searchText() const;

	int _kind = kLocal;
	QFont _font;
	MoreWidget *_more = nullptr;
	DataWidget *_data = nullptr;
	object_ptr<Ui::IconButtonOld> _close;
	object_ptr<Ui::IconButton> _local;
	object_ptr<Ui::IconButton> _cloud;
	object_ptr<Ui::IconButton> _mine;
	object_ptr<Ui::IconButton> _industry;
	QLabel *_title = nullptr;
	object_ptr<Ui::SearchLineEdit> _search;
	NoDataView *_noData = nullptr;
	QWidget *_shadow = nullptr;
	QWidget *_subTabs = nullptr;
	QWidget *_categories = nullptr;
	FlowLayout *_flow = nullptr;
	object_ptr<Ui::IconButton> _size;
	// A child of the dialog's parent, so it can reach past the dialog.
	QPointer<CustomIndustryTemplateSize> _picker;
	QObject *_pickerObject = nullptr;
	rpl::lifetime _lifetime;
	int _categoryId = -1;
	QString _categoryName;
	QString _firstSize = QStringLiteral("-1");
	QString _secondSize = QStringLiteral("-1");
	QTimer _retryTimer;
	int _retries = 0;
	// The picker closes itself on a press outside it, which may be the
	// press on its button that is meant to close it.
	bool _pickerJustHidden = false;
	bool _pickerClosedByPress = false;

};

} // namespace Dialog
