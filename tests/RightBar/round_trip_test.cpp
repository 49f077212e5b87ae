#include "Database/dao.h"
#include "Database/sql_layer.h"
#include "Graphics/items/item_base.h"
#include "Graphics/items/item_font.h"
#include "Graphics/items/item_text.h"
#include "Graphics/items/item_bar_code.h"
#include "Graphics/items/item_qr_code.h"
#include "Graphics/widgets/Scene/scene.h"
#include "Graphics/widgets/Template/template.h"
#include "Graphics/widgets/tab_widget.h"
#include "Graphics/widgets/view.h"
#include "MainWindow/main_widget.h"
#include "MainWindow/main_window.h"
#include "RightBar/bar_code.h"
#include "RightBar/text.h"
#include "RightBar/text_property.h"
#include "RightBar/time.h"
#include "application/application.h"
#include "core/dots_per_millimetre.h"
#include "styles/style_Graphics.h"
#include "support/save_dialog.h"
#include "support/shared_database.h"
#include "support/test_artifacts.h"
#include "text_pages_window.h"
#include "ui/widgets/combo_box.h"
#include "window/window_controller.h"

#include <QtCore/QDir>
#include <QtGui/QImage>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

using Graphics::Item::Base;
using json11::Json;

// A tall stock, so that every element has a band of its own.
constexpr auto kLabelWidth = 50;
constexpr auto kLabelHeight = 260;
constexpr auto kBand = 200.;

// What the canvas shows of one element, in scene units.
struct Shown {
	int kind = 0;
	QRectF rect;
	double rotation = 0.;
};

[[nodiscard]] std::vector<Shown> ShownElements(Graphics::Scene *scene) {
	auto result = std::vector<Shown>();
	for (const auto item : scene->itemList(false)) {
		const auto element = static_cast<Base*>(item);
		result.push_back({
			element->ID(),
			element->mapToScene(element->paintRect()).boundingRect(),
			element->rotation(),
		});
	}
	std::sort(result.begin(), result.end(), [](const Shown &a, const Shown &b) {
		return std::make_pair(a.kind, a.rect.y())
			< std::make_pair(b.kind, b.rect.y());
	});
	return result;
}

// The bounding box of what is not white within the rows [top, bottom).
[[nodiscard]] QRect InkIn(const QImage &page, int top, int bottom) {
	auto result = QRect();
	const auto image = page.convertToFormat(QImage::Format_ARGB32);
	for (auto y = std::max(top, 0); y < std::min(bottom, image.height()); ++y) {
		const auto row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
		for (auto x = 0; x != image.width(); ++x) {
			if (qGray(row[x]) < 240 && qAlpha(row[x]) > 128) {
				result = result.united(QRect(x, y, 1, 1));
			}
		}
	}
	return result;
}

class RoundTripTest : public Tests::TextPagesWindow {
protected:
	void SetUp() override {
		TextPagesWindow::SetUp();
		_application.settings().userFolder = _dir.path() + "/User/";
		QDir().mkpath(_dir.path() + "/User");
	}

	[[nodiscard]] static Json Document(Json::array layers) {
		return Json::object{
			{ "direct", 0 }, { "editorType", 0 }, { "height", kLabelHeight },
			{ "layers", layers }, { "pageDirect", 0 },
			{ "size", Json::object{
				{ "direction", 0 }, { "height", kLabelHeight },
				{ "isCustom", true }, { "labelId", "" },
				{ "labelName", "tall" }, { "width", kLabelWidth } } },
			{ "version", 1000 }, { "width", kLabelWidth },
		};
	}
	[[nodiscard]] Graphics::View *openDocument(Json::array layers) {
		_view = EditorWindowSuite::open(
			QByteArray::fromStdString(Document(std::move(layers)).dump()));
		return _view;
	}

	// Places an element of `kind` as the palette does and gives it.
	Base *place(int kind, QPointF at) {
		const auto before = scene()->itemList(false);
		scene()->addByType(Core::GraphicsType(kind), at);
		for (const auto item : scene()->itemList(false)) {
			if (!before.contains(item)) {
				return static_cast<Base*>(item);
			}
		}
		return nullptr;
	}

	// The row with the font-size box on the page of `kind`; a serial
	// number shows the text page inside its own.
	[[nodiscard]] RightBar::TextProperty *sizeRow(int kind) const {
		switch (kind) {
		case Core::GraphicsType::Text:
		case Core::GraphicsType::SerialNumber:
			return static_cast<RightBar::Text*>(
				panel()->getPage(RightBar::TextPage))->inner()->styleRow();
		case Core::GraphicsType::DateTime:
			return static_cast<RightBar::Time*>(
				panel()->getPage(RightBar::TimePage))->inner()->styleRow();
		case Core::GraphicsType::BarCode:
			return static_cast<RightBar::BarCode*>(
				panel()->getPage(RightBar::BarCodePage))->inner()->textProperty();
		}
		return nullptr;
	}

