#include "Dialog/sticker_list.h"

#include "Data/data_image.h"
#include "Database/dao.h"
#include "Database/global.h"
#include "Database/sql_layer.h"
#include "Graphics/items/item_editor_context.h"
#include "Graphics/items/item_image.h"
#include "Graphics/items/item_top_button.h"
#include "Graphics/widgets/Scene/scene.h"
#include "Graphics/widgets/tab_widget.h"
#include "Graphics/widgets/view.h"
#include "MainWindow/main_widget.h"
#include "RightBar/right_bar.h"
#include "RightBar/sticker.h"
#include "RightBar/sticker_control.h"
#include "Storage/storage.h"
#include "ToolBar/tool_bar.h"
#include "Workspace/editor_chrome.h"
#include "application/application.h"
#include "core/core_settings.h"
#include "core/settings.h"
#include "base/json.h"
#include "support/editor_window.h"
#include "support/label_document.h"
#include "support/scoped_waits.h"
#include "support/fake_http_server.h"
#include "support/shared_database.h"
#include "support/test_artifacts.h"
#include "support/test_integration.h"
#include "support/toast_recorder.h"
#include "ui/style/style_core.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/tooltip.h"
#include "rpl/with_next.h"

#include "styles/style_Dialog.h"

#include <QtCore/QBuffer>
#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtGui/QImage>
#include <QtTest/QTest>
#include <QtWidgets/QGraphicsEffect>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QUndoStack>

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <vector>

namespace sticker_list_test {
namespace {

constexpr auto kStockId = "h71stock";

[[nodiscard]] QByteArray Png(QSize size, QColor color) {
	auto image = QImage(size, QImage::Format_ARGB32);
	image.fill(color);
	auto bytes = QByteArray();
	auto buffer = QBuffer(&bytes);
	buffer.open(QIODevice::WriteOnly);
	image.save(&buffer, "PNG");
	return bytes;
}

// A valid PNG whose header claims a picture too large to decode.
[[nodiscard]] QByteArray HugePngHeader() {
	auto bytes = Png(QSize(1, 1), Qt::black);
	const auto put = [&](int at, quint32 value) {
		for (auto i = 0; i != 4; ++i) {
			bytes[at + i] = char((value >> (24 - 8 * i)) & 0xFF);
		}
	};
	// Width and height of the header chunk, big-endian, then the chunk's
	// checksum over its type and data.
	put(16, 100000);
	put(20, 100000);
	put(29, quint32(crc32(
		0,
		reinterpret_cast<const Bytef*>(bytes.constData() + 12),
		17)));
	return bytes;
}

[[nodiscard]] std::shared_ptr<RightBar::Sticker::Sticker> MakeSticker(
		int id,
		const QString &typeId,
		const QString &name) {
	return std::make_shared<RightBar::Sticker::Sticker>(
		id,
		typeId,
		name,
		QString("http://127.0.0.1:9/%1.svg").arg(id),
		true,
		true,
		1);
}

[[nodiscard]] json11::Json StickerJson(int id, int typeId, const QString &name) {
	return json11::Json::object{
		{ "stickerId", id },
		{ "typeId", std::to_string(typeId) },
		{ "stickerName", name.toStdString() },
		{ "imageUrl", QString("http://127.0.0.1:9/%1.png").arg(id).toStdString() },
	};
}

[[nodiscard]] json11::Json MakeCatalogue() {
	auto result = json11::Json::array();
	const auto add = [&](int id, const QString &name, int sticker, int count) {
		auto stickers = json11::Json::array();
		for (auto i = 0; i != count; ++i) {
			stickers.push_back(StickerJson(sticker + i, id, name + QString::number(i)));
		}
		result.push_back(json11::Json::object{
			{ "typeId", id },
			{ "typeName", name.toStdString() },
			{ "stickerOpenDTOList", stickers },
		});
	};
	add(3, "Arrows", 30, 2);
	add(7, "Food", 70, 2);
	// A hostile name shows as it is written.
	add(9, "<b>Bold</b>", 90, 2);
	return result;
}

// The catalogue's pictures already in the sticker folder: nothing is
// fetched and every card has a picture.
void PlaceStickerPictures() {
	const auto folder = gWorkingDir + "Tavrio/File/Stickers/";
	QDir().mkpath(folder);
	auto ids = std::vector<int>{ 30, 31, 50, 51, 70, 71, 90, 91 };
	for (auto id = 100; id != 113; ++id) {
		ids.push_back(id);
	}
	for (const auto id : ids) {
		auto file = QFile(folder + QString("%1.png").arg(id));
		if (file.open(QIODevice::WriteOnly)) {
			file.write(Png(
				(id % 2) ? QSize(30, 20) : QSize(20, 30),
				QColor((id * 37) % 256, 80, 160)));
		}
	}
}

void SetCatalogue(const json11::Json &json) {
	RightBar::Sticker::Control::instance().impl().parseJsonToSticker(json);
}

void ResetCatalogue() {
	auto &impl = RightBar::Sticker::Control::instance().impl();
	impl.parseJsonToSticker(json11::Json::array());
	impl.ready = false;
	impl.loading = false;
}

class StickerListTest : public Tests::EditorWindowSuite {
protected:
	void SetUp() override {
		ASSERT_TRUE(Tests::SharedDatabase().deleteObjects("eventTrackingRecord"));
		(void)Tests::SharedDatabase();
		EditorWindowSuite::SetUp();
		if (HasFatalFailure()) {
			return;
		}
		// A known stock: no lookup covers the window with its layer.
		Tests::StoreGapStock(kStockId);
		ResetCatalogue();
		PlaceStickerPictures();
		_main->window()->resize(1200, 800);
		_view = open(Tests::CustomDocument("stock", kStockId));
		ASSERT_NE(_view, nullptr);
		_main->resize(_main->window()->size());
		QTest::qWait(0);
	}
	void TearDown() override {
		Graphics::SetImageFileChooserForTests(nullptr);
		ResetCatalogue();
	}

