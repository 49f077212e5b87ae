#pragma once

#include "Data/data_event_tracking.h"
#include "Data/data_import.h"
#include "Database/database.h"
#include "Database/sql_layer.h"
#include "LeftBar/left_bar.h"
#include "LeftBar/left_bar_button.h"
#include "MainWindow/main_widget.h"
#include "Graphics/widgets/Scene/scene.h"
#include "Workspace/editor_chrome.h"
#include "support/editor_window.h"
#include "support/test_artifacts.h"
#include "support/working_folder.h"
#include "lang/lang_keys.h"
#include "styles/palette.h"
#include "styles/style_GeneralLeftBar.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtGui/QColor>

#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>
#include <vector>

namespace Tests {

// The usage events recorded: name, value and element, once per count.
using PaletteEvents = std::vector<std::tuple<QString, QString, QString>>;

[[nodiscard]] inline PaletteEvents RecordedPaletteEvents() {
	auto ids = std::vector<int32>();
	auto result = PaletteEvents();
	for (const auto &event
			: Data::EventTracking::eventTrackingDatas(ids, 0, true)) {
		for (auto i = 0; i != event.number; ++i) {
			result.emplace_back(event.eventType, event.value, event.element);
		}
	}
	std::sort(result.begin(), result.end());
	return result;
}

class PaletteSuite : public EditorWindowSuite {
protected:
	void SetUp() override {
		EditorWindowSuite::SetUp();
		ASSERT_TRUE(Database::Database::instance().handle().deleteObjects(
			"eventTrackingRecord"));
		_palette = static_cast<LeftBar::LeftBar*>(
			_main->generalChrome()->panels().leftBar);
		ASSERT_NE(_palette, nullptr);
		_inner = _palette->inner();
		ASSERT_NE(_inner, nullptr);
		// The Excel entry's popup shows only with a workbook to list; an
		// empty one asks for a file, answered here as cancelled.
		Graphics::SetImageFileChooserForTests([](
				QWidget*,
				const QString&,
				const QString&,
				const QString&) {
			return QString();
		});
		auto history = DataImport();
		ASSERT_TRUE(QDir().mkpath(history.excelFolder));
		const auto copy = history.excelFolder + "/listed.xlsx";
		auto file = QFile(copy);
		ASSERT_TRUE(file.open(QIODevice::WriteOnly));
		file.write("workbook");
		file.close();
		history.addHistoryFile(copy, copy, [](const QString&) {}, true);
	}
	void TearDown() override {
		Graphics::SetImageFileChooserForTests(nullptr);
		EditorWindowSuite::TearDown();
	}

	WorkingFolder _folder;

	// Shows the window and gives the palette a height to lay out in.
	void showPalette() {
		_main->window()->resize(1200, 800);
		_main->window()->show();
		_main->resize(_main->window()->size());
		_palette->resize(_palette->width(), 700);
	}

	// The texts the palette must paint, each in its own widget's area.
	[[nodiscard]] std::vector<ShotText> paletteTexts() const {
		const auto caption = QColor(0x53, 0x56, 0x5A);
		const auto title = QColor(0x1F, 0xAB, 0xA5);
		auto result = std::vector<ShotText>();
		const auto area = [&](QWidget *widget) {
			return QRect(widget->mapTo(_palette, QPoint()), widget->size());
		};
		const auto expected = QStringList{
			"Text", "Barcode", "QR code", "RFID", "Serial No.", "Sticker",
			"Table", "Shape", "Line", "Time", "Excel", "Identify",
		};
		const auto buttons = _inner->buttons();
		for (auto i = 0; i != int(buttons.size()); ++i) {
			result.push_back({
				buttons[i]->text(),
				expected[i],
				caption,
				area(buttons[i]) });
		}
		result.push_back({
			tr::lng_editor_msg2(tr::now),
			"Common Elements",
			title,
			area(_inner->elementsSection()) });
		result.push_back({
			tr::lng_editor_msg3(tr::now),
			"Batch Print",
			title,
			area(_inner->batchSection()) });
		return result;
	}

	LeftBar::LeftBar *_palette = nullptr;
	LeftBar::Inner *_inner = nullptr;

};

} // namespace Tests
