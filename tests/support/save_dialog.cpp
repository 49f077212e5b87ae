/*
 * Works the save dialog that TopSaveDialog finds, by events in the order tile, name, OK. The
 * dialog is held by a QPointer and checked again along the way, since handling an event may delete
 * it.
 */
#include "support/save_dialog.h"

#include "Dialog/save_template_views.h"
#include "support/press_button.h"
#include "ui/widgets/custom_line_edit.h"

#include <QtCore/QPointer>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace Tests {

bool AnswerSaveDialog(int place, const QString &name) {
	const auto dialog = QPointer<Dialog::SaveTemplate>(TopSaveDialog());
	if (!dialog) {
		ADD_FAILURE() << "no save dialog on top";
		return false;
	}
	const auto tile = (place == 1) ? dialog->localView() : dialog->cloudView();
	if (!tile->chosen()) {
		// Hits the tile halfway across, 12 pixels above its bottom edge.
		QTest::mouseClick(
			tile,
			Qt::LeftButton,
			{},
			QPoint(tile->width() / 2, tile->height() - 12));
	}
	if (dialog && !name.isEmpty()) {
		const auto field = dialog->nameEdit();
		field->setFocus();
		field->selectAll();
		QTest::keyClicks(field, name);
	}
	if (!dialog) {
		ADD_FAILURE() << "the save dialog went before its OK";
		return false;
	}
	PressButton(*dialog, "OK");
	return true;
}

} // namespace Tests
