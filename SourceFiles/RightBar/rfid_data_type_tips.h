#pragma once

#include "ui/widgets/rp_widget.h"

#include <QtWidgets/QLabel>

#include <array>

namespace Ui {
class Label;
} // namespace Ui

namespace RightBar {

// The sample table of the RFID help popup: how ASCII and HEX input end up
// on the tag.
class DataTypeContent final : public Ui::RpWidget {
public:
	explicit DataTypeContent(QWidget *parent);
	~DataTypeContent();

	// Row by row: header, ASCII, HEX; three columns each.
	[[nodiscard]] Ui::Label *cell(int row, int column) const;
	[[nodiscard]] QLabel *arrow(int index) const;

protected:
	void paintEvent(QPaintEvent *e) override;
	void resizeEvent(QResizeEvent *e) override;

private:
	void placeCells();

	std::array<object_ptr<Ui::Label>, 9> _cells;
	std::array<object_ptr<QLabel>, 2> _arrows;
	double _column1 = 0.;
	double _column2 = 0.;
	double _column3 = 0.;
	double _rowHeight = 0.;

};

// The help popup of the RFID page's data type.
class RfidDataTypeTips final : public Ui::RpWidget {
public:
	explicit RfidDataTypeTips(QWidget *parent);
	~RfidDataTypeTips();

	[[nodiscard]] Ui::Label *bannerText() const {
		return _bannerText.data();
	}
	[[nodiscard]] DataTypeContent *table() const {
		return _table.data();
	}
	[[nodiscard]] Ui::Label *note() const {
		return _note.data();
	}

protected:
	void resizeEvent(QResizeEvent *e) override;

private:
	object_ptr<QWidget> _banner;
	object_ptr<QLabel> _bannerIcon;
	object_ptr<Ui::Label> _bannerText;
	object_ptr<DataTypeContent> _table;
	object_ptr<Ui::Label> _note;

};

} // namespace RightBar
