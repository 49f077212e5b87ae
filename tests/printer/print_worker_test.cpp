/*
 * Runs the print worker's task against a simulated printer on a simulated USB bus and checks both
 * ends: the events the worker reports, and the frames, pages and log the printer kept. A typical
 * test builds a Rig, connects it, adds faults or an observer, queues jobs, starts the task, spins
 * until enough events are in, then ends the connection and compares. Observers run while a frame
 * is being handled, on the thread that sent it, so they can act in the middle of an exchange.
 * Inside the fixture the waits are shrunk and counted, so time limits are checked by the waits
 * asked for and not by a clock. Task flags, product table and log are shared by the whole process,
 * which is why the fixtures put them back.
 */
#include "Data/data_machine_type.h"
#include "Data/data_manager.h"
#include "Dialog/label_list_task.h"
#include "Printer/do_printing.h"
#include "Printer/printer_models.h"
#include "Printer/printer_protocol.h"
#include "Printer/printer_raster.h"
#include "Printer/usb_printer.h"
#include "rpl/lifetime.h"
#include "rpl/with_next.h"
#include "support/fake_http_server.h"
#include "support/scoped_waits.h"
#include "support/sim_printer.h"
#include "support/sim_session.h"
#include "support/sim_usb_bus.h"
#include "support/test_application.h"
#include "support/test_artifacts.h"
#include "support/test_integration.h"

#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QMutex>
#include <mutex>
#include <QtCore/QRegularExpression>

#include <algorithm>
#include <atomic>
#include <cstring>

#include <thread>

namespace {

using namespace Ui::Platform;
using Tests::SimFault;
using Tests::SimPrinter;
using Tests::SimPrinterConfig;
using Kind = SimFault::Kind;
using Progress = std::tuple<int, int, int>;

// Milliseconds of real time and a ceiling, not an expected duration: a wait ends as soon as its
// condition holds.
constexpr auto kEventTimeout = 60000;

// The name is looked up in the product list at the time of the call. The stop test near the end
// runs outside the fixture that installs products, so it sets model and name by hand instead.
[[nodiscard]] SimPrinterConfig Config(int model) {
	auto result = SimPrinterConfig();
	result.model = model;
	result.name = allow_dev_list()->modelName(model);
	return result;
}

// A worker on the simulated bus, connected as the session connects one,
// with every event of its streams recorded.
class Rig final {
public:
	// The subscriptions made here hold a pointer to this object, so a Rig must stay where it was
	// built; "auto rig = Rig(...)" constructs it in place.
	explicit Rig(SimPrinterConfig config)
	: printer(std::make_shared<SimPrinter>(config))
	, worker(std::make_unique<doPrinting>(bus)) {
		// The product id is 0x100 plus the model, so model 1 is plugged in as 0x101. connect()
		// writes the same two ids into the record.
		auto device = Tests::SimUsbDevice();
		device.vendorId = 0xFFF0;
		device.productId = 0x100 + config.model;
		bus->plug(device, printer);
		worker->printProgress(
		) | rpl::with_next([=](Progress value) {
			progress.push_back(value);
		}, lifetime);
		// The inner callback copies the pointer to its list, as it is called long after this
		// lambda is gone.
		const auto record = [&](rpl::producer<int> events, std::vector<int> *to) {
			std::move(events) | rpl::with_next([=](int value) {
				to->push_back(value);
			}, lifetime);
		};
		record(worker->connectionState(), &connection);
		record(worker->pauseState(), &pause);
		record(worker->errorCode(), &error);
		record(worker->labelState(), &label);
	}
	// The lists are declared after the worker and would be destroyed before it. Releasing the
	// worker here means that whatever it still reports on its way out lands in lists that exist.
	~Rig() {
		worker = nullptr;
	}

	[[nodiscard]] int model() const {
		return printer->config().model;
	}

	// What the session's connect does with the worker.
	[[nodiscard]] bool connect() {
		if (!Tests::OpenFirstPrinter(*bus, worker->usb())) {
			return false;
		}
		// The worker is told transport and model before the first heartbeat, and that heartbeat
		// has to succeed before anything is recorded as connected.
		worker->resetForConnection(PrinterExchange::Transport::Usb, model());
		if (!worker->heartbeat_check(0)) {
			return false;
		}
		// Done after the heartbeat, as the head variant is read back from the worker. The context
		// is a copy: without setPrintContext() the applied model would be lost.
		auto context = worker->printContext();
		context.applyModel(model(), worker->headVariant());
		worker->setPrintContext(context);
		// The record tells the worker which device it is connected to: stop() with a record whose
		// address differs from this one returns false.
		auto record = PrinterBaseInfo();
		record.model = model();
		record.vendorId = 0xFFF0;
		record.productId = 0x100 + model();
		record.busNumber = 1;
		record.deviceAddress = 2;
		record.viaUsb = record.usbConnected = record.connected = 1;
		SetRecordText(record.name, printer->config().name);
		worker->resetControlState();
		worker->setConnectedPrinter(record);
		return true;
	}
	// The task starts at once with an empty queue. Tests that need a fault, an observer or a job
	// in place before the first frame call connect() and startPrintTask() separately.
	[[nodiscard]] bool connectAndStart() {
		return connect() && worker->startPrintTask();
	}

	// A one-bit page as the session prepares it, head wide.
	[[nodiscard]] QImage page(int lines = 100) const {
		// The width comes from the context connect() filled in, so a page can be made only after
		// connecting.
		const auto dots = worker->printContext().headDots;
		return FitToHead(
			Tests::Generate(Tests::GeneratedPage::Typical, dots, lines),
			dots,
			AlignLeft,
			true);
	}
	// An event's first number is this index and its third the status. The second counts the
	// copies, as in {3,1,0} and {3,2,0} for index 3, or repeats the index where the job is
	// reported as a whole, as in {7,7,2}.
	[[nodiscard]] static PrintJob Job(
			QImage image,
			int copies = 1,
			int index = 1) {
		auto result = PrintJob();
		result.image = std::move(image);
		result.copies = copies;
		result.labelIndex = result.progressIndex = index;
		result.labelTotal = 9;
		result.density = 5;
		return result;
	}

	// Counts all events since the rig was built, not since the last call, and is content with more
	// than asked. Tests therefore compare the whole list afterwards, which also catches an extra
	// event.
	[[nodiscard]] bool waitProgress(int count) {
		return Tests::SpinUntil([&] {
			return int(progress.size()) >= count;
		}, kEventTimeout);
	}
	// Ends the connection and the task; the printer can be read after.
	void finish() {
		// The short spin after the stop leaves room for events still on their way to this thread
		// before a test compares the lists.
		worker->stop(0);
		Tests::SpinFor(20);
	}

	// Has to come before the worker: members are initialised in the order of declaration, and the
	// constructor hands the bus to the worker.
	const std::shared_ptr<Tests::SimUsbBus> bus
		= std::make_shared<Tests::SimUsbBus>();
	const std::shared_ptr<SimPrinter> printer;
	rpl::lifetime lifetime;
	std::unique_ptr<doPrinting> worker;
	std::vector<Progress> progress;
	// Connecting adds nothing here, while the end of a connection adds a 0. One connection made
	// and ended therefore leaves exactly {0}, and an empty list means the link was not reported
	// lost.
	std::vector<int> connection;
	std::vector<int> pause;
	std::vector<int> error;
	std::vector<int> label;

};

class PrintWorker : public ::testing::Test {
protected:
	void SetUp() override {
		// Debug lines are normally skipped, but some tests count them. Clearing the log keeps
		// lines of earlier tests out of those counts.
		Tests::Log().setSkipDebug(false);
		Tests::Log().clear();
		ASSERT_TRUE(Tests::InstallSimProducts(
			{ { 1 }, { 4 }, { 6 }, { 14 }, { 22 } },
			{ { "checkLabel", {} } }));
	}
	void TearDown() override {
		InstallProductTable(nullptr);
		Tests::Log().setSkipDebug(true);
		// The flag is static and would outlive the test. Left set, it would make startPrintTask()
		// refuse in whatever test runs next.
		doPrinting::isRunUpdateTask = false;
	}

