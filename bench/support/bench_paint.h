/*
 * Latches a flag once a paint event reaches the watched widget, through an event filter that stays
 * installed as long as this object lives.
 */
#pragma once

#include <QtCore/QEvent>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

namespace Bench {

// Sees the first paint of a widget.
class PaintWatcher final : public QObject {
public:
	explicit PaintWatcher(QWidget *widget) : _widget(widget) {
		_widget->installEventFilter(this);
	}
	~PaintWatcher() {
		if (_widget) {
			_widget->removeEventFilter(this);
		}
	}

	[[nodiscard]] bool painted() const {
		return _painted;
	}

protected:
	bool eventFilter(QObject *watched, QEvent *e) override {
		if (e->type() == QEvent::Paint) {
			_painted = true;
		}
		return QObject::eventFilter(watched, e);
	}

private:
	// Turns null if the widget dies first, which the destructor checks before removing the filter.
	QPointer<QWidget> _widget;
	bool _painted = false;

};

} // namespace Bench
