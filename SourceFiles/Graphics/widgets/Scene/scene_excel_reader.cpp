#include "Graphics/widgets/Scene/scene.h"

#include "Data/data_excel_document.h"
#include "Data/data_excel_network.h"
#include "Data/data_excel_selected.h"
#include "Data/data_import.h"
#include "Data/data_login.h"
#include "Workspace/prompts.h"
#include "Graphics/widgets/view.h"
#include "Util/template_util.h"
#include "base/debug_log.h"

#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtCore/QUuid>

#include <algorithm>
#include <limits>
#include <vector>

namespace Graphics {
namespace {

using Json = json11::Json;

constexpr auto kMaxDefaultRows = 1000;

// Files outside the Excel folder are the user's own: a record of this
// computer's database never gets one deleted or overwritten.
[[nodiscard]] bool InExcelFolder(const QString &path) {
	const auto folder = QDir(ExcelFolder()).canonicalPath();
	if (path.isEmpty() || folder.isEmpty()) {
		return false;
	}
	const auto directory = QFileInfo(path).absoluteDir().canonicalPath();
	return (directory == folder) || directory.startsWith(folder + '/');
}

void RemoveInExcelFolder(const QString &path) {
	if (QFileInfo(path).isFile() && InExcelFolder(path)) {
		QFile::remove(path);
	}
}

// Downloads `record` to its local path (recording it with `remember`),
// waiting only with `sync`; `done` gets the copy's path and name, or an empty path.
void FetchExcelFile(
		const Data::ExcelFileParams &record,
		bool remember,
		bool sync,
		Fn<void(QString, QString)> done) {
	const auto local = record.localFileUrl;
	TemplateUtil::FetchWorkbook(record, remember, sync, [=](
			const Data::ExcelFileParams *fetched) {
		if (!fetched) {
			RemoveInExcelFolder(local);
			done(QString(), QString());
			return;
		}
		done(fetched->localFileUrl, fetched->localFileName);
	});
}

[[nodiscard]] std::shared_ptr<Data::ExcelFileParams> RecordFromRow(
		const Database::Dao::ExcelRecord &row) {
	const auto text = [](const std::string &value) {
		return QString::fromStdString(value);
	};
	auto result = std::make_shared<Data::ExcelFileParams>();
	result->fileId = row.rFileId;
	result->fileName = text(row.rFileName);
	result->fileOriginalName = text(row.rFileName);
	result->fileUrl = text(row.rFileUrl);
	result->ossPath = text(row.rOssPath);
	result->createTime = QString::number(QDateTime::currentSecsSinceEpoch());
	result->localFileName = row.lFileName.empty()
		? result->fileName
		: text(row.lFileName);
	result->localFileUrl = text(row.lFileUrl);
	return result;
}

// The first file of the user's cloud list at `url`, or null; waits only
// with `sync`.
void FindCloudFile(
		const QString &token,
		const QString &url,
		bool sync,
		Fn<void(std::shared_ptr<Data::ExcelFileParams>)> done) {
	const auto network = Data::DataExcelNetwork::instance();
	if (token.isEmpty()) {
		done(nullptr);
		return;
	}
	network->requestExcelFileList(
		token,
		[=](bool ok, std::vector<Data::ExcelFileParamsPtr> files) {
			for (const auto &file : files) {
				if (!ok || !file || file->fileUrl != url) {
					continue;
				}
				const auto named = !file->fileName.isEmpty()
					|| !file->fileOriginalName.isEmpty();
				if (file->fileId != 0 && !file->fileUrl.isEmpty() && named) {
					done(std::make_shared<Data::ExcelFileParams>(*file));
				} else {
					done(nullptr);
				}
				return;
			}
			done(nullptr);
		},
		1,
		network->maxFileCount,
		QString(),
		sync);
}

} // namespace

void SelectDefaultExcelRows(
		Data::DataExcelDocument &document,
		Data::DataExcelSelected &selected) {
	const auto sheet = selected.selectedSheet;
	if (!selected.selectedRows.empty()
		|| sheet < 0
		|| sheet >= document.sheetCount) {
		return;
	}
	// Sheet rows from 0; a title row is no label of its own.
	const auto count = document.sheetData(sheet).rowCount;
	const auto first = selected.firstRowAsHeader ? 1 : 0;
	const auto last = std::min(count - 1, first + kMaxDefaultRows - 1);
	for (auto row = first; row <= last; ++row) {
		selected.selectedRows.insert(row);
	}
}

void Scene::parseExcel(const LabelDocument &document) {
	if (!document.selected) {
		return;
	}
	const auto path = document.workbookPath;
	const auto selected = document.selected->copy();
	if (document.rowIndex) {
		_excelRowIndex = *document.rowIndex;
	}
	if (document.workbook) {
		// A document of the editing scene holds its workbook as read.
		_excelDocument = document.workbook;
		_excelSelected = selected;
		return;
	}
	if (path.isEmpty()) {
		return;
	}
	// A cloud workbook arrives after the elements are shown; it binds
	// then, unless the scene was read anew or bound to another meanwhile.
	const auto generation = ++_excelFetchGeneration;
	const auto waiting = std::make_shared<bool>(false);
	const auto weak = QPointer<Scene>(this);
	fetchExcel(path, [=](QString path, QString name) {
		if (!weak || generation != _excelFetchGeneration) {
			return;
		} else if (*waiting && (_excelDocument || _excelSelected)) {
			return;
		}
		bindFetchedExcel(path, name, selected);
		if (*waiting) {
			showFetchedExcel();
		}
	});
	*waiting = true;
}

void Scene::bindFetchedExcel(
		const QString &path,
		const QString &name,
		std::shared_ptr<Data::DataExcelSelected> selected) {
	if (path.isEmpty()) {
		postExcelRelink(selected);
		return;
	}
	// The path comes from a document of anywhere, and bound workbooks go
	// up with cloud saves: only what the user could import is bound.
	if (CheckWorkbookFile(path) != WorkbookRefusal::None) {
		LOG(("Excel file cannot be bound: %1").arg(path));
		postExcelRelink(selected);
		return;
	}
	const auto workbook = std::make_shared<Data::DataExcelDocument>(
		path,
		false);
	if (workbook->sheetCount < 1
		|| selected->selectedSheet < 0
		|| selected->selectedSheet >= workbook->sheetCount) {
		LOG(("Excel file cannot be parsed: %1").arg(path));
		postExcelRelink(selected);
		return;
	}
	selected->realName = name;
	SelectDefaultExcelRows(*workbook, *selected);
	_excelDocument = workbook;
	_excelSelected = selected;
}

void Scene::showFetchedExcel() {
	if (!_excelDocument || !_excelSelected) {
		return;
	}
	// As reading the document would have: the bound elements show the
	// stored row and the view's row navigator learns the rows.
	const auto rows = int(_excelSelected->selectedRows.size());
	_excelRowIndex = std::clamp(_excelRowIndex, 0, std::max(rows - 1, 0));
	previewExcelText(_excelRowIndex);
	if (!_previewScene && !_printScene) {
		_excelRowCountChanged.fire_copy(rows);
		_excelRowIndexChanged.fire_copy(_excelRowIndex);
		_excelItemsChanged.fire(!_excelItems.isEmpty());
	}
	if (_view) {
		_view->updateContinuousLabelWidth(false);
	}
	update();
}

void Scene::fetchExcel(
		const QString &path,
		Fn<void(QString, QString)> done) {
	// A preview or print scene is read for what it shows at once.
	const auto sync = _previewScene || _printScene;
	const auto info = QFileInfo(path);
	if (info.isFile()) {
		auto name = DataImport().readExcelRealName(path);
		if (name.isEmpty()) {
			name = info.fileName();
		}
		done(path, name);
		return;
	}
	const auto login = Data::Login::getInstance();
	if (login->userInfo().userId <= 0) {
		done(QString(), QString());
		return;
	}
	const auto network = Data::DataExcelNetwork::instance();
	// A recorded copy outside the Excel folder is left alone: the file is
	// fetched anew from the list into the folder, replacing the record.
	// The recorded copy is replaced only by a whole download: scenes of
	// other tabs may be bound to it meanwhile.
	const auto row = network->findFileParamsInDatabase(path);
	if (row && InExcelFolder(QString::fromStdString(row->lFileUrl))) {
		const auto record = RecordFromRow(*row);
		FetchExcelFile(*record, false, sync, done);
		return;
	}
	FindCloudFile(login->token(), path, sync, [=](
			std::shared_ptr<Data::ExcelFileParams> record) {
		if (!record) {
			done(QString(), QString());
			return;
		}
		record->localFileName = record->fileOriginalName.isEmpty()
			? record->fileName
			: record->fileOriginalName;
		// The suffix is the server's word: only a workbook's is taken.
		auto suffix = QFileInfo(record->localFileName).suffix().toLower();
		if (suffix.isEmpty()) {
			suffix = QFileInfo(record->fileName).suffix().toLower();
		}
		if (suffix != "xls" && suffix != "xlsx") {
			done(QString(), QString());
			return;
		}
		record->localFileUrl = QString("%1%2.%3").arg(
			ExcelFolder(),
			QString::fromLatin1(QUuid::createUuid().toRfc4122().toHex()),
			suffix);
		// The history lists the copy and the record keeps its path, so
		// the next opening finds it.
		FetchExcelFile(*record, true, sync, done);
	});
}

void Scene::postExcelRelink(
		std::shared_ptr<Data::DataExcelSelected> selected) {
	// Only the tab's own scene asks: a preview or print scene read from
	// the same document would put the chooser over the dialog it serves.
	if (_previewScene || _printScene) {
		return;
	}
	QTimer::singleShot(0, this, [=] {
		_excelRelinkPending = true;
		const auto weak = QPointer<Scene>(this);
		const auto confirm = [=](
				std::shared_ptr<Data::DataExcelDocument> workbook,
				std::shared_ptr<Data::DataExcelSelected> chosen,
				bool bind) {
			if (!weak
				|| !workbook
				|| !chosen
				|| workbook->sheetCount < 1
				|| chosen->selectedSheet < 0
				|| chosen->selectedSheet >= workbook->sheetCount) {
				return;
			}
			SelectDefaultExcelRows(*workbook, *chosen);
			if (bind) {
				bindExcelText(workbook, chosen);
			} else {
				initExcelText(workbook, chosen);
			}
			if (_view) {
				_view->updateContinuousLabelWidth(false);
			}
			_excelItemsChanged.fire(false);
			_excelRowCountChanged.fire(int(chosen->selectedRows.size()));
		};
		const auto remove = [=] {
			if (weak) {
				removeExcel();
			}
		};
		if (const auto prompts = Workspace::Prompts::Current()) {
			prompts->chooseBoundData(
				MainWindowWidget(),
				selected,
				confirm,
				remove);
		}
	});
}

} // namespace Graphics
