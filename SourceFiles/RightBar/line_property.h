#pragma once

#include "RightBar/image_combo_box_item_data.h"
#include "ui/widgets/combo_box.h"
#include "ui/widgets/rp_widget.h"

#include <QtGui/QFont>
#include <QtWidgets/QStyledItemDelegate>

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

protected:
	int resizeGetHeight(int newWidth) override;

private:
	object_ptr<Ui::Label> _styleTitle;
	object_ptr<ImageComboBox> _style;
	object_ptr<Ui::Label> _widthTitle;
	object_ptr<Ui::ComboBox> _width;
	QFont _labelFont;

};

// Pen style of a line style box index: index i is Qt pen style i + 1.
[[nodiscard]] Qt::PenStyle LineStyleOfIndex(int index);

} // namespace RightBar
