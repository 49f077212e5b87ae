#include "singletons_other_unit.h"

#include "Data/data_login.h"
#include "Dialog/label_list_task.h"
#include "Printer/usb_printer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <set>
#include <thread>
#include <vector>

namespace {

// Runs in a fresh process, so the first call of getInstance is the race.
template <typename Get>
void ExitWithRaceResult(Get get) {
	constexpr auto kThreads = 8;
	auto results = std::vector<const void*>(kThreads);
	auto threads = std::vector<std::thread>();
	for (auto i = 0; i != kThreads; ++i) {
		threads.emplace_back([&, i] { results[i] = get(); });
	}
	for (auto &thread : threads) {
		thread.join();
	}
	const auto distinct = std::set<const void*>(begin(results), end(results));
	std::fprintf(stderr, "distinct=%d\n", int(distinct.size()));
	std::_Exit((distinct.size() == 1 && *distinct.begin()) ? 0 : 1);
}

} // namespace

TEST(SingletonSlots, EveryUnitSeesTheSameObject) {
	const auto printer = Ui::Platform::UsbPrinter::getInstance();
	ASSERT_NE(printer, nullptr);
	EXPECT_EQ(printer.get(), Tests::UsbPrinterFromOtherUnit());
	EXPECT_EQ(printer, Ui::Platform::usbprinter);

	const auto task = Dialog::LabelListTask::getInstance();
	ASSERT_NE(task, nullptr);
	EXPECT_EQ(task.get(), Tests::LabelListTaskFromOtherUnit());
	EXPECT_EQ(task, Dialog::labelListTask);

	const auto login = Data::Login::getInstance();
	ASSERT_NE(login, nullptr);
	EXPECT_EQ(login.get(), Tests::LoginFromOtherUnit());
	EXPECT_EQ(login, Data::login);
}

TEST(SingletonSlots, RacingThreadsCreateOneObject) {
	EXPECT_EXIT(
		ExitWithRaceResult([] {
			return static_cast<const void*>(
				Ui::Platform::UsbPrinter::getInstance().get());
		}),
		::testing::ExitedWithCode(0),
		"distinct=1");
	EXPECT_EXIT(
		ExitWithRaceResult([] {
			return static_cast<const void*>(
				Dialog::LabelListTask::getInstance().get());
		}),
		::testing::ExitedWithCode(0),
		"distinct=1");
	EXPECT_EXIT(
		ExitWithRaceResult([] {
			return static_cast<const void*>(
				Data::Login::getInstance().get());
		}),
		::testing::ExitedWithCode(0),
		"distinct=1");
}