	// Clicks into the box, types the size over its text and presses
	// Return, as the user does.
	void typeSize(RightBar::TextProperty *row, int size) {
		const auto edit = row->_fontSize->lineEdit();
		ASSERT_NE(edit, nullptr);
		QTest::mouseClick(edit, Qt::LeftButton);
		edit->selectAll();
		QTest::keyClicks(edit, QString::number(size));
		QTest::keyClick(edit, Qt::Key_Return);
		QCoreApplication::processEvents();
	}

	// Ctrl+S, the save dialog answered for this computer; the saved
	// document's path, empty when nothing was saved.
	QString saveLocally(const QString &name) {
		const auto window = _application.app().windowController()->widget().get();
		QApplication::setActiveWindow(window);
		window->updateTitleMenuBar(_view);
		QTest::keyClick(window, Qt::Key_S, Qt::ControlModifier);
		if (!Tests::AnswerSaveDialog(1, name)) {
			return QString();
		}
		const auto id = scene()->labelTemplate()->templateId();
		const auto records = Tests::SharedDatabase().getAllObjects<
			Database::Dao::TemplateRecord>(
				"templateRecord",
				Database::Sql::Col("id") == int64(id),
				{});
		return records.empty()
			? QString()
			: QString::fromStdString(records.front().json);
	}

	// The page the print dialog renders at `dpi` from the view's document.
	[[nodiscard]] static QImage Printed(Graphics::View *view, int dpi) {
		const auto scene = view->labelScene();
		const auto label = scene->label();
		auto stock = std::make_shared<Graphics::Template>(
			label.labelName,
			label,
			Graphics::Direction::Normal);
		auto print = std::make_shared<Graphics::Scene>(
			stock,
			view->contentsJson(nullptr, QString(), false, 0),
			float(dpi / Core::kDotsPerInch),
			1,
			nullptr,
			false,
			true,
			nullptr,
			false,
			false);
		print->setCurrentLabel(label);
		const auto k = Core::DotsPerMillimetre(dpi);
		auto result = QImage();
		EXPECT_TRUE(print->renderPage(
			result,
			QSize(qRound(label.width * k), qRound(label.height * k))));
		return result;
	}
	// The canvas itself drawn at the printer's scene scale.
	[[nodiscard]] static QImage OnCanvas(Graphics::View *view) {
		const auto k = Core::kDotsPerMillimetre;
		return view->labelScene()->sceneImage(
			false,
			QImage(),
			QSize(qRound(kLabelWidth * k), qRound(kLabelHeight * k)));
	}

};