	[[nodiscard]] Dialog::StickerList *popup() const {
		return _main->stickerList();
	}
	[[nodiscard]] Graphics::Scene *scene() const {
		return _view->labelScene();
	}
	[[nodiscard]] QRect inMain(Graphics::Item::Image *image) const {
		const auto area = _view->mapFromScene(image->sceneBoundingRect())
			.boundingRect();
		return QRect(_view->viewport()->mapTo(_main, area.topLeft()), area.size());
	}
	[[nodiscard]] int images() const {
		auto result = 0;
		for (const auto item : scene()->itemList(false)) {
			result += dynamic_cast<Graphics::Item::Image*>(item) ? 1 : 0;
		}
		return result;
	}
	void choose(const QString &path) {
		Graphics::SetImageFileChooserForTests([=](
				QWidget*,
				const QString &,
				const QString &,
				const QString &filter) {
			EXPECT_EQ(filter, "Images (*.png *.bmp *.jpg *.jpeg *.svg)");
			return path;
		});
	}
	[[nodiscard]] int stickerEvents(
			const std::string &value = "图片",
			const std::string &type = "上传图片") const {
		auto result = 0;
		const auto rows = Tests::SharedDatabase(
		).getAllObjects<Database::Dao::EventTrackingRecord>(
			"eventTrackingRecord");
		for (const auto &row : rows) {
			result += (row.cEventType == "sticker_add"
				&& row.cValue == value
				&& row.cElement == "贴纸"
				&& row.cType == type) ? row.cNumber : 0;
		}
		return result;
	}

	[[nodiscard]] int sent(const QString &path) const {
		return int(std::count_if(
			_server.recorded().begin(),
			_server.recorded().end(),
			[&](const Tests::FakeRequest &request) {
				return request.path == "/api" + path;
			}));
	}
	[[nodiscard]] static QString cachePath() {
		return RightBar::Sticker::Control::Impl::CachePath();
	}
	void writeCache(const QByteArray &bytes) const {
		QDir().mkpath(RightBar::Sticker::Control::Impl::CacheFolder());
		auto file = QFile(cachePath());
		ASSERT_TRUE(file.open(QIODevice::WriteOnly));
		file.write(bytes);
	}

