#pragma once

#include "rpl/event_stream.h"
#include "rpl/producer.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/rp_widget.h"

#include <QtCore/QPointer>
#include <QtWidgets/QLineEdit>

namespace style {
struct NumberWidget;
} // namespace style

namespace RightBar {

// A framed integer field between a minus and a plus button, bounded to
// 1..10. Values the user commits are fired; values set by the program
// are only shown.
class NumberWidget final : public Ui::RpWidget {
public:
	NumberWidget(QWidget *parent, const style::NumberWidget &st);
	~NumberWidget();

	// Shown as given, not clamped; the buttons follow the bounds.
	void setNumber(int value);
	[[nodiscard]] rpl::producer<int> numberChanges() const;

	[[nodiscard]] QLineEdit *field() const {
		return _field.data();
	}
	[[nodiscard]] Ui::IconButton *minus() const {
		return _minus.data();
	}
	[[nodiscard]] Ui::IconButton *plus() const {
		return _plus.data();
	}

protected:
	void mouseMoveEvent(QMouseEvent *e) override;
	void paintEvent(QPaintEvent *e) override;
	void enterEventHook(QEvent *e) override;
	void leaveEventHook(QEvent *e) override;

private:
	[[nodiscard]] int fieldValue() const;
	void decrement();
	void increment();
	void commit();
	void updateOver(QPoint position);

	const style::NumberWidget &_st;
	object_ptr<Ui::IconButton> _minus;
	QPointer<QLineEdit> _field;
	object_ptr<Ui::IconButton> _plus;
	rpl::event_stream<int> _numberChanges;
	QObject *_focusFilter = nullptr;
	int _min = 1;
	int _max = 10;
	bool _over = false;
	bool _focused = false;

};

} // namespace RightBar
