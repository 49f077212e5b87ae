#include "Dialog/save_template_impl.h"

#include "Graphics/document/label_document.h"
#include "Graphics/document/label_pictures.h"
#include "Graphics/document/label_renderer.h"

#include "Dialog/editor_window.h"
#include "Net/event_tracking.h"

#include "Data/data_excel_document.h"
#include "Data/data_excel_selected.h"
#include "Data/data_login.h"
#include "Data/home_data_event.h"
#include "Database/dao.h"
#include "Database/database.h"
#include "Database/global.h"
#include "Database/sql_layer.h"
#include "Dialog/excel_upload.h"
#include "Dialog/label_list_task.h"
#include "Dialog/print_page.h"
#include "Graphics/widgets/Scene/scene.h"
#include "Graphics/widgets/Template/template.h"
#include "Graphics/widgets/tab_widget.h"
#include "Graphics/widgets/view.h"
#include "Net/event_tracking.h"
#include "Storage/alibaba_oss.h"
#include "Storage/staged_files.h"
#include "Storage/storage.h"
#include "Workspace/editor_host.h"
#include "base/base_file_utilities.h"
#include "base/debug_log.h"
#include "base/json.h"
#include "core/core_settings.h"
#include "crl/crl_wait.h"
#include "lang/lang_keys.h"
#include "rpl/rpl.h"
#include "ui/widgets/popup_host.h"
#include "ui/widgets/toast.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>
#include <QtCore/QSaveFile>
#include <QtCore/QSet>
#include <QtCore/QTimer>
#include <QtCore/QUuid>
#include <QtGui/QTransform>

#include <gsl/util>

#include <algorithm>
#include <array>
#include <cstdio>
#include <optional>
#include <memory>
#include <vector>

