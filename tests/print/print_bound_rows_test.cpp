#include "Data/data_excel_selected.h"
#include "Dialog/offset_spin_widget.h"
#include "Dialog/print_page.h"
#include "Dialog/print_preview.h"
#include "Dialog/select_data.h"
#include "Graphics/document/label_document.h"
#include "Graphics/items/item_excel.h"
#include "Graphics/items/item_text.h"
#include "Graphics/widgets/Scene/scene.h"
#include "Graphics/widgets/view.h"
#include "print_dialog_fixture.h"
#include "support/code_reader.h"
#include "support/press_button.h"
#include "support/scoped_waits.h"
#include "support/sim_printer.h"
#include "support/test_artifacts.h"
#include "support/scene_inner.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/checkbox.h"

#include <QtCore/QPointer>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace print_bound_rows_test {
namespace {

using Kind = Core::GraphicsType;
using json11::Json;

constexpr auto kRunMs = 30000;

// The label of each row: a name printed with its column's name, a code.
const auto kNames = QStringList{
	"Oat 1", "Oat 2", "Oat 3", "Oat 4", "Oat 5",
	"Oat 6", "Oat 7", "Oat 8", "Oat 9",
};
const auto kCodes = QStringList{
	"C-0001", "C-0002", "C-0003", "C-0004", "C-0005",
	"C-0006", "C-0007", "C-0008", "C-0009",
};
const auto kPrices = QStringList{ "5.50", "6.50", "7.50" };

// What a bound element of `kind` shows of a cell: a text carries the
// column's name when the header row is printed, a code never does.
[[nodiscard]] QString Shown(
		const QString &name,
		const QString &cell,
		Kind kind,
		bool header) {
	return (header && kind == Kind::Text) ? (name + ':' + cell) : cell;
}

// The texts and code one page must show, by bound column.
struct Page {
	std::map<int, QString> texts;
	QString code;
};

class PrintBoundRowsTest : public Tests::PrintDialogSuite {
protected:
	// The bound elements of `scene` by column, twins left out.
	[[nodiscard]] static std::map<int, Graphics::Item::Excel*> Bound(
			Graphics::Scene *scene) {
		auto result = std::map<int, Graphics::Item::Excel*>();
		for (const auto item : scene->itemList(false)) {
			const auto excel = dynamic_cast<Graphics::Item::Excel*>(item);
			if (excel
				&& excel->isMatchExcel()
				&& !excel->getIsMirrorSelected()) {
				result[excel->excelColumn()] = excel;
			}
		}
		return result;
	}

	// What the elements of `scene` show and, for a text, paint: a text
	// paints its lines, and they must be those of the text it holds.
	static void ExpectShows(Graphics::Scene *scene, const Page &page) {
		const auto bound = Bound(scene);
		for (const auto &[column, text] : page.texts) {
			SCOPED_TRACE(column);
			const auto i = bound.find(column);
			ASSERT_NE(i, bound.end());
			EXPECT_EQ(i->second->text(), text);
			if (const auto item = dynamic_cast<Graphics::Item::Text*>(i->second)) {
				EXPECT_EQ(item->textList().join(QString()), text);
			}
		}
	}

	// The same for pages drawn from the label's document: each bound
	// column gives the page's row its text.
	static void ExpectShows(
			const Graphics::LabelDocument &document,
			int page,
			const Page &expected) {
		const auto row = Dialog::PrintPage::RowOfPage(document, page);
		ASSERT_GE(row, 1);
		for (const auto &[column, text] : expected.texts) {
			SCOPED_TRACE(column);
			auto kind = -1;
			for (const auto &entry : document.layers) {
				if (entry["isMatchExcel"].bool_value()
					&& Graphics::WholeNumber(entry["excelTextColumn"], -1)
						== column) {
					kind = Graphics::WholeNumber(entry["type"], -1);
				}
			}
			ASSERT_NE(kind, -1);
			EXPECT_EQ(
				Graphics::safeExcelDisplayText(
					document.workbook,
					document.selected,
					row - 1,
					column,
					Kind(kind)).value_or(QString()),
				text);
		}
	}

