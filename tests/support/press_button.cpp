#include "support/press_button.h"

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
	ADD_FAILURE() << "no button " << text.toStdString();
}

} // namespace Tests
