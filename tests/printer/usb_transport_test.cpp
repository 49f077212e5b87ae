#include "Printer/do_printing.h"
#include "Printer/printer_protocol.h"
#include "Printer/tv_lib_usb.h"
#include "support/scoped_waits.h"
#include "support/sim_printer.h"
#include "support/sim_usb_bus.h"
#include "support/test_integration.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

namespace {

using namespace Ui::Platform;
using Tests::SimFault;
using Tests::SimPrinter;
using Tests::SimUsbBus;
using Tests::SimUsbDevice;
using Kind = SimFault::Kind;

[[nodiscard]] SimUsbDevice Device() {
	auto result = SimUsbDevice();
	result.vendorId = 0xFFF0;
	result.productId = 0x0101;
	return result;
}

// The worker's exchange of one frame; true when it failed.
[[nodiscard]] bool Send(
		doPrinting &worker,
		const QByteArray &frame,
		int *length,
		bool skipStatus = false) {
	return worker.usbWrite(
		reinterpret_cast<const uchar*>(frame.constData()),
		int(frame.size()),
		length,
		skipStatus);
}

class UsbTransport : public ::testing::Test {
protected:
	void SetUp() override {
		Tests::Log().setSkipDebug(false);
		Tests::Log().clear();
	}
	void TearDown() override {
		Tests::Log().setSkipDebug(true);
	}

	// A silent printer costs the transfer's time-out.
	Tests::ScopedWaits _waits{ 50 };

	[[nodiscard]] QStringList transportErrors() const {
		return Tests::Log().debugLines().filter("TvLibUsb::usbWrite error:");
	}

