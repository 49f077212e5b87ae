#pragma once

#include "Graphics/items/commands/serial_number.h"
#include "RightBar/form_page.h"
#include "base/basic_types.h"
#include "core/graphics_type.h"

#include <QtCore/QHash>
#include <QtCore/QPointer>
#include <QtGui/QFont>

class QIntValidator;
class QLabel;
class QRegularExpressionValidator;
class QStackedWidget;
class QTimer;

namespace Graphics {
class Scene;
} // namespace Graphics

namespace Graphics::Item {
class Excel;
} // namespace Graphics::Item

namespace Ui {
class LineEdit;
class NumberPicker;
class ScrollArea;
} // namespace Ui

namespace RightBar {

class RightBar;
class SearialNumberFormatView;

// The page of serial elements: the five counter parameters, the display
// kind, and below them the page of that kind.
class SerialNumber : public FormPage {
public:
	class Inner;

	SerialNumber(QWidget *parent, RightBar *panel);

	[[nodiscard]] PageType type() const override {
		return SerialNumberPage;
	}
	void bind(QList<QGraphicsItem*> items) override;
	void onSelectChanged(bool selected) override;
	void onUndoCommand(
		int id,
		Graphics::Item::Command::Action action) override;

	[[nodiscard]] Inner *inner() const;

private:
	QPointer<Inner> _inner;

};

class SerialNumber::Inner final : public Ui::RpWidget {
public:
	using ItemParm = Graphics::Item::Command::SerialNumber::ItemParm;

	Inner(SerialNumber *page, RightBar *panel);

	void bind(QList<Graphics::Item::Excel*> items);
	void refreshAfterUndo();
	// Moves `page` into this form, in an area as tall as the page asks.
	void setCurrentPage(Page *page);
	[[nodiscard]] Page *currentPage() const;
	void switchGraphicsType(Core::GraphicsType kind);

	[[nodiscard]] bool hasItems() const;
	[[nodiscard]] Ui::LineEdit *startInput() const;
	[[nodiscard]] Ui::LineEdit *incrementInput() const;
	[[nodiscard]] Ui::LineEdit *prefixInput() const;
	[[nodiscard]] Ui::LineEdit *suffixInput() const;
	[[nodiscard]] Ui::NumberPicker *lengthPicker() const;
	[[nodiscard]] SearialNumberFormatView *chooser() const;
	[[nodiscard]] QStackedWidget *pageArea() const;
	[[nodiscard]] int layoutPasses() const {
		return _layoutPasses;
	}

protected:
	int resizeGetHeight(int newWidth) override;
	bool eventFilter(QObject *watched, QEvent *e) override;

private:
	struct Values {
		int start = 0;
		int increment = 0;
		QString prefix;
		QString suffix;
		int length = 0;
	};
	enum class Field {
		Start,
		Increment,
		Prefix,
		Suffix,
		Length,
	};
	[[nodiscard]] QList<Graphics::Item::Excel*> editable() const;
	[[nodiscard]] static Values ValuesOf(const Graphics::Item::Excel *item);
	void rememberAtFocus();
	void change(Fn<void(Graphics::Item::Excel*)> apply);
	void startChanged(QString text);
	void incrementChanged(const QString &text);
	void prefixChanged(const QString &text);
	void suffixChanged(const QString &text);
	void lengthChanged(int previous, int value, bool byUser);
	void commitStart();
	void commitIncrement();
	void commitPrefix();
	void commitSuffix();
	void commit(Field field, const Values &form);
	void syncLengthMinimum();
	void updateEnabled(bool locked);
	void kindChosen(PageType type);
	void remeasure();

	QList<QPointer<Graphics::Item::Excel>> _items;
	QFont _labelFont;
	object_ptr<QLabel> _formatLabel;
	object_ptr<QLabel> _startLabel;
	object_ptr<QLabel> _incrementLabel;
	object_ptr<QLabel> _prefixLabel;
	object_ptr<QLabel> _suffixLabel;
	object_ptr<QLabel> _lengthLabel;
	object_ptr<Ui::LineEdit> _start;
	object_ptr<Ui::LineEdit> _increment;
	object_ptr<Ui::LineEdit> _prefix;
	object_ptr<Ui::LineEdit> _suffix;
	object_ptr<Ui::NumberPicker> _length;
	object_ptr<SearialNumberFormatView> _chooser;
	QIntValidator *_startValidator = nullptr;
	QIntValidator *_incrementValidator = nullptr;
	QRegularExpressionValidator *_textValidator = nullptr;
	int _startAtFocus = 1;
	int _incrementAtFocus = 1;
	QString _prefixAtFocus;
	QString _suffixAtFocus;
	int _numberLength = 1;
	// Each item's own values when an input last gained the focus, before
	// any live change, so a commit over several items undoes each to its
	// own values.
	QHash<const Graphics::Item::Excel*, Values> _itemsAtFocus;
	RightBar *_panel = nullptr;
	SerialNumber *_page = nullptr;
	QPointer<Graphics::Scene> _scene;
	QPointer<Page> _currentPage;
	object_ptr<QStackedWidget> _pageArea;
	Core::GraphicsType _graphicsType = Core::GraphicsType::Text;
	rpl::lifetime _bindLifetime;
	QTimer *_remeasure = nullptr;
	int _areaTop = 0;
	int _measuredHeight = -1;
	int _layoutPasses = 0;
	bool _remeasureQuiet = false;

};

} // namespace RightBar