	// Page `page` of the dialog's document drawn with every bound element
	// laying out its lines from the page's row alone: whatever lines its
	// record carries, a page must look like this one.
	[[nodiscard]] static QImage PageOfRowAlone(
			const Dialog::PrintPreview &dialog,
			int page) {
		auto document = *dialog.printPages->document();
		for (auto &entry : document.layers) {
			if (entry["isMatchExcel"].bool_value()) {
				auto object = entry.object_items();
				object.erase("stringList");
				entry = object;
			}
		}
		auto options = dialog.pageOptions();
		options.horizontalOffset = dialog.offsetView->horizontalSpin->value;
		options.verticalOffset = dialog.offsetView->verticalSpin->value;
		return Dialog::PrintPage::Render(
			document,
			dialog.printPages->turned(),
			page,
			options,
			dialog.printPages->pictures()).image;
	}

	// Every page of the dialog as the preview shows it and the printer
	// gets it: page by page the page shows that page's row, painted as the
	// row alone paints it, the printed page is the previewed one bit for
	// bit, and its code reads as the row's.
	void expectPagesShowTheirRows(
			Graphics::View *view,
			const std::vector<Page> &pages,
			const QString &artifact) {
		const auto printer = connectPrinter(1, "PLN01");
		ASSERT_NE(printer, nullptr);
		const auto headBytes = printer->raster().headBytes;
		const auto dialog = showDialog(view);
		ASSERT_NE(dialog, nullptr);
		auto shown = std::vector<QImage>();
		for (auto i = 0; i != int(pages.size()); ++i) {
			SCOPED_TRACE(i + 1);
			dialog->repaint();
			ASSERT_NE(dialog->printPages, nullptr);
			ASSERT_NE(dialog->printPages->document(), nullptr);
			ExpectShows(*dialog->printPages->document(), i + 1, pages[i]);
			shown.push_back(dialog->pageRaster());
			ASSERT_FALSE(shown.back().isNull());
			const auto alone = PageOfRowAlone(*dialog, i + 1);
			if (alone != shown.back()) {
				Tests::SaveArtifact(
					alone,
					QString("%1_page%2_row_alone").arg(artifact).arg(i + 1));
			}
			EXPECT_TRUE(alone == shown.back())
				<< "the page paints other lines than its row's";
			dialog->nextPageButton->clicked({}, Qt::LeftButton);
		}
		const auto first = size_t(printer->pagesNow());
		dialog->printButton->clicked({}, Qt::LeftButton);
		ASSERT_TRUE(QTest::qWaitFor([&] { return !_dialog; }, kRunMs));
		const auto &printed = printer->pages();
		ASSERT_EQ(printed.size(), first + pages.size());
		for (auto i = 0; i != int(pages.size()); ++i) {
			SCOPED_TRACE(i + 1);
			const auto &page = printed[first + i];
			EXPECT_EQ(page.rows, Tests::ExpectedRows(shown[i], headBytes));
			const auto image = page.toImage();
			Tests::SaveArtifact(image, QString("%1_page%2").arg(artifact).arg(i + 1));
			EXPECT_EQ(Tests::ReadCode(image).text, pages[i].code);
		}
	}

};

// A column ticked when the binding is opened again (the Data Source
// button) follows the rows as the columns bound before it do.
TEST_F(PrintBoundRowsTest, AColumnTickedLaterFollowsTheRowsOfEveryPage) {
	auto waits = Tests::ScopedWaits(20);
	const auto view = openBound(
		{
			{ kNames.mid(0, 3), Kind::Text },
			{ kCodes.mid(0, 3), Kind::QrCode },
			{ kPrices, Kind::Text, false },
		},
		0,
		Document(QSizeF(60., 40.)));
	ASSERT_NE(view, nullptr);
	const auto scene = view->labelScene();
	ASSERT_EQ(Bound(scene).size(), 2u);

	scene->importExcel(QString(), QString(), nullptr, nullptr, nullptr);
	const auto choose = topDialog<Dialog::SelectData>();
	ASSERT_NE(choose, nullptr);
	const auto idle = [&] {
		return Tests::SpinUntil([&] {
			return !choose->busy()
				&& choose->loadingDepth() == 0
				&& choose->lastFinishedGeneration()
					== choose->previewGeneration();
		});
	};
	ASSERT_TRUE(idle());
	const auto row = choose->findColumnSelectionRow(2);
	ASSERT_NE(row, nullptr);
	const auto check = row->findChild<Ui::CheckBox*>("columnSelectionCheckBox");
	ASSERT_NE(check, nullptr);
	// The mark's hit area is set by its first paint.
	check->repaint();
	QTest::mouseClick(check, Qt::LeftButton, {}, QPoint(6, check->height() / 2));
	ASSERT_TRUE(check->isChecked());
	ASSERT_TRUE(idle());
	const auto guard = QPointer<Dialog::SelectData>(choose);
	Tests::PressButton(*choose, "Confirm");
	ASSERT_TRUE(Tests::SpinUntil([&] {
		const auto bound = Bound(scene);
		return !guard
			&& bound.size() == 3
			&& bound.at(2)->isVisible()
			&& Tests::SceneInner(*scene).excelLoadItems().isEmpty();
	}));

	auto pages = std::vector<Page>();
	for (auto r = 0; r != 3; ++r) {
		pages.push_back({
			{
				{ 0, Shown("Column 1", kNames[r], Kind::Text, true) },
				{ 1, kCodes[r] },
				{ 2, Shown("Column 3", kPrices[r], Kind::Text, true) },
			},
			kCodes[r],
		});
	}
	// The editor's row navigator moves the new column too.
	for (const auto r : { 1, 2, 0 }) {
		SCOPED_TRACE(r);
		scene->previewExcelText(r);
		ExpectShows(scene, pages[r]);
	}
	expectPagesShowTheirRows(view, pages, "print_bound_ticked_later");
}

// A template whose bound text was saved showing another text than the
// first selected row: every page, page 1 too, shows its own row, in the
// editor, the preview and the printed pages.
TEST_F(PrintBoundRowsTest, EveryPageShowsItsSelectedRowWhateverTheTemplateStored) {
	struct Case {
		const char *name;
		std::vector<int> rows;
		bool header = false;
		QString stored;
	};
	const auto cases = std::vector<Case>{
		{ "rows5to9", { 5, 6, 7, 8, 9 }, false, kNames[0] },
		{ "header", { 1, 2, 3 }, true, kNames[0] },
		{ "stored", { 1, 2, 3 }, false, "STORED" },
	};
	// The template as the editor saves it, bound on its first row.
	const auto source = openBound(
		{ { kNames, Kind::Text }, { kCodes, Kind::QrCode } },
		0,
		Document(QSizeF(60., 40.)));
	ASSERT_NE(source, nullptr);
	const auto saved = source->contentsJson(nullptr, QString(), false, 0);

	auto waits = Tests::ScopedWaits(20);
	for (const auto &c : cases) {
		SCOPED_TRACE(c.name);
		auto document = saved.object_items();
		auto layers = Json::array();
		for (const auto &layer : document["layers"].array_items()) {
			auto object = layer.object_items();
			if (object["type"].int_value() == int(Kind::Text)) {
				object["data"] = c.stored.toStdString();
				object["stringList"] = Json::array{ c.stored.toStdString() };
			}
			layers.push_back(object);
		}
		auto rows = Json::array();
		for (const auto row : c.rows) {
			rows.push_back(row);
		}
		document["layers"] = layers;
		document["excelSelectedRows"] = rows;
		document["excelFirstRowAsHeader"] = c.header;
		document["excelSelectedRowIndex"] = 1;
		const auto view = open(QByteArray::fromStdString(Json(document).dump()));
		ASSERT_NE(view, nullptr);

		auto pages = std::vector<Page>();
		for (const auto row : c.rows) {
			const auto r = row - 1;
			pages.push_back({
				{
					{ 0, Shown("Column 1", kNames[r], Kind::Text, c.header) },
					{ 1, kCodes[r] },
				},
				kCodes[r],
			});
		}
		ExpectShows(view->labelScene(), pages.front());
		expectPagesShowTheirRows(
			view,
			pages,
			QString("print_bound_%1").arg(c.name));
	}
}

} // namespace
} // namespace print_bound_rows_test