// Each kind the palette places, the text kinds and the barcode set to a
// size through the font-size box, saved and opened again in a new tab:
// the canvas, the file and the printed page agree before and after. 12 is
// the size a font model starts from; at 34 the date wraps at the label width.
TEST_F(RoundTripTest, EveryKindShowsStoresAndPrintsOneSize) {
	const int kinds[] = {
		Core::GraphicsType::Text,
		Core::GraphicsType::DateTime,
		Core::GraphicsType::SerialNumber,
		Core::GraphicsType::BarCode,
		Core::GraphicsType::QrCode,
		Core::GraphicsType::Line,
		Core::GraphicsType::Shape,
		Core::GraphicsType::Picture,
		Core::GraphicsType::Table,
		Core::GraphicsType::Rfid,
	};
	// The page of each kind with a font-size box.
	const auto page = [](int kind) {
		switch (kind) {
		case Core::GraphicsType::Text: return int(RightBar::TextPage);
		case Core::GraphicsType::DateTime: return int(RightBar::TimePage);
		case Core::GraphicsType::SerialNumber:
			return int(RightBar::SerialNumberPage);
		case Core::GraphicsType::BarCode: return int(RightBar::BarCodePage);
		}
		return -1;
	};
	for (const auto size : { 12, 5, 13, 34 }) {
		SCOPED_TRACE(size);
		ASSERT_NE(openDocument({}), nullptr);
		auto y = 16.;
		for (const auto kind : kinds) {
			SCOPED_TRACE(kind);
			const auto element = place(kind, QPointF(24., y));
			ASSERT_NE(element, nullptr);
			y += kBand;
			if (page(kind) < 0) {
				continue;
			}
			ASSERT_TRUE(select({ element }, page(kind)));
			const auto row = sizeRow(kind);
			ASSERT_NE(row, nullptr);
			ASSERT_TRUE(row->isVisible());
			typeSize(row, size);
			const auto model = (kind == Core::GraphicsType::BarCode)
				? &static_cast<Graphics::Item::BarCode*>(element)->fontModel()
				: &static_cast<Graphics::Item::Text*>(element)->fontModel();
			EXPECT_EQ(model->pixelSize(), size);
			scene()->clearSelection();
		}
		QCoreApplication::processEvents();
		const auto shown = ShownElements(scene());
		const auto canvas = OnCanvas(_view);
		const auto printed = Printed(_view, 203);
		const auto printed300 = Printed(_view, 300);
		const auto original = _view;

		const auto path = saveLocally(QString("Sizes %1").arg(size));
		ASSERT_FALSE(path.isEmpty());
		const auto tabs = _tabs->count();
		_view = _main->loadTemplateFromFile(path, -1, QString());
		ASSERT_NE(_view, nullptr);
		ASSERT_NE(_view, original);
		EXPECT_EQ(_tabs->count(), tabs + 1);
		QCoreApplication::processEvents();

		const auto reopened = ShownElements(scene());
		ASSERT_EQ(reopened.size(), shown.size());
		for (auto i = 0; i != int(shown.size()); ++i) {
			SCOPED_TRACE(shown[i].kind);
			EXPECT_EQ(reopened[i].kind, shown[i].kind);
			EXPECT_NEAR(reopened[i].rect.x(), shown[i].rect.x(), 0.01);
			EXPECT_NEAR(reopened[i].rect.y(), shown[i].rect.y(), 0.01);
			EXPECT_NEAR(reopened[i].rect.width(), shown[i].rect.width(), 0.01);
			EXPECT_NEAR(reopened[i].rect.height(), shown[i].rect.height(), 0.01);
			EXPECT_EQ(reopened[i].rotation, shown[i].rotation);
		}
		const auto canvasAfter = OnCanvas(_view);
		const auto printedAfter = Printed(_view, 203);
		Tests::SaveArtifact(canvas, QString("round_trip_canvas_%1").arg(size));
		Tests::SaveArtifact(
			printedAfter,
			QString("round_trip_printed_%1").arg(size));
		EXPECT_TRUE(canvasAfter == canvas);
		EXPECT_TRUE(printedAfter == printed);
		EXPECT_TRUE(Printed(_view, 300) == printed300);

		// What is printed of each element lies where the canvas shows it.
		for (const auto &element : shown) {
			if (element.kind == Core::GraphicsType::Rfid) {
				continue;
			}
			SCOPED_TRACE(element.kind);
			const auto band = element.rect.toAlignedRect();
			const auto rows = std::pair{ band.top() - 8, band.bottom() + 8 };
			const auto ink = InkIn(printedAfter, rows.first, rows.second);
			// A picture element without a picture shows and prints nothing.
			EXPECT_EQ(
				ink.isNull(),
				InkIn(canvas, rows.first, rows.second).isNull());
			EXPECT_TRUE(ink.isNull() || band.adjusted(-1, -1, 1, 1).contains(ink))
				<< "ink " << ink.x() << "," << ink.y() << " " << ink.width()
				<< "x" << ink.height() << " in " << band.x() << ","
				<< band.y() << " " << band.width() << "x" << band.height();
		}
	}
}

// An RFID element stored at (8, 16) with a size of its own covers the
// label once read: it is written where it is, and an arrow key moves
// neither it nor what is written of it.
TEST_F(RoundTripTest, TheRfidElementIsStoredWhereItIs) {
	ASSERT_NE(openDocument({ element("rfid.json") }), nullptr);
	const auto items = scene()->itemList(false);
	ASSERT_EQ(items.size(), 1);
	const auto rfid = static_cast<Base*>(items.front());
	ASSERT_EQ(rfid->ID(), int(Core::GraphicsType::Rfid));
	const auto label = scene()->sceneRect();
	const auto stored = [&] {
		const auto object = layers().at(0);
		return QRectF(
			object["x"].number_value(),
			object["y"].number_value(),
			object["width"].number_value(),
			object["height"].number_value());
	};
	EXPECT_EQ(rfid->mapToScene(rfid->paintRect()).boundingRect(), label);
	EXPECT_EQ(stored(), QRectF(QPointF(), label.size()));

	ASSERT_TRUE(select({ rfid }, RightBar::RfidPage));
	focus(_view);
	QTest::keyClick(_view, Qt::Key_Right);
	QTest::keyClick(_view, Qt::Key_Down);
	EXPECT_EQ(rfid->pos(), QPointF());
	EXPECT_EQ(stored(), QRectF(QPointF(), label.size()));
}

} // namespace


