#pragma once

#include "RightBar/font_property.h"
#include "RightBar/page.h"
#include "RightBar/number_widget.h"
#include "RightBar/text_property.h"
#include "ui/widgets/label.h"
#include "ui/widgets/text_edit.h"

#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtGui/QFont>

class QTableWidgetItem;

namespace Graphics::Item {
class Table;
} // namespace Graphics::Item

namespace Ui {
class ScrollArea;
} // namespace Ui

namespace RightBar {

// The page of a selected table: its row and column counts, the text of
// the one selected cell and the text style of the selected cells, or of
// the table's default cell when no cell is selected.
class Table final : public Page {
public:
	class Inner;

	explicit Table(QWidget *parent);
	~Table();

	void bind(QList<QGraphicsItem*> items) override;
	[[nodiscard]] PageType type() const override {
		return TablePage;
	}
	void onSelectChanged(bool selected) override;
	void onUndoCommand(
		int id,
		Graphics::Item::Command::Action action) override;

	[[nodiscard]] Inner *inner() const {
		return _inner.data();
	}

protected:
	void resizeEvent(QResizeEvent *e) override;
	void showEvent(QShowEvent *e) override;

private:
	Ui::ScrollArea *_scroll = nullptr;
	QPointer<Inner> _inner;

};

class Table::Inner final : public Ui::RpWidget {
public:
	using Item = Graphics::Item::Table;

	Inner(QWidget *parent, Table *page);
	~Inner();

	void bind(QList<Item*> tables);
	void unbind();
	void onUndoCommand(int id);
	void initFontProperty();

	// Every cell of the table, row by row, left to right.
	[[nodiscard]] static QList<QTableWidgetItem*> getTableItems(Item *table);

	[[nodiscard]] NumberWidget *rows() const {
		return _rows.data();
	}
	[[nodiscard]] NumberWidget *columns() const {
		return _columns.data();
	}
	[[nodiscard]] Ui::Label *rowsLabel() const {
		return _rowsLabel.data();
	}
	[[nodiscard]] Ui::Label *columnsLabel() const {
		return _columnsLabel.data();
	}
	[[nodiscard]] Ui::Label *contentLabel() const {
		return _contentLabel.data();
	}
	[[nodiscard]] Ui::TextEdit *content() const {
		return _content.data();
	}
	[[nodiscard]] TextProperty *textProperty() const {
		return _textProperty.data();
	}
	[[nodiscard]] FontProperty *fontProperty() const {
		return _fontProperty.data();
	}
	[[nodiscard]] const QList<QString> &fontFamilies() const {
		return _fontFamilies;
	}
	[[nodiscard]] Item *firstTable() const;
	[[nodiscard]] QList<QTableWidgetItem*> selectedItems() const;

protected:
	int resizeGetHeight(int newWidth) override;

private:
	void updateCellData(QTableWidgetItem *cell);
	void updateTableData(Item *table);
	void showContent(bool show);
	void showStyle(const QFont &font);
	void showAlignment(int alignment);
	void showFamily(const QString &family);
	void showSize(int size);
	void showLetterSpacing(double spacing);
	void showLineSpacing(double spacing);
	void refreshSelection(const QList<QTableWidgetItem*> &cells);
	void rebuildFontFamilies();

	// The edits (table_edits.cpp).
	void setupEdits();
	struct Affected {
		Item *table = nullptr;
		QList<QTableWidgetItem*> cells;
		bool wholeTable = false;
	};
	// The cells an edit applies to: the selected ones still in the first
	// table, or all of its cells with none selected.
	[[nodiscard]] Affected affected() const;
	[[nodiscard]] QTableWidgetItem *singleSelected() const;
	void report(
		const QString &key,
		const QString &value,
		const QString &type = QString()) const;
	void changeRowCount(int count);
	void changeColumnCount(int count);
	void startContentEdit();
	void writeContent(const QString &text);
	void finishContentEdit();
	void toggleStyle(int id);
	void changeAlignment(int alignment);
	void changeFontSize(const QString &text);
	void changeLetterSpacing();
	void changeLineSpacing();
	void chooseFamily(const QString &family);
	void previewFamily(const QString &family);
	void restoreFamilies();

	QList<QPointer<Item>> _tables;
	object_ptr<Ui::Label> _rowsLabel;
	object_ptr<NumberWidget> _rows;
	object_ptr<Ui::Label> _columnsLabel;
	object_ptr<NumberWidget> _columns;
	object_ptr<Ui::Label> _contentLabel;
	object_ptr<Ui::TextEdit> _content;
	object_ptr<TextProperty> _textProperty;
	QPointer<FontProperty> _fontProperty;
	QList<QString> _fontFamilies;
	QString _contentBefore;
	// The cell `_contentBefore` belongs to: the selection may change
	// while the box has the focus.
	QTableWidgetItem *_contentCell = nullptr;
	QList<QTableWidgetItem*> _selectedItems;
	rpl::lifetime _bindLifetime;
	Table *_page = nullptr;

};

} // namespace RightBar
