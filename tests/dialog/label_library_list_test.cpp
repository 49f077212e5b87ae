#include "Dialog/label_library_list.h"

#include "Database/dao.h"
#include "Database/sql_layer.h"
#include "Dialog/label_library_filter.h"
#include "Dialog/label_list_item.h"
#include "Dialog/label_list_task.h"
#include "core/core_settings.h"
#include "rpl/lifetime.h"
#include "rpl/with_next.h"
#include "support/fake_http_server.h"
#include "support/scoped_waits.h"
#include "support/shared_database.h"
#include "support/style_guard.h"
#include "support/test_application.h"
#include "support/test_files.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/widget_paint.h"

#include <QtCore/QDir>
#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtGui/QCursor>
#include <QtWidgets/QApplication>
#include <QtWidgets/QGridLayout>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <thread>
#include <tuple>
#include <vector>

namespace {

using namespace Tests;
using Dialog::LabelLibrary;
using Dialog::LabelListItem;
using Dialog::LabelListTask;
using Ui::px;
using ListView = LabelLibrary::LabelsListView;

[[nodiscard]] std::vector<Core::Label> Stocks(int count, int first = 0) {
	auto result = std::vector<Core::Label>();
	for (auto i = 0; i != count; ++i) {
		auto label = Core::Label();
		label.labelId = QString::number(first + i);
		label.labelName = QString("Stock %1").arg(first + i);
		label.width = 50.f;
		label.height = 30.f;
		label.labelType = 2;
		result.push_back(label);
	}
	return result;
}

[[nodiscard]] int Filled(const ListView &list) {
	auto result = 0;
	for (auto i = 0; i != list.count(); ++i) {
		result += list.tileAt(i)->initialised() ? 1 : 0;
	}
	return result;
}

void Fire(LabelListTask &task, int kind, int index, int result) {
	// As the worker does: from a thread of its own.
	auto thread = std::thread([&] {
		task.downloadEvents.fire({ kind, index, result, "p.png" });
	});
	thread.join();
}

[[nodiscard]] bool White(const LabelListItem &tile) {
	const auto image = tile.pictureLabel().pixmap(Qt::ReturnByValue).toImage();
	return !image.isNull()
		&& image.pixelColor(image.width() / 2, image.height() / 2)
			== QColor(Qt::white);
}

class LibraryListTest : public ::testing::Test {
protected:
	void SetUp() override {
		_server.useAsBaseUrl("/api");
		QDir().mkpath(labelFolder());
		_task = LabelListTask::getInstance();
		ASSERT_TRUE(idle());
		_list = std::make_unique<ListView>();
	}
	void TearDown() override {
		_list = nullptr;
		EXPECT_TRUE(idle());
	}

	[[nodiscard]] QString labelFolder() const {
		return _application.settings().labelFolder.current();
	}
	[[nodiscard]] bool idle() {
		return SpinUntil([&] { return !_task->downloadRunning; }, 20000);
	}
	[[nodiscard]] bool filled() {
		return SpinUntil([&] { return !_list->filling(); });
	}

