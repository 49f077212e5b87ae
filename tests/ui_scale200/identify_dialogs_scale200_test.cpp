// The code recognition dialogs at an interface scale of 200 %.
#include "Dialog/dialog_layer_widget.h"
#include "Dialog/hover_event_table_widget.h"
#include "Dialog/identify_images.h"
#include "Dialog/show_multiple_result.h"
#include "Dialog/show_single_result.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/label.h"
#include "styles/style_Dialog.h"

#include "support/test_artifacts.h"

#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLineEdit>

#include <gtest/gtest.h>

namespace identify_dialogs_scale200_test {

TEST(IdentifyDialogsScale200Test, RecognitionAndSingleResult) {
	ASSERT_EQ(style::Scale(), 200);
	auto parent = QWidget();
	parent.resize(2000, 1400);
	parent.show();

	auto body = object_ptr<Dialog::IdentifyImages>(&parent);
	const auto dialog = body.data();
	auto layer = Dialog::DialogLayerWidget(&parent, std::move(body));
	layer.show();
	EXPECT_EQ(dialog->size(), QSize(1200, 700));
	EXPECT_EQ(dialog->region()->size(), QSize(1120, 560));
	const auto formats = dialog->region()->formatsLabel();
	Tests::CheckWidgetShot(layer, "identify_images_idle_200", layer.size(), {
		{ formats->text(), "Image formats: PNG,JPG,JPEG (up to 1000 images)",
			QColor(0x99, 0x99, 0x99),
			formats->geometry().translated(
				dialog->region()->mapTo(&layer, QPoint())) },
	});

	auto single = object_ptr<Dialog::ShowSingleResult>(
		&parent,
		Dialog::BarcodeResult{ "f.png", "https://example.com/a", 8192 });
	const auto result = single.data();
	auto singleLayer = Dialog::DialogLayerWidget(&parent, std::move(single));
	singleLayer.show();
	EXPECT_EQ(result->size(), QSize(1000, 648));
	EXPECT_EQ(result->qrButton()->size(), QSize(212, 72));
	EXPECT_TRUE(result->qrButton()->isChecked());
	Tests::CheckWidgetShot(singleLayer, "identify_single_result_200", singleLayer.size());
}

TEST(IdentifyDialogsScale200Test, MultipleResultColumns) {
	ASSERT_EQ(style::Scale(), 200);
	auto parent = QWidget();
	parent.resize(2000, 1400);
	parent.show();
	auto body = object_ptr<Dialog::ShowMultipleResult>(
		&parent,
		std::vector<Dialog::BarcodeResult>{
			{ "a.png", "first", 8192 },
			{ "b.png", QString(), 0 },
			{ "c.png", "aztec", 1 },
		});
	const auto dialog = body.data();
	auto layer = Dialog::DialogLayerWidget(&parent, std::move(body));
	layer.show();
	const auto table = dialog->table();
	auto widths = std::vector<int>();
	for (auto column = 0; column != 5; ++column) {
		widths.push_back(table->columnWidth(column));
	}
	EXPECT_EQ(widths, (std::vector<int>{ 130, 230, 188, 710, 140 }));
	EXPECT_EQ(table->horizontalHeader()->height(), 92);
	EXPECT_EQ(table->rowHeight(0), 100);
	dialog->nameField()->setText("Identify File-1");
	Tests::CheckWidgetShot(layer, "identify_multiple_result_200", layer.size());
}

} // namespace identify_dialogs_scale200_test
