#pragma once

#include "Dialog/content.h"
#include "core/core_label.h"
#include "rpl/lifetime.h"
#include "rpl/producer.h"

#include <QtCore/QPointer>
#include <QtWidgets/QLabel>

#include <cstdint>

class CustomComboBoxWithClear;
class QMovie;
class QScrollArea;

namespace Ui {
class IconButton;
class SearchLineEdit;
} // namespace Ui

namespace Dialog {

// 10 (cable stock only) while the main window shows the cable editor,
// else -1 (every stock).
[[nodiscard]] int cableSceneType();

// The label-stock library: the server's catalogue page by page for three
// filters (printer model, paper type, label category), or the stocks found
// by name. A chosen stock starts a new label or, in switch mode, becomes
// the current label's stock; then the dialog closes.
class LabelLibrary final : public Content {
public:
	struct Option {
		// A search to run at once; empty: browse the catalogue.
		QString presetText;
		bool closeShown = true;
		// Back closes the library and opens the new-label chooser.
		bool backShown = false;
		// A chosen stock replaces the current label's instead of making a
		// new label.
		bool switchMode = false;
	};

	class LabelsListView;
	class FilterWidget;
	class CustomWidget;

	// Stocks of one page.
	static constexpr auto kPageSize = 30;

	LabelLibrary(const Option &option, QWidget *parent);
	~LabelLibrary();

	[[nodiscard]] const Option &option() const {
		return _option;
	}
	// The user chose `label`.
	void choose(Core::Label label);
	// The list filled its last tile: the loading indication ends.
	void loadingFinished();

	[[nodiscard]] static int PageCount(int64_t total);
	// The grid positions whose label preview the download worker wrote,
	// on the main thread.
	[[nodiscard]] static rpl::producer<int> PreviewsWritten();

	[[nodiscard]] Ui::IconButton *closeButton() const;
	[[nodiscard]] Ui::IconButton *backButton() const;
	[[nodiscard]] Ui::SearchLineEdit *searchField() const;
	[[nodiscard]] LabelsListView *list() const {
		return _list;
	}
	[[nodiscard]] FilterWidget *filterHead() const {
		return _filterHead;
	}
	[[nodiscard]] CustomWidget *panel() const;
	[[nodiscard]] QScrollArea *scroll() const {
		return _scroll;
	}
	[[nodiscard]] CustomComboBoxWithClear *printerBox() const;
	[[nodiscard]] CustomComboBoxWithClear *paperBox() const;
	[[nodiscard]] CustomComboBoxWithClear *categoryBox() const;
	[[nodiscard]] Ui::IconButton *printerClear() const;
	[[nodiscard]] Ui::IconButton *paperClear() const;
	[[nodiscard]] Ui::IconButton *categoryClear() const;
	[[nodiscard]] const QLabel &title() const {
		return _title;
	}
	[[nodiscard]] QLabel *loadingLabel() const {
		return _loading;
	}
	[[nodiscard]] QLabel *noDataPicture() const {
		return _noDataPicture;
	}
	[[nodiscard]] QLabel *noDataText() const {
		return _noDataText;
	}
	[[nodiscard]] QMovie *loadingMovie() const {
		return _loadingMovie;
	}
	[[nodiscard]] bool searchMode() const {
		return _searchMode;
	}
	[[nodiscard]] int page() const {
		return _page;
	}
	[[nodiscard]] int pageCount() const {
		return _pageCount;
	}

protected:
	void prepare() override;
	void paintEvent(QPaintEvent *e) override;
	void mousePressEvent(QMouseEvent *e) override;
	void resizeEvent(QResizeEvent *e) override;

private:
	struct Filter;
	class Relay;

	void initBoxData(int machineType, int typeId);
	void updateViewReq(bool append);
	void searchReq(QString text, int sceneType);
	void viewFilter(bool show);

	void wireFilter(Filter &filter);
	void filterChanged(Filter &filter);
	void clearFilters();
	void filterHeadEvent(int event);
	void submitted(const QString &text);
	void pageLoaded(
		int generation,
		bool ok,
		int total,
		std::vector<Core::Label> labels);
	void searchFinished(
		int generation,
		bool ok,
		const QString &text,
		std::vector<Core::Label> labels);
	void setFiltersEnabled(bool enabled);
	void startLoading();
	void stopLoading();
	void showNoData(bool shown);
	void placeScroll();
	// Empties the search field without its submission.
	void clearSearchField();

	Option _option;
	bool _searchMode = false;
	object_ptr<CustomWidget> _panel;
	FilterWidget *_filterHead = nullptr;
	object_ptr<Ui::IconButton> _closeButton;
	object_ptr<Ui::IconButton> _backButton;
	object_ptr<Ui::IconButton> _infoButton;
	object_ptr<Ui::SearchLineEdit> _search;
	QLabel _title;
	QLabel _printerCaption;
	QLabel _paperCaption;
	QLabel _categoryCaption;
	std::unique_ptr<Filter> _printer;
	std::unique_ptr<Filter> _paper;
	std::unique_ptr<Filter> _category;
	QScrollArea *_scroll = nullptr;
	LabelsListView *_list = nullptr;
	QLabel *_loading = nullptr;
	QLabel *_noDataPicture = nullptr;
	QLabel *_noDataText = nullptr;
	QMovie *_loadingMovie = nullptr;
	rpl::lifetime _lifetime;
	QString _lastSearch;
	int _page = 1;
	int _pageCount = 1;

	// Every page or search request gets the next number; a result of an
	// older one is dropped.
	int _generation = 0;
	// A page is being appended: the end of the scroll asks for nothing.
	bool _appending = false;
	// Set while code empties the search field.
	bool _clearingSearch = false;

};

} // namespace Dialog
