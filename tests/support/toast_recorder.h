#pragma once

#include "ui/widgets/toast.h"

#include <QtCore/QEvent>
#include <QtCore/QPointer>
#include <QtWidgets/QApplication>

#include <algorithm>
#include <vector>

namespace Tests {

// Every toast shown while it lives, in order: its text, kind and the
// widget it was asked for. A toast that moves to another widget and shows
// there again is the same notice and counts once.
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
			const auto toast = qobject_cast<Ui::Toast*>(watched);
			const auto again = toast && std::any_of(
				shown.begin(),
				shown.end(),
				[&](const Shown &entry) { return entry.toast == toast; });
			if (toast && !again) {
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
