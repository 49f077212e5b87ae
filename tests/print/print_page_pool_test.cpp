#include "Dialog/print_page.h"
#include "Dialog/print_page_pool.h"
#include "Dialog/print_preview.h"
#include "Dialog/progress.h"
#include "Graphics/items/item_bar_code.h"
#include "Graphics/items/item_document_kinds.h"
#include "Graphics/widgets/view.h"
#include "print_dialog_fixture.h"
#include "support/program_code_reader.h"
#include "support/scoped_waits.h"
#include "support/sim_printer.h"
#include "support/test_artifacts.h"
#include "ui/widgets/buttons.h"

#include <QtCore/QDir>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace print_page_pool_test {
namespace {

using Kind = Core::GraphicsType;

constexpr auto kRunMs = 60000;
constexpr auto kRows = 20;

// A page that says which page it is.
[[nodiscard]] Dialog::PrintedPage Tagged(int page) {
	auto result = Dialog::PrintedPage();
	result.image = QImage(1, 1, QImage::Format_Mono);
	result.canvas = QRect(page, 0, 1, 1);
	return result;
}

// Every page of the run comes once, in order, whatever order the threads
// finish in, and no thread starts a page more than the bound beyond the
// last one handed over.
TEST(PrintPagePoolTest, GivesEachPageOnceInOrderWithinItsBound) {
	struct Case {
		int threads = 1;
		int ahead = 1;
		int first = 1;
		int last = kRows;
	};
	const Case cases[] = {
		{ 1, 1 },
		{ 3, 4 },
		{ 4, 8, 5, 24 },
		{ 8, 2 },
	};
	for (const auto &c : cases) {
		SCOPED_TRACE(testing::Message() << c.threads << " threads, "
			<< c.ahead << " ahead, pages " << c.first << "-" << c.last);
		// The pages asked for so far: the pool owes none beyond them.
		auto asked = std::atomic<int>(0);
		auto guard = std::mutex();
		auto started = std::vector<int>(c.last + 1);
		auto beyond = std::atomic<int>(0);
		auto total = std::atomic<int>(0);
		auto pool = Dialog::PrintPagePool(c.first, c.last, [&](int page) {
			{
				const auto lock = std::lock_guard(guard);
				++started[page];
			}
			++total;
			if (page >= c.first + asked + c.ahead) {
				++beyond;
			}
			// Later pages finish first now and then.
			std::this_thread::sleep_for(
				std::chrono::microseconds(((page * 7) % 5) * 300));
			return Tagged(page);
		}, c.threads, c.ahead);
		EXPECT_LE(pool.threads(), std::min(c.threads, c.ahead));

		// Out of order or out of the run gives nothing, and waits for
		// nothing.
		EXPECT_FALSE(pool.take(c.first + 1));
		EXPECT_FALSE(pool.take(c.first - 1));

		// Nothing taken yet: the pool fills its bound, and stops there.
		const auto bound = std::min(c.ahead, c.last - c.first + 1);
		const auto until = std::chrono::steady_clock::now()
			+ std::chrono::seconds(10);
		while (total < bound && std::chrono::steady_clock::now() < until) {
			std::this_thread::sleep_for(std::chrono::milliseconds(1));
		}
		std::this_thread::sleep_for(std::chrono::milliseconds(30));
		EXPECT_EQ(total, bound);

		for (auto page = c.first; page <= c.last; ++page) {
			++asked;
			const auto made = pool.take(page);
			ASSERT_TRUE(made.has_value()) << page;
			EXPECT_EQ(made->canvas.x(), page);
		}
		EXPECT_FALSE(pool.take(c.last + 1));
		EXPECT_EQ(beyond, 0);
		const auto lock = std::lock_guard(guard);
		for (auto page = c.first; page <= c.last; ++page) {
			EXPECT_EQ(started[page], 1) << page;
		}
	}
	const auto threads = Dialog::PrintPagePool::DefaultThreads();
	EXPECT_GE(threads, 1);
	EXPECT_LE(
		threads,
		std::max(int(std::thread::hardware_concurrency()) - 1, 1));
}

// A cancel ends a take waiting for its page and renders nothing more; the
// pool's end waits for the pages still drawing, and keeps no page it made.
TEST(PrintPagePoolTest, ACancelEndsTheWaitAndRendersNothingMore) {
	auto mutex = std::mutex();
	auto changed = std::condition_variable();
	auto release = false;
	auto drawing = 0;
	auto started = std::atomic<int>(0);
	auto finished = std::atomic<int>(0);
	// A copy of each page made: sharing its pixels with none once the
	// pool is gone, no copy is held there.
	auto made = std::vector<QImage>();
	auto pool = std::make_unique<Dialog::PrintPagePool>(1, kRows, [&](int page) {
		++started;
		auto result = Tagged(page);
		if (page >= 5) {
			auto lock = std::unique_lock(mutex);
			++drawing;
			changed.notify_all();
			changed.wait(lock, [&] { return release; });
		}
		{
			const auto lock = std::lock_guard(mutex);
			made.push_back(result.image);
		}
		++finished;
		return result;
	}, 2, 3);
	for (auto page = 1; page <= 4; ++page) {
		ASSERT_TRUE(pool->take(page).has_value()) << page;
	}
	{
		auto lock = std::unique_lock(mutex);
		changed.wait(lock, [&] { return drawing == 2; });
	}
	auto canceller = std::thread([&] {
		std::this_thread::sleep_for(std::chrono::milliseconds(50));
		pool->cancel();
	});
	EXPECT_FALSE(pool->take(5).has_value());
	canceller.join();
	EXPECT_FALSE(pool->take(5).has_value());

	// Pages 5 and 6 are still drawing: the pool's end waits for them.
	auto ended = std::atomic<bool>(false);
	auto ender = std::thread([&] {
		pool = nullptr;
		ended = true;
	});
	std::this_thread::sleep_for(std::chrono::milliseconds(50));
	EXPECT_FALSE(ended);
	{
		const auto lock = std::lock_guard(mutex);
		release = true;
		changed.notify_all();
	}
	ender.join();
	// None began after the cancel, and both were finished.
	EXPECT_EQ(started, 6);
	EXPECT_EQ(finished, 6);
	const auto lock = std::lock_guard(mutex);
	ASSERT_EQ(made.size(), 6u);
	for (auto &image : made) {
		EXPECT_TRUE(image.isDetached());
	}
}

class PrintRunPoolTest : public Tests::PrintDialogSuite {
protected:
	// A label of a QR code bound to "ROW-1" … "ROW-20" and a Code 128
	// counting "S001" on: pages the renderer draws from the document.
	Graphics::View *openRows() {
		const auto serial = SerialCode(QRectF(150., 150., 150., 60.));
		const auto layers = QString::fromStdString(
			json11::Json(json11::Json::array{ serial.toJson() }).dump());
		return openBound(
			Rows(kRows),
			Kind::QrCode,
			0,
			Document(QSizeF(40., 30.), 0, layers));
	}

