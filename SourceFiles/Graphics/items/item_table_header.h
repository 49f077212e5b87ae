#pragma once

#include "rpl/event_stream.h"
#include "rpl/producer.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/rp_widget.h"

#include <QtCore/QPointer>

#include <QtGui/QPainterPath>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QProxyStyle>
#include <QtWidgets/QWidget>

namespace Graphics::Item {

// Paints a table header's sections as unlabelled rounded bars, in a
// second colour for wholly picked sections.
class HeaderViewStyle final : public QProxyStyle {
public:
	HeaderViewStyle();

	void setDeleteHighlight(bool highlight) {
		_deleteHighlight = highlight;
	}
	[[nodiscard]] bool deleteHighlight() const {
		return _deleteHighlight;
	}

	void drawControl(
		ControlElement element,
		const QStyleOption *option,
		QPainter *painter,
		const QWidget *widget = nullptr) const override;

private:
	bool _deleteHighlight = false;

};

// The bar by which whole rows or columns of a table are picked.
class HeaderView final : public QHeaderView {
public:
	HeaderView(Qt::Orientation orientation, QWidget *parent = nullptr);
	~HeaderView();

	[[nodiscard]] HeaderViewStyle *headerStyle() const {
		return _style;
	}
	[[nodiscard]] rpl::producer<> leftPressed() const;
	[[nodiscard]] rpl::producer<> leftReleased() const;

protected:
	void mousePressEvent(QMouseEvent *e) override;
	void mouseReleaseEvent(QMouseEvent *e) override;

private:
	HeaderViewStyle *_style = nullptr;
	rpl::event_stream<> _leftPressed;
	rpl::event_stream<> _leftReleased;

};

// The corner where the two headers meet: the table's move handle.
class TopLeftWidget final : public QWidget {
public:
	explicit TopLeftWidget(QWidget *parent = nullptr);

	[[nodiscard]] const QPainterPath &path() const {
		return _path;
	}
	[[nodiscard]] bool isOver() const {
		return _over;
	}

protected:
	void mouseMoveEvent(QMouseEvent *e) override;
	void paintEvent(QPaintEvent *e) override;
	void resizeEvent(QResizeEvent *e) override;
	void enterEvent(QEvent *e) override;
	void leaveEvent(QEvent *e) override;

private:
	void updateOver(QPoint position);

	QPainterPath _path;
	bool _over = false;

};

// The bar of merge, split and delete buttons above a table's selection.
class ToolView final : public Ui::RpWidget {
public:
	explicit ToolView(QWidget *parent = nullptr);
	~ToolView();

	[[nodiscard]] Ui::IconButton *mergeButton() const {
		return _merge.data();
	}
	[[nodiscard]] Ui::IconButton *splitButton() const {
		return _split.data();
	}
	[[nodiscard]] Ui::IconButton *deleteButton() const {
		return _delete.data();
	}
	[[nodiscard]] rpl::producer<> mergeClicked() const;
	[[nodiscard]] rpl::producer<> splitClicked() const;
	[[nodiscard]] rpl::producer<> deleteClicked() const;
	// Whether the pointer is over the delete button.
	[[nodiscard]] rpl::producer<bool> deleteHovered() const;

protected:
	void paintEvent(QPaintEvent *e) override;

private:
	void prepare();

	object_ptr<Ui::IconButton> _merge = { nullptr };
	object_ptr<Ui::IconButton> _split = { nullptr };
	object_ptr<Ui::IconButton> _delete = { nullptr };
	QPointer<QObject> _deleteFilter;
	bool _deleteOver = false;
	rpl::event_stream<> _mergeClicked;
	rpl::event_stream<> _splitClicked;
	rpl::event_stream<> _deleteClicked;
	rpl::event_stream<bool> _deleteHovered;

};

} // namespace Graphics::Item