	// Every fixed wait lasts a fiftieth.
	Tests::ScopedWaits _waits{ 50 };

};

TEST_F(PrintWorker, AGreyPageReachesThePrinterOfEveryFamilyBitForBit) {
	// One model for each frame family. The events differ by family: two copies of index 3 give
	// {3,1,0} and {3,2,0} on the first two, while the last reports once with the index repeated.
	const struct {
		int model;
		int copies;
		std::vector<Progress> events;
		int pages;
	} cases[] = {
		{ PrinterModel1, 2, { { 3, 1, 0 }, { 3, 2, 0 } }, 2 },
		{ PrinterModel6, 2, { { 3, 1, 0 }, { 3, 2, 0 } }, 2 },
		// The short family prints the page once, whatever the copies.
		{ PrinterModel22, 3, { { 3, 3, 0 } }, 1 },
	};
	for (const auto &[model, copies, events, pages] : cases) {
		SCOPED_TRACE(model);
		auto rig = Rig(Config(model));
		ASSERT_TRUE(rig.connect());
		const auto page = rig.page(130);
		rig.worker->addJob(Rig::Job(page, copies, 3));
		ASSERT_TRUE(rig.worker->startPrintTask());
		ASSERT_TRUE(rig.waitProgress(int(events.size())));
		rig.finish();

		EXPECT_EQ(rig.progress, events);
		EXPECT_TRUE(rig.printer->violations().isEmpty())
			<< rig.printer->violations().join("\n").toStdString();
		ASSERT_EQ(int(rig.printer->pages().size()), pages);
		// The row width is taken from the printer's side, so a worker that packed rows for another
		// head does not match.
		const auto headBytes = rig.printer->raster().headBytes;
		for (const auto &printed : rig.printer->pages()) {
			EXPECT_EQ(printed.lines, 130);
			EXPECT_EQ(printed.rows, Tests::ExpectedRows(page, headBytes));
		}
		Tests::SaveArtifact(
			rig.printer->pages().front().toImage(),
			QString("print_worker_model%1").arg(model));
		EXPECT_EQ(rig.connection, std::vector<int>{ 0 });
	}
}

TEST_F(PrintWorker, NarrowPagesArePlacedByAlignmentOnTheHead) {
	// 100 dots: 13 bytes of a row, 16 with the line's padding.
	auto narrow = QImage(100, 8, QImage::Format_Mono);
	// The memory of a new QImage is not initialised; without the fill the dots between the set
	// ones would be random.
	narrow.fill(0);
	for (auto y = 0; y != narrow.height(); ++y) {
		// Every third dot, 34 in a row of 100, so a row shifted by one or two dots differs from
		// the expected one.
		for (auto x = 0; x < narrow.width(); x += 3) {
			narrow.setPixel(x, y, 1);
		}
	}
	for (const auto alignment : { 0, 1, 2, 3 }) {
		SCOPED_TRACE(alignment);
		auto rig = Rig(Config(PrinterModel1));
		ASSERT_TRUE(rig.connect());
		// Set after connect(), which replaces the whole context with its own copy.
		rig.worker->updatePrintContext([&](PrintContext &context) {
			context.alignment = uchar(alignment);
		});
		const auto head = rig.worker->printContext().headBytes;
		rig.worker->addJob(Rig::Job(narrow));
		ASSERT_TRUE(rig.worker->startPrintTask());
		ASSERT_TRUE(rig.waitProgress(1));
		rig.finish();
		ASSERT_EQ(rig.printer->pages().size(), 1u);

		// Centring uses 100 / 8 = 12 bytes and rounds up, while right alignment counts the padded
		// line of 16. On a head of 72 bytes, for example, the row starts at (72 - 12 + 1) / 2 = 30
		// when centred and at 72 - 16 = 56 when right-aligned, which leaves three blank bytes
		// after its 13. Any other alignment value prints nothing, marked here by -1.
		const auto offset = (alignment == 0)
			? 0
			: (alignment == 1)
			? (head - 100 / 8 + 1) / 2
			: (alignment == 2)
			? head - int(narrow.bytesPerLine())
			: -1;
		auto expected = QByteArray(8 * head, '\0');
		// With an offset of -1 the loop does not run and the expected page stays blank, yet still
		// 8 full rows long.
		for (auto y = 0; offset >= 0 && y != 8; ++y) {
			std::memcpy(
				expected.data() + y * head + offset,
				narrow.constScanLine(y),
				13);
		}
		EXPECT_EQ(rig.printer->pages().front().rows, expected);
	}
}

// A connection made while the previous connection's task is still on its
// way out: that task's end must not stop the new one.
TEST_F(PrintWorker, ATaskStartedOverALeavingOneKeepsItsConnection) {
	auto rig = Rig(Config(PrinterModel1));
	ASSERT_TRUE(rig.connectAndStart());
	// The second start must meet a task that is really running, or there would be no hand-over to
	// test.
	ASSERT_TRUE(Tests::SpinUntil([&] {
		return rig.worker->taskRunning();
	}, kEventTimeout));
	// The page is queued after the second start, so its arrival shows that a task still serves the
	// queue once the hand-over is done.
	ASSERT_TRUE(rig.worker->startPrintTask());
	rig.worker->addJob(Rig::Job(rig.page()));
	ASSERT_TRUE(rig.waitProgress(1));
	EXPECT_TRUE(rig.worker->taskRunning());
	rig.finish();
	EXPECT_EQ(rig.progress, (std::vector<Progress>{ { 1, 1, 0 } }));
	EXPECT_GT(rig.printer->bandsReceived(), 0);
}

TEST_F(PrintWorker, PagesWithoutARasterEndWithStatusTwo) {
	auto rig = Rig(Config(PrinterModel1));
	ASSERT_TRUE(rig.connect());
	// No rows at all; then a raster past what the worker allocates.
	rig.worker->addJob(Rig::Job(QImage(), 1, 1));
	// The page is made before the context below is changed. With 100000 bytes a row its 3000 lines
	// would need 300,000,000 bytes.
	rig.worker->addJob(Rig::Job(rig.page(3000), 1, 2));
	rig.worker->updatePrintContext([](PrintContext &context) {
		context.headBytes = 100000;
	});
	ASSERT_TRUE(rig.worker->startPrintTask());
	ASSERT_TRUE(rig.waitProgress(2));
	rig.finish();
	EXPECT_EQ(rig.progress, (std::vector<Progress>{ { 1, 1, 2 }, { 2, 2, 2 } }));
	// Status frames are also sent by idle heartbeats, whose number depends on timing. The count is
	// therefore held against the status lines in the log and not against a fixed number.
	EXPECT_TRUE(rig.printer->frames().size() <= 1u + rig.printer->log().filter("status").size());
	EXPECT_EQ(rig.printer->bandsReceived(), 0);
	EXPECT_TRUE(Tests::Log().mainContains("Printer Error: no raster"));
}

TEST_F(PrintWorker, ALineTooLongForAnyFrameEndsTheJobWithALogLine) {
	auto rig = Rig(Config(PrinterModel1));
	ASSERT_TRUE(rig.connect());
	// Two lines of noise, each longer than a band frame can hold: no cut
	// makes them fit.
	constexpr auto kHeadBytes = 70000;
	// 70000 bytes are 560000 dots, the same width the context is given below, so the rows fill the
	// head exactly.
	auto noise = QImage(kHeadBytes * 8, 2, QImage::Format_Mono);
	// A fixed seed gives the same noise on every run. The top byte of each step is used, as the
	// low bits of such a generator repeat after short periods and would compress.
	auto seed = uint32(7);
	for (auto y = 0; y != noise.height(); ++y) {
		const auto line = noise.scanLine(y);
		for (auto x = 0; x != kHeadBytes; ++x) {
			seed = seed * 1103515245u + 12345u;
			line[x] = uchar(seed >> 24);
		}
	}
	// Bytes and dots of the head are changed together, as the two have to describe the same width.
	rig.worker->updatePrintContext([](PrintContext &context) {
		context.headBytes = kHeadBytes;
		context.headDots = kHeadBytes * 8;
	});
	rig.worker->addJob(Rig::Job(noise));
	ASSERT_TRUE(rig.worker->startPrintTask());
	ASSERT_TRUE(rig.waitProgress(1));
	rig.finish();
	EXPECT_EQ(rig.progress, (std::vector<Progress>{ { 1, 1, 2 } }));
	EXPECT_EQ(rig.printer->bandsReceived(), 0);
	// Two lines would fit one ordinary band of this model, which takes 20. That the message speaks
	// of two bands shows the worker had already cut down to single lines before it gave up.
	EXPECT_TRUE(Tests::Log().mainContains("band 1 of 2 cannot be framed"));
}

// The worst page for compression: a metre of photograph at 300 dpi,
// dithered into noise. Every model's bands fit their frames, cut smaller
// where the rows do not compress, and the printer rebuilds the page.
TEST_F(PrintWorker, AMetreOfPhotographPrintsOnEveryModel) {
	// One metre at 300 dpi: 1000 / 25.4 * 300 is about 11811 lines.
	constexpr auto kLines = 11811;
	constexpr auto kWidest = 1280;
	// Made once and shared by all the cases, as generating and dithering a page of this size is
	// the costly part.
	const auto page = FitToHead(
		Tests::Generate(Tests::GeneratedPage::Photo, kWidest, kLines),
		kWidest,
		AlignLeft,
		true);
	ASSERT_FALSE(page.isNull());
	const struct {
		int model;
		int headVariant;
		// The model's bands of noise are too long for a frame: bands of
		// 65472 or 65408 bytes grow past it, of 64800 and less do not.
		bool cut;
	} cases[] = {
		{ 1, 0, false },
		{ 2, 0, false },
		{ 3, 0, true },
		{ 4, 0, false },
		{ 5, 0, false },
		{ 6, 0, false },
		{ 6, 1, false },
		{ 9, 0, false },
		{ 11, 0, true },
		{ 11, 1, true },
		{ 12, 0, false },
		{ 13, 0, false },
		{ 15, 0, false },
		{ 16, 0, false },
		{ 16, 1, false },
		{ 22, 0, false },
		{ 25, 0, false },
		{ 25, 1, false },
	};
	for (const auto &test : cases) {
		SCOPED_TRACE(QString("model %1, variant %2"
			).arg(test.model).arg(test.headVariant).toStdString());
		auto config = Config(test.model);
		config.headVariant = test.headVariant;
		auto rig = Rig(config);
		ASSERT_TRUE(rig.connect());
		// The session reads the short family's variant on its own.
		rig.worker->updatePrintContext([&](PrintContext &context) {
			context.applyModel(test.model, test.headVariant);
		});
		const auto raster = rig.printer->raster();
		// Worker and printer must agree on the head before anything is sent; otherwise the
		// comparison of rows further down would fail without telling why.
		ASSERT_EQ(rig.worker->printContext().raster(), raster);
		rig.worker->addJob(Rig::Job(page));
		ASSERT_TRUE(rig.worker->startPrintTask());
		ASSERT_TRUE(rig.waitProgress(1));
		rig.finish();

		EXPECT_EQ(rig.progress, (std::vector<Progress>{ { 1, 1, kPrintSent } }));
		EXPECT_TRUE(rig.printer->violations().isEmpty())
			<< rig.printer->violations().join("\n").toStdString();
		ASSERT_EQ(rig.printer->pages().size(), 1u);
		const auto &printed = rig.printer->pages().front();
		EXPECT_EQ(printed.lines, kLines);
		// Compared inside EXPECT_TRUE so that a mismatch does not print both pages, 11811 rows
		// each, into the test's output.
		EXPECT_TRUE(printed.rows == Tests::ExpectedRows(page, raster.headBytes));

		// The number of bands if none has to be cut. Cutting can only add bands, so a model marked
		// as cut must send more than this, and the others exactly this many.
		const auto even = PlanBands(kLines, raster.bandLines).count;
		if (test.cut) {
			EXPECT_GT(rig.printer->bandsReceived(), even);
		} else {
			EXPECT_EQ(rig.printer->bandsReceived(), even);
		}
	}
}

TEST_F(PrintWorker, StandardFamilyFaultsEndTheJobWithTheirStatus) {
	// Requests before the first band: the connection's status exchange
	// and the job's readiness poll.
	const struct {
		const char *name;
		// A fault lists its kind, how often it strikes (-1 for no end), the value it carries, the
		// bands let through first and the requests let through first. {NoReply, 1, 0, 0, 1} lets
		// the connection's status pass and swallows the readiness poll; with 2 at the end it
		// swallows the RFID frame that follows.
		std::vector<SimFault> faults;
		int copies;
		// Events of the faulty job alone. The event of the job queued after it is appended below.
		std::vector<Progress> events;
		int pages;
		bool rfid = false;
	} cases[] = {
		{ "busy band sent again", {
			{ Kind::Busy, 1, 0, 1 } }, 1, { { 1, 1, 0 } }, 1 },
		{ "working bit waits", {
			{ Kind::Working, 1, 0, 1 },
			{ Kind::Working, 2, 0, 2 } }, 1, { { 1, 1, 0 } }, 1 },
		{ "error", { { Kind::Error, -1, 5, 1 } }, 1, { { 1, 1, 7 } }, 0 },
		{ "pause 3", { { Kind::Pause, -1, 3, 1 } }, 1, { { 1, 1, 3 } }, 0 },
		{ "paused before", { { Kind::Pause, -1, 3, 0, 1 } }, 1, { { 1, 1, 3 } }, 0 },
		{ "band fails", { { Kind::NoReply, 1, 0, 1 } }, 1, { { 1, 1, 4 } }, 0 },
		{ "ready poll fails", { { Kind::NoReply, 1, 0, 0, 1 } }, 1, { { 1, 1, 1 } }, 0 },
		{ "rfid fails", { { Kind::NoReply, 1, 0, 0, 2 } }, 1, { { 1, 1, 10 } }, 0, true },
		{ "rfid sent", {}, 2, { { 1, 1, 0 }, { 1, 2, 0 } }, 2, true },
		{ "no copies", {}, 0, {}, 0 },
	};
	for (const auto &test : cases) {
		SCOPED_TRACE(test.name);
		auto rig = Rig(Config(PrinterModel1));
		ASSERT_TRUE(rig.connect());
		// Added after connect(), but the printer has counted the connection's status exchange
		// already. That is why the table's first request of the job is the one after 1.
		for (const auto &fault : test.faults) {
			rig.printer->addFault(fault);
		}
		const auto page = rig.page(130);
		auto job = Rig::Job(page, test.copies);
		if (test.rfid) {
			job.writeRfid = true;
			job.rfid.data1 = "ABC";
		}
		rig.worker->addJob(std::move(job));
		// A job after it shows that the worker went on.
		rig.worker->addJob(Rig::Job(QImage(), 1, 7));
		ASSERT_TRUE(rig.worker->startPrintTask());
		// One event more than the table lists, for the empty job behind. In the row without copies
		// that is the only event, and so the only thing to wait for.
		ASSERT_TRUE(rig.waitProgress(int(test.events.size()) + 1));
		rig.finish();
		auto events = test.events;
		// The empty job has no raster, so it ends with status 2 under its own index 7.
		events.push_back({ 7, 7, 2 });
		EXPECT_EQ(rig.progress, events);
		EXPECT_TRUE(rig.printer->violations().isEmpty())
			<< rig.printer->violations().join("\n").toStdString();
		ASSERT_EQ(int(rig.printer->pages().size()), test.pages);
		for (const auto &printed : rig.printer->pages()) {
			EXPECT_EQ(printed.rows, Tests::ExpectedRows(page, rig.printer->raster().headBytes));
			// RFID data must arrive with each page of a job that asked for it and with no page of
			// another job.
			EXPECT_EQ(printed.rfid.isEmpty(), !test.rfid);
		}
	}
}

TEST_F(PrintWorker, AWorkingPrinterIsPolledBeforeTheNextBand) {
	auto rig = Rig(Config(PrinterModel1));
	ASSERT_TRUE(rig.connect());
	// One band passes, so the reply to the second one carries the working bit.
	rig.printer->addFault({ Kind::Working, 1, 0, 1 });
	rig.worker->addJob(Rig::Job(rig.page(130)));
	ASSERT_TRUE(rig.worker->startPrintTask());
	ASSERT_TRUE(rig.waitProgress(1));
	rig.finish();
	const auto &log = rig.printer->log();
	const auto second = log.indexOf(QRegularExpression("band 2/.*"));
	// Has to stop the test here: a missing line gives -1, and the lines below would then look at
	// the wrong entries.
	ASSERT_GE(second, 0) << log.join("\n").toStdString();
	// 130 lines make 7 bands of 20 lines, so a third band does follow and the single status poll
	// has to stand between the two.
	EXPECT_EQ(log[second + 1], "status");
	EXPECT_TRUE(log[second + 2].startsWith("band 3/"));
}

TEST_F(PrintWorker, ControlThreeEndsACopyRunAndEmptiesTheQueue) {
	auto rig = Rig(Config(PrinterModel1));
	ASSERT_TRUE(rig.connect());
	// The print dialog asks to stop while the first band goes out.
	rig.printer->setObserver([&](const QByteArray &frame) {
		if (uchar(frame[3]) == Command::Band) {
			rig.worker->setPendingControl(3);
		}
	});
	// 100 lines are 5 bands: the control's reply says paused.
	rig.printer->addFault({ Kind::Pause, 1, 2, 5 });
	rig.worker->addJob(Rig::Job(rig.page(), 3, 1));
	rig.worker->addJob(Rig::Job(rig.page(), 1, 2));
	rig.worker->addJob(Rig::Job(rig.page(), 1, 3));
	ASSERT_TRUE(rig.worker->startPrintTask());
	ASSERT_TRUE(rig.waitProgress(1));
	// Nothing more should come. The pause gives a second copy or a job left in the queue the time
	// to show up before the list is compared.
	Tests::SpinFor(100);
	rig.finish();
	rig.printer->setObserver(nullptr);
	// The two jobs behind are dropped without events of their own; only the running one reports,
	// with status 3.
	EXPECT_EQ(rig.progress, (std::vector<Progress>{ { 1, 1, 3 } }));
	EXPECT_EQ(rig.worker->queuedJobs(), 0);
	EXPECT_EQ(rig.printer->pages().size(), 1u);
	EXPECT_TRUE(rig.printer->log().contains("control 3"));
	// The band's reply paused the printer (2), which after control 3 is
	// reported as 3, once.
	EXPECT_EQ(rig.pause, std::vector<int>{ 3 });
}

TEST_F(PrintWorker, ModelZeroIsRefused) {
	auto rig = Rig(Config(PrinterModel1));
	ASSERT_TRUE(rig.connect());
	// Only the connected record changes. The print context keeps the raster connect() applied, so
	// the refusal with -1 comes from the record's model.
	rig.worker->updateConnectedPrinter([](PrinterBaseInfo &record) {
		record.model = 0;
	});
	rig.worker->addJob(Rig::Job(rig.page()));
	ASSERT_TRUE(rig.worker->startPrintTask());
	ASSERT_TRUE(rig.waitProgress(1));
	rig.finish();
	EXPECT_EQ(rig.progress, (std::vector<Progress>{ { 1, 1, -1 } }));
	EXPECT_TRUE(rig.printer->pages().empty());
}

TEST_F(PrintWorker, APrinterThatNeverMovesOnEndsTheJobAfterAMinute) {
	for (const auto kind : { Kind::Busy, Kind::Working }) {
		SCOPED_TRACE(int(kind));
		auto rig = Rig(Config(PrinterModel1));
		ASSERT_TRUE(rig.connect());
		// The first band is accepted and from then on the printer gives the same answer without
		// end, so nothing but the worker's own limit can finish the job.
		rig.printer->addFault({ kind, -1, 0, 1 });
		rig.worker->addJob(Rig::Job(rig.page(130)));
		ASSERT_TRUE(rig.worker->startPrintTask());
		ASSERT_TRUE(rig.waitProgress(1));
		rig.finish();
		EXPECT_EQ(rig.progress, (std::vector<Progress>{ { 1, 1, 4 } }));
		// The waits asked for add up to the limit, no more.
		const auto step = (kind == Kind::Busy) ? 20 : 50;
		// With a limit of 60000 ms this is 3000 waits of 20 ms for a busy printer, or 1200 of 50
		// ms for a working one. Durations are counted as asked for, although each really lasts a
		// fiftieth.
		EXPECT_EQ(_waits.count(step), doPrinting::kProgressLimit / step);
		// The next kind has to be counted from zero.
		_waits.clear();
	}
}

TEST_F(PrintWorker, ShortFamilyWaitsForReadinessAndRetriesBands) {
	const struct {
		const char *name;
		// The bounds are tested from both sides. 29 refusals leave the 30th poll to succeed, while
		// 30 end the job with status 1 before any density is sent. Four lost requests leave a
		// fifth attempt, while a fifth loss ends the job with status 2.
		std::vector<SimFault> faults;
		// Sent for 5 and 127 but not for 0 or 128, and a value that is not sent does not stop the
		// page.
		int density;
		int status;
		bool densitySent;
	} cases[] = {
		{ "ready at the 30th", { { Kind::NotReady, 29 } }, 5, 0, true },
		{ "never ready", { { Kind::NotReady, 30 } }, 5, 1, false },
		// Requests: connection, ready, density, then header/band pairs.
		{ "4 failed pairs", { { Kind::NoReply, 4, 0, 0, 3 } }, 5, 0, true },
		{ "5 failed pairs", { { Kind::NoReply, 5, 0, 0, 3 } }, 5, 2, true },
		// What the printer answers to the page's frames is not read.
		{ "page answered otherwise", { { Kind::ForeignReply, -1 } }, 5, 0, true },
		{ "density 0", {}, 0, 0, false },
		{ "density 128", {}, 128, 0, false },
		{ "density 127", {}, 127, 0, true },
	};
	for (const auto &test : cases) {
		SCOPED_TRACE(test.name);
		auto rig = Rig(Config(PrinterModel22));
		ASSERT_TRUE(rig.connect());
		for (const auto &fault : test.faults) {
			rig.printer->addFault(fault);
		}
		const auto page = rig.page(60);
		// Two copies, yet one event and one page are expected, as this family gets the page once
		// whatever the copies.
		auto job = Rig::Job(page, 2);
		job.density = uchar(test.density);
		rig.worker->addJob(std::move(job));
		ASSERT_TRUE(rig.worker->startPrintTask());
		ASSERT_TRUE(rig.waitProgress(1));
		rig.finish();
		EXPECT_EQ(rig.progress, (std::vector<Progress>{ { 1, 1, test.status } }));
		// Exactly one density frame even when bands are retried: the retry goes back to the
		// header, not to the start of the job.
		EXPECT_EQ(
			rig.printer->log().filter(QRegularExpression("^density")).size(),
			test.densitySent ? 1 : 0);
		if (test.status == 0) {
			ASSERT_EQ(rig.printer->pages().size(), 1u);
			EXPECT_EQ(
				rig.printer->pages().front().rows,
				Tests::ExpectedRows(page, rig.printer->raster().headBytes));
		}
	}
}

TEST_F(PrintWorker, PrefixedFamilyRetriesHeaderAndBandsSixTimes) {
	const struct {
		const char *name;
		// Five refusals are survived by the sixth attempt; six end the job with -1. The last row
		// lets the connection's request through and then never reports ready.
		SimFault fault;
		int status;
	} cases[] = {
		{ "header at the 6th", { Kind::RejectHeader, 5 }, 0 },
		{ "header refused", { Kind::RejectHeader, 6 }, -1 },
		{ "band at the 6th", { Kind::RejectBand, 5 }, 0 },
		{ "band refused", { Kind::RejectBand, 6 }, -1 },
		{ "never ready", { Kind::NotReady, -1, 0, 0, 1 }, -1 },
	};
	for (const auto &[name, fault, status] : cases) {
		SCOPED_TRACE(name);
		auto rig = Rig(Config(PrinterModel6));
		ASSERT_TRUE(rig.connect());
		rig.printer->addFault(fault);
		rig.worker->addJob(Rig::Job(rig.page(60)));
		ASSERT_TRUE(rig.worker->startPrintTask());
		ASSERT_TRUE(rig.waitProgress(1));
		rig.finish();
		EXPECT_EQ(rig.progress, (std::vector<Progress>{ { 1, 1, status } }));
		// Any status other than 0 means that no whole page came out.
		EXPECT_EQ(rig.printer->pages().size(), status ? 0u : 1u);
	}
}

TEST_F(PrintWorker, APrinterThatFailsEndsTheJobOfEveryFamilyWithinItsLimit) {
	// The printer is pulled out, falls silent or answers noise, at the
	// job's first frame or once some bands are in. A silent exchange costs
	// the USB time-out; the job's time is what the fixed waits and those
	// time-outs add up to from its first frame to its end.
	enum class Script { Unplug, Silence, Garbage };
	// The values 0 and 1 double as the number of bands accepted before the failure and are
	// multiplied below; -1 is a marker and is tested for before that.
	constexpr auto kStart = 0;
	constexpr auto kSecondBand = 1;
	constexpr auto kEndOfJob = -1;
	const struct {
		const char *name;
		int model;
		Script script;
		int from;
		int status;
		// Waits plus time-outs in milliseconds. In "prefixed, silent" six attempts of 5000 and
		// five waits of 1000 between them make 35000; the short family's noise costs 30 polls with
		// 29 waits of 500, so 14500.
		crl::time time;
	} cases[] = {
		{ "standard, unplugged", PrinterModel1, Script::Unplug, kStart, 1, 0 },
		{ "standard, silent", PrinterModel1, Script::Silence, kStart, 1, 5000 },
		{ "standard, noise", PrinterModel1, Script::Garbage, kStart, 1, 0 },
		{ "standard, unplugged mid-job", PrinterModel1, Script::Unplug, kSecondBand, 4, 0 },
		{ "standard, silent mid-job", PrinterModel1, Script::Silence, kSecondBand, 4, 5000 },
		{ "standard, noise mid-job", PrinterModel1, Script::Garbage, kSecondBand, 4, 0 },
		// Not ready until the limit: 11 time-outs and the 10 waits between.
		{ "short, unplugged", PrinterModel22, Script::Unplug, kStart, 1, 0 },
		{ "short, silent", PrinterModel22, Script::Silence, kStart, 1, 60000 },
		{ "short, noise", PrinterModel22, Script::Garbage, kStart, 1, 29 * 500 },
		{ "short, unplugged mid-job", PrinterModel22, Script::Unplug, kSecondBand, 2, 0 },
		{ "short, silent mid-job", PrinterModel22, Script::Silence, kSecondBand, 2, 5 * 5000 },
		{ "short, noise mid-job", PrinterModel22, Script::Garbage, kSecondBand, 2, 0 },
		{ "short, unplugged at the end", PrinterModel22, Script::Unplug, kEndOfJob, 2, 0 },
		{ "short, silent at the end", PrinterModel22, Script::Silence, kEndOfJob, 2, 5000 },
		{ "short, noise at the end", PrinterModel22, Script::Garbage, kEndOfJob, 2, 0 },
		{ "prefixed, unplugged", PrinterModel6, Script::Unplug, kStart, -1, 0 },
		{ "prefixed, silent", PrinterModel6, Script::Silence, kStart, -1, 6 * 5000 + 5 * 1000 },
		{ "prefixed, noise", PrinterModel6, Script::Garbage, kStart, -1, 5 * 1000 },
		{ "prefixed, unplugged mid-job", PrinterModel6, Script::Unplug, kSecondBand, -1, 0 },
		{ "prefixed, silent mid-job", PrinterModel6, Script::Silence, kSecondBand, -1, 6 * 5000 + 5 * 500 },
		{ "prefixed, noise mid-job", PrinterModel6, Script::Garbage, kSecondBand, -1, 5 * 500 },
	};
	// Only the worker's own thread counts: other tests' workers may still
	// be polling their printers.
	const auto sum = [&] {
		// Called from the write observer, so the current thread is the one that writes the job's
		// frames, the worker's.
		return _waits.total(std::this_thread::get_id());
	};
	for (const auto &test : cases) {
		SCOPED_TRACE(test.name);
		auto rig = Rig(Config(test.model));
		ASSERT_TRUE(rig.connect());
		// Two whole bands and a part.
		const auto bandLines = rig.printer->raster().bandLines;
		// With bands of 20 lines this is a page of 50 lines in 3 bands, so a failure after the
		// first band still falls inside the job.
		const auto page = rig.page(2 * bandLines + bandLines / 2);
		const auto bands = PlanBands(page.height(), bandLines).count;
		ASSERT_GE(bands, 2);
		// The job's frames before the one the printer fails at: the
		// readiness exchange, the density (short family), the header
		// (short and prefixed families) and the bands before.
		const auto family = FamilyOf(test.model);
		// The short family sends a header with each band, so each band costs two requests there.
		const auto perBand = (family == FrameFamily::Short) ? 2 : 1;
		// Standard sends the readiness poll alone. The short family adds the density and the
		// prefixed one its single header.
		const auto before = (family == FrameFamily::Standard)
			? 1
			: 2;
		auto fault = SimFault();
		fault.kind = (test.script == Script::Unplug)
			? Kind::Unplug
			: (test.script == Script::Silence)
			? Kind::Hung
			: Kind::Garbage;
		fault.count = -1;
		// Requests are counted from the moment the printer was plugged in, so those spent by
		// connect() have to be added to the fault's start.
		const auto answered = rig.printer->requestsAnswered();
		// For the prefixed family failing at the second band this is 2 + 1 * 1 = 3 requests of the
		// job. For the short family with 3 bands, failing at the end, it is 2 + 2 * 3 = 8, which
		// leaves the frame that closes the page to fail.
		fault.afterRequests = answered
			+ ((test.from == kStart)
				? 0
				: (test.from == kEndOfJob)
				? (before + perBand * bands)
				: (before + perBand * test.from));
		rig.printer->addFault(fault);
		// Every frame the job writes, also to a printer no longer there;
		// the idle task's heartbeats after it are no part of the job.
		auto stamps = std::vector<crl::time>();
		// Each stamp is the waiting time the worker has added up when a frame goes out, so the
		// difference of two stamps is the time between those frames.
		rig.bus->setWriteObserver([&] {
			if (rig.worker->busy()) {
				stamps.push_back(sum());
			}
		});
		rig.worker->addJob(Rig::Job(page));
		ASSERT_TRUE(rig.worker->startPrintTask());
		ASSERT_TRUE(rig.waitProgress(1));
		// Removed before the stop, whose frames must not be counted, and before the locals it
		// refers to go away.
		rig.bus->setWriteObserver(nullptr);
		rig.finish();

		EXPECT_EQ(rig.progress, (std::vector<Progress>{ { 1, 1, test.status } }));
		EXPECT_TRUE(rig.printer->pages().empty());
		EXPECT_TRUE(rig.printer->violations().isEmpty())
			<< rig.printer->violations().join("\n").toStdString();
		ASSERT_FALSE(stamps.empty());
		// A printer pulled out is not asked again: one frame finds it gone.
		if (test.script == Script::Unplug) {
			// The requests that were still answered plus the one that found the printer gone. At
			// the job's start that is a single frame.
			EXPECT_EQ(int(stamps.size()), fault.afterRequests - answered + 1);
		}
		// The frames of the connection went out before the observer.
		const auto silentEnd = (test.script == Script::Silence)
			? crl::time(TvLibUsb::kTimeoutMs)
			: crl::time(0);
		// The last stamp is taken before the last frame's own time-out, so a silent printer adds
		// one more. "prefixed, silent" has 6 stamps spanning 5 * (5000 + 1000) = 30000, and the
		// last time-out makes it 35000.
		const auto time = stamps.back() - stamps.front() + silentEnd;
		EXPECT_EQ(time, test.time);
		EXPECT_LE(time, doPrinting::kProgressLimit);
		_waits.clear();
	}
}

TEST_F(PrintWorker, StatusChangesAreReportedAsTheyHappen) {
	auto rig = Rig(Config(PrinterModel1));
	ASSERT_TRUE(rig.connect());
	const auto query = StatusQueryFrame();
	// Sends one status query and lets the worker judge the reply, as a heartbeat would. No task
	// runs in this test, so the replies are judged in exactly the order written below.
	const auto evaluate = [&] {
		auto length = -1;
		const auto failed = rig.worker->usbWrite(
			reinterpret_cast<const uchar*>(query.constData()),
			int(query.size()),
			&length,
			true);
		// usbWrite() returns true on failure. On success it has put the reply's length into the
		// variable handed on to procPauseState().
		ASSERT_FALSE(failed);
		rig.worker->procPauseState(length);
	};
	rig.printer->addFault({ Kind::Pause, 1, 1 });
	evaluate(); // pause 1
	evaluate(); // back to 0: not reported
	rig.printer->addFault({ Kind::Error, 1, 9 });
	evaluate(); // error 9
	evaluate(); // back to 0: reported
	// Pause 2 right after control 3 is reported as 3.
	rig.printer->addFault({ Kind::Pause, 1, 2 });
	rig.worker->setPendingControl(3);
	// The first call sends the waiting control and gets the pause reply prepared above; the second
	// finds nothing pending and returns 0.
	EXPECT_EQ(rig.worker->doControlState(), 3);
	EXPECT_EQ(rig.worker->doControlState(), 0);
	evaluate(); // back to 0
	rig.printer->addFault({ Kind::Pause, 1, 2 });
	evaluate(); // 2 without a control: 2
	// Pauses 1, 3 and 2 are expected. The spin after it gives an event too many the chance to
	// arrive before the lists are compared.
	ASSERT_TRUE(Tests::SpinUntil([&] { return rig.pause.size() >= 3; }));
	Tests::SpinFor(20);
	EXPECT_EQ(rig.pause, (std::vector<int>{ 1, 3, 2 }));
	EXPECT_EQ(rig.error, (std::vector<int>{ 9, 0 }));
	EXPECT_EQ(rig.worker->deviceInfo().modelName(), "PLH01");
}

TEST_F(PrintWorker, IdleHeartbeatsComeAfterOneSecondThenEveryThree) {
	auto rig = Rig(Config(PrinterModel1));
	ASSERT_TRUE(rig.connect());
	// A standard mutex: the thread sanitizer sees its hand-over.
	auto mutex = std::mutex();
	auto seen = std::vector<int>();
	rig.printer->setObserver([&](const QByteArray &/*frame*/) {
		const auto lock = std::lock_guard(mutex);
		// The idle task waits in steps of 1000 ms, so their count at each frame is its clock in
		// seconds.
		seen.push_back(_waits.count(1000));
	});
	// Waits made while connecting must not count, so the recorder is emptied right before the task
	// starts.
	_waits.clear();
	ASSERT_TRUE(rig.worker->startPrintTask());
	ASSERT_TRUE(Tests::SpinUntil([&] {
		const auto lock = std::lock_guard(mutex);
		return seen.size() >= 4;
	}, kEventTimeout));
	rig.finish();
	rig.printer->setObserver(nullptr);
	// The idle waits asked for when each heartbeat went out.
	seen.resize(4);
	EXPECT_EQ(seen, (std::vector<int>{ 1, 4, 7, 10 }));
}

TEST_F(PrintWorker, HeartbeatReportsLabelChangesAndAsksForTheirDetails) {
	auto server = Tests::FakeHttpServer();
	server.useAsBaseUrl("/api");
	// The request for details fails on purpose: the test needs only that it was made, once and
	// with the right name.
	server.route("/label/getPreciseLabel", Tests::FakeResponse::Code(500));
	auto config = Config(PrinterModel1);
	config.labelId = "T50304010";
	auto rig = Rig(config);
	ASSERT_TRUE(rig.connect());
	const auto task = Dialog::LabelListTask::getInstance();
	// The task is a shared instance. Clearing its label makes the first heartbeat here a change,
	// whatever an earlier test left in it.
	task->setInstalledLabel(-1, QString());
	EXPECT_TRUE(rig.worker->heartbeat_check(1));
	EXPECT_TRUE(rig.worker->heartbeat_check(1)); // nothing changed
	// One reply with an error reports label state 0, and the next good reply reports 1 again. That
	// gives the list {1, 0, 1} from four heartbeats.
	rig.printer->addFault({ Kind::Error, 1, 4 });
	EXPECT_TRUE(rig.worker->heartbeat_check(1));
	EXPECT_TRUE(rig.worker->heartbeat_check(1)); // the same label again
	ASSERT_TRUE(Tests::SpinUntil([&] { return rig.label.size() >= 3; }));
	// Waits for both the request and the end of its handling, so that the test does not leave
	// while the answer is still being processed.
	ASSERT_TRUE(Tests::SpinUntil([&] {
		return server.hits("/label/getPreciseLabel") >= 1
			&& !task->detailRunning;
	}));
	Tests::SpinFor(50);
	EXPECT_EQ(rig.label, (std::vector<int>{ 1, 0, 1 }));
	// Still one request after the label came back: the same label as before is not asked for
	// again.
	ASSERT_EQ(server.hits("/label/getPreciseLabel"), 1);
	const auto request = server.last("/label/getPreciseLabel");
	ASSERT_NE(request, nullptr);
	const auto name = GetLabelType(rig.worker->deviceInfo());
	EXPECT_FALSE(name.isEmpty());
	EXPECT_EQ(request->queryItem("labelName"), name.trimmed());
}

TEST_F(PrintWorker, AHeldExchangeLockFailsOnlyTheFirstHeartbeat) {
	auto rig = Rig(Config(PrinterModel1));
	ASSERT_TRUE(rig.connect());
	// A settings exchange of the details panel holds the lock.
	rig.printer->setObserver([&](const QByteArray &frame) {
		if (uchar(frame[3]) == Command::SettingsQuery) {
			// Called from inside the settings exchange, so the lock is certainly taken. The
			// argument 0, which connect() also uses, makes a busy lock a failure; with 1 the
			// heartbeat is skipped and counts as good.
			EXPECT_FALSE(rig.worker->heartbeat_check(0));
			EXPECT_TRUE(rig.worker->heartbeat_check(1));
		}
	});
	rig.worker->getSpecialParms();
	rig.printer->setObserver(nullptr);
	EXPECT_TRUE(rig.worker->connected());
	// The one status frame is the connection's, so neither of the two heartbeats sent anything.
	EXPECT_EQ(rig.printer->log().filter("status").size(), 1);
}

TEST_F(PrintWorker, AFailedHeartbeatLogsAndStops) {
	auto rig = Rig(Config(PrinterModel1));
	ASSERT_TRUE(rig.connectAndStart());
	// Added once the task runs, so it is an idle heartbeat that goes unanswered and not the
	// connection's exchange.
	rig.printer->addFault({ Kind::NoReply, -1 });
	ASSERT_TRUE(Tests::SpinUntil([&] { return !rig.connection.empty(); }, kEventTimeout));
	EXPECT_FALSE(rig.worker->connected());
	EXPECT_TRUE(Tests::SpinUntil([] { return !doPrinting::isRunPrintTask; }));
	EXPECT_EQ(rig.connection, std::vector<int>{ 0 });
	// The failure also empties the record of the connected printer, not just the link.
	EXPECT_EQ(rig.worker->connectedPrinter().model, 0);
	EXPECT_EQ(
		Tests::Log().debugLines().filter(
			"UsbPrinter::printer_activity_check......error....").size(),
		1);
}

// The idle heartbeat runs without the queue's lock: a page queued while it
// fails must end with the failed link, with its reason, and not wait for
// the next connection to print on whatever printer that is. The families
// whose failed heartbeat leaves the link marked connected until the task
// ends show it.
TEST_F(PrintWorker, AJobQueuedDuringAFailingHeartbeatEndsWithTheLink) {
	const struct {
		const char *name;
		int model;
		Kind fault;
		ExchangeFailure why;
	} cases[] = {
		{ "prefixed, silent", PrinterModel6, Kind::Hung, ExchangeFailure::Silent },
		{ "prefixed, noise", PrinterModel6, Kind::Garbage, ExchangeFailure::Garbled },
		{ "short, silent", PrinterModel22, Kind::Hung, ExchangeFailure::Silent },
		{ "short, noise", PrinterModel22, Kind::Garbage, ExchangeFailure::Garbled },
	};
	for (const auto &test : cases) {
		SCOPED_TRACE(test.name);
		auto reasons = std::vector<ExchangeFailure>();
		auto rig = Rig(Config(test.model));
		ASSERT_TRUE(rig.connect());
		rig.worker->printProgress(
		) | rpl::with_next([&](Progress) {
			// Read at the moment of the event, so the reason belongs to the job that has just been
			// reported.
			reasons.push_back(rig.worker->jobFailure());
		}, rig.lifetime);
		// The prefixed family polls while idle and the short one sends a heartbeat frame; the
		// observer has to recognise the right one.
		const auto heartbeat = (FamilyOf(test.model) == FrameFamily::Prefixed)
			? PollFrame()
			: HeartbeatFrame();
		// The first idle heartbeat fails, and the print dialog queues a
		// page while it runs.
		const auto page = rig.page();
		// Atomic, as the observer sets it on the task's thread while the test reads it.
		auto queued = std::atomic<bool>(false);
		rig.printer->setObserver([&](const QByteArray &frame) {
			// exchange() lets this happen once, however many heartbeats follow.
			if (frame == heartbeat && !queued.exchange(true)) {
				rig.printer->addFault({ test.fault, -1 });
				rig.worker->addJob(Rig::Job(page));
			}
		});
		ASSERT_TRUE(rig.worker->startPrintTask());
		ASSERT_TRUE(Tests::SpinUntil([&] {
			// Waiting for the end of the task, not just for the event, makes the later start a new
			// task and not a hand-over.
			return queued && !doPrinting::isRunPrintTask;
		}, kEventTimeout));
		Tests::SpinFor(20);
		rig.printer->setObserver(nullptr);
		EXPECT_EQ(rig.progress, (std::vector<Progress>{ { 1, 1, 2 } }));
		EXPECT_EQ(reasons, std::vector<ExchangeFailure>{ test.why });
		EXPECT_EQ(rig.worker->queuedJobs(), 0);

		// The printer answers again and is connected anew: its task
		// prints nothing it was not given.
		rig.printer->clearFaults();
		ASSERT_TRUE(rig.connectAndStart());
		// Taken through framesNow(), as the new task is still running while the frames are
		// counted.
		const auto beats = [&] {
			const auto frames = rig.printer->framesNow();
			return std::count(begin(frames), end(frames), heartbeat);
		};
		const auto before = beats();
		// A heartbeat shows that the new task has reached its idle state, so an empty list of
		// pages then means that the queue really held nothing.
		ASSERT_TRUE(Tests::SpinUntil([&] {
			return beats() > before;
		}, kEventTimeout));
		rig.finish();
		EXPECT_TRUE(rig.printer->pages().empty());
		// Still the one event from the first connection.
		EXPECT_EQ(rig.progress.size(), 1);
	}
}

TEST_F(PrintWorker, JobsTakenAfterADisconnectionReportSixAtOnce) {
	auto rig = Rig(Config(PrinterModel1));
	ASSERT_TRUE(rig.connect());
	auto stopper = std::thread();
	// The printer goes away while the first job's first band is sent.
	rig.printer->setObserver([&](const QByteArray &frame) {
		// joinable() is false until the thread has been started, so this happens at the first band
		// only, though the job has more.
		if (uchar(frame[3]) == Command::Band && !stopper.joinable()) {
			rig.printer->addFault({ Kind::NoReply, -1 });
			// stop() waits for the task to end and this observer runs on the task, so the stop
			// goes to a thread of its own. The loop holds the band until the link is marked gone,
			// so the jobs behind are certain to be taken after it.
			stopper = std::thread([&] { rig.worker->stop(0); });
			while (rig.worker->connected()) {
				std::this_thread::yield();
			}
		}
	});
	for (auto i = 1; i != 4; ++i) {
		rig.worker->addJob(Rig::Job(rig.page(130), 1, i));
	}
	ASSERT_TRUE(rig.worker->startPrintTask());
	ASSERT_TRUE(rig.waitProgress(3));
	stopper.join();
	rig.printer->setObserver(nullptr);
	EXPECT_TRUE(Tests::SpinUntil([&] { return !rig.connection.empty(); }));
	// The job in flight ends with 4, as its band got no answer. Those taken later never reach the
	// printer and end with 6.
	EXPECT_EQ(rig.progress, (std::vector<Progress>{
		{ 1, 1, 4 },
		{ 2, 2, 6 },
		{ 3, 3, 6 },
	}));
	EXPECT_EQ(rig.connection, std::vector<int>{ 0 });
	EXPECT_FALSE(doPrinting::isRunPrintTask);
}

TEST_F(PrintWorker, StopRunsOnceAndOnlyForAConnection) {
	auto rig = Rig(Config(PrinterModel1));
	// Nothing connected: nothing happens.
	rig.worker->stop(0);
	ASSERT_TRUE(rig.connectAndStart());
	// A second stop while the first one runs returns at once: here from
	// the task, which the first one waits for.
	auto first = std::thread();
	auto secondReturned = false;
	rig.printer->setObserver([&](const QByteArray &frame) {
		if (uchar(frame[3]) == Command::Band && !first.joinable()) {
			first = std::thread([&] { rig.worker->stop(0); });
			while (rig.worker->connected()) {
				std::this_thread::yield();
			}
			// The first stop is by now waiting for this very thread. If the second one waited too,
			// neither could go on and the page's event would not come.
			rig.worker->stop(0);
			secondReturned = true;
		}
	});
	// Long enough, 30 bands, for the stop to fall in the middle of the page.
	rig.worker->addJob(Rig::Job(rig.page(600), 1, 1));
	ASSERT_TRUE(rig.waitProgress(1));
	first.join();
	rig.printer->setObserver(nullptr);
	Tests::SpinFor(20);
	EXPECT_TRUE(secondReturned);
	EXPECT_EQ(rig.connection, std::vector<int>{ 0 });
	EXPECT_FALSE(rig.worker->connected());
	EXPECT_FALSE(rig.worker->usb().isOpen());

	// A record of another device stops nothing.
	ASSERT_TRUE(rig.connect());
	// A copy of the connected record with one field changed: connect() wrote device address 2, so
	// 9 names another device on the same bus.
	auto other = rig.worker->connectedPrinter();
	other.deviceAddress = 9;
	EXPECT_FALSE(rig.worker->stop(other));
	EXPECT_TRUE(rig.worker->stop(rig.worker->connectedPrinter()));
	EXPECT_FALSE(rig.worker->connected());
}

TEST_F(PrintWorker, AFirmwareUpdateEndsTheTaskWithoutStopping) {
	auto rig = Rig(Config(PrinterModel1));
	ASSERT_TRUE(rig.connectAndStart());
	ASSERT_TRUE(doPrinting::isRunPrintTask);
	// The task looks at this flag by itself and leaves; nobody calls stop(), which is why the link
	// stays up and nothing is reported lost.
	doPrinting::isRunUpdateTask = true;
	ASSERT_TRUE(Tests::SpinUntil([] { return !doPrinting::isRunPrintTask; }, kEventTimeout));
	Tests::SpinFor(20);
	EXPECT_TRUE(rig.worker->connected());
	EXPECT_TRUE(rig.connection.empty());
	// No task starts while the update runs.
	EXPECT_FALSE(rig.worker->startPrintTask());
	EXPECT_FALSE(doPrinting::isRunPrintTask);
	// Cleared here to show that the same connection can start a task again without connecting
	// anew.
	doPrinting::isRunUpdateTask = false;
	EXPECT_TRUE(rig.worker->startPrintTask());
}

TEST_F(PrintWorker, VersionTextsFillTheRecordAndKeepAKnownSerial) {
	const struct {
		int model;
		// An empty serial from the printer must not wipe one that is already known, so "OLD"
		// survives in the second row.
		QByteArray serial;
		bool answered;
		QByteArray expectedSerial;
	} cases[] = {
		{ PrinterModel1, "SN9", true, "SN9" },
		{ PrinterModel1, "", true, "OLD" },
		{ PrinterModel6, "SN6", true, "SN6" },
		{ PrinterModel22, "SN22", true, "SN22" },
		// Model 14 is never asked.
		{ PrinterModel14, "SN14", false, "OLD" },
	};
	for (const auto &[model, serial, answered, expectedSerial] : cases) {
		SCOPED_TRACE(model);
		auto config = Config(model);
		config.serialNumber = serial;
		config.hardwareVersion = "H2.7";
		config.firmwareVersion = "F3.1.15";
		auto rig = Rig(config);
		ASSERT_TRUE(rig.connect());
		// Separate from the connected printer's record: getVersion() writes into the three fields
		// passed to it.
		auto record = PrinterBaseInfo();
		SetRecordText(record.serialNumber, "OLD");
		const auto frames = rig.printer->frames().size();
		EXPECT_EQ(rig.worker->getVersion(
			record.hardwareVersion,
			record.firmwareVersion,
			record.serialNumber), answered);
		EXPECT_EQ(RecordText(record.serialNumber), expectedSerial);
		EXPECT_EQ(RecordText(record.hardwareVersion), answered ? "H2.7" : "");
		EXPECT_EQ(RecordText(record.firmwareVersion), answered ? "F3.1.15" : "");
		// All three texts come from a single exchange, and a model that is not asked sends no
		// frame at all.
		EXPECT_EQ(rig.printer->frames().size(), frames + (answered ? 1 : 0));
		EXPECT_TRUE(rig.printer->violations().isEmpty())
			<< rig.printer->violations().join("\n").toStdString();
	}
}

TEST_F(PrintWorker, SettingsAreReadNormalisedAndWritten) {
	const struct {
		int model;
		int entries;
		// In these rows 10, 20 and 30 come back unchanged, 15 becomes 10 and 40 becomes 30.
		uchar setting2;
		uchar expected1;
		uchar expected2;
	} cases[] = {
		{ PrinterModel1, 2, 20, 1, 20 },
		{ PrinterModel1, 2, 15, 1, 10 },
		{ PrinterModel1, 2, 40, 1, 30 },
		{ PrinterModel1, 2, 30, 1, 30 },
		// 8 bytes: the first setting only; the second keeps 7, made 10.
		{ PrinterModel1, 1, 20, 1, 10 },
		{ PrinterModel22, 2, 10, 1, 10 },
		// Model 6 is never asked: the record stays as it was.
		{ PrinterModel6, 2, 20, 0, 7 },
	};
	for (const auto &test : cases) {
		SCOPED_TRACE(testing::Message() << test.model << " " << int(test.setting2));
		auto config = Config(test.model);
		config.settingsEntries = test.entries;
		config.setting1 = 1;
		config.setting2 = test.setting2;
		auto rig = Rig(config);
		ASSERT_TRUE(rig.connect());
		auto record = PrinterBaseInfo();
		// A value that no printer here sends. Left at 7, the record was not touched; turned into
		// 10, it was normalised without a new value having come.
		record.specialParam2 = 7;
		rig.worker->getSpecialParms(&record);
		EXPECT_EQ(record.specialParam1, test.expected1);
		EXPECT_EQ(record.specialParam2, test.expected2);
		EXPECT_TRUE(rig.printer->violations().isEmpty())
			<< rig.printer->violations().join("\n").toStdString();
	}

	// Without a record the connected printer's record takes them.
	auto rig = Rig(Config(PrinterModel1));
	ASSERT_TRUE(rig.connect());
	EXPECT_TRUE(rig.worker->setSpecialParms(Command::SettingsSet, 2, 30));
	EXPECT_EQ(rig.printer->setting(2), 30);
	// Reads back what was set just above, so 30 has made the way to the printer and back into the
	// connected record.
	rig.worker->getSpecialParms();
	EXPECT_EQ(rig.worker->connectedPrinter().specialParam2, 30);
	EXPECT_TRUE(rig.worker->setSpecialParms(Command::SettingsAction, 1, 20));
	// A reply that is too short counts as a failure of the write.
	rig.printer->addFault({ Kind::ShortReply });
	EXPECT_FALSE(rig.worker->setSpecialParms(Command::SettingsSet, 1, 0));
}

TEST_F(PrintWorker, ParameterExchangesGiveWayToARunningExchange) {
	auto rig = Rig(Config(PrinterModel1));
	ASSERT_TRUE(rig.connect());
	auto record = PrinterBaseInfo();
	record.specialParam2 = 20;
	auto version = false;
	// Starts as true, so the false expected below can only come from the call made inside the
	// observer.
	auto set = true;
	// A heartbeat holds the lock while its status goes out.
	rig.printer->setObserver([&](const QByteArray &frame) {
		if (uchar(frame[3]) == Command::Status) {
			version = rig.worker->getVersion(
				record.hardwareVersion,
				record.firmwareVersion,
				record.serialNumber);
			rig.worker->getSpecialParms(&record);
			set = rig.worker->setSpecialParms(Command::SettingsSet, 1, 0);
		}
	});
	// The heartbeat itself is not disturbed by the three calls made in its middle.
	EXPECT_TRUE(rig.worker->heartbeat_check(1));
	rig.printer->setObserver(nullptr);
	EXPECT_FALSE(version);
	EXPECT_FALSE(set);
	EXPECT_EQ(record.specialParam2, 20);
	// The connection's status and this heartbeat's: the three refused exchanges sent nothing.
	EXPECT_EQ(rig.printer->frames().size(), 2u);
}

// Adds a web server and a data manager on a temporary folder to the worker's fixture. The base is
// set up first and torn down last, so the products are installed for as long as the manager here
// exists.
class FirmwareCheck : public PrintWorker {
protected:
	void SetUp() override {
		PrintWorker::SetUp();
		_server.useAsBaseUrl("/api");
		Data::Manager::SetInstanceForTests(
			std::make_shared<Data::Manager>(Tests::TempRoot()));
		Data::Manager::instance()->machineType().setMachineTypes({
			{ 42, "Label maker", "PLH", 0, QString() },
		});
	}
	void TearDown() override {
		Data::Manager::SetInstanceForTests(nullptr);
		PrintWorker::TearDown();
	}

