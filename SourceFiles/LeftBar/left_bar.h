#pragma once

#include "core/graphics_type.h"
#include "rpl/event_stream.h"
#include "rpl/producer.h"
#include "ui/widgets/rp_widget.h"

#include <QtCore/QPointer>

#include <array>
#include <optional>
#include <vector>

class QLabel;

namespace Ui {
class ScrollArea;
} // namespace Ui

namespace LeftBar {

class Button;
class LeftBar;

// The palette's content: the "Common Elements" section with the ten
// element entries and the "Batch Print" section with Excel and Identify,
// in three columns shared by both sections.
class Inner final : public Ui::RpWidget {
public:
	// The kind the Excel entry sends: no element to place.
	static constexpr auto kNoKind = Core::GraphicsType(9999);

	explicit Inner(QWidget *parent);
	~Inner();

	// The ten element entries fire here on every click.
	[[nodiscard]] rpl::producer<Button*> buttonClicks() const {
		return _buttonClicks.events();
	}
	// 9999 on every Excel click, before its popup shows.
	[[nodiscard]] rpl::producer<Core::GraphicsType> graphicsTypeEvents() const {
		return _graphicsTypeEvents.events();
	}

	// The element entries in display order, then Excel and Identify.
	[[nodiscard]] std::vector<Button*> buttons() const;
	[[nodiscard]] Button *button(Core::GraphicsType type) const;
	[[nodiscard]] Button *excelButton() const;
	[[nodiscard]] Button *identifyButton() const;
	// The first group of element entries, where the editor guide points.
	[[nodiscard]] Ui::RpWidget *elementsSection() const;
	[[nodiscard]] Ui::RpWidget *batchSection() const;
	[[nodiscard]] QWidget *excelPopup() const;
	[[nodiscard]] int columnWidth(int column) const;
	[[nodiscard]] int columnsWidth() const;

	// Where the Excel popup of size `size` goes for an entry whose
	// top-right is `topRight` and bottom-right `bottomRight`, inside
	// `bounds`, all in main-window coordinates.
	[[nodiscard]] static QPoint PlacePopup(
		QRect bounds,
		QPoint topRight,
		QPoint bottomRight,
		QSize size);

protected:
	void paintEvent(QPaintEvent *e) override;
	int resizeGetHeight(int newWidth) override;

private:
	enum Entry {
		Text,
		Barcode,
		QrCode,
		Rfid,
		Serial,
		Sticker,
		Table,
		Shape,
		Line,
		Time,
		Excel,
		Identify,
		kCount,
	};

	void measureColumns();
	[[nodiscard]] object_ptr<Button> makeButton(Entry entry, QWidget *section);
	void makeTitles();
	void excelClicked();
	[[nodiscard]] QPoint excelPopupPosition(QWidget *window) const;
	[[nodiscard]] int margin() const;
	[[nodiscard]] int titleHeight() const;

	const QPointer<LeftBar> _frame;
	QFont _measureFont;
	object_ptr<Ui::RpWidget> _elements;
	object_ptr<Ui::RpWidget> _batch;
	std::array<object_ptr<Button>, kCount> _buttons;
	object_ptr<QLabel> _elementsTitle = { nullptr };
	object_ptr<QLabel> _batchTitle = { nullptr };
	std::unique_ptr<QWidget> _ownedExcelPopup;
	QPointer<QWidget> _excelPopup;
	rpl::event_stream<Button*> _buttonClicks;
	rpl::event_stream<Core::GraphicsType> _graphicsTypeEvents;
	std::array<int, 3> _columns = { { 0, 0, 0 } };
	int _columnsWidth = 0;

};

// The general editor's palette: a fixed-width frame whose whole area is a
// scroll area around the content.
class LeftBar final : public Ui::RpWidget {
public:
	struct Frame {
		int width = 0;
		int margin = 0;
	};

	explicit LeftBar(QWidget *parent);
	~LeftBar();

	// The frame width and horizontal margin for the style width W and
	// margin P around columns of total width S, `p8` the scaled 8 pixels.
	[[nodiscard]] static Frame FrameRule(int W, int P, int S, int p8);

	[[nodiscard]] Inner *inner() const {
		return _inner.data();
	}
	[[nodiscard]] int margin() const {
		return _margin;
	}
	[[nodiscard]] int titleHeight() const {
		return _titleHeight;
	}

protected:
	void paintEvent(QPaintEvent *e) override;
	void resizeEvent(QResizeEvent *e) override;

private:
	object_ptr<Ui::ScrollArea> _scroll;
	QPointer<Inner> _inner;
	int _width = 0;
	int _margin = 0;
	int _titleHeight = 0;

};

} // namespace LeftBar
