#include "support/press_button.h"

#include "ui/widgets/buttons.h"

#include <QtTest/QTest>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

namespace Tests {

void PressButton(QWidget &parent, const QString &text) {
	for (const auto button : parent.findChildren<QPushButton*>()) {
		if (button->text() == text) {
			QTest::mouseClick(button, Qt::LeftButton);
			return;
		}
	}
	// The widget library's push button has no meta object of its own.
	for (const auto button : parent.findChildren<Ui::AbstractButton*>()) {
		const auto push = dynamic_cast<Ui::PushButton*>(button);
		if (push && push->text() == text) {
			QTest::mouseClick(push, Qt::LeftButton);
			return;
		}
	}
	ADD_FAILURE() << "no button " << text.toStdString();
}

} // namespace Tests
