#pragma once

#include "Graphics/widgets/view_top_bar.h"
#include "rpl/event_stream.h"
#include "rpl/lifetime.h"

#include <QtCore/QPointer>
#include <QtWidgets/QDoubleSpinBox>

class QHBoxLayout;
class QLineEdit;
class QLabel;

namespace Graphics {
namespace Item {
class Base;
} // namespace Item

// One geometry field: reports focus and the typed number, shows its step
// arrows only under the pointer.
class InfoCustomSpinBox final : public QDoubleSpinBox {
	Q_OBJECT

public:
	explicit InfoCustomSpinBox(QWidget *parent);
	~InfoCustomSpinBox();

	void setStyleSheets(QString normal, QString focus);
	[[nodiscard]] QLineEdit *editor() const {
		return lineEdit();
	}

Q_SIGNALS:
	void focused(Graphics::InfoCustomSpinBox *field);
	void editingFinished(double value);

protected:
	void keyPressEvent(QKeyEvent *e) override;
	void keyReleaseEvent(QKeyEvent *e) override;
	void focusInEvent(QFocusEvent *e) override;
	void focusOutEvent(QFocusEvent *e) override;
	void enterEvent(QEvent *e) override;
	void leaveEvent(QEvent *e) override;
	void paintEvent(QPaintEvent *e) override;
	void hideEvent(QHideEvent *e) override;
	void wheelEvent(QWheelEvent *e) override;

private:
	void finished();
	void restoreCursor();

	bool _hover = false;
	// Whether this field put the forbidden cursor over the application:
	// only that one is taken back, whatever the field's state is by then.
	bool _cursorPushed = false;
	QString _normalStyle;
	QString _focusStyle;

};

// The general editor's bar over the canvas: X, Y, width and height of the
// selection in millimetres or inches. What the user types comes out as
// (kind, previous, new) in scene units, kinds 1 X, 2 Y, 3 width, 4 height.
class ItemBaseInfo final : public ViewTopBar {
public:
	explicit ItemBaseInfo(QWidget *parent);
	~ItemBaseInfo();

	void onSelectedItemsChanged(const QList<QGraphicsItem*> &items) override;
	[[nodiscard]] auto baseInfoChangedNotice()
	-> rpl::producer<std::tuple<int, double, double>> override;
	bool applyDeltaMM(int field, double deltaMM) override;

	void setEnable(bool x, bool y, bool width, bool height);
	// Scene values, shown without a signal.
	void setValues(double x, double y, double width, double height);

	// Field 0 X, 1 Y, 2 width, 3 height.
	[[nodiscard]] InfoCustomSpinBox *field(int index) const;
	[[nodiscard]] bool millimetres() const {
		return _millimetres;
	}
	// What a field shows for a scene value, and back.
	[[nodiscard]] double shownValue(double sceneValue) const;
	[[nodiscard]] double sceneValue(double shown) const;

protected:
	void paintEvent(QPaintEvent *e) override;
	void resizeEvent(QResizeEvent *e) override;

private:
	void setUpLabels();
	void setUpFields();
	void setUpLayout();
	void fitContent();
	void showName(QLabel *label, const QString &text, int width);
	void shortenName(QLabel *label, int excess);
	void positionChanged(int kind, double shown);
	void positionFinished(int kind, double shown);
	void sizeChanged(int kind, double shown);
	void sizeFinished(int kind, double shown);
	void fire(int kind, double now);
	void showValue(int index, double sceneValue);
	// The geometry of the shown elements, again after their changes in
	// the next turn of the event loop: content, font and turns resize and
	// move them too. `keepTyped` leaves the field with the focus alone.
	void showGeometry(bool keepTyped);
	void scheduleGeometry();

	double _previousValue = 0.;
	// The scene values behind what the fields show, unrounded, so a typed
	// value starts from where the selection is and not from the display.
	double _sceneValues[4] = { 0., 0., 0., 0. };
	object_ptr<QWidget> _content;
	QHBoxLayout *_layout = nullptr;
	object_ptr<QLabel> _xLabel = { nullptr };
	object_ptr<QLabel> _yLabel = { nullptr };
	object_ptr<QLabel> _widthLabel = { nullptr };
	object_ptr<QLabel> _heightLabel = { nullptr };
	// The names whole and their widths, for a row that shortened them.
	QString _names[4];
	int _nameWidths[4] = { 0, 0, 0, 0 };
	object_ptr<QLabel> _xUnit = { nullptr };
	object_ptr<QLabel> _yUnit = { nullptr };
	object_ptr<QLabel> _widthUnit = { nullptr };
	object_ptr<QLabel> _heightUnit = { nullptr };
	object_ptr<InfoCustomSpinBox> _x = { nullptr };
	object_ptr<InfoCustomSpinBox> _y = { nullptr };
	object_ptr<InfoCustomSpinBox> _width = { nullptr };
	object_ptr<InfoCustomSpinBox> _height = { nullptr };
	QHBoxLayout *_contentLayout = nullptr;
	QString _normalStyle;
	QString _focusStyle;
	bool _millimetres = true;
	rpl::event_stream<std::tuple<int, double, double>> _changes;
	// Deleted elements leave the bar until the selection handling comes.
	QPointer<Item::Base> _reference;
	// The elements whose united rect the fields show.
	QList<QPointer<Item::Base>> _shown;
	rpl::lifetime _shownLifetime;
	bool _geometryScheduled = false;

};

} // namespace Graphics

Q_DECLARE_METATYPE(Graphics::InfoCustomSpinBox*)