	FakeHttpServer _server;
	TestApplication _application;
	StyleGuard _style;
	ScopedWaits _waits = ScopedWaits(10);
	std::shared_ptr<LabelListTask> _task;
	std::unique_ptr<ListView> _list;

};

TEST_F(LibraryListTest, PagesFillAGridOfFour) {
	for (auto call = 0; call != 3; ++call) {
		_list->addItems(Stocks(30, call * 30));
	}
	ASSERT_EQ(_list->count(), 90);
	EXPECT_EQ(_list->rows(), 23);
	const auto layout = _list->findChild<QGridLayout*>();
	ASSERT_NE(layout, nullptr);
	for (auto i = 0; i != 90; ++i) {
		const auto tile = _list->tileAt(i);
		ASSERT_NE(tile, nullptr);
		EXPECT_EQ(tile->index(), i);
		EXPECT_EQ(tile->_label.labelId, QString::number(i));
		EXPECT_EQ(tile->parentWidget(), _list.get());
		int row = 0, column = 0, rows = 0, columns = 0;
		layout->getItemPosition(i, &row, &column, &rows, &columns);
		EXPECT_EQ(row, i / 4);
		EXPECT_EQ(column, i % 4);
	}
	EXPECT_EQ(layout->itemAtPosition(22, 1)->widget(), _list->tileAt(89));
	EXPECT_EQ(layout->itemAtPosition(22, 2), nullptr);

	_list->clearItems();
	EXPECT_EQ(_list->count(), 0);
	EXPECT_FALSE(_list->filling());
	_list->addItems(Stocks(2, 500));
	EXPECT_EQ(_list->tileAt(0)->index(), 0);
	EXPECT_EQ(_list->tileAt(1)->index(), 1);
	EXPECT_EQ(_list->tileAt(1)->_label.labelId, "501");
	ASSERT_TRUE(filled());

	// Nothing to add on a filled list: no timer.
	_waits.clear();
	_list->addItems({});
	EXPECT_FALSE(_list->filling());
	EXPECT_EQ(_waits.count(ListView::kFillIntervalMs), 0);
}

TEST_F(LibraryListTest, OneTileIsFilledPerTick) {
	_list->addItems(Stocks(30));
	EXPECT_EQ(Filled(*_list), 0);
	EXPECT_TRUE(_list->filling());
	auto overtaken = false;
	ASSERT_TRUE(SpinUntil([&] {
		// Never more filled tiles than ticks asked for.
		overtaken |= Filled(*_list) > _waits.count(ListView::kFillIntervalMs);
		return !_list->filling();
	}));
	EXPECT_FALSE(overtaken);
	EXPECT_EQ(Filled(*_list), 30);
	EXPECT_EQ(_waits.count(ListView::kFillIntervalMs), 30);
}

TEST_F(LibraryListTest, AddingDuringAFillResumesAtTheEarliestUnfilledTile) {
	_waits.keep(ListView::kFillIntervalMs);
	_list->addItems(Stocks(30));
	ASSERT_TRUE(SpinUntil([&] { return Filled(*_list) >= 3; }));
	_list->addItems(Stocks(30, 30));
	const auto partly = Filled(*_list);
	EXPECT_LT(partly, 30);
	// The next tick fills the first tile of the first call still blank.
	ASSERT_TRUE(SpinUntil([&] { return Filled(*_list) > partly; }));
	EXPECT_TRUE(_list->tileAt(partly)->initialised());
	EXPECT_FALSE(_list->tileAt(30)->initialised());
	ASSERT_TRUE(filled());
	EXPECT_EQ(Filled(*_list), 60);
}

TEST_F(LibraryListTest, ManyRecordsAreMadeAtOnceAndFilledLazily) {
	_list->addItems(Stocks(10000));
	EXPECT_EQ(_list->count(), 10000);
	EXPECT_EQ(_list->rows(), 2500);
	EXPECT_EQ(Filled(*_list), 0);
	QTest::qWait(5);
	EXPECT_LT(Filled(*_list), 10000);
	_list->clearItems();
	EXPECT_EQ(_list->count(), 0);
	EXPECT_FALSE(_list->filling());
}

TEST_F(LibraryListTest, APressRecordsTheChoiceAndFiresOnce) {
	ASSERT_TRUE(SharedDatabase().deleteObjects("eventTrackingRecord"));
	_application.settings().privacySwitch = 1;
	auto chosen = std::vector<QString>();
	auto lifetime = rpl::lifetime();
	_list->chosen() | rpl::with_next([&](Core::Label label) {
		chosen.push_back(label.labelId);
	}, lifetime);
	_list->addItems(Stocks(8));
	// Not filled yet.
	ASSERT_FALSE(_list->tileAt(6)->initialised());
	QTest::mousePress(_list->tileAt(6), Qt::LeftButton, {}, QPoint(10, 10));
	EXPECT_EQ(chosen, std::vector<QString>{ "6" });
	const auto rows = SharedDatabase(
	).getAllObjects<Database::Dao::EventTrackingRecord>(
		"eventTrackingRecord",
		Database::Sql::Expr(),
		{ { "id" } });
	ASSERT_EQ(rows.size(), 1u);
	EXPECT_EQ(rows.front().cEventType, "create_label");
	EXPECT_EQ(rows.front().cValue, "选择标签创建");
	EXPECT_EQ(rows.front().cElement, "");
	EXPECT_EQ(rows.front().cNumber, 1);
}

TEST_F(LibraryListTest, AnnouncementsReloadTheirTileOnly) {
	_list->addItems(Stocks(6));
	for (auto i = 0; i != 6; ++i) {
		_list->tileAt(i)->_label.previewUrl
			= QString("https://example.invalid/p/tile%1.png").arg(i);
	}
	// Held: nothing may download meanwhile.
	_task->downloadRunning = true;
	ASSERT_TRUE(filled());
	{
		const auto lock = std::lock_guard(_task->downloadMutex);
		_task->downloadQueue.clear();
	}
	_task->downloadRunning = false;
	for (auto i = 0; i != 6; ++i) {
		ASSERT_TRUE(White(*_list->tileAt(i)));
		WriteFile(
			labelFolder() + QString("tile%1.png").arg(i),
			Png(QSize(60, 36), Qt::darkCyan));
	}
	struct Case {
		int kind;
		int index;
		int result;
		int reloaded;
	};
	const Case cases[] = {
		{ LabelListTask::kLabelPreview, 1, -1, -1 },
		{ LabelListTask::kTemplatePreview, 2, 0, -1 },
		{ LabelListTask::kLabelPreview, 60, 0, -1 },
		{ LabelListTask::kLabelPreview, -2, 0, -1 },
		{ LabelListTask::kLabelPreview, 3, 0, 3 },
	};
	for (const auto &c : cases) {
		SCOPED_TRACE(testing::Message() << c.kind << " " << c.index << " " << c.result);
		Fire(*_task, c.kind, c.index, c.result);
		// Handled in posting order: one more marks the end of the case.
		QCoreApplication::processEvents();
		QTest::qWait(20);
		for (auto i = 0; i != 6; ++i) {
			EXPECT_EQ(White(*_list->tileAt(i)), i != c.reloaded) << i;
		}
	}

	// A list cleared meanwhile: the tile now at the position merely loads
	// its own picture; a list gone drops it.
	_list->clearItems();
	_list->addItems(Stocks(1, 40));
	ASSERT_TRUE(filled());
	Fire(*_task, LabelListTask::kLabelPreview, 3, 0);
	Fire(*_task, LabelListTask::kLabelPreview, 0, 0);
	QTest::qWait(20);
	EXPECT_TRUE(White(*_list->tileAt(0)));
	Fire(*_task, LabelListTask::kLabelPreview, 0, 0);
	_list = nullptr;
	QTest::qWait(20);
	_list = std::make_unique<ListView>();
}

TEST_F(LibraryListTest, ARealDownloadShowsInItsTile) {
	auto served = QTemporaryDir();
	ASSERT_TRUE(served.isValid());
	_server.serveFolder("/files", served.path());
	WriteFile(served.filePath("real.png"), Png(QSize(100, 60), Qt::darkRed));
	auto stocks = Stocks(3);
	stocks[2].previewUrl = _server.url("/files/real.png");
	_list->addItems(stocks);
	ASSERT_TRUE(filled());
	ASSERT_TRUE(SpinUntil([&] { return !White(*_list->tileAt(2)); }));
	EXPECT_TRUE(White(*_list->tileAt(0)));
	EXPECT_TRUE(QFile::exists(labelFolder() + "real.png"));
}

class FilterHeadTest : public ::testing::Test {
protected:
	void SetUp() override {
		_host.resize(px(400), px(400));
		_head = new LabelLibrary::FilterWidget(&_host);
		_head->move(px(200), px(20));
		_panel = new LabelLibrary::CustomWidget(&_host);
		_panel->setFixedSize(px(224), px(236));
		_panel->move(
			_head->x() + _head->width() - _panel->width(),
			_head->y() + _head->height() + 4);
		_panel->_passLeft = _panel->width() - _head->width();
		_host.show();
		ASSERT_TRUE(QTest::qWaitForWindowExposed(&_host));
		_head->events() | rpl::with_next([=](int event) {
			_headEvents.push_back(event);
		}, _lifetime);
		_panel->events() | rpl::with_next([=](int event) {
			_panelEvents.push_back(event);
		}, _lifetime);
	}