	// The codes of a page, sorted: the row's QR code and its serial.
	[[nodiscard]] static QStringList Codes(const QImage &image) {
		auto result = QStringList();
		for (const auto &read : Tests::ReadCodes(image)) {
			result.push_back(read.text);
		}
		result.sort();
		return result;
	}

	[[nodiscard]] static QStringList Expected(int page) {
		return {
			QString("ROW-%1").arg(page),
			QString("S%1").arg(page, 3, 10, QChar('0')),
		};
	}

};

// Twenty rows through the pool to the printer: each preview shows its
// row and serial, and each printed page is its preview, bit for bit.
TEST_F(PrintRunPoolTest, TwentyRowsPrintTheirPreviewsInOrder) {
	auto waits = Tests::ScopedWaits(20);
	const auto printer = connectPrinter(1, "PLN01");
	ASSERT_NE(printer, nullptr);
	const auto view = openRows();
	ASSERT_NE(view, nullptr);
	const auto dialog = showDialog(view);
	ASSERT_NE(dialog, nullptr);
	dialog->repaint();
	ASSERT_NE(dialog->printPages, nullptr);
	EXPECT_EQ(dialog->pageCount, kRows);

	auto shown = std::vector<QImage>();
	for (auto page = 1; page <= kRows; ++page) {
		SCOPED_TRACE(page);
		dialog->repaint();
		shown.push_back(dialog->pageRaster());
		ASSERT_FALSE(shown.back().isNull());
		EXPECT_EQ(Codes(shown.back()), Expected(page));
		dialog->nextPageButton->clicked({}, Qt::LeftButton);
	}

	const auto first = printer->pages().size();
	auto pooled = false;
	dialog->printButton->clicked({}, Qt::LeftButton);
	ASSERT_TRUE(QTest::qWaitFor([&] {
		pooled = pooled || (_dialog && _dialog->pagePool != nullptr);
		return !_dialog;
	}, kRunMs));
	EXPECT_TRUE(pooled);
	const auto &printed = printer->pages();
	ASSERT_EQ(printed.size(), first + kRows);
	for (auto i = 0; i != kRows; ++i) {
		SCOPED_TRACE(i + 1);
		const auto &page = printed[first + i];
		EXPECT_EQ(page.labelIndex, i + 1);
		EXPECT_EQ(
			page.rows,
			Tests::ExpectedRows(shown[i], printer->raster().headBytes));
		EXPECT_EQ(Codes(page.toImage()), Expected(i + 1));
	}
	Tests::SaveArtifact(printed[first + kRows - 1].toImage(), "print_pool_page20");
	EXPECT_TRUE(printer->violations().isEmpty())
		<< printer->violations().join('\n').toStdString();
}

// A picture's pixels are read once on the main thread and reach every
// page the pool's threads draw: the printed pages show it as the preview
// does.
TEST_F(PrintRunPoolTest, APictureReachesThePagesDrawnAhead) {
	auto waits = Tests::ScopedWaits(20);
	const auto printer = connectPrinter(1, "PLN01");
	ASSERT_NE(printer, nullptr);
	const auto folder = gWorkingDir + "Tavrio/File/User";
	ASSERT_TRUE(QDir().mkpath(folder));
	const auto path = folder + "/black.png";
	auto black = QImage(40, 40, QImage::Format_RGB32);
	black.fill(Qt::black);
	ASSERT_TRUE(black.save(path));
	const auto picture = json11::Json::object{
		{ "type", int(Kind::Picture) },
		{ "x", 200. },
		{ "y", 40. },
		{ "width", 80. },
		{ "height", 80. },
		{ "rotationAngle", 0 },
		{ "locked", false },
		{ "zIndex", 1001 },
		{ "data", path.toStdString() },
		{ "filterType", 0 },
		{ "contrast", 128 },
		{ "isAspectRatio", false },
	};
	const auto layers = QString::fromStdString(
		json11::Json(json11::Json::array{ picture }).dump());
	const auto view = openBound(
		Rows(3),
		Kind::QrCode,
		0,
		Document(QSizeF(40., 30.), 0, layers));
	ASSERT_NE(view, nullptr);
	const auto dialog = showDialog(view);
	ASSERT_NE(dialog, nullptr);
	dialog->repaint();
	ASSERT_NE(dialog->printPages, nullptr);
	auto shown = std::vector<QImage>();
	for (auto page = 1; page <= 3; ++page) {
		dialog->repaint();
		shown.push_back(dialog->pageRaster());
		dialog->nextPageButton->clicked({}, Qt::LeftButton);
	}
	// The picture's square is inked on the page.
	const auto head = shown[0].width();
	const auto left = (head - 319) / 2;
	const auto square = QRect(left + 210, 50, 60, 60);
	EXPECT_EQ(Ink(shown[0].copy(square)), QRect(QPoint(), square.size()));

	const auto first = size_t(printer->pagesNow());
	dialog->printButton->clicked({}, Qt::LeftButton);
	ASSERT_TRUE(QTest::qWaitFor([&] { return !_dialog; }, kRunMs));
	const auto &printed = printer->pages();
	ASSERT_EQ(printed.size(), first + 3);
	for (auto i = 0; i != 3; ++i) {
		SCOPED_TRACE(i + 1);
		EXPECT_EQ(
			printed[first + i].rows,
			Tests::ExpectedRows(shown[i], printer->raster().headBytes));
	}
}

// A run cancelled from its progress dialog, and one whose print dialog
// closes under it, end at once: the pool is gone with the dialog and no
// further page reaches the printer. The printer is read through its
// copies: its session may still be talking to it.
TEST_F(PrintRunPoolTest, ARunStopsWhenCancelledOrClosed) {
	auto waits = Tests::ScopedWaits(20);
	const auto printer = connectPrinter(1, "PLN01");
	ASSERT_NE(printer, nullptr);
	const auto view = openRows();
	ASSERT_NE(view, nullptr);
	for (const auto closed : { false, true }) {
		SCOPED_TRACE(closed ? "dialog closed" : "cancelled");
		const auto dialog = showDialog(view);
		ASSERT_NE(dialog, nullptr);
		const auto first = printer->pagesNow();
		dialog->printButton->clicked({}, Qt::LeftButton);
		ASSERT_TRUE(QTest::qWaitFor([&] {
			return printer->pagesNow() >= first + 2;
		}, kRunMs));
		ASSERT_TRUE(_dialog);
		ASSERT_NE(_dialog->pagePool, nullptr);
		if (closed) {
			_dialog->closeDialog();
		} else {
			ASSERT_NE(_dialog->progressDialog, nullptr);
			_dialog->progressDialog->cancelPrintButton->clicked(
				{},
				Qt::LeftButton);
		}
		ASSERT_TRUE(QTest::qWaitFor([&] { return !_dialog; }, kRunMs));
		settle();
		const auto after = printer->pagesNow();
		QTest::qWait(300);
		settle();
		EXPECT_EQ(printer->pagesNow(), after);
		EXPECT_LT(after, first + kRows);
	}
}

} // namespace
} // namespace print_page_pool_test