namespace Dialog {
namespace {

using Database::Sql::Col;
using Database::Sql::FromUtf8;
using Database::Sql::ToUtf8;

constexpr auto kKeysSize = 4096;
constexpr auto kPixelsPerMm = 8;
constexpr auto kRefreshDelay = crl::time(200);
constexpr auto kTemplateTable = "templateRecord";
constexpr auto kRecentTable = "recentlyUsed";
constexpr auto kPreviewKeyFormat = "business/app/template/%1/%2.png";
constexpr auto kContinuousLabel = 1;
constexpr auto kReplySuccess = 0;
constexpr auto kReplyReported = 2;

[[nodiscard]] Database::Sql::Connection &Handle() {
	return Database::Database::instance().handle();
}

void ShowResult(bool success) {
	Ui::Toast::showToast(
		Dialog::EditorWindow::CurrentWidget(),
		success
			? tr::lng_saved_success(tr::now)
			: tr::lng_saved_fail(tr::now),
		success ? Ui::Toast::Success : Ui::Toast::Failure);
}

// The home page reloads its grid a moment after a save.
void RefreshHomeLater() {
	QTimer::singleShot(
		int(crl::wait(kRefreshDelay)),
		Qt::PreciseTimer,
		[] { Graphics::refreshHomeDataEvent().fire(true); });
}

[[nodiscard]] QString UserFolder() {
	auto result = Global::hasApplication()
		? Global::applicationSettings().userFolder.current()
		: QString();
	if (!result.isEmpty() && !result.endsWith('/')) {
		result += '/';
	}
	return result;
}

[[nodiscard]] bool WritePreview(const QString &path, const QImage &image) {
	auto file = QSaveFile(path);
	if (image.isNull()
		|| !file.open(QIODevice::WriteOnly)
		|| !image.save(&file, "PNG")
		|| !file.commit()) {
		LOG(("Save Error: could not write the preview '%1'.").arg(path));
		return false;
	}
	return true;
}

constexpr auto kSavingSuffix = ".saving";
constexpr auto kMaxMarkSize = qint64(64) * 1024;

// Written before a new template's files go in place and removed once its
// rows are committed or refused; see SettleInterruptedSaves().
[[nodiscard]] QString SavingMarkPath(const QString &folder, const QString &id) {
	return folder + id + kSavingSuffix;
}

// Empty for a new template. For one saved over its record: the record's
// id, the digest of the row it gets, then each file replaced and the copy
// of what it held, a line each.
[[nodiscard]] bool WriteSavingMark(
		const QString &path,
		const QByteArray &content = QByteArray()) {
	auto file = QSaveFile(path);
	if (!file.open(QIODevice::WriteOnly)
		|| file.write(content) != content.size()
		|| !file.commit()) {
		LOG(("Save Error: could not write the mark '%1'.").arg(path));
		return false;
	}
	return true;
}

struct OverwriteMark {
	int recordId = 0;
	QByteArray digest;
	std::vector<std::pair<QString, QString>> copies;
};

// What a save over a record writes into its row. Equal digests mean the
// row holds the saved values; a row that already held them is as whole
// with the old files as with the new.
[[nodiscard]] QByteArray RowDigest(const Database::Dao::TemplateRecord &row) {
	auto hash = QCryptographicHash(QCryptographicHash::Sha256);
	const auto add = [&](const QByteArray &value) {
		hash.addData(QByteArray::number(value.size()) + ':' + value);
	};
	add(QByteArray::number(qint64(row.udt)));
	add(QByteArray::number(row.isExcel ? 1 : 0));
	add(QByteArray::fromStdString(row.templateName));
	add(QByteArray::fromStdString(row.msgKey));
	add(QByteArray::fromStdString(row.image));
	add(QByteArray::fromStdString(row.excelPath));
	add(QByteArray::number(row.labelType));
	add(QByteArray::fromStdString(row.labelName));
	add(QByteArray::fromStdString(row.labelSize));
	add(QByteArray::number(row.width));
	add(QByteArray::number(row.height));
	return hash.result().toHex();
}

[[nodiscard]] QByteArray SerializeMark(const OverwriteMark &mark) {
	auto result = QByteArray::number(mark.recordId) + '\n'
		+ mark.digest + '\n';
	for (const auto &[path, copy] : mark.copies) {
		result += path.toUtf8() + '\t' + copy.toUtf8() + '\n';
	}
	return result;
}

[[nodiscard]] std::optional<OverwriteMark> ParseMark(const QByteArray &bytes) {
	const auto lines = bytes.split('\n');
	if (lines.size() < 2) {
		return std::nullopt;
	}
	auto result = OverwriteMark();
	auto ok = false;
	result.recordId = lines[0].toInt(&ok);
	result.digest = lines[1];
	if (!ok || result.digest.isEmpty()) {
		return std::nullopt;
	}
	for (auto i = 2; i < lines.size(); ++i) {
		const auto parts = lines[i].split('\t');
		if (parts.size() == 2) {
			result.copies.emplace_back(
				QString::fromUtf8(parts[0]),
				QString::fromUtf8(parts[1]));
		}
	}
	return result;
}

// The text of a zero-ended search-text buffer.
[[nodiscard]] QString KeysText(const std::array<char, kKeysSize> &keys) {
	return QString::fromUtf8(keys.data(), int(qstrnlen(keys.data(), kKeysSize)));
}

[[nodiscard]] int NumberOrZero(const QString &text) {
	auto ok = false;
	const auto result = text.toInt(&ok, 10);
	return ok ? result : 0;
}

[[nodiscard]] QString SizeText(const Core::Label &label, const char *format) {
	return QString(format)
		.arg(double(label.width))
		.arg(double(label.height))
		.trimmed();
}

[[nodiscard]] bool HasWorkbook(const Graphics::Scene *scene) {
	return scene && scene->excelDocument();
}

// The workbook bound to a scene, as the signed-in user uploads it.
[[nodiscard]] BoundWorkbook WorkbookOf(const Graphics::Scene *scene) {
	auto result = BoundWorkbook();
	const auto session = Data::Login::getInstance();
	result.token = session->token();
	result.userId = session->userInfo().userId;
	if (!HasWorkbook(scene)) {
		return result;
	}
	result.path = scene->excelDocument()->path;
	if (scene->excelSelected()) {
		result.displayName = scene->excelSelected()->realName;
	}
	if (result.displayName.isEmpty()) {
		result.displayName = QFileInfo(result.path).fileName();
	}
	return result;
}

[[nodiscard]] QImage PreviewOf(Graphics::Scene *scene) {
	if (!scene || !scene->labelTemplate()) {
		return QImage();
	}
	const auto &labelTemplate = *scene->labelTemplate();
	const auto &label = labelTemplate.label();
	auto width = int(label.width * kPixelsPerMm);
	auto height = int(label.height * kPixelsPerMm);
	if (width <= 0 || height <= 0) {
		return QImage();
	}
	// What the canvas shows is decoded already.
	auto shown = std::shared_ptr<const Graphics::LabelPictures>();
	const auto document = scene->document(scene->excelRowIndex(), &shown);
	// A label turned by its direction or by its page direction is kept
	// upright in the template lists: the portrait the canvas shows.
	const auto viewTurned = (labelTemplate.direction()
		== Graphics::Direction::Turned);
	const auto pageTurned = Dialog::PrintPage::Turned(document);
	if (viewTurned || pageTurned) {
		std::swap(width, height);
	}
	const auto background = scene->background();
	const auto stock = (background && !background->isNull())
		? background.get()
		: nullptr;
	if (!Graphics::LabelRenderer::drawsAll(document)) {
		// Kinds the renderer does not draw yet are drawn by the scene.
		auto base = QImage();
		if (stock) {
			base = stock->scaled(
				width,
				height,
				Qt::IgnoreAspectRatio,
				Qt::FastTransformation).toImage();
		} else {
			base = QImage(width, height, QImage::Format_RGB32);
			base.fill(Qt::white);
		}
		return scene->sceneImage(true, base, QSize());
	}
	// The renderer draws the canvas's area, which the page direction
	// swaps; a label turned by its direction alone shows it turned a
	// quarter with the canvas's view.
	const auto quarter = viewTurned && !pageTurned;
	const auto area = quarter ? QSize(height, width) : QSize(width, height);
	// The records as the document writes them, the shown row's cells in
	// its bound elements.
	auto picture = Graphics::LabelRenderer::preview(
		document,
		0,
		area,
		std::nullopt,
		Graphics::LabelPictures::Read(document, shown.get()));
	if (stock) {
		picture = Graphics::LabelRenderer::OverStock(
			picture,
			stock->toImage());
	}
	return quarter
		? picture.transformed(QTransform().rotate(90.))
		: picture;
}

// Sets the saver's name as the template's name and the scene's stock's,
// unless it is that already.
void ApplyName(
		Graphics::Template &labelTemplate,
		Graphics::Scene *scene,
		const QString &name) {
	if (labelTemplate.shownName() == name) {
		return;
	}
	labelTemplate.setTemplateName(name);
	if (scene && scene->labelTemplate()) {
		auto copy = scene->labelTemplate()->label();
		copy.templateName = name;
		scene->setCurrentLabel(copy);
	}
}

// The new template's rows; the id of its templateRecord row, or 0. The
// recently used row is a convenience: its failure fails nothing.
[[nodiscard]] int InsertRows(
		Database::Sql::Connection &database,
		Database::Dao::TemplateRecord record,
		Database::Dao::RecentlyUsed recent) {
	record.isAutoIncrement = true;
	if (!database.insertObject(kTemplateTable, record)) {
		return 0;
	}
	const auto result = int(record.lastInsertedRowID);
	recent.isAutoIncrement = true;
	recent.templateId = uint32(result);
	(void)database.insertObject(kRecentTable, recent);
	return result;
}

// The rows of a template saved over its own record.
[[nodiscard]] bool UpdateRows(
		Database::Sql::Connection &database,
		int recordId,
		const Database::Dao::TemplateRecord &record,
		Database::Dao::RecentlyUsed recent) {
	const auto where = Col("id") == int64(recordId);
	const std::pair<std::string, Database::Sql::Value> columns[] = {
		{ "udt", record.udt },
		{ "isExcel", int64(record.isExcel ? 1 : 0) },
		{ "templateName", record.templateName },
		{ "msgKey", record.msgKey },
		{ "image", record.image },
		{ "excelPath", record.excelPath },
		{ "labelType", int64(record.labelType) },
		{ "labelName", record.labelName },
		{ "labelSize", record.labelSize },
		{ "width", int64(record.width) },
		{ "height", int64(record.height) },
	};
	for (const auto &column : columns) {
		if (!database.updateRows(kTemplateTable, { column }, where)) {
			return false;
		}
	}
	const auto mine = (Col("templateId") == int64(recordId))
		&& (Col("isCloud") == int64(0));
	const auto found = database.getFirstObject<
		Database::Dao::RecentlyUsed>(kRecentTable, mine);
	if (found) {
		(void)database.updateRows(kRecentTable, {
			{ "udt", recent.udt },
			{ "labelSize", recent.labelSize },
			{ "templateName", recent.templateName },
			{ "isCloud", int64(0) },
			{ "isExcel", int64(recent.isExcel ? 1 : 0) },
			{ "labelType", int64(recent.labelType) },
			{ "image", recent.image },
			{ "msgKey", recent.msgKey },
			{ "labelName", recent.labelName },
			{ "userId", int64(recent.userId) },
		}, mine);
	} else {
		const auto now = QDateTime::currentSecsSinceEpoch();
		recent.cdt = recent.udt = now;
		recent.isAutoIncrement = true;
		recent.templateId = uint32(recordId);
		(void)database.insertObject(kRecentTable, recent);
	}
	return true;
}

} // namespace

SaveTemplateImpl::SaveTemplateImpl(QObject *parent) : QObject(parent) {
}

SaveTemplateImpl::SaveTemplateImpl(
	const QString &name,
	std::shared_ptr<Graphics::Template> labelTemplate)
: _name(name)
, _template(std::move(labelTemplate)) {
}

SaveTemplateImpl::~SaveTemplateImpl() = default;

void SaveTemplateImpl::setTemplate(
		std::shared_ptr<Graphics::Template> labelTemplate) {
	_template = std::move(labelTemplate);
}

Graphics::View *SaveTemplateImpl::view() const {
	const auto shown = _template
		? Graphics::View::ofTemplate(_template.get())
		: nullptr;
	return shown ? shown : Workspace::EditorHost::CurrentView();
}

void SaveTemplateImpl::RecordSaveEvent(bool local) {
	Network::EventTracking::instance().addEvent(
		Network::EventTrackingKey::EVENT_TEMPLATE_SAVE,
		QString::fromUtf8("保存方式：%1").arg(local
			? QString::fromUtf8("本地模板")
			: QString::fromUtf8("云模板")),
		QString(),
		QString());
}

QImage SaveTemplateImpl::getPreviewImage() {
	const auto view = Workspace::EditorHost::CurrentView();
	return PreviewOf(view ? view->labelScene() : nullptr);
}

bool SaveTemplateImpl::uploadExcel(
		QString &fileUrl,
		QString stem,
		int &fileId) {
	const auto view = Workspace::EditorHost::CurrentView();
	const auto scene = view ? view->labelScene() : nullptr;
	if (!HasWorkbook(scene)) {
		return false;
	}
	const auto result = UploadBoundWorkbook(WorkbookOf(scene), stem);
	if (result.ok) {
		fileUrl = result.fileUrl;
		fileId = result.fileId;
	}
	return result.ok;
}

bool SaveTemplateImpl::saveTemplateToLocal(bool saveAs) {
	const auto view = this->view();
	const auto scene = view ? view->labelScene() : nullptr;
	const auto folder = UserFolder();
	if (!_template || !scene || folder.isEmpty()) {
		LOG(("Save Error: nothing to save '%1' from or to.").arg(_name));
		ShowResult(false);
		return false;
	}
	auto &labelTemplate = *_template;
	const auto recordId = labelTemplate.templateId();
	const auto storage = labelTemplate.storageKind();
	const auto id = QUuid::createUuid().toString(QUuid::Id128);
	auto documentPath = folder + id + ".tavrio";
	auto previewPath = folder + id + ".png";
	if (!saveAs) {
		ApplyName(labelTemplate, scene, _name);
	}

	// Only a local template's id is the id of its own templateRecord row;
	// a cloud or an administered template's is the server's.
	const auto newRecord = (recordId < 1)
		|| saveAs
		|| (storage != Graphics::StorageKind::Local);
	auto &database = Handle();
	if (!newRecord) {
		const auto stored = database.selectObjects<
			Database::Dao::TemplateRecord>(
				kTemplateTable,
				Col("id") == int64(recordId),
				{},
				1);
		if (!stored || stored->empty()) {
			LOG(("Save Error: the local record %1 of '%2' %3."
				).arg(recordId
				).arg(_name
				).arg(stored ? "is gone" : "could not be read"));
			ShowResult(false);
			return false;
		}
		documentPath = FromUtf8(stored->front().json);
		previewPath = FromUtf8(stored->front().image);
	}

	auto keys = std::array<char, kKeysSize>();
	keys.fill(0);
	const auto document = view->contentsJson(keys.data(), QString(), false, 0);
	if (document.is_null()) {
		ShowResult(false);
		return false;
	}
	const auto text = QString::fromStdString(document.dump());
	DEBUG_LOG(("saveTemplateToLocal:    %1").arg(text));

	// Written in full before anything of the old template goes; they
	// replace the old files only inside the transaction of the rows, so
	// that the rows and the files change together or not at all.
	const auto &linked = labelTemplate.linkedFilePath();
	auto files = Storage::StagedFiles();
	const auto staged = [&] {
		if (newRecord) {
			QDir().mkpath(folder);
		}
		const auto bytes = Storage::Storage::templateBytes(text);
		return files.add(documentPath, bytes)
			&& files.add(previewPath, PreviewOf(scene))
			&& (linked.isEmpty()
				|| (QFileInfo(linked).absoluteFilePath()
					== QFileInfo(documentPath).absoluteFilePath())
				|| files.add(linked, bytes));
	}();
	if (!staged) {
		ShowResult(false);
		return false;
	}

	const auto &label = labelTemplate.label();
	const auto keysText = KeysText(keys);
	const auto labelType = label.isCustom ? 0 : label.labelType;
	const auto workbook = HasWorkbook(scene);
	const auto userId = Data::Login::getInstance()->userInfo().userId;
	const auto now = QDateTime::currentSecsSinceEpoch();

	auto record = Database::Dao::TemplateRecord();
	record.cdt = now;
	record.udt = now;
	record.labelid = label.isCustom ? 0 : NumberOrZero(label.labelId);
	record.labelType = labelType;
	record.width = int(label.width);
	record.height = int(label.height);
	record.labelSize = ToUtf8(label.labelSize);
	record.templateName = ToUtf8(_name);
	record.isExcel = workbook;
	record.image = ToUtf8(previewPath);
	record.json = ToUtf8(documentPath);
	record.excelPath = workbook
		? ToUtf8(scene->excelDocument()->path)
		: std::string();
	record.msgKey = ToUtf8(keysText);
	record.labelName = ToUtf8(label.labelName);

	auto recent = Database::Dao::RecentlyUsed();
	recent.cdt = now;
	recent.udt = now;
	recent.labelSize = ToUtf8(SizeText(label, "%1*%2mm"));
	recent.templateName = record.templateName;
	recent.isCloud = false;
	recent.isCustom = false;
	recent.isExcel = workbook;
	recent.labelType = labelType;
	recent.image = record.image;
	recent.msgKey = record.msgKey;
	recent.userId = userId;
	recent.labelName = record.labelName;

	// Until the rows are in, the new files are only a save under way; a
	// save over a record keeps copies of what its files held until then.
	const auto mark = SavingMarkPath(folder, id);
	auto overwrite = OverwriteMark{ recordId, RowDigest(record), {} };
	if (!newRecord) {
		auto replaced = QStringList{ documentPath, previewPath };
		if (!linked.isEmpty()
			&& (QFileInfo(linked).absoluteFilePath()
				!= QFileInfo(documentPath).absoluteFilePath())) {
			replaced.push_back(linked);
		}
		for (const auto &path : replaced) {
			if (!QFileInfo(path).isFile()) {
				continue;
			}
			const auto copy = QString("%1%2-%3.old").arg(folder, id).arg(
				overwrite.copies.size());
			overwrite.copies.emplace_back(path, copy);
			if (!QFile::copy(path, copy)) {
				LOG(("Save Error: could not keep a copy of '%1'.").arg(path));
			}
		}
	}
	const auto unmark = gsl::finally([&] {
		for (const auto &[path, copy] : overwrite.copies) {
			QFile::remove(copy);
		}
		QFile::remove(mark);
	});
	const auto copied = std::all_of(
		overwrite.copies.begin(),
		overwrite.copies.end(),
		[](const auto &entry) { return QFileInfo(entry.second).isFile(); });
	if (newRecord && !WriteSavingMark(mark)) {
		ShowResult(false);
		return false;
	} else if (!newRecord
		&& (!copied || !WriteSavingMark(mark, SerializeMark(overwrite)))) {
		// The record's files may lie outside a user folder that is not
		// there or cannot be written: saved as before, without copies.
		LOG(("Save Info: '%1' is saved over its files without copies."
			).arg(_name));
	}
	auto newId = 0;
	const auto kept = database.runTransaction([&] {
		if (newRecord) {
			newId = InsertRows(database, record, recent);
			if (newId < 1) {
				return false;
			}
		} else if (!UpdateRows(database, recordId, record, recent)) {
			return false;
		}
		return files.commit();
	});
	if (!kept) {
		// Whatever the transaction could not keep, the files give back.
		files.rollback();
		LOG(("Save Error: the record of '%1' was not kept.").arg(_name));
		ShowResult(false);
		return false;
	}
	if (newRecord
		&& !saveAs
		&& (storage == Graphics::StorageKind::Local
			|| storage == Graphics::StorageKind::Unsaved)) {
		labelTemplate.markStoredLocally(newId);
		labelTemplate.setDocumentPath(documentPath);
	}
	view->setSaved(true);

	const auto session = Data::Login::getInstance();
	session->initLocalTemplates(QString());
	session->initRecentlyUsed(QString());
	ShowResult(true);
	RefreshHomeLater();
	return true;
}

void SaveTemplateImpl::SettleInterruptedSaves() {
	const auto folder = UserFolder();
	if (folder.isEmpty() || !Database::Database::instance().usable()) {
		return;
	}
	static const auto kId = QRegularExpression("^[0-9a-f]{32}$");
	const auto marks = QDir(folder).entryList(
		{ QString("*") + kSavingSuffix },
		QDir::Files);
	if (marks.isEmpty()) {
		return;
	}
	// Rows are matched by the file's name, however the folder was written.
	const auto rows = Handle().selectObjects<Database::Dao::TemplateRecord>(
		kTemplateTable);
	if (!rows) {
		// Unknown: the next start asks again.
		return;
	}
	auto recorded = QSet<QString>();
	for (const auto &row : *rows) {
		recorded.insert(QFileInfo(FromUtf8(row.json)).fileName());
	}
	for (const auto &name : marks) {
		const auto id = name.chopped(int(qstrlen(kSavingSuffix)));
		if (!kId.match(id).hasMatch()) {
			continue;
		}
		const auto content = base::ReadRegularFile(
			folder + name,
			kMaxMarkSize).bytes;
		if (const auto overwrite = ParseMark(content)) {
			const auto row = std::find_if(
				rows->begin(),
				rows->end(),
				[&](const Database::Dao::TemplateRecord &record) {
					return record.id == overwrite->recordId;
				});
			const auto saved = (row != rows->end())
				&& (RowDigest(*row) == overwrite->digest);
			for (const auto &[path, copy] : overwrite->copies) {
				if (!saved && QFileInfo(copy).isFile()) {
					LOG(("Save Info: put back '%1' of a save cut off before "
						"its record.").arg(path));
					// Replaces the file at once, as a save does.
					if (std::rename(
							QFile::encodeName(copy).constData(),
							QFile::encodeName(path).constData()) != 0) {
						LOG(("Save Error: could not put back '%1'."
							).arg(path));
						continue;
					}
				}
				QFile::remove(copy);
			}
			QFile::remove(folder + name);
			continue;
		}
		const auto document = folder + id + ".tavrio";
		if (!recorded.contains(id + ".tavrio")) {
			LOG(("Save Info: removed the files of a save cut off before "
				"its record, %1.").arg(id));
			QFile::remove(document);
			QFile::remove(folder + id + ".png");
		}
		QFile::remove(folder + name);
	}
}

bool SaveTemplateImpl::saveTemplateToCloud(
		bool saveAsNew,
		bool waitForReply,
		QWidget *parent) {
	const auto session = Data::Login::getInstance();
	const auto view = this->view();
	const auto scene = view ? view->labelScene() : nullptr;
	const auto folder = UserFolder();
	// Without a token nothing could confirm a recently used row.
	if (session->token().isEmpty()) {
		LOG(("Save Error: nobody is signed in to save '%1' to the cloud."
			).arg(_name));
		return false;
	}
	if (!_template || !scene || folder.isEmpty()) {
		LOG(("Save Error: nothing to save '%1' from or to.").arg(_name));
		ShowResult(false);
		return false;
	}
	auto &labelTemplate = *_template;
	const auto workbook = HasWorkbook(scene);
	const auto notedId = labelTemplate.templateId();
	const auto notedPlace = labelTemplate.storageKind();

	const auto now = QDateTime::currentDateTime();
	const auto id = QUuid::createUuid().toString(QUuid::WithoutBraces);
	const auto previewPath = folder + id + ".png";
	const auto key = QString(kPreviewKeyFormat).arg(
		now.toString("yyyyMMdd"),
		id);
	auto workbookUrl = QString();
	auto fileId = -1;

	if (!saveAsNew) {
		ApplyName(labelTemplate, scene, _name);
	}
	labelTemplate.setStorageKind(Graphics::StorageKind::Cloud);
	// A save that never reached the server leaves the template where it
	// was stored before.
	const auto fail = [&](const char *reason) {
		LOG(("Save Error: '%1' was not saved to the cloud: %2."
			).arg(_name, reason));
		labelTemplate.setStorageKind(notedPlace);
		ShowResult(false);
		return false;
	};

	if (workbook) {
		const auto result = UploadBoundWorkbook(WorkbookOf(scene), id);
		if (!result.ok) {
			return fail("the workbook was not uploaded");
		}
		workbookUrl = result.fileUrl;
		fileId = result.fileId;
	}
	QDir().mkpath(folder);
	if (!WritePreview(previewPath, PreviewOf(scene))) {
		return fail("the preview was not written");
	}
	auto keys = std::array<char, kKeysSize>();
	keys.fill(0);
	auto failure = QString();
	const auto document = view->contentsJson(
		keys.data(),
		workbookUrl,
		true,
		0,
		&failure);
	if (document.is_null()) {
		return fail("a picture was not uploaded");
	}
	const auto bytes = QByteArray::fromStdString(document.dump());

	const auto oss = Storage::alibabaOss::getInstance();
	if (!oss || !oss->uploadFile(ToUtf8(key), ToUtf8(previewPath))) {
		return fail("the preview was not uploaded");
	}
	const auto domain = oss->domainName();
	if (domain.isEmpty()) {
		return fail("the storage named no public address");
	}
	const auto imageUrl = domain + key;

	const auto &label = labelTemplate.label();
	auto customName = QString();
	auto customSize = QString();
	if (label.isCustom) {
		customName = label.labelName;
		customSize = SizeText(label, "%1mm*%2mm");
	}
	if (label.labelType == kContinuousLabel) {
		customSize = SizeText(label, "%1mm*%2mm");
	}
	const auto keysText = KeysText(keys);
	auto body = json11::Json::object{
		{ "customLabelName", ToUtf8(customName) },
		{ "customLabelSize", ToUtf8(customSize) },
		{ "excelFileFlag", workbook ? 1 : 0 },
		{ "imageUrl", ToUtf8(imageUrl) },
		{ "json", bytes.toBase64().toStdString() },
		{ "labelHeight", ToUtf8(QString::number(double(label.height), 'g', 6)) },
		{ "labelId", NumberOrZero(label.labelId) },
		{ "labelType", label.labelType },
		{ "labelWidth", ToUtf8(QString::number(double(label.width), 'g', 6)) },
		{ "templateKeys", ToUtf8(keysText) },
		{ "templateName", ToUtf8(_name) },
	};
	if (workbook && fileId > 0) {
		body["excelFileId"] = fileId;
	}

	auto recent = Database::Dao::RecentlyUsed();
	recent.udt = now.toSecsSinceEpoch();
	recent.labelSize = ToUtf8(SizeText(label, "%1*%2mm"));
	recent.templateName = ToUtf8(_name);
	recent.isCloud = true;
	recent.isCustom = false;
	recent.isExcel = workbook;
	recent.labelType = label.isCustom ? 0 : label.labelType;
	recent.image = ToUtf8(previewPath);
	recent.msgKey = ToUtf8(keysText);
	recent.userId = session->userInfo().userId;
	recent.labelName = ToUtf8(label.labelName);

	// Only the signed-in account's own cloud template is saved over: the
	// id of a local row, or of another account's template, names none of
	// this account's, and the save adds a new one.
	const auto own = (notedPlace == Graphics::StorageKind::Cloud)
		&& (labelTemplate.cloudOwnerId() > 0)
		&& (labelTemplate.cloudOwnerId() == recent.userId);
	const auto cloudId = own ? notedId : 0;
	const auto add = (cloudId < 1) || saveAsNew;
	auto &database = Handle();
	auto recentId = 0;
	auto accepted = Fn<void()>();
	if (add) {
		recent.cdt = recent.udt;
		recent.templateId = 0;
		recent.isAutoIncrement = true;
		if (database.insertObject(kRecentTable, recent)) {
			recentId = int(recent.lastInsertedRowID);
		}
	} else {
		body["templateId"] = cloudId;
		// Written once the server took the save: a refused one leaves the
		// card as it was, with its owner.
		accepted = [=] {
			(void)Handle().updateRows(kRecentTable, {
				{ "udt", recent.udt },
				{ "labelSize", recent.labelSize },
				{ "templateName", recent.templateName },
				{ "isCloud", int64(1) },
				{ "isExcel", int64(recent.isExcel ? 1 : 0) },
				{ "labelType", int64(recent.labelType) },
				{ "labelName", recent.labelName },
				{ "image", recent.image },
				{ "userId", int64(recent.userId) },
				{ "msgKey", recent.msgKey },
			}, (Col("templateId") == int64(cloudId))
				&& (Col("isCloud") == int64(1)));
			Data::Login::getInstance()->initRecentlyUsed(QString());
		};
	}

	// A waited save learns the server's answer before it returns: a
	// refusal or a failed request is announced for its row, a success
	// need not be.
	auto refused = false;
	auto lifetime = rpl::lifetime();
	if (waitForReply) {
		session->saveEvents(
		) | rpl::with_next([&](std::tuple<int, int, int, int> event) {
			const auto status = std::get<1>(event);
			if (std::get<2>(event) == recentId
				&& status != kReplySuccess
				&& status != kReplyReported) {
				refused = true;
			}
		}, lifetime);
	}
	session->savedTemplate(
		add,
		recentId,
		QString::fromStdString(json11::Json(body).dump()),
		false,
		saveAsNew,
		waitForReply,
		0,
		true,
		parent,
		std::move(accepted));
	lifetime.destroy();

	session->initRecentlyUsed(QString());
	LabelListTask::getInstance()->getCloudTemplate(true);
	RefreshHomeLater();
	return !waitForReply || !refused;
}

} // namespace Dialog
