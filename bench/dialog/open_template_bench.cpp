// The open dialog's list area on the main thread: 200 industry templates
// whose previews are cached, from loadData to the last card placed over
// the turns that build them (the target is 300 ms), with the longest turn;
// and a search over 1,000 local templates typed one letter at a time, each
// letter to its placed cards, with the longest the main thread was held.
#include "Database/dao.h"
#include "Database/database.h"
#include "Dialog/label_list_task.h"
#include "Dialog/open_template.h"
#include "Dialog/open_template_list.h"
#include "MainWindow/main_widget.h"
#include "application/application.h"
#include "core/core_settings.h"
#include "support/bench_program.h"
#include "support/bench_stall.h"
#include "base/json.h"

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>

#include <algorithm>
#include <memory>
#include <mutex>
#include <thread>

namespace {

// Times how the open dialog fills its card list from two sources: a JSON reply stored in
// LabelListTask and rows in the database. OpenApplication brings up the working folder, the
// program and the main window, which the benchmarks then reach through Core::App(). Each benchmark
// puts its rows in place first, makes one dialog, calls loadData and turns the event loop in
// FinishCards until the cards are ready. The clock read straight after loadData gives the cost of
// that call alone, while the stall meter runs on to the last card.
constexpr auto kPreviews = 8;

// Members are destroyed in reverse order and before the QApplication base, so _program goes first,
// while its folder still exists and Qt is still up.
class OpenApplication final : public QApplication {
public:
	OpenApplication(int &argc, char **argv) : QApplication(argc, argv) {
		Bench::UseWorkingFolder(_folder.path());
		_program = std::make_unique<Bench::Program>();
		// join() holds the constructor until the other thread's instance() call has returned, so
		// that call is over before run() starts.
		std::thread([] { (void)Database::Database::instance(); }).join();
		if (_program->run()) {
			Core::App().mainWidget()->window()->resize(1300, 860);
			Core::App().mainWidget()->window()->show();
			processEvents();
		}
	}

private:
	QTemporaryDir _folder;
	std::unique_ptr<Bench::Program> _program;

};

// Previews as large as saved ones, in the user template folder.
[[nodiscard]] QString WritePreviews() {
	const auto folder = Core::App().settings().userFolder.current();
	QDir().mkpath(folder);
	for (auto i = 0; i != kPreviews; ++i) {
		auto image = QImage(600, 360, QImage::Format_RGB32);
		image.fill(Qt::white);
		auto p = QPainter(&image);
		for (auto j = 0; j != 200; ++j) {
			p.setPen(QColor::fromHsv((i * 37 + j * 11) % 360, 160, 180));
			p.drawLine((j * 37) % 600, (j * 53) % 360, (j * 71) % 600, 180);
		}
		p.end();
		// The name is joined straight to the folder, so userFolder has to end with a separator.
		image.save(folder + QString("bench%1.png").arg(i), "PNG");
	}
	return folder;
}

// Runs the event loop until every card of the list is built and shows
// its picture (every picture of the bench decodes).
void FinishCards(Dialog::OpenTemplate::DataWidget *data) {
	const auto waiting = [&] {
		// An empty list has nothing to wait for: 0 < 0 is false and any_of over no cards is false,
		// so the event loop is not turned at all.
		if (data->cards().size() < data->listSize()) {
			return true;
		}
		const auto cards = data->cards();
		return std::any_of(cards.begin(), cards.end(), [](auto card) {
			// A card whose record names no image counts as finished as soon as it exists, which is
			// how the run without previews ends.
			return !card->record().image.empty()
				&& card->previewPath().isEmpty();
		});
	};
	while (waiting()) {
		QCoreApplication::processEvents(QEventLoop::AllEvents);
	}
}

[[nodiscard]] std::unique_ptr<Dialog::OpenTemplate> MakeDialog() {
	auto result = std::make_unique<Dialog::OpenTemplate>(
		QFont(),
		Core::App().mainWidget()->window());
	result->resize(1105, 680);
	return result;
}

// With range 0 no card has a preview: the placeholder alone.
void IndustryList(benchmark::State &state) {
	(void)WritePreviews();
	const auto previews = (state.range(0) != 0);
	auto rows = json11::Json::array();
	for (auto i = 0; i != 200; ++i) {
		// Picture names repeat every 8 rows, so row 9 uses bench1.png. Minutes run from 10 to 59
		// and need no padding: row 49 gets 59, row 50 gets 10 again.
		rows.push_back(json11::Json::object{
			{ "templateId", 1000 + i },
			{ "templateName", "Shelf label " + std::to_string(i) },
			{ "imageUrl", previews
				? ("https://example.invalid/t/bench"
					+ std::to_string(i % kPreviews) + ".png")
				: std::string() },
			{ "createTime", "2026-03-01 10:" + std::to_string(10 + i % 50)
				+ ":00" },
			{ "labelList", json11::Json::array{ json11::Json::object{
				{ "width", "50" },
				{ "height", "30" },
				{ "labelName", "Stock " + std::to_string(i % 7) },
			} } },
		});
	}
	const auto task = Dialog::LabelListTask::getInstance();
	{
		// The block releases the mutex before the dialog is made and loaded, so this thread no
		// longer holds it by then.
		const auto lock = std::lock_guard(task->listTextMutex);
		task->sceneTemplateText = QString::fromStdString(json11::Json(
			json11::Json::object{
				{ "code", 200 },
				{ "msg", "ok" },
				{ "data", json11::Json::object{ { "rows", rows } } },
			}).dump());
	}
	const auto dialog = MakeDialog();
	const auto data = dialog->dataWidget();
	auto cards = 0;
	auto first = 0.;
	auto longest = qint64();
	for (auto _ : state) {
		auto stalls = Bench::StallMeter();
		stalls.start();
		auto clock = QElapsedTimer();
		clock.start();
		data->loadData(
			Dialog::OpenTemplate::kIndustry,
			QString(),
			Dialog::OpenTemplate::DefaultFilter());
		// Read before FinishCards, so this is the slowest loadData call and leaves out cards built
		// in later turns.
		first = std::max(first, clock.nsecsElapsed() / 1e6);
		FinishCards(data);
		longest = std::max(longest, stalls.stop());
		cards = int(data->cards().size());
	}
	state.counters["cards"] = cards;
	state.counters["first_cards_ms"] = first;
	state.counters["longest_turn_ms"] = double(longest);
}
BENCHMARK(IndustryList)
	->ArgName("previews")
	->Arg(0)
	->Arg(1)
	->Unit(benchmark::kMillisecond)
	->UseRealTime()
	->Iterations(5);

void LocalSearchTyped(benchmark::State &state) {
	const auto folder = WritePreviews();
	auto &db = Database::Database::instance().handle();
	db.deleteObjects("templateRecord");
	auto rows = std::vector<Database::Dao::TemplateRecord>(1000);
	for (auto i = 0; i != int(rows.size()); ++i) {
		auto &row = rows[i];
		row.isAutoIncrement = true;
		row.udt = 1700000000 + i;
		row.width = 50;
		row.height = 30;
		row.labelSize = "50*30mm";
		row.labelName = "Stock";
		row.templateName = "Template " + std::to_string(i);
		// The first 11 prefixes of the typed text occur in all 1000 keys. The full "shelf item 9"
		// occurs in 111 of them: 9, 90 to 99 and 900 to 999.
		row.msgKey = "shelf item " + std::to_string(i);
		row.image = (folder + QString("bench%1.png").arg(i % kPreviews))
			.toStdString();
	}
	db.insertObjects("templateRecord", rows);
	const auto dialog = MakeDialog();
	const auto typed = QString("shelf item 9");
	auto longest = 0.;
	auto total = 0.;
	auto letters = 0;
	auto longestTurn = qint64();
	for (auto _ : state) {
		for (auto i = 1; i <= typed.size(); ++i) {
			auto stalls = Bench::StallMeter();
			stalls.start();
			auto clock = QElapsedTimer();
			clock.start();
			dialog->dataWidget()->loadData(
				Dialog::OpenTemplate::kLocal,
				typed.left(i),
				Dialog::OpenTemplate::DefaultFilter());
			// Taken before the cards are finished: letter_mean_ms and longest_stall_ms cover the
			// loadData call only, and longest_turn_ms also covers the turns after it.
			const auto ms = clock.nsecsElapsed() / 1e6;
			FinishCards(dialog->dataWidget());
			longestTurn = std::max(longestTurn, stalls.stop());
			longest = std::max(longest, ms);
			total += ms;
			++letters;
		}
	}
	state.counters["letter_mean_ms"] = letters ? (total / letters) : 0.;
	state.counters["longest_stall_ms"] = longest;
	state.counters["longest_turn_ms"] = double(longestTurn);
	state.counters["cards_last"] = double(dialog->dataWidget()->cards().size());
}
BENCHMARK(LocalSearchTyped)
	->Unit(benchmark::kMillisecond)
	->UseRealTime()
	->Iterations(3);

} // namespace

int main(int argc, char *argv[]) {
	return Bench::RunIn<OpenApplication>(argc, argv);
}
