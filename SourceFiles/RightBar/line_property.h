#pragma once

#include "RightBar/image_combo_box_item_data.h"
#include "rpl/event_stream.h"
#include "ui/widgets/combo_box.h"
#include "ui/widgets/rp_widget.h"

#include <QtGui/QFont>
#include <QtGui/QPen>
#include <QtWidgets/QStyledItemDelegate>

#include <optional>

namespace Ui {
class Label;
} // namespace Ui

namespace RightBar {

// The line style box: the current style's picture instead of a text, the
// disabled picture while disabled.
class ImageComboBox final : public Ui::ComboBox {
public:
	using ComboBox::ComboBox;

protected:
	void paintEvent(QPaintEvent *e) override;

};

// Paints the entries of the line style list as their pictures only.
class ImageDelegate final : public QStyledItemDelegate {
public:
	using QStyledItemDelegate::QStyledItemDelegate;

	void paint(
		QPainter *painter,
		const QStyleOptionViewItem &option,
		const QModelIndex &index) const override;
	[[nodiscard]] QSize sizeHint(
		const QStyleOptionViewItem &option,
		const QModelIndex &index) const override;

};

// The line style and line width boxes of the line and shape pages, with
// their captions. The owner page fills and wires the boxes.
class LineProperty final : public Ui::RpWidget {
public:
	LineProperty(
		QWidget *parent,
		const QString &styleTitle,
		const QString &widthTitle);

	[[nodiscard]] ImageComboBox *styleBox() const {
		return _style.data();
	}
	[[nodiscard]] Ui::ComboBox *widthBox() const {
		return _width.data();
	}
	[[nodiscard]] Ui::Label *styleTitle() const {
		return _styleTitle.data();
	}
	[[nodiscard]] Ui::Label *widthTitle() const {
		return _widthTitle.data();
	}
	// A width typed into the box that is none of its entries, at Return
	// or when the box loses focus; an entry comes as the box's choice.
	[[nodiscard]] rpl::producer<QString> typedWidths() const {
		return _typedWidths.events();
	}

protected:
	int resizeGetHeight(int newWidth) override;
	bool eventFilter(QObject *object, QEvent *e) override;

private:
	object_ptr<Ui::Label> _styleTitle;
	object_ptr<ImageComboBox> _style;
	object_ptr<Ui::Label> _widthTitle;
	object_ptr<Ui::ComboBox> _width;
	QFont _labelFont;
	rpl::event_stream<QString> _typedWidths;

};

// Pen style of a line style box index: index i is Qt pen style i + 1.
[[nodiscard]] Qt::PenStyle LineStyleOfIndex(int index);
// The box index of a pen: dash to dash-dot-dot give 1 to 4, every other
// style (solid, none, custom) shows as solid.
[[nodiscard]] int LineStyleIndexOfPen(const QPen &pen);
// The width box text of a pen: its width - 2, shortest form ("1", "2.5").
[[nodiscard]] QString LineWidthText(const QPen &pen);
// A width typed or chosen in the width box: none for a text that is no
// number, else held within the box's 1 to 10.
[[nodiscard]] std::optional<double> LineWidthFromText(const QString &text);
// Shows `pen`'s width in the box: its entry when it has one, else the text.
void ShowLineWidth(Ui::ComboBox *box, const QPen &pen);

} // namespace RightBar