	// Sends a leave with the pointer at `position` of `widget`.
	static void LeaveAt(QWidget *widget, QPoint position) {
		QCursor::setPos(widget->mapToGlobal(position));
		auto event = QEvent(QEvent::Leave);
		QApplication::sendEvent(widget, &event);
	}
	static void Enter(QWidget *widget) {
		QCursor::setPos(widget->mapToGlobal(QPoint(5, 5)));
		auto event = QEvent(QEvent::Enter);
		QApplication::sendEvent(widget, &event);
	}

	TestApplication _application;
	StyleGuard _style;
	QWidget _host;
	LabelLibrary::FilterWidget *_head = nullptr;
	LabelLibrary::CustomWidget *_panel = nullptr;
	std::vector<int> _headEvents;
	std::vector<int> _panelEvents;
	rpl::lifetime _lifetime;

};

TEST_F(FilterHeadTest, HeadReportsEnterLeavePressAndClear) {
	EXPECT_EQ(_head->size(), QSize(px(108), px(40)));
	EXPECT_EQ(_head->styleSheet(), _head->_normalStyle);
	EXPECT_TRUE(_head->title().styleSheet().contains("#999999"));
	EXPECT_EQ(_head->title().text(), "Filter");
	EXPECT_TRUE(_head->clearButton()->isHidden());
	EXPECT_TRUE(_head->separator().isHidden());
	EXPECT_EQ(_head->separator().objectName(), "fillLab");

	Enter(_head);
	EXPECT_EQ(_headEvents, std::vector<int>{ 1 });
	EXPECT_TRUE(_head->title().styleSheet().contains("#1F2124"));
	EXPECT_EQ(_head->styleSheet(), _head->_openStyle);
	EXPECT_TRUE(_head->arrowOver());

	// Out through the bottom edge, towards the panel.
	LeaveAt(_head, QPoint(_head->width() / 2, _head->height() + 2));
	EXPECT_EQ(_headEvents, std::vector<int>{ 1 });
	EXPECT_TRUE(_head->title().styleSheet().contains("#1F2124"));
	EXPECT_TRUE(_head->arrowOver());

	Enter(_head);
	LeaveAt(_head, QPoint(_head->width() / 2, -3));
	EXPECT_EQ(_headEvents, (std::vector<int>{ 1, 1, 2 }));
	EXPECT_TRUE(_head->title().styleSheet().contains("#999999"));
	EXPECT_FALSE(_head->arrowOver());
	EXPECT_EQ(_head->styleSheet(), _head->_normalStyle);

	// Out through the side while filtered keeps the filtered look.
	_head->_filtered = true;
	Enter(_head);
	EXPECT_EQ(_head->styleSheet(), _head->_filteredStyle);
	LeaveAt(_head, QPoint(_head->width() + 3, 10));
	EXPECT_EQ(_headEvents.back(), 2);
	EXPECT_EQ(_head->styleSheet(), _head->_filteredStyle);
	EXPECT_TRUE(_head->title().styleSheet().contains("#1F2124"));

	_headEvents.clear();
	QTest::mousePress(_head, Qt::LeftButton, {}, QPoint(5, 5));
	EXPECT_TRUE(_head->_open);
	EXPECT_EQ(_headEvents, std::vector<int>{ 3 });
	// Pressed: leaving anywhere fires nothing.
	LeaveAt(_head, QPoint(-20, -20));
	EXPECT_EQ(_headEvents, std::vector<int>{ 3 });

	_head->_open = false;
	QTest::mouseClick(_head->arrowButton(), Qt::LeftButton);
	EXPECT_TRUE(_head->_open);
	_head->clearButton()->show();
	QTest::mouseClick(_head->clearButton(), Qt::LeftButton);
	EXPECT_EQ(_headEvents, (std::vector<int>{ 3, 3, 4 }));
}

TEST_F(FilterHeadTest, PanelHidesOnLeaveUnlessPinnedOrBackToTheHead) {
	_panel->hide();
	_panelEvents.clear();
	_panel->show();
	EXPECT_EQ(_panelEvents, std::vector<int>{ 1 });

	// Back up into the head through the strip under it.
	LeaveAt(_panel, QPoint(_panel->_passLeft + 10, -2));
	EXPECT_TRUE(_panel->isVisible());
	// Up but left of the head.
	LeaveAt(_panel, QPoint(_panel->_passLeft - 10, -2));
	EXPECT_TRUE(_panel->isHidden());
	EXPECT_EQ(_panelEvents, (std::vector<int>{ 1, 2 }));

	_panel->show();
	_panel->_pinned = true;
	LeaveAt(_panel, QPoint(-30, 50));
	EXPECT_TRUE(_panel->isVisible());
	_panel->hide();
	EXPECT_FALSE(_panel->_pinned);
	EXPECT_EQ(_panelEvents, (std::vector<int>{ 1, 2, 1, 2 }));

	_panel->show();
	LeaveAt(_panel, QPoint(20, _panel->height() + 5));
	EXPECT_TRUE(_panel->isHidden());
}

} // namespace