	Graphics::View *_view = nullptr;

};

// A catalogue whose first category has `first` stickers (ids from 100)
// and whose second lists 50 twice and 51.
[[nodiscard]] json11::Json GridCatalogue(int first) {
	auto stickers = json11::Json::array();
	for (auto i = 0; i != first; ++i) {
		stickers.push_back(StickerJson(100 + i, 3, "big"));
	}
	return json11::Json::array{
		json11::Json::object{
			{ "typeId", 3 },
			{ "typeName", "Big" },
			{ "stickerOpenDTOList", stickers },
		},
		json11::Json::object{
			{ "typeId", 4 },
			{ "typeName", "Small" },
			{ "stickerOpenDTOList", json11::Json::array{
				StickerJson(50, 4, "a"),
				StickerJson(50, 4, "again"),
				StickerJson(51, 4, ""),
			} },
		},
	};
}

// The three placements, the popup kept between calls and the palette's
// call unbinding it.
TEST_F(StickerListTest, PlacedBesideItsCallerAndReused) {
	const auto size = st::stickerList.size;
	_main->showStickerList(ShowTypePalette, nullptr);
	const auto list = popup();
	ASSERT_NE(list, nullptr);
	ASSERT_TRUE(QTest::qWaitFor([&] { return list->isVisible(); }, 5000));
	EXPECT_EQ(list->size(), size);
	const auto palette = _main->generalChrome()->panels().leftBar;
	EXPECT_EQ(list->pos(), QPoint(
		palette->geometry().right(),
		palette->geometry().top() + style::ConvertScale(165)));
	EXPECT_EQ(list->uploadButton()->text(), " Picture");
	ASSERT_TRUE(QTest::qWaitFor(
		[&] { return list->graphicsEffect() == nullptr; }, 5000));
	Tests::CheckWidgetShot(*list, "sticker_popup_palette", size);

	const auto item = scene()->addStickerInCenter(std::make_shared<Data::Image>(
		write("red.png", Png(QSize(40, 40), Qt::red))));
	_main->showStickerList(ShowTypeProperty, item);
	EXPECT_EQ(popup(), list);
	EXPECT_EQ(list->boundImage(), item);
	const auto panel = _main->activeRightBar();
	EXPECT_EQ(list->pos(), QPoint(
		panel->geometry().left() - size.width(),
		panel->geometry().top() + style::ConvertScale(74)));
	ASSERT_TRUE(QTest::qWaitFor(
		[&] { return list->graphicsEffect() == nullptr; }, 5000));
	Tests::CheckWidgetShot(*list, "sticker_popup_property", size);

	// Beside the element, right of it while there is room.
	_main->showStickerList(ShowTypeItem, item);
	const auto area = inMain(item);
	const auto gap = style::ConvertScale(20);
	EXPECT_EQ(list->pos().x(), area.right() + 1 + gap);
	EXPECT_EQ(
		list->pos().y(),
		std::clamp(
			area.top() + (area.height() - size.height()) / 2,
			0,
			_main->height() - size.height()));
	ASSERT_TRUE(QTest::qWaitFor(
		[&] { return list->graphicsEffect() == nullptr; }, 5000));
	Tests::CheckWidgetShot(*list, "sticker_popup_item", size);

	// A narrow window leaves no room either side: flush right, under the
	// tool bar.
	_main->window()->resize(size.width() + 300, 800);
	_main->resize(_main->window()->size());
	_main->showStickerList(ShowTypeItem, item);
	const auto narrow = inMain(item);
	if (_main->width() - (narrow.right() + 1) < gap + size.width()
		&& narrow.left() < gap + size.width()) {
		EXPECT_EQ(list->pos(), QPoint(
			_main->width() - size.width(),
			_main->activeToolBar()->geometry().bottom() + 1));
	}
	for (const auto type : { ShowTypePalette, ShowTypeProperty, ShowTypeItem }) {
		_main->showStickerList(type, item);
		EXPECT_TRUE(_main->rect().contains(list->geometry())) << int(type);
	}

	_main->showStickerList(ShowTypePalette, item);
	EXPECT_EQ(popup(), list);
	EXPECT_EQ(list->boundImage(), nullptr);
}

// The category of the sticker an element shows is selected, one row
// below its index while "Recently Used" is first; the catalogue and
// update requests go to the client.
TEST_F(StickerListTest, SelectsTheCategoryOfTheShownSticker) {
	const auto sent = [&](const QString &path) {
		return std::count_if(
			_server.recorded().begin(),
			_server.recorded().end(),
			[&](const Tests::FakeRequest &request) {
				return request.path == "/api" + path;
			});
	};
	// Each picture page asked once at the window's start.
	auto pages = 0;
	for (const auto chrome : { _main->generalChrome(), _main->cableChrome() }) {
		const auto panel = static_cast<RightBar::RightBar*>(
			chrome->panels().rightBar);
		pages += (panel && panel->getPage(RightBar::ImagePage)) ? 1 : 0;
	}
	Tests::SpinUntil([&] {
		return sent("/sticker/check-update") == pages;
	}, 5000);
	ASSERT_EQ(sent("/sticker/check-update"), pages);
	_main->showStickerList(ShowTypePalette, nullptr);
	const auto list = popup();
	ASSERT_NE(list, nullptr);
	// No cache: the catalogue is fetched, then the stamp is checked.
	Tests::SpinUntil([&] {
		return sent("/sticker/check-update") == pages + 1;
	}, 5000);
	ASSERT_EQ(sent("/sticker/index"), 1);
	ASSERT_EQ(sent("/sticker/check-update"), pages + 1);

	SetCatalogue(MakeCatalogue());
	const auto rows = list->categoryList();
	ASSERT_EQ(rows->count(), 3);
	EXPECT_EQ(rows->item(2)->text(), "<b>Bold</b>");
	Tests::SpinUntil([&] { return list->cards().size() == 2; }, 5000);
	EXPECT_EQ(list->cards().size(), 2);

	// A recent picture puts "Recently Used" first.
	auto &storage = Storage::instance().impl();
	storage.addRecentImage(std::make_shared<Data::Image>(
		write("blue.png", Png(QSize(20, 20), Qt::blue))));
	storage.recentImagesChanged().fire({});
	ASSERT_EQ(rows->count(), 4);
	EXPECT_EQ(rows->item(0)->text(), "Recently Used");

	const auto food = std::make_shared<Data::Image>(
		MakeSticker(70, "7", "Food0"));
	const auto item = scene()->addStickerInCenter(food);
	_main->showStickerList(ShowTypeItem, item);
	EXPECT_EQ(list->pendingCategory(), "7");
	EXPECT_EQ(list->pendingSticker(), 70);
	EXPECT_EQ(rows->currentRow(), 2);
	ASSERT_TRUE(QTest::qWaitFor([&] { return !list->cards().empty(); }, 5000));
	const auto cards = list->cards();
	EXPECT_TRUE(cards[0]->selected());
	EXPECT_FALSE(cards[1]->selected());

	// Without a category text the sticker is found by its category's name.
	auto lost = MakeSticker(91, QString(), "lost");
	const auto other = scene()->addStickerInCenter(
		std::make_shared<Data::Image>(lost));
	_main->showStickerList(ShowTypeProperty, other);
	EXPECT_EQ(list->pendingCategory(), "TypeId");
	EXPECT_EQ(rows->currentRow(), 3);

	// A click on a category forgets the pending one.
	const auto at = rows->visualItemRect(rows->item(1)).center();
	QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, at);
	EXPECT_EQ(list->pendingSticker(), 0);
	EXPECT_EQ(rows->currentRow(), 1);
}

// Uploading: cancel does nothing, a bad picture is refused with a toast,
// a good one adds an element and binds to it, the next replaces its
// picture in one undo step.
TEST_F(StickerListTest, UploadPlacesOrReplacesThePicture) {
	auto toasts = Tests::ToastRecorder();
	_main->showStickerList(ShowTypePalette, nullptr);
	const auto list = popup();
	ASSERT_NE(list, nullptr);
	const auto upload = list->uploadButton();

	choose(QString());
	QTest::mouseClick(upload, Qt::LeftButton, {}, upload->rect().center());
	EXPECT_EQ(images(), 0);
	EXPECT_TRUE(toasts.shown.empty());

	// Bad pictures, and an SVG whose reference is never fetched.
	auto requests = 0;
	_server.route("/never.png", [&](const Tests::FakeRequest &) {
		++requests;
		return Tests::FakeResponse::Code(404);
	});
	const auto svg = QString(
		"<svg xmlns='http://www.w3.org/2000/svg' "
		"xmlns:xlink='http://www.w3.org/1999/xlink' width='10' height='10'>"
		"<image xlink:href='%1' width='10' height='10'/></svg>"
	).arg(_server.url("/never.png")).toUtf8();
	const auto bad = {
		write("corrupt.png", "not a picture"),
		write("empty.png", QByteArray()),
		write("huge.png", HugePngHeader()),
		write("missing.png", QByteArray()) + ".gone",
	};
	for (const auto &path : bad) {
		toasts.shown.clear();
		choose(path);
		list->upload();
		ASSERT_EQ(toasts.shown.size(), 1U) << path.toStdString();
		EXPECT_EQ(toasts.shown[0].text, "Image loading failed");
		EXPECT_EQ(toasts.shown[0].type, Ui::Toast::Failure);
	}
	EXPECT_EQ(images(), 0);
	EXPECT_EQ(list->boundImage(), nullptr);
	EXPECT_TRUE(Tests::Log().mainContains("is 100000 x 100000, too large"));

	// The first picture adds an element and "Recently Used".
	toasts.shown.clear();
	const auto before = _view->undoStack()->count();
	choose(write("red.png", Png(QSize(40, 40), Qt::red)));
	list->upload();
	EXPECT_TRUE(toasts.shown.empty());
	ASSERT_EQ(images(), 1);
	const auto item = list->boundImage();
	ASSERT_NE(item, nullptr);
	EXPECT_EQ(item->image()->localPath(), _dir.filePath("red.png"));
	EXPECT_EQ(list->categoryList()->item(0)->text(), "Recently Used");
	EXPECT_EQ(_view->undoStack()->count(), before + 1);
	EXPECT_EQ(_application.settings().imageDialogFolder.current(), _dir.path());
	EXPECT_EQ(stickerEvents(), 1);

	// The second replaces the bound element's picture, undoably.
	choose(write("drawing.svg", svg));
	list->upload();
	EXPECT_EQ(images(), 1);
	EXPECT_EQ(list->boundImage(), item);
	EXPECT_EQ(item->image()->localPath(), _dir.filePath("drawing.svg"));
	EXPECT_EQ(_view->undoStack()->count(), before + 2);
	_view->undoStack()->undo();
	EXPECT_EQ(item->image()->localPath(), _dir.filePath("red.png"));
	QTest::qWait(100);
	EXPECT_EQ(requests, 0);
}

// Picking a card adds an element and binds to it; the next card replaces
// its picture.
TEST_F(StickerListTest, PickingCardsPlacesThenReplaces) {
	SetCatalogue(MakeCatalogue());
	_main->showStickerList(ShowTypePalette, nullptr);
	const auto list = popup();
	ASSERT_NE(list, nullptr);
	Tests::SpinUntil([&] { return list->cards().size() == 2; }, 5000);
	ASSERT_EQ(list->cards().size(), 2);
	auto card = list->cards()[0];
	QTest::mouseClick(card, Qt::LeftButton, {}, card->rect().center());
	ASSERT_EQ(images(), 1);
	const auto item = list->boundImage();
	ASSERT_NE(item, nullptr);
	// Switched to "Recently Used" with the picked sticker.
	EXPECT_EQ(list->categoryList()->currentRow(), 0);
	EXPECT_EQ(list->categoryList()->item(0)->text(), "Recently Used");

	list->categoryList()->setCurrentRow(1);
	list->reloadGridData(1);
	Tests::SpinUntil([&] { return list->cards().size() == 2; }, 5000);
	ASSERT_EQ(list->cards().size(), 2);
	card = list->cards()[1];
	QTest::mouseClick(card, Qt::LeftButton, {}, card->rect().center());
	EXPECT_EQ(images(), 1);
	EXPECT_EQ(list->boundImage(), item);
	const auto &shown = static_cast<const Data::StickerImage&>(
		item->image()->data()).sticker;
	EXPECT_EQ(shown->id, 31);
}

// The popup fades in over 500 ms; a press outside fades it out and still
// reaches what it pressed.
TEST_F(StickerListTest, FadesInAndOutOnAPressOutside) {
	auto waits = Tests::ScopedWaits(5);
	_main->showStickerList(ShowTypePalette, nullptr);
	const auto list = popup();
	ASSERT_NE(list, nullptr);
	EXPECT_NE(list->graphicsEffect(), nullptr);
	EXPECT_EQ(waits.count(500), 1);
	ASSERT_TRUE(QTest::qWaitFor(
		[&] { return list->graphicsEffect() == nullptr; }, 5000));

	auto pressed = 0;
	auto lifetime = rpl::lifetime();
	const auto target = _main->activeToolBar();
	target->events() | rpl::with_next([&](QEvent *e) {
		pressed += (e->type() == QEvent::MouseButtonPress) ? 1 : 0;
	}, lifetime);
	QTest::mousePress(target, Qt::LeftButton, {}, QPoint(5, 5));
	QTest::mouseRelease(target, Qt::LeftButton, {}, QPoint(5, 5));
	EXPECT_EQ(pressed, 1);
	EXPECT_EQ(waits.count(500), 2);
	ASSERT_TRUE(QTest::qWaitFor([&] { return !list->isVisible(); }, 5000));

	// A press inside keeps it.
	_main->showStickerList(ShowTypePalette, nullptr);
	ASSERT_TRUE(QTest::qWaitFor(
		[&] { return list->graphicsEffect() == nullptr; }, 5000));
	QTest::mouseClick(list->categoryList()->viewport(), Qt::LeftButton);
	QTest::qWait(50);
	EXPECT_TRUE(list->isVisible());
}

// The element's double click and its replace button open the popup bound
// to it; the element going with its tab unbinds it.
TEST_F(StickerListTest, ElementDoubleClickAndButtonBindUntilTheElementGoes) {
	const auto item = scene()->addStickerInCenter(std::make_shared<Data::Image>(
		write("red.png", Png(QSize(40, 40), Qt::red))));
	QTest::qWait(0);
	const auto at = _view->mapFromScene(item->sceneBoundingRect().center());
	QTest::mouseDClick(_view->viewport(), Qt::LeftButton, {}, at);
	const auto list = popup();
	ASSERT_NE(list, nullptr);
	EXPECT_TRUE(list->isVisible());
	EXPECT_EQ(list->boundImage(), item);

	// The replace button above another selected element binds to that
	// one and places the popup beside it.
	const auto other = scene()->addStickerInCenter(std::make_shared<Data::Image>(
		write("green.png", Png(QSize(40, 40), Qt::green))));
	other->moveBy(-60, 0);
	scene()->clearSelection();
	other->setSelected(true);
	const auto button = other->topButton();
	ASSERT_NE(button, nullptr);
	ASSERT_TRUE(QTest::qWaitFor([&] { return button->isVisible(); }, 5000));
	// The button takes its place shortly after the selection.
	QTest::qWait(50);
	const auto onButton = _view->mapFromScene(
		button->sceneBoundingRect().center());
	QTest::mouseClick(_view->viewport(), Qt::LeftButton, {}, onButton);
	EXPECT_TRUE(QTest::qWaitFor([&] {
		return list->boundImage() == other;
	}, 5000));
	ASSERT_EQ(list->boundImage(), other);
	EXPECT_TRUE(list->isVisible());
	EXPECT_EQ(
		list->pos().x(),
		inMain(other).right() + 1 + style::ConvertScale(20));

	_tabs->removeTab(0);
	ASSERT_TRUE(QTest::qWaitFor(
		[&] { return list->boundImage() == nullptr; }, 5000));
	// No tab: an upload has nowhere to go and does nothing.
	choose(write("blue.png", Png(QSize(20, 20), Qt::blue)));
	list->upload();
	EXPECT_EQ(list->boundImage(), nullptr);
}

[[nodiscard]] const RightBar::Sticker::Sticker *StickerOf(
		const Graphics::Item::Image *item) {
	return item
		? static_cast<const Data::StickerImage&>(item->image()->data()).sticker.get()
		: nullptr;
}

// The sticker cache: a usable one fills the picker without a request, a
// broken one is removed and fetched once; the stamp is checked on every
// show.
TEST_F(StickerListTest, CacheIsReadBackOrRefetched) {
	_server.route("/api/sticker/index", Tests::FakeResponse::Code(404));
	auto &impl = RightBar::Sticker::Control::instance().impl();
	_main->showStickerList(ShowTypePalette, nullptr);
	const auto list = popup();
	ASSERT_NE(list, nullptr);
	ASSERT_TRUE(Tests::SpinUntil([&] { return sent("/sticker/index") == 1; }));

	const auto element = [](json11::Json::object object) {
		return QByteArray::fromStdString(
			json11::Json(json11::Json::array{ object }).dump());
	};
	const auto list12 = json11::Json::array{ StickerJson(1, 3, "x") };
	const auto broken = std::vector<QByteArray>{
		element({ { "typeId", 0 }, { "typeName", "A" }, { "stickerOpenDTOList", list12 } }),
		element({ { "typeId", 2.5 }, { "typeName", "A" }, { "stickerOpenDTOList", list12 } }),
		element({ { "typeId", 3 }, { "typeName", "" }, { "stickerOpenDTOList", list12 } }),
		element({ { "typeId", 3 }, { "typeName", "A" } }),
		element({ { "typeId", 3 }, { "typeName", "A" }, { "stickerOpenDTOList", 1 } }),
		QByteArray("[]"),
		QByteArray("{}"),
		QByteArray("[1]"),
		QByteArray("\x01Tavrio$garbage\xff"),
		QByteArray(),
	};
	Tests::SpinFor(100);
	auto fetches = sent("/sticker/index");
	for (const auto &bytes : broken) {
		ResetCatalogue();
		writeCache(bytes);
		_main->showStickerList(ShowTypePalette, nullptr);
		ASSERT_TRUE(Tests::SpinUntil([&] {
			return sent("/sticker/index") == fetches + 1;
		})) << bytes.toStdString();
		Tests::SpinUntil([&] { return !impl.loading; });
		fetches = sent("/sticker/index");
		EXPECT_FALSE(QFile::exists(cachePath())) << bytes.toStdString();
		EXPECT_TRUE(list->categories().empty());
	}

	// The same catalogue as plain text is taken, with no request.
	ResetCatalogue();
	writeCache(QByteArray::fromStdString(MakeCatalogue().dump()));
	Tests::SpinFor(100);
	const auto checks = sent("/sticker/check-update");
	_main->showStickerList(ShowTypePalette, nullptr);
	ASSERT_TRUE(Tests::SpinUntil([&] { return list->categories().size() == 3U; }));
	EXPECT_TRUE(impl.ready);
	// At least one more each show: a check of the rounds above may still
	// arrive late beside the new one.
	ASSERT_TRUE(Tests::SpinUntil([&] {
		return sent("/sticker/check-update") >= checks + 1;
	}));
	const auto checked = sent("/sticker/check-update");
	_main->showStickerList(ShowTypePalette, nullptr);
	ASSERT_TRUE(Tests::SpinUntil([&] {
		return sent("/sticker/check-update") >= checked + 1;
	}));
	EXPECT_EQ(sent("/sticker/index"), fetches);

	// The service's own cache file, as a fetch writes it, reads back.
	_server.route("/api/sticker/index", Tests::FakeResponse::Reply(GridCatalogue(2)));
	RightBar::Sticker::Control::instance().getStickers();
	ASSERT_TRUE(Tests::SpinUntil([&] { return !impl.loading; }));
	ASSERT_TRUE(QFile::exists(cachePath()));
	ResetCatalogue();
	_main->showStickerList(ShowTypePalette, nullptr);
	ASSERT_TRUE(Tests::SpinUntil([&] { return list->categories().size() == 2U; }));
	EXPECT_EQ(list->categories()[0]->typeName, "Big");
	EXPECT_EQ(sent("/sticker/index"), fetches + 1);
}

// Thirteen cards come in three turns of 6, 6 and 1, four to a row; a
// rebuild stops the older build; a category is read from the JSON once.
TEST_F(StickerListTest, CardsAreBuiltInBatches) {
	_main->showStickerList(ShowTypePalette, nullptr);
	const auto list = popup();
	ASSERT_NE(list, nullptr);
	Tests::SpinFor(100);
	SetCatalogue(GridCatalogue(13));
	EXPECT_EQ(list->cards().size(), 0);
	auto counts = std::vector<int>();
	for (auto turn = 0; turn != 4; ++turn) {
		QCoreApplication::sendPostedEvents(list, QEvent::MetaCall);
		counts.push_back(list->cards().size());
	}
	EXPECT_EQ(counts, (std::vector<int>{ 6, 12, 13, 13 }));
	const auto grid = qobject_cast<QGridLayout*>(
		list->cards()[0]->parentWidget()->layout());
	ASSERT_NE(grid, nullptr);
	for (auto i = 0; i != list->cards().size(); ++i) {
		auto row = 0, column = 0, rows = 0, columns = 0;
		grid->getItemPosition(
			grid->indexOf(list->cards()[i]),
			&row,
			&column,
			&rows,
			&columns);
		EXPECT_EQ(row, i / 4);
		EXPECT_EQ(column, i % 4);
	}
	Tests::SpinFor(50);
	ASSERT_TRUE(Tests::SpinUntil([&] { return list->graphicsEffect() == nullptr; }));
	Tests::CheckWidgetShot(*list, "sticker_picker_13_cards", st::stickerList.size);

	// A category click in the middle of a build.
	list->reloadGridData(0);
	QCoreApplication::sendPostedEvents(list, QEvent::MetaCall);
	EXPECT_EQ(list->cards().size(), 6);
	const auto rows = list->categoryList();
	QTest::mouseClick(
		rows->viewport(),
		Qt::LeftButton,
		{},
		rows->visualItemRect(rows->item(1)).center());
	Tests::SpinFor(100);
	ASSERT_EQ(list->cards().size(), 2);
	EXPECT_EQ(grid->count(), 2);
	const auto &small = list->categories()[1]->stickers;
	ASSERT_EQ(small.size(), 2U);
	EXPECT_EQ(small[0]->id, 50);
	EXPECT_EQ(small[1]->id, 51);
	EXPECT_EQ(small[1]->typeId, "4");
	const auto first = small[0];
	list->reloadGridData(1);
	Tests::SpinFor(50);
	EXPECT_EQ(list->categories()[1]->stickers.size(), 2U);
	EXPECT_EQ(list->categories()[1]->stickers[0], first);

	// Recent pictures come and go; going removes the row and leaves the
	// grid alone.
	auto &storage = Storage::instance().impl();
	storage.addRecentImage(std::make_shared<Data::Image>(
		write("blue.png", Png(QSize(20, 20), Qt::blue))));
	storage.recentImagesChanged().fire({});
	ASSERT_EQ(rows->count(), 3);
	EXPECT_EQ(rows->item(0)->text(), "Recently Used");
	EXPECT_EQ(rows->item(1)->text(), "Big");
	Tests::SpinFor(50);
	ASSERT_TRUE(Tests::SpinUntil([&] { return list->graphicsEffect() == nullptr; }));
	Tests::CheckWidgetShot(*list, "sticker_picker_recent_row", st::stickerList.size);
	const auto generation = list->buildGeneration();
	storage.recentImages().clear();
	storage.recentImagesChanged().fire({});
	EXPECT_EQ(rows->count(), 2);
	EXPECT_EQ(rows->item(0)->text(), "Big");
	EXPECT_EQ(list->buildGeneration(), generation);
}

// Opened for a sticker whose type text lists two categories, the first
// of them is selected.
TEST_F(StickerListTest, PendingCategoryFromTheTypeText) {
	SetCatalogue(MakeCatalogue());
	const auto item = scene()->addStickerInCenter(std::make_shared<Data::Image>(
		MakeSticker(5, "9,7", "x")));
	_main->showStickerList(ShowTypeItem, item);
	const auto list = popup();
	ASSERT_NE(list, nullptr);
	// "Recently Used" holds the element's sticker.
	EXPECT_EQ(list->categoryList()->currentRow(), list->hasRecent() ? 2 : 1);
	EXPECT_EQ(list->pendingCategory(), "9,7");
}

// Insert mode: the first pick adds an element in one undo step and
// binds to it, the next replaces its picture; undoing the insert makes
// the next pick insert again. The element gets its own sticker record.
TEST_F(StickerListTest, PickInsertsReplacesAndSurvivesUndo) {
	SetCatalogue(MakeCatalogue());
	_main->showStickerList(ShowTypePalette, nullptr);
	const auto list = popup();
	ASSERT_NE(list, nullptr);
	ASSERT_TRUE(Tests::SpinUntil([&] { return list->cards().size() == 2; }));
	const auto catalogued = static_cast<const Data::StickerImage&>(
		list->cards()[0]->picture()->data()).sticker;
	const auto before = _view->undoStack()->count();
	auto card = list->cards()[0];
	QTest::mouseClick(card, Qt::LeftButton, {}, card->rect().center());
	ASSERT_EQ(images(), 1);
	EXPECT_EQ(_view->undoStack()->count(), before + 1);
	const auto item = list->boundImage();
	ASSERT_NE(item, nullptr);
	const auto &placed = static_cast<const Data::StickerImage&>(
		item->image()->data()).sticker;
	EXPECT_NE(placed, catalogued);
	EXPECT_EQ(placed->id, 30);
	EXPECT_EQ(stickerEvents("Arrows0", "Arrows"), 1);
	EXPECT_EQ(list->categoryList()->currentRow(), 0);

	_view->undoStack()->undo();
	EXPECT_EQ(images(), 0);
	// As a click on the row does: a late recent-pictures change then
	// leaves the grid alone.
	list->categoryList()->setCurrentRow(1);
	list->reloadGridData(1);
	ASSERT_TRUE(Tests::SpinUntil([&] { return list->cards().size() == 2; }));
	card = list->cards()[1];
	QTest::mouseClick(card, Qt::LeftButton, {}, card->rect().center());
	ASSERT_EQ(images(), 1);
	ASSERT_NE(list->boundImage(), nullptr);
	EXPECT_NE(list->boundImage(), item);

	// The second pick replaces, and its card is marked.
	// As a click on the row does: a late recent-pictures change then
	// leaves the grid alone.
	list->categoryList()->setCurrentRow(1);
	list->reloadGridData(1);
	ASSERT_TRUE(Tests::SpinUntil([&] { return list->cards().size() == 2; }));
	card = list->cards()[0];
	const auto undoBefore = _view->undoStack()->count();
	QTest::mouseClick(card, Qt::LeftButton, {}, card->rect().center());
	EXPECT_EQ(images(), 1);
	EXPECT_EQ(_view->undoStack()->count(), undoBefore + 1);
	EXPECT_EQ(StickerOf(list->boundImage())->id, 30);
	// As a click on the row does: a late recent-pictures change then
	// leaves the grid alone.
	list->categoryList()->setCurrentRow(1);
	list->reloadGridData(1);
	ASSERT_TRUE(Tests::SpinUntil([&] { return list->cards().size() == 2; }));
	EXPECT_TRUE(list->cards()[0]->selected());
	EXPECT_FALSE(list->cards()[1]->selected());
	ASSERT_TRUE(Tests::SpinUntil([&] { return list->graphicsEffect() == nullptr; }));
	Tests::CheckWidgetShot(*list, "sticker_picker_selected", st::stickerList.size);
}

} // namespace
} // namespace sticker_list_test
