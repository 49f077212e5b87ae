#pragma once

#include "ui/widgets/toast.h"

#include <QtCore/QEvent>
#include <QtCore/QPointer>
#include <QtWidgets/QApplication>

#include <vector>

namespace Tests {

// Every toast shown while it lives, in order: its text, kind and the
// widget it was asked for.
class ToastRecorder final : public QObject {
public:
	struct Shown {
		QString text;
		Ui::Toast::IconType type = Ui::Toast::Plain;
		QPointer<QWidget> anchor;
		QPointer<Ui::Toast> toast; // null once it went
	};

	ToastRecorder() {
		qApp->installEventFilter(this);
	}
	~ToastRecorder() {
		qApp->removeEventFilter(this);
	}

	std::vector<Shown> shown;

protected:
	bool eventFilter(QObject *watched, QEvent *e) override {
		if (e->type() == QEvent::Show) {
			if (const auto toast = qobject_cast<Ui::Toast*>(watched)) {
				shown.push_back({
					toast->text(),
					toast->iconType(),
					toast->anchor(),
					toast,
				});
			}
		}
		return QObject::eventFilter(watched, e);
	}

};

} // namespace Tests