	const std::shared_ptr<SimUsbBus> _bus = std::make_shared<SimUsbBus>();
	const std::shared_ptr<SimPrinter> _printer = std::make_shared<SimPrinter>(1);

};

TEST_F(UsbTransport, AnExchangeNeedsTheWholeFrameOutAndAReplyIn) {
	const auto status = StatusQueryFrame();
	using Why = ExchangeFailure;
	const struct {
		const char *name;
		Fn<void(SimUsbDevice&, SimPrinter&)> arrange;
		bool failed;
		int length;
		const char *logged;
		Why why;
	} cases[] = {
		{ "reply", nullptr, false, 64, nullptr, Why::None },
		{ "three bytes", [](SimUsbDevice &, SimPrinter &printer) {
			printer.addFault({ Kind::ShortReply });
		}, false, 3, nullptr, Why::None },
		{ "200 announced", [](SimUsbDevice &, SimPrinter &printer) {
			printer.addFault({ Kind::Oversize });
		}, false, 128, nullptr, Why::None },
		{ "silent", [](SimUsbDevice &, SimPrinter &printer) {
			printer.addFault({ Kind::NoReply });
		}, true, 0, "w 0 LIBUSB_SUCCESS / LIBUSB_TRANSFER_COMPLETED  r -7 LIBUSB_ERROR_TIMEOUT", Why::Silent },
		{ "wrong start", [](SimUsbDevice &, SimPrinter &printer) {
			printer.addFault({ Kind::WrongStart });
		}, true, 64, "w 0 LIBUSB_SUCCESS / LIBUSB_TRANSFER_COMPLETED  r 0 LIBUSB_SUCCESS / LIBUSB_TRANSFER_COMPLETED", Why::Garbled },
		{ "short write", [](SimUsbDevice &device, SimPrinter &) {
			device.shortWrites = 1;
		}, true, -1, "w 0 LIBUSB_SUCCESS / LIBUSB_TRANSFER_COMPLETED  r 0 LIBUSB_SUCCESS / LIBUSB_TRANSFER_COMPLETED", Why::Other },
		{ "write times out", [](SimUsbDevice &device, SimPrinter &) {
			device.failedWrites = 1;
		}, true, -1, "w -7 LIBUSB_ERROR_TIMEOUT  r 0 LIBUSB_SUCCESS / LIBUSB_TRANSFER_COMPLETED", Why::Silent },
		{ "pulled out", [](SimUsbDevice &, SimPrinter &printer) {
			printer.addFault({ Kind::Unplug });
		}, true, -1, "w -4 LIBUSB_ERROR_NO_DEVICE  r 0 LIBUSB_SUCCESS / LIBUSB_TRANSFER_COMPLETED", Why::Gone },
	};
	for (const auto &[name, arrange, failedExpected, lengthExpected, logged, whyExpected] : cases) {
		SCOPED_TRACE(name);
		Tests::Log().clear();
		auto bus = std::make_shared<SimUsbBus>();
		auto printer = std::make_shared<SimPrinter>(1);
		auto device = Device();
		if (arrange) {
			arrange(device, *printer);
		}
		bus->plug(device, printer);
		auto worker = doPrinting(bus);
		ASSERT_TRUE(Tests::OpenFirstPrinter(*bus, worker.usb()));

		auto length = 0;
		auto why = Why::None;
		auto reply = std::array<uchar, kMaxReplyLength>();
		const auto failed = worker.exchange().usbWrite(
			reinterpret_cast<const uchar*>(status.constData()),
			int(status.size()),
			reply.data(),
			&length,
			false,
			&why);
		EXPECT_EQ(failed, failedExpected);
		EXPECT_EQ(length, lengthExpected);
		EXPECT_EQ(why, whyExpected);
		const auto errors = transportErrors();
		if (logged) {
			ASSERT_EQ(errors.size(), 1);
			EXPECT_TRUE(errors.front().contains(
				"TvLibUsb::usbWrite error: " + QString(logged) + " ("))
				<< errors.front().toStdString();
		} else {
			EXPECT_TRUE(errors.isEmpty());
		}
		if (!failed) {
			EXPECT_EQ(reply[0], kFrameStart);
		}
		if (lengthExpected == 128) {
			// The rest of a longer reply is never read.
			EXPECT_EQ(reply[1], 200);
		}
	}
}

TEST_F(UsbTransport, NothingGoesOutWithoutAnOpenPrinter) {
	_bus->plug(Device(), _printer);
	auto worker = doPrinting(_bus);
	const auto frame = StatusQueryFrame();
	auto length = 7;
	const auto failed = Send(worker, frame, &length);
	EXPECT_TRUE(failed);
	EXPECT_EQ(length, -1);
	EXPECT_TRUE(_printer->frames().empty());
	EXPECT_TRUE(transportErrors().isEmpty());

	// A printer that left fails every transfer.
	ASSERT_TRUE(Tests::OpenFirstPrinter(*_bus, worker.usb()));
	_bus->depart(1, 2);
	const auto gone = Send(worker, frame, &length);
	EXPECT_TRUE(gone);
	ASSERT_EQ(transportErrors().size(), 1);
	EXPECT_TRUE(transportErrors().front().contains("w -4 LIBUSB_ERROR_NO_DEVICE"));
}

TEST_F(UsbTransport, StaleReplyBytesNeverSurviveAFailedExchange) {
	auto device = Device();
	device.failedWrites = 0;
	_bus->plug(device, _printer);
	auto worker = doPrinting(_bus);
	ASSERT_TRUE(Tests::OpenFirstPrinter(*_bus, worker.usb()));
	const auto frame = StatusQueryFrame();
	const auto send = [&] {
		auto length = 0;
		const auto failed = Send(worker, frame, &length);
		return std::make_pair(failed, length);
	};
	EXPECT_EQ(send(), std::make_pair(false, 64));
	EXPECT_EQ(uchar(worker.exchange().reply()[0]), kFrameStart);
	_printer->addFault({ Kind::NoReply });
	EXPECT_EQ(send(), std::make_pair(true, 0));
	EXPECT_TRUE(std::all_of(
		worker.exchange().reply().begin(),
		worker.exchange().reply().end(),
		[](uchar byte) { return byte == 0; }));
}

TEST_F(UsbTransport, FramesArriveByteForByte) {
	_bus->plug(Device(), _printer);
	auto worker = doPrinting(_bus);
	ASSERT_TRUE(Tests::OpenFirstPrinter(*_bus, worker.usb()));
	EXPECT_EQ(worker.usb().vendorId(), 0xFFF0);
	EXPECT_EQ(worker.usb().deviceName(), "SIM0001");

	const auto page = FitToHead(
		Tests::Generate(Tests::GeneratedPage::Typical, 576, 100),
		576,
		AlignCentre,
		true);
	const auto raster = PrepareRaster(page, 72, AlignCentre, 1);
	auto job = Tests::PageJob();
	job.raster = &raster;
	job.bandLines = 24;
	job.rfid = RfidBlock(true, { 0, "ABC", 0, "" });
	auto frames = *Tests::FramesOfPage(job);
	frames.insert(frames.begin(), StatusQueryFrame());
	for (const auto &frame : frames) {
		auto length = 0;
		const auto failed = Send(worker, frame, &length, true);
		EXPECT_FALSE(failed);
	}
	EXPECT_EQ(_printer->frames(), frames);
	EXPECT_TRUE(_printer->violations().isEmpty());
	ASSERT_EQ(_printer->pages().size(), 1u);
	EXPECT_EQ(_printer->pages().front().lines, 100);

	// A broken frame is flagged by the printer, which stays silent.
	auto broken = StatusQueryFrame();
	broken[5] = char(0x11);
	auto length = 0;
	const auto failed = Send(worker, broken, &length);
	EXPECT_TRUE(failed);
	EXPECT_EQ(_printer->frames().back(), broken);
	ASSERT_EQ(_printer->violations().size(), 1);
	EXPECT_TRUE(_printer->violations().front().contains("checksum"));
}

TEST_F(UsbTransport, BluetoothExchangesCannotStartYet) {
	_bus->plug(Device(), _printer);
	auto worker = doPrinting(_bus);
	ASSERT_TRUE(Tests::OpenFirstPrinter(*_bus, worker.usb()));
	worker.exchange().setTransport(PrinterExchange::Transport::Bluetooth);
	const auto frame = StatusQueryFrame();
	auto length = 5;
	const auto failed = Send(worker, frame, &length);
	EXPECT_TRUE(failed);
	EXPECT_EQ(length, 0);
	EXPECT_TRUE(_printer->frames().empty());
}

TEST_F(UsbTransport, WithoutUsbTheLinkRunsOnAfterOneLogLine) {
	_bus->setAvailable(false);
	_bus->plug(Device(), _printer);
	{
		auto usb = TvLibUsb(_bus);
		usb.startHotplug();
		EXPECT_FALSE(usb.hotplugRunning());
		EXPECT_FALSE(Tests::OpenFirstPrinter(*_bus, usb));
	}
	const auto lines = Tests::Log().mainLines();
	ASSERT_EQ(lines.size(), 1);
	EXPECT_TRUE(lines.front().contains(
		"USB is not available (LIBUSB_ERROR_OTHER)"));
}

TEST_F(UsbTransport, HotplugThreadRunsOnlyWithBothRegistrations) {
	const struct {
		const char *name;
		bool supported;
		int refused;
		bool running;
	} cases[] = {
		{ "no hot-plug", false, -1, false },
		{ "arrival refused", true, 0, false },
		{ "departure refused", true, 1, false },
		{ "both", true, -1, true },
	};
	for (const auto &[name, supported, refused, running] : cases) {
		SCOPED_TRACE(name);
		auto bus = std::make_shared<SimUsbBus>();
		bus->setHotplug(supported);
		bus->refuseRegistration(refused);
		{
			auto usb = TvLibUsb(bus);
			usb.startHotplug();
			usb.startHotplug();
			EXPECT_EQ(usb.hotplugRunning(), running);
			EXPECT_EQ(bus->registrations(), running ? 2 : (supported ? 1 : 0));
		}
		// Gone with the transport: the thread joined, the callbacks off.
		EXPECT_EQ(bus->registrations(), 0);
	}
}

TEST_F(UsbTransport, LibusbStartsAndEndsCleanly) {
	auto usb = std::make_unique<TvLibUsb>();
	usb->startHotplug();
	if (usb->backend().available()) {
		EXPECT_TRUE(usb->backend().devices().has_value());
		EXPECT_EQ(usb->hotplugRunning(), usb->backend().hasHotplug());
	} else {
		EXPECT_FALSE(usb->hotplugRunning());
	}
	// Ending stops and joins the event thread before libusb goes.
	usb = nullptr;
	SUCCEED();
}

} // namespace
