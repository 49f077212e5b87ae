#include "Util/template_util.h"

#include "Data/data_endpoints.h"
#include "Data/data_login.h"
#include "Data/data_manager.h"
#include "Data/data_util.h"
#include "Database/dao.h"
#include "Database/sql_layer.h"
#include "Net/rest_client.h"
#include "Util/template_util_shared.h"
#include "base/debug_log.h"
#include "core/settings.h"
#include "lang/lang_keys.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QStringList>

#include <optional>

namespace {

using namespace TemplateUtilShared;
using Database::Dao::RecentlyUsed;
using Database::Dao::TemplateRecord;
using Database::Sql::Col;
using Database::Sql::FromUtf8;
using Database::Sql::ToUtf8;
using Login = Data::Login;

[[nodiscard]] Database::Sql::Expr LocalRecent(int templateId) {
	return (Col("templateId") == int64(templateId))
		&& (Col("isCloud") == int64(0));
}

[[nodiscard]] Database::Sql::Expr CloudRecent(int templateId) {
	return (Col("templateId") == int64(templateId))
		&& (Col("isCloud") == int64(1));
}

// Whether a row of the local tables still names the file.
[[nodiscard]] bool StillNamed(const QString &path) {
	auto &handle = Handle();
	const auto text = ToUtf8(path);
	return handle.getFirstObject<TemplateRecord>(
			kTemplateTable,
			(Col("json") == text) || (Col("image") == text)).has_value()
		|| handle.getFirstObject<RecentlyUsed>(
			kRecentTable,
			Col("image") == text).has_value();
}

// The rows name their files, and rows are partly filled from server data:
// only a regular file of our own file folder goes, reached through no
// symbolic link, and only when no remaining row names it.
void RemoveListed(const QStringList &paths) {
	const auto root = QDir(gWorkingDir + "Tavrio/File/").canonicalPath();
	for (const auto &path : paths) {
		if (path.isEmpty()) {
			continue;
		}
		const auto info = QFileInfo(path);
		if (!info.isSymLink() && !info.exists()) {
			continue;
		} else if (info.isSymLink() || !info.isFile()) {
			LOG(("Template Error: %1 is no plain file, left as it is."
				).arg(path));
			continue;
		}
		const auto canonical = info.canonicalFilePath();
		if (root.isEmpty() || !canonical.startsWith(root + '/')) {
			LOG(("Template Error: %1 lies outside the file folder, left as "
				"it is.").arg(path));
			continue;
		} else if (StillNamed(path)) {
			LOG(("Template Info: %1 is still used, kept.").arg(path));
			continue;
		}
		if (!QFile::remove(path)) {
			LOG(("Template Error: %1 could not be removed.").arg(path));
		}
	}
}

// Posts a deletion and waits: the reply's code, -1 for a reply without
// one, nothing after a network failure.
[[nodiscard]] std::optional<int> PostDeletion(
		const QString &url,
		const QString &body) {
	auto code = std::optional<int>();
	Net::RestClient::post(
		url,
		body.toUtf8(),
		true,
		Data::DataUtil::headers(Data::DataUtil::Label::Json, true),
		[&](QByteArray reply) { code = Data::parse(reply); },
		nullptr);
	return code;
}

void ReloadPrintRecords() {
	if (const auto task = Login::installedListTask()) {
		task->getPrintRecord(QString(), true);
	}
}

void ReloadCloudTemplates() {
	if (const auto task = Login::installedListTask()) {
		task->getCloudTemplate(true);
	}
}

} // namespace

bool TemplateUtil::deleteItem(
		Data::Login::TemplateRecord entry,
		QWidget *parent,
		bool withTemplate,
		bool quiet) {
	auto &handle = Handle();
	auto result = false;
	auto listed = QStringList();
	const auto listRecentImage = [&](const Database::Sql::Expr &where) {
		if (const auto row = handle.getFirstObject<RecentlyUsed>(
				kRecentTable,
				where)) {
			listed.push_back(FromUtf8(row->image));
		}
	};
	const auto deleteLocal = [&](int recordId, bool withRecent) {
		const auto where = Col("id") == int64(recordId);
		if (const auto row = handle.getFirstObject<TemplateRecord>(
				kTemplateTable,
				where)) {
			listed.push_back(FromUtf8(row->image));
			listed.push_back(FromUtf8(row->json));
		}
		if (withRecent) {
			listRecentImage(LocalRecent(recordId));
		}
		handle.deleteObjects(kTemplateTable, where);
		if (withRecent) {
			handle.deleteObjects(kRecentTable, LocalRecent(recordId));
		}
	};

	// The cloud template to delete on the server, and whether its recent
	// rows go with the reply.
	auto cloudId = 0;
	auto cloudRecentRows = false;
	if (entry.id < 1) {
		LOG(("Template Error: no entry %1 to delete.").arg(entry.id));
	} else if (entry.source == Login::kSourcePrint) {
		const auto code = PostDeletion(
			Data::DataUtil::url(Data::Endpoints::kDeletePrintHistory),
			QString("{\"historyIdList\": [%1]}").arg(entry.id));
		if (!code) {
			Ui::Toast::showToast(
				parent,
				tr::lng_import_data_delete_file_fail(tr::now),
				Ui::Toast::Failure);
		}
		result = (code == Data::KC.success);
		if (result) {
			ReloadPrintRecords();
		}
	} else if (entry.source == Login::kSourceRecent) {
		const auto where = Col("id") == int64(entry.id);
		if (withTemplate) {
			listRecentImage(where);
		}
		const auto existed = handle.getFirstObject<RecentlyUsed>(
			kRecentTable,
			where).has_value();
		// An entry removed alone is done when its row went.
		result = handle.deleteObjects(kRecentTable, where) && existed;
		if (withTemplate && !entry.isCloud) {
			deleteLocal(entry.templateId, false);
			result = true;
		} else if (withTemplate) {
			cloudId = entry.templateId;
		}
	} else if (entry.source == Login::kSourceLocal) {
		deleteLocal(entry.id, true);
		result = true;
	} else if (entry.source == Login::kSourceCloud) {
		cloudId = entry.id;
		cloudRecentRows = true;
	}
	RemoveListed(listed);

	if (cloudId > 0) {
		const auto code = PostDeletion(
			Data::Manager::instance()->deleteSavedTemplateUrl(),
			QString("{\"idList\": [%1]}").arg(cloudId));
		if (code) {
			result = (*code == Data::KC.success);
			if (cloudRecentRows) {
				auto image = QStringList();
				if (const auto row = handle.getFirstObject<RecentlyUsed>(
						kRecentTable,
						CloudRecent(cloudId))) {
					image.push_back(FromUtf8(row->image));
				}
				handle.deleteObjects(kRecentTable, CloudRecent(cloudId));
				RemoveListed(image);
			}
		} else {
			result = false;
		}
		ReloadCloudTemplates();
	}
	if (!quiet) {
		ShowToast(
			(result
				? tr::lng_savetemplate_login_message12(tr::now)
				: tr::lng_savetemplate_login_message13(tr::now)),
			result ? Ui::Toast::Normal : Ui::Toast::Failure);
	}
	return result;
}
