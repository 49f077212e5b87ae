#include "device_details_fixture.h"

#include "support/test_integration.h"

#include <QtCore/QFile>

namespace Tests {
namespace {

using Dialog::FirmwareUpdateDialog;

const auto kFilePath = QString("/files/fw_2.0.1.bin");

[[nodiscard]] QByteArray Image(int size) {
	auto result = QByteArray(size, '\0');
	for (auto i = 0; i != size; ++i) {
		result[i] = char(uchar((i * 7 + 3) & 0xFF));
	}
	return result;
}

[[nodiscard]] std::vector<int> Bars(
		FirmwareUpdateDialog &dialog,
		const std::vector<std::tuple<int, int, int>> &tuples) {
	auto result = std::vector<int>();
	for (const auto &[a, b, c] : tuples) {
		dialog.setProgress(a, b, c);
		result.push_back(dialog.progressBar()->value());
	}
	return result;
}

class FirmwareUpdateWindow : public DeviceDetailsWindow {
protected:
	[[nodiscard]] FirmwareUpdateDialog *dialog() const {
		return topDialog<FirmwareUpdateDialog>();
	}
	// From the row's badge to the running firmware dialog.
	FirmwareUpdateDialog *openUpdate() {
		EXPECT_TRUE(row()->badge()->isVisible());
		const auto details = openDetails();
		if (!details || !details->panel()->updateHint()) {
			ADD_FAILURE() << "no offer on the card";
			return nullptr;
		}
		QTest::mouseClick(
			details->panel()->updateHint()->button(),
			Qt::LeftButton);
		EXPECT_TRUE(waitGone());
		return dialog();
	}
	[[nodiscard]] bool waitEnded(FirmwareUpdateDialog *dialog) {
		return QTest::qWaitFor([&] {
			return dialog->mainButton()->isVisible();
		}, kWaitMs);
	}
	[[nodiscard]] QString folder() const {
		return Core::App().settings().updateFolder.current();
	}
};

TEST_F(FirmwareUpdateWindow, TheBarFollowsTheStepsAndChunks) {
	auto dialog = FirmwareUpdateDialog(nullptr);
	EXPECT_EQ(
		Bars(dialog, { { 0, 0, 0 }, { 5, 0, 0 }, { 15, 0, 0 }, { -1, -1, 0 },
			{ -1, 5, 0 }, { -1, 5, 1 }, { -1, 5, 2 }, { -1, 5, 3 },
			{ -1, 5, 4 }, { -1, 999999, 0 } }),
		(std::vector<int>{ 0, 5, 15, 30, 30, 42, 54, 66, 78, 100 }));
	EXPECT_TRUE(dialog.succeeded());
	EXPECT_EQ(dialog.percentLabel().text(), "100%");
	EXPECT_EQ(dialog.mainButton()->text(), "Close");
	EXPECT_FALSE(dialog.exitButton()->isVisibleTo(&dialog));
	EXPECT_EQ(
		Bars(dialog, { { -1, 100, 0 }, { -1, 100, 1 }, { -1, 100, 2 },
			{ -1, 100, 3 }, { -1, 100, 4 } }),
		(std::vector<int>{ 30, 30, 31, 31, 32 }));
	EXPECT_EQ(dialog.percentLabel().text(), "32%");
	for (const auto &[b, c] : { std::pair{ 100000, 0 }, std::pair{ 5, -1 } }) {
		dialog.setProgress(-1, 200, 10);
		EXPECT_EQ(dialog.progressBar()->value(), 33);
		dialog.setProgress(-1, b, c);
		EXPECT_FALSE(dialog.succeeded());
		EXPECT_EQ(dialog.mainButton()->text(), "Try again");
		EXPECT_FALSE(dialog.exitButton()->isHidden());
		EXPECT_EQ(dialog.titleLabel().text(), "Updating firmware");
	}
}

TEST_F(FirmwareUpdateWindow, AddressesAndFileNames) {
	const auto names = std::vector<std::pair<QString, QString>>{
		{ "https://h.example/fw/a_1.bin", "a_1.bin" },
		{ "https://h.example/fw/a%20b.bin?x=1", "a b.bin" },
		{ "https://h.example/fw/", "firmware.bin" },
		{ "https://h.example/fw/..", "firmware.bin" },
		{ "https://h.example/fw/..%2F..%2Fx.bin", "firmware.bin" },
		{ "https://h.example/fw/a%5Cb.bin", "firmware.bin" },
	};
	for (const auto &[url, name] : names) {
		EXPECT_EQ(FirmwareUpdateDialog::LocalFileName(url), name)
			<< url.toStdString();
	}
	// The test server's base address is http: http goes too.
	const auto addresses = std::vector<std::pair<QString, bool>>{
		{ "https://h.example/fw.bin", true },
		{ "http://h.example/fw.bin", true },
		{ "ftp://h.example/fw.bin", false },
		{ "file:///etc/passwd", false },
		{ "not a url", false },
		{ "javascript:alert(1)", false },
	};
	for (const auto &[url, allowed] : addresses) {
		EXPECT_EQ(FirmwareUpdateDialog::IsAllowedAddress(url), allowed)
			<< url.toStdString();
	}
}

TEST_F(FirmwareUpdateWindow, FromTheBadgeToAnUpdatedPrinterOverUsb) {
	const auto printer = plug(kSettingsName, [](SimPrinterConfig &config) {
		config.firmwareVersion = "F1.0";
	});
	ASSERT_NE(printer, nullptr);
	offer("2.0.1", kFilePath);
	const auto image = Image(40960);
	_offers->route(kFilePath, FakeResponse::Ok(image));
	// An older file of that name is replaced.
	QDir().mkpath(folder());
	{
		auto old = QFile(folder() + "fw_2.0.1.bin");
		ASSERT_TRUE(old.open(QIODevice::WriteOnly));
		old.write("old");
	}
	auto bars = std::vector<int>();
	auto lifetime = rpl::lifetime();
	const auto update = openUpdate();
	ASSERT_NE(update, nullptr);
	EXPECT_EQ(update->size(), QSize(500, 164));
	EXPECT_FALSE(_list->isVisible());
	EXPECT_FALSE(update->mainButton()->isVisible());
	CheckWidgetShot(*update, "firmware_update_waiting", QSize(500, 164), {
		{ update->titleLabel().text(), "Updating firmware…", kDark,
			update->titleLabel().geometry() },
		{ "Keep printer connected", "Keep printer connected", kGrey,
			QRect(91, 57, 200, 17) },
	});
	QObject::connect(update->progressBar(), &QProgressBar::valueChanged, [&](int value) {
		bars.push_back(value);
	});
	ASSERT_TRUE(waitEnded(update));
	EXPECT_TRUE(update->succeeded());
	EXPECT_EQ(bars, (std::vector<int>{ 5, 15, 30, 42, 54, 66, 78, 100 }));
	EXPECT_EQ(update->size(), QSize(500, 224));
	EXPECT_EQ(update->mainButton()->text(), "Close");
	EXPECT_FALSE(update->exitButton()->isVisible());
	CheckWidgetShot(*update, "firmware_update_success", QSize(500, 224), {
		{ update->titleLabel().text(), "Updating firmware", kDark,
			update->titleLabel().geometry() },
		{ "Update successful!", "Update successful!", kAccent,
			QRect(112, 57, 200, 17) },
	});
	EXPECT_EQ(printer->upgradeImage(), image);
	EXPECT_TRUE(printer->upgradeFlashed());
	EXPECT_TRUE(printer->violations().isEmpty())
		<< printer->violations().join("\n").toStdString();
	EXPECT_EQ(_offers->hits(kFilePath), 1);
	EXPECT_FALSE(QFile::exists(folder() + "fw_2.0.1.bin"));
	EXPECT_FALSE(doPrinting::isRunUpdateTask);

	// "Close" closes the layer.
	QTest::mouseClick(update->mainButton(), Qt::LeftButton);
	EXPECT_TRUE(QTest::qWaitFor([&] { return dialog() == nullptr; }, kWaitMs));
}

TEST_F(FirmwareUpdateWindow, FailedDownloadsSendNothingAndTryAgainFetchesAgain) {
	struct Case {
		const char *name;
		FakeResponse response;
	};
	auto missing = FakeResponse::Ok("not here");
	missing.status = 404;
	const auto cases = std::vector<Case>{
		{ "404", missing },
		{ "dropped", FakeResponse::Drop() },
		{ "empty", FakeResponse::Ok(QByteArray()) },
		{ "html", FakeResponse::Ok("<!DOCTYPE html><html>login</html>") },
	};
	for (const auto &test : cases) {
		SCOPED_TRACE(test.name);
		const auto printer = plug(kSettingsName);
		ASSERT_NE(printer, nullptr);
		offer("2.0.1", kFilePath);
		_offers->route(kFilePath, test.response);
		const auto update = openUpdate();
		ASSERT_NE(update, nullptr);
		ASSERT_TRUE(waitEnded(update));
		EXPECT_FALSE(update->succeeded());
		EXPECT_EQ(update->mainButton()->text(), "Try again");
		EXPECT_EQ(update->mainButton()->pos(), QPoint(388, 166));
		EXPECT_EQ(update->exitButton()->pos(), QPoint(288, 166));
		EXPECT_TRUE(update->exitButton()->isVisible());
		EXPECT_FALSE(printer->inUpgradeMode());
		EXPECT_FALSE(printer->logNow().contains("upgrade: enter"));
		EXPECT_FALSE(doPrinting::isRunUpdateTask);
		EXPECT_FALSE(QFile::exists(folder() + "fw_2.0.1.bin"));
		const auto hits = _offers->hits(kFilePath);
		EXPECT_GE(hits, 1);
		if (std::string(test.name) == "404") {
			CheckWidgetShot(*update, "firmware_update_failed", QSize(500, 224), {
				{ "Update failed", "Update failed", kRed, QRect(112, 57, 200, 17) },
				{ "Try again", update->mainButton()->text(), Qt::white,
					update->mainButton()->geometry() },
				{ "Exit", update->exitButton()->text(), kGrey,
					update->exitButton()->geometry() },
			});
			// "Try again" hides both, resets the bar and fetches again.
			_offers->route(kFilePath, FakeResponse::Ok(Image(3)));
			QTest::mouseClick(update->mainButton(), Qt::LeftButton);
			EXPECT_FALSE(update->exitButton()->isVisible());
			ASSERT_TRUE(waitEnded(update));
			EXPECT_TRUE(update->succeeded());
			EXPECT_EQ(_offers->hits(kFilePath), hits + 1);
			EXPECT_EQ(printer->upgradeImage(), Image(3));
		}
		Dialog::hideDialog();
		QTest::qWaitFor([&] { return dialog() == nullptr; }, kWaitMs);
		reset();
		delete std::exchange(_row, nullptr);
		_list->show();
	}
}

TEST_F(FirmwareUpdateWindow, NoAddressFailsAtOnceAndAGoneDialogLeavesNoFlag) {
	const auto printer = plug(kSettingsName);
	ASSERT_NE(printer, nullptr);
	{
		auto update = FirmwareUpdateDialog(nullptr);
		update.start();
		EXPECT_FALSE(update.succeeded());
		EXPECT_EQ(update.progressBar()->value(), 0);
		EXPECT_EQ(update.mainButton()->text(), "Try again");
		EXPECT_FALSE(doPrinting::isRunUpdateTask);
	}
	// A printer task that never ends: 40 looks, then failure.
	// With no printer left its task cannot clear the flag set here.
	offer("2.0.1", kFilePath);
	_offers->route(kFilePath, FakeResponse::Ok(Image(100)));
	auto update = std::make_unique<FirmwareUpdateDialog>(nullptr);
	reset();
	doPrinting::isRunPrintTask = true;
	update->start();
	EXPECT_TRUE(doPrinting::isRunUpdateTask);
	ASSERT_TRUE(QTest::qWaitFor([&] {
		return update->mainButton()->isVisibleTo(update.get());
	}, kWaitMs));
	EXPECT_FALSE(update->succeeded());
	EXPECT_GE(_waits->count(1000), 40);
	EXPECT_FALSE(printer->logNow().contains("upgrade: enter"));
	doPrinting::isRunPrintTask = false;

	// Destroyed while it waits: the flag and the file go with it.
	doPrinting::isRunPrintTask = true;
	update->start();
	const auto path = update->filePath();
	EXPECT_TRUE(QFile::exists(path));
	update = nullptr;
	doPrinting::isRunPrintTask = false;
	EXPECT_FALSE(doPrinting::isRunUpdateTask);
	EXPECT_FALSE(QFile::exists(path));
}

} // namespace
} // namespace Tests