	// Connects a printer whose record knows its versions, asks, and waits
	// for the answer.
	[[nodiscard]] PrinterBaseInfo check(Tests::FakeResponse response) {
		_server.route("/version/firmware", response);
		auto rig = Rig(Config(PrinterModel1));
		EXPECT_TRUE(rig.connect());
		rig.worker->updateConnectedPrinter([](PrinterBaseInfo &record) {
			SetRecordText(record.hardwareVersion, "H1.0");
			SetRecordText(record.firmwareVersion, "F1.0");
			// Filled with an old offer on purpose, so that a reply which offers nothing has
			// something to clear.
			record.hasUpdate = 1;
			SetRecordText(record.firmwareVersionNum, "0.9");
		});
		// One test calls this several times on the same server, so the wait is for one request
		// more than before and not for the first.
		const auto hits = _server.hits("/version/firmware");
		rig.worker->getUpdateInfo();
		EXPECT_TRUE(Tests::SpinUntil([&] {
			return _server.hits("/version/firmware") > hits;
		}));
		// A hit means that the request has arrived, not that its answer has been handled, and
		// there is no event to wait for here.
		Tests::SpinFor(100);
		return rig.worker->connectedPrinter();
	}

	Tests::FakeHttpServer _server;

};

TEST_F(FirmwareCheck, TheServersOfferFillsTheRecord) {
	const auto offer = check(Tests::FakeResponse::Reply(json11::Json::object{
		{ "firmwareVersionNum", "2.0.1" },
		{ "resourceUrl", "https://files.example/fw.bin" },
		{ "machineType", 42 },
	}));
	EXPECT_EQ(RecordText(offer.firmwareVersionNum), "2.0.1");
	EXPECT_EQ(RecordText(offer.resourceUrl), "https://files.example/fw.bin");
	EXPECT_EQ(offer.hasUpdate, 1);
	EXPECT_EQ(offer.machineType, 42);
	const auto request = _server.last("/version/firmware");
	ASSERT_NE(request, nullptr);
	EXPECT_EQ(request->method, "GET");
	EXPECT_EQ(request->header("Content-Type"), "application/x-www-form-urlencoded");
	EXPECT_EQ(request->queryItem("machineType"), "42");
	EXPECT_EQ(request->queryItem("hardwareVersion"), "H1.0");
	EXPECT_EQ(request->queryItem("firmwareVersion"), "F1.0");
	// No serial number in the record: the name stands in.
	EXPECT_EQ(request->queryItem("sn"), "PLH01");
	EXPECT_TRUE(Tests::Log().debugLines().filter(
		"Data::Manager::firmwareUrl: {").size() >= 1);
}

TEST_F(FirmwareCheck, NoAddressOrNoObjectOffersNothing) {
	const auto empty = check(Tests::FakeResponse::Reply(json11::Json::object{
		{ "firmwareVersionNum", "2.0.1" },
		{ "resourceUrl", "" },
		{ "machineType", 42 },
	}));
	// Without an address there is nothing to download, so no update is offered, though the version
	// and machine type are still taken over.
	EXPECT_EQ(empty.hasUpdate, 0);
	EXPECT_EQ(RecordText(empty.firmwareVersionNum), "2.0.1");
	EXPECT_EQ(empty.machineType, 42);

	// Valid JSON that is not an object: the old version is cleared as well and the machine type
	// becomes 0.
	for (const auto &data : { json11::Json("2.0.1"), json11::Json(json11::Json::array{ 1 }) }) {
		const auto odd = check(Tests::FakeResponse::Reply(data));
		EXPECT_EQ(odd.hasUpdate, 0);
		EXPECT_EQ(RecordText(odd.firmwareVersionNum), "");
		EXPECT_EQ(odd.machineType, 0);
	}
	const auto broken = check(Tests::FakeResponse::Ok("{ not json"));
	EXPECT_EQ(broken.hasUpdate, 0);
}

// Without shrunk waits: a stop cuts the waits of a sequence short.
TEST(PrintWorkerStop, EndsTheWaitsOfARunningJob) {
	auto config = SimPrinterConfig();
	config.model = PrinterModel22;
	config.name = "PLH22";
	auto rig = Rig(config);
	ASSERT_TRUE(rig.connect());
	rig.printer->addFault({ Kind::NotReady, -1 });
	auto stopper = std::thread();
	rig.printer->setObserver([&](const QByteArray &frame) {
		// In this family's frames the command is the third byte, where the tests of the standard
		// family look at the fourth. The size is checked first, as shorter frames may pass here
		// too.
		if (frame.size() > 2
			&& uchar(frame[2]) == Command::Ready
			&& !stopper.joinable()) {
			stopper = std::thread([&] { rig.worker->stop(0); });
		}
	});
	auto timer = QElapsedTimer();
	timer.start();
	rig.worker->addJob(Rig::Job(rig.page(40)));
	ASSERT_TRUE(rig.worker->startPrintTask());
	ASSERT_TRUE(rig.waitProgress(1));
	// Thirty waits of half a second would take 15 s.
	EXPECT_LT(timer.elapsed(), 10000);
	stopper.join();
	rig.printer->setObserver(nullptr);
	// Cut short, the wait for readiness ends as it does at its limit, with status 1.
	EXPECT_EQ(rig.progress, (std::vector<Progress>{ { 1, 1, 1 } }));
}

// The offer reaches the session of the worker that asked.
TEST_F(FirmwareCheck, TheOfferReachesTheSessionsStream) {
	const auto bus = Tests::SessionBus();
	ASSERT_NE(bus, nullptr);
	const auto session = UsbPrinter::getInstance();
	auto application = Tests::TestApplication();
	_server.route("/version/firmware", Tests::FakeResponse::Reply(
		json11::Json::object{
			{ "firmwareVersionNum", "2.0.1" },
			{ "resourceUrl", "https://files.example/fw.bin" },
			{ "machineType", 42 },
		}));
	auto device = Tests::SimUsbDevice();
	device.vendorId = 0xFFF0;
	device.productId = 0x101;
	device.busNumber = 5;
	device.deviceAddress = 9;
	device.serialNumber = "PLH01-FW";
	bus->plug(device, std::make_shared<SimPrinter>(Config(PrinterModel1)));
	// The ids must belong to an installed product, as the result is dereferenced at once; model 1
	// is among those the fixture installs.
	auto entry = ProductTable::RecordFor(
		*allow_dev_list()->findByIds(0xFFF0, 0x101));
	// Bus number and address have to be those of the device plugged in above, as they tell the
	// session which one to open.
	entry.busNumber = 5;
	entry.deviceAddress = 9;
	entry.viaUsb = 1;
	SetRecordText(entry.name, "PLH01-FW");
	// Lets the session deal with the arrival of the device before it is told to connect.
	QCoreApplication::processEvents();

	auto lifetime = rpl::lifetime();
	auto offers = std::vector<UsbPrinter::FirmwareInfo>();
	session->firmwareInfo(
	) | rpl::with_next([&](UsbPrinter::FirmwareInfo info) {
		offers.push_back(info);
	}, lifetime);
	session->connect(&entry, 0);
	EXPECT_TRUE(session->worker()->connected());
	session->worker()->getUpdateInfo();
	EXPECT_TRUE(Tests::SpinUntil([&] { return !offers.empty(); }));
	// The offer carries the name of the printer that asked, taken from its record, before the
	// version, the address and the machine type.
	EXPECT_EQ(offers, (std::vector<UsbPrinter::FirmwareInfo>{ {
		"PLH01-FW",
		"2.0.1",
		"https://files.example/fw.bin",
		42,
	} }));

	// The session and its bus outlive this test. The link is ended first, then the lists are
	// emptied under their lock and the bus is reset, so that no later test finds this printer.
	session->worker()->stop(0);
	{
		const auto lock = std::lock_guard(session->listMutex());
		session->printers().clear();
		session->pendingUsbArrivals().clear();
	}
	bus->reset();
	QCoreApplication::processEvents();
}

} // namespace
