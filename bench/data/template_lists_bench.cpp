// The home page refreshes a list before it draws it: the local list from
// the database, the industry list from the label-stock task's cached
// reply. Both should stay well under one frame (16 ms). Each benchmark
// repeats 20 times and reports the mean and the 95th percentile.
#include "Data/data_login.h"
#include "rpl/never.h"
#include "Database/dao.h"
#include "Database/database.h"
#include "Database/sql_layer.h"
#include "core/settings.h"
#include "lang/lang_instance.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace {

// Sorts a copy and takes the element nearest to 95% of the way from the lowest to the highest.
// With the 20 repetitions used here, 19 * 0.95 + 0.5 = 18.55 is cut to index 18, the second
// largest value. At least one value is needed, as size() - 1 wraps round for an empty vector.
[[nodiscard]] double Percentile95(const std::vector<double> &values) {
	auto sorted = values;
	std::sort(sorted.begin(), sorted.end());
	const auto index = size_t(double(sorted.size() - 1) * 0.95 + 0.5);
	return sorted[std::min(index, sorted.size() - 1)];
}

// Only the industry list is asked for.
class SceneListTask final : public Data::Login::ListTask {
public:
	explicit SceneListTask(QString text) : _text(std::move(text)) {
	}

	bool sceneTypesLoaded() const override {
		return true;
	}
	bool sceneSizesLoaded() const override {
		return true;
	}
	bool labelTypesLoaded() override {
		return true;
	}
	void reqSceneTemplatType() override {
	}
	void reqSceneTemplatSize() override {
	}
	void getLabelTypeList(int, int, int) override {
	}
	// Kind 3 is answered with the prepared text on every call, so no network time enters the
	// measurement. Any other kind gets a null string.
	QString getCloudTemplate(int kind, QString, bool) override {
		return (kind == 3) ? _text : QString();
	}
	void getCloudTemplate(bool) override {
	}
	void getPrintRecord(QString, bool) override {
	}
	void clearCacheData() override {
	}
	void queuePreview(int, int, QString) override {
	}
	rpl::producer<std::tuple<int, int, int, QString>> previewDownloads(
	) const override {
		// A producer that sends nothing, so a subscriber is not called during the run.
		return rpl::never<std::tuple<int, int, int, QString>>();
	}

private:
	QString _text;

};

// Builds a reply of the given number of rows as one JSON text, before any timing starts. Each
// tenth name is empty (i = 0, 10, 20 and so on, 100 of 999 rows), so untitled templates are part
// of the load.
[[nodiscard]] QString SceneReply(int rows) {
	auto list = json11::Json::array();
	for (auto i = 0; i != rows; ++i) {
		// The minute is 10 + i % 50, from 10 to 59, so it has two digits without padding: row 73
		// gets 10:33:00.
		list.push_back(json11::Json::object{
			{ "templateId", 1000 + i },
			{ "templateName", (i % 10) ? "Shelf label " + std::to_string(i) : "" },
			{ "imageUrl", "https://files.tavrio.test/t/" + std::to_string(i) },
			{ "createTime", "2026-03-01 10:" + std::to_string(10 + i % 50)
				+ ":00" },
			{ "excelFileFlag", i % 2 },
			{ "labelName", "" },
			{ "customLabelSize", "40*30mm" },
			{ "labelList", json11::Json::array{ json11::Json::object{
				{ "width", "50" },
				{ "height", "30" },
				{ "labelName", "Stock " + std::to_string(i % 7) },
			} } },
		});
	}
	return QString::fromStdString(json11::Json(json11::Json::object{
		{ "code", 200 },
		{ "msg", "ok" },
		{ "data", json11::Json::object{ { "rows", list } } },
	}).dump());
}

void BM_InitLocalTemplates(benchmark::State &state) {
	auto &db = Database::Database::instance().handle();
	// The library calls this function again for each repetition and argument. Without the delete,
	// every call would add 10,000 rows to those of the call before, and the later figures would be
	// for a longer list.
	db.deleteObjects("templateRecord");
	auto rows = std::vector<Database::Dao::TemplateRecord>(10000);
	for (auto i = 0; i != int(rows.size()); ++i) {
		auto &row = rows[i];
		row.isAutoIncrement = true;
		// Each row gets its own time, one second after the row before it, so no two rows tie on
		// it.
		row.udt = 1700000000 + i;
		row.width = 50;
		row.height = 30;
		row.labelSize = "50mm*30mm";
		row.templateName = "Template " + std::to_string(i);
		row.msgKey = "Item text " + std::to_string(i) + " and more words";
		row.image = "/tmp/preview" + std::to_string(i) + ".png";
	}
	db.insertObjects("templateRecord", rows);
	const auto session = Data::Login::getInstance();
	// Argument 0 gives an empty search and argument 1 the word that ends each msgKey above. No
	// templateName contains it.
	const auto search = QString(state.range(0) ? "words" : "");
	for (auto _ : state) {
		session->initLocalTemplates(search);
	}
	// Read back after the timed loop, so the copy costs nothing in the figures. The entries
	// counter shows how long the refreshed list was.
	auto list = Data::Login::TemplateList();
	session->getTemplatesData(Data::Login::kListLocal, list);
	state.counters["entries"] = double(list.size());
}
BENCHMARK(BM_InitLocalTemplates)
	->Arg(0)
	->Arg(1)
	->Unit(benchmark::kMillisecond)
	->Repetitions(20)
	->ComputeStatistics("p95", Percentile95);

void BM_ParseIndustryReply(benchmark::State &state) {
	const auto task = std::make_shared<SceneListTask>(SceneReply(999));
	// The factory holds the task by shared pointer and hands out the same one on each call, so the
	// reply text is built once for all rounds.
	Data::Login::SetListTask([=] {
		return std::static_pointer_cast<Data::Login::ListTask>(task);
	});
	const auto session = Data::Login::getInstance();
	for (auto _ : state) {
		session->initSceneTemplates(QString());
	}
	auto list = Data::Login::TemplateList();
	session->getTemplatesData(Data::Login::kListScene, list);
	state.counters["entries"] = double(list.size());
	// The factory is cleared here, and the next repetition sets one with a task of its own.
	Data::Login::SetListTask(nullptr);
}
BENCHMARK(BM_ParseIndustryReply)
	->Unit(benchmark::kMillisecond)
	->Repetitions(20)
	->ComputeStatistics("p95", Percentile95);

} // namespace

int main(int argc, char *argv[]) {
	// The session and its lists belong to the main thread of a running
	// application; the database opens under a folder of this run.
	auto app = QCoreApplication(argc, argv);
	auto folder = QTemporaryDir();
	// Must be set before the first benchmark asks for Database::instance(), or the database would
	// not open under this run's folder. QTemporaryDir gives its path without a closing slash.
	gWorkingDir = folder.path() + '/';
	// The fall-back name of an untitled template.
	auto lang = Lang::Instance();
	Lang::SetInstance(&lang);
	benchmark::Initialize(&argc, argv);
	// Initialize has removed the flags it knows from argv, so whatever is left is a mistyped or
	// foreign argument and ends the run with code 1.
	if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
		return 1;
	}
	benchmark::RunSpecifiedBenchmarks();
	benchmark::Shutdown();
	// The instance is a local of main, so the global pointer to it is dropped while it still
	// exists.
	Lang::SetInstance(nullptr);
	return 0;
}
