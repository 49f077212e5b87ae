#pragma once

#include "Util/manage_template.h"
#include "rpl/lifetime.h"
#include "ui/widgets/rp_widget.h"
#include "ui/widgets/search_line_edit.h"

#include <QtCore/QString>
#include <QtCore/QTimer>
#include <QtWidgets/QWidget>

#include <deque>
#include <memory>

class QGridLayout;
class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace Graphics {

// The template-configuration page of the home page: the administered
// templates as a grid of cards under a search field; a card opens its
// template in an editor tab with the language panel.
class Manage final : public Ui::RpWidget {
public:
	class ManageItem;

	explicit Manage(QWidget *parent);
	~Manage();

	// Empties the grid and lists the templates matching `text` anew.
	void clearItems(const QString &text);
	// Places one row of the list as a card; the end item ends the load.
	void addItem(const Util::ManageTemplate::TemplateListItem &item);
	// Re-flows the cards for the current width, once no load runs.
	void doDelayedWork();

	[[nodiscard]] int columnCount() const;
	[[nodiscard]] QGridLayout *grid() const {
		return _grid;
	}
	[[nodiscard]] Ui::SearchLineEdit *searchField() const {
		return _search.data();
	}
	[[nodiscard]] const std::shared_ptr<Util::ManageTemplate> &service() const {
		return _service;
	}

protected:
	void resizeEvent(QResizeEvent *e) override;
	void showEvent(QShowEvent *e) override;
	void hideEvent(QHideEvent *e) override;

private:
	void buildPending();
	void placeItem(const Util::ManageTemplate::TemplateListItem &item);
	void previewDownloaded(int templateId, const QString &name);
	[[nodiscard]] int cardCount() const;

	QScrollArea *_scroll = nullptr;
	QWidget *_content = nullptr;
	QGridLayout *_grid = nullptr;
	QVBoxLayout *_layout = nullptr;
	const std::shared_ptr<Util::ManageTemplate> _service;
	rpl::lifetime _lifetime;
	QTimer _timer;
	// Rows waiting for their cards, built a few at a time so that a long
	// list never holds the main thread for long.
	std::deque<Util::ManageTemplate::TemplateListItem> _pending;
	bool _buildScheduled = false;
	object_ptr<Ui::SearchLineEdit> _search;

};

// One administered template of the page.
class Manage::ManageItem final : public QWidget {
public:
	explicit ManageItem(const Util::ManageTemplate::TemplateListItem &item);
	~ManageItem();

	// Shows the preview at `path`, or the card's own preview file (queued
	// for download when missing), else the placeholder.
	void loadBg(const QString &path);

	[[nodiscard]] const Util::ManageTemplate::TemplateListItem &item() const {
		return _item;
	}
	[[nodiscard]] bool opened() const {
		return _opened;
	}
	[[nodiscard]] const QString &bgPath() const {
		return _bgPath;
	}
	[[nodiscard]] QLabel *sizeLabel() const {
		return _size;
	}
	// The picture shown, null before any.
	[[nodiscard]] QPixmap image() const;
	[[nodiscard]] QLabel *separatorLabel() const {
		return _separator;
	}

protected:
	void mousePressEvent(QMouseEvent *e) override;
	void enterEvent(QEvent *e) override;
	void leaveEvent(QEvent *e) override;

private:
	void open();

	bool _opened = false;
	bool _watchingTabs = false;
	QWidget *_imageArea = nullptr;
	QLabel *_image = nullptr;
	QLabel *_name = nullptr;
	QLabel *_size = nullptr;
	QLabel *_labelName = nullptr;
	QLabel *_separator = nullptr;
	QString _normalStyle;
	QString _hoverStyle;
	QString _bgPath;
	QVBoxLayout *_layout = nullptr;
	Util::ManageTemplate::TemplateListItem _item;
	rpl::lifetime _lifetime;

};

} // namespace Graphics