namespace {

// Each code kind given a width through the width field, below the item's
// smallest size, near the marker's allowance and larger, then saved and
// opened again twice, moved by a step before the second save so that it
// is written anew: it shows, stores and prints one size every time.
TEST_F(RoundTripTest, EveryCodeKeepsItsSizeOverSaves) {
	using Graphics::Item::BarCodeType;
	const struct {
		int kind;
		int format;
		const char *text;
	} codes[] = {
		{ Core::GraphicsType::QrCode, Graphics::Item::QrCodeFormat, nullptr },
		{ Core::GraphicsType::QrCode, Graphics::Item::Pdf417Format, nullptr },
		{ Core::GraphicsType::QrCode, Graphics::Item::DataMatrixFormat, nullptr },
		{ Core::GraphicsType::BarCode, BarCodeType::Code128, nullptr },
		{ Core::GraphicsType::BarCode, BarCodeType::Ean13, "5901234123457" },
	};
	// The width field takes the item's rect, border allowance included.
	const auto b = double(st::itemBorder.handleSize);
	for (const auto &[kind, format, text] : codes) {
		for (const auto side : { 15., 17., 60., 200. }) {
			SCOPED_TRACE(QString("kind %1, format %2, side %3"
				).arg(kind).arg(format).arg(side).toStdString());
			ASSERT_NE(openDocument({}), nullptr);
			const auto element = place(kind, QPointF(24., 16.));
			ASSERT_NE(element, nullptr);
			if (kind == Core::GraphicsType::QrCode) {
				static_cast<Graphics::Item::QrCode*>(element)->setCodeFormat(
					format);
			} else {
				const auto code = static_cast<Graphics::Item::BarCode*>(element);
				if (text) {
					code->setText(QString::fromLatin1(text));
				}
				code->setBarCodeType(BarCodeType(format));
			}
			scene()->clearSelection();
			element->setSelected(true);
			scene()->baseInfoChanged(
				{ 3, element->boundingRect().width(), side + b });
			QCoreApplication::processEvents();

			auto shown = ShownElements(scene());
			ASSERT_EQ(shown.size(), 1U);
			auto printed = Printed(_view, 203);
			for (auto round = 0; round != 2; ++round) {
				SCOPED_TRACE(round);
				const auto stored = layers().at(0);
				EXPECT_NEAR(
					stored["width"].number_value(),
					shown[0].rect.width(),
					0.01);
				EXPECT_NEAR(
					stored["height"].number_value(),
					shown[0].rect.height(),
					0.01);
				const auto path = saveLocally(
					QString("Codes %1 %2 %3 %4"
					).arg(kind).arg(format).arg(side).arg(round));
				ASSERT_FALSE(path.isEmpty());
				const auto old = _view;
				_view = _main->loadTemplateFromFile(path, -1, QString());
				ASSERT_NE(_view, nullptr);
				ASSERT_NE(_view, old);
				_tabs->removeTabWithView(old);
				QCoreApplication::processEvents();

				const auto reopened = ShownElements(scene());
				ASSERT_EQ(reopened.size(), 1U);
				EXPECT_NEAR(reopened[0].rect.x(), shown[0].rect.x(), 0.01);
				EXPECT_NEAR(reopened[0].rect.y(), shown[0].rect.y(), 0.01);
				EXPECT_NEAR(
					reopened[0].rect.width(),
					shown[0].rect.width(),
					0.01);
				EXPECT_NEAR(
					reopened[0].rect.height(),
					shown[0].rect.height(),
					0.01);
				const auto printedAfter = Printed(_view, 203);
				EXPECT_TRUE(printedAfter == printed);
				if (round == 0) {
					Tests::SaveArtifact(
						printedAfter,
						QString("round_trip_code_%1_%2_%3"
						).arg(kind).arg(format).arg(side));
				}

				// A step moves it: the next save writes it anew.
				const auto item = static_cast<Base*>(
					scene()->itemList(false).front());
				scene()->clearSelection();
				item->setSelected(true);
				scene()->baseInfoChanged(
					{ 1, item->pos().x(), item->pos().x() + 1. });
				QCoreApplication::processEvents();
				shown = ShownElements(scene());
				ASSERT_NEAR(shown[0].rect.x(), reopened[0].rect.x() + 1., 0.01);
				printed = Printed(_view, 203);
			}
			_tabs->removeTabWithView(_view);
		}
	}
}

} // namespace
