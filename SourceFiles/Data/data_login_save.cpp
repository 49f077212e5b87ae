#include "Data/data_login.h"

#include "Data/data_endpoints.h"
#include "Data/data_manager.h"
#include "Database/database.h"
#include "Database/global.h"
#include "Database/sql_layer.h"
#include "base/debug_log.h"
#include "crl/crl_guards.h"
#include "crl/crl_wait.h"
#include "lang/lang_keys.h"
#include "ui/widgets/toast.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QTimer>

#include <climits>
#include <utility>

namespace Data {
namespace {

constexpr auto kJsonLabel = "application/json";
constexpr auto kRecentTable = "recentlyUsed";

std::shared_ptr<Login::SaveHost> SaveHostInstance;

[[nodiscard]] Net::Headers TokenHeaders(const QString &token) {
	return {
		{ "Content-Type", kJsonLabel },
		{ "Authorization", token },
	};
}

// A server id: a whole number from 1 to the int range, else 0.
[[nodiscard]] int ServerId(const json11::Json &value) {
	if (!value.is_number()) {
		return 0;
	}
	const auto number = value.number_value();
	return (number >= 1. && number <= double(INT_MAX)
		&& number == double(int(number)))
		? int(number)
		: 0;
}

[[nodiscard]] Database::Sql::Expr CloudRow(int row) {
	using Database::Sql::Col;
	return (Col("id") == int64(row)) && (Col("isCloud") == int64(1));
}

} // namespace

struct Login::CloudSave {
	bool add = false;
	int row = 0;
	bool report = false;
	bool saveAs = false;
	bool wait = false;
	int kind = 0;
	// The account whose token the save carries.
	int userId = 0;
	std::unique_ptr<SavingDocument> document;
	Fn<void()> closeLoading;
	Fn<void()> accepted;

	void finishLoading() {
		if (const auto close = std::exchange(closeLoading, nullptr)) {
			close();
		}
	}
};

void Login::SetSaveHost(std::shared_ptr<SaveHost> host) {
	SaveHostInstance = std::move(host);
}

void Login::savedTemplate(
		bool add,
		int row,
		QString json,
		bool report,
		bool saveAs,
		bool wait,
		int kind,
		bool loading,
		QWidget *parent,
		Fn<void()> accepted) {
	const auto used = token();
	if (used.isEmpty()) {
		return;
	}
	const auto host = SaveHostInstance;
	const auto save = std::make_shared<CloudSave>();
	save->add = add;
	save->row = row;
	save->report = report;
	save->saveAs = saveAs;
	save->wait = wait;
	save->kind = kind ? kind : kSaveKind;
	save->userId = userInfo().userId;
	save->accepted = std::move(accepted);
	// The reply belongs to the document saved now, whichever tab is
	// current when it arrives.
	save->document = host ? host->currentDocument() : nullptr;
	if (loading && host) {
		save->closeLoading = host->showLoading(parent, parent ? 1 : 2);
	}
	const auto sent = Net::RestClient::post(
		Manager::instance()->savedTemplateUrl(add),
		json.toUtf8(),
		wait,
		TokenHeaders(used),
		crl::guard(this, [=](QByteArray body) {
			templateSaved(save, body);
		}),
		crl::guard(this, [=](QNetworkReply::NetworkError) {
			LOG(("Login Error: the cloud save request failed."));
			templateSaveFailed(save);
		}));
	if (!sent) {
		LOG(("Login Error: the cloud save request could not be made."));
		templateSaveFailed(save);
	}
}

void Login::templateSaved(
		const std::shared_ptr<CloudSave> &save,
		const QByteArray &body) {
	save->finishLoading();
	auto &database = Database::Database::instance().handle();
	auto templateId = 0;
	auto good = false;
	const auto code = parse(body, [&](const json11::Json &data) {
		if (!data.is_object()) {
			return;
		}
		templateId = ServerId(data[KC.templateId]);
		if (save->add && !templateId) {
			// A new template the server gave no usable id to cannot be
			// opened or saved again from here.
			LOG(("Login Error: the cloud save reply holds no template id."));
			return;
		}
		if (templateId > 0 && save->row > 0) {
			// A copy saved as new leaves the open document as it was.
			if (save->document && !save->saveAs) {
				save->document->takeCloudId(templateId, save->userId);
			}
			updateRecentCloudRow(save->row, templateId);
			initRecentlyUsed(QString());
		}
		good = true;
	});
	const auto kind = save->kind;
	const auto row = save->row;
	if (code == KC.success && good) {
		if (const auto accepted = std::exchange(save->accepted, nullptr)) {
			accepted();
		}
		if (save->report) {
			_saveEvents.fire({ kind, kSaveReported, row, templateId });
		} else if (kind == kCopyKind) {
			initCloudTemplates(QString());
			QTimer::singleShot(
				int(crl::wait(kCopyEventDelayMs)),
				QCoreApplication::instance(),
				crl::guard(this, [=] {
					_saveEvents.fire({ kCopyKind, kSaveDone, row, templateId });
				}));
		} else if (!save->saveAs) {
			// A waited save (a closing tab, the quit) marks its document
			// too, so that it is not offered for saving again.
			if (!save->wait) {
				_saveEvents.fire({ kind, kSaveDone, row, templateId });
			}
			if (save->document) {
				save->document->markSaved();
			}
		} else {
			const auto host = SaveHostInstance;
			Ui::Toast::showToast(
				host ? host->mainWidget() : nullptr,
				tr::lng_saved_success(tr::now),
				Ui::Toast::Success);
		}
		initCloudTemplates(QString());
	} else {
		LOG(("Login Error: the cloud save was refused, code %1.").arg(code));
		_saveEvents.fire({
			kind,
			(code == kCloudQuotaFull) ? kCloudQuotaFull : kSaveFailed,
			row,
			0,
		});
		if (save->add && row > 0) {
			database.deleteObjects(kRecentTable, CloudRow(row));
		}
	}
	if (save->wait) {
		Global::notifySaveTemplateDialogClosed(kWaitedSaveEnded);
	}
}

void Login::updateRecentCloudRow(int row, int templateId) {
	if (row < 1 || templateId < 1) {
		return;
	}
	Database::Database::instance().handle().updateRows(
		kRecentTable,
		{
			{ "templateId", int64(templateId) },
			{ "userId", int64(userInfo().userId) },
		},
		CloudRow(row));
}

void Login::templateSaveFailed(const std::shared_ptr<CloudSave> &save) {
	save->finishLoading();
	const auto status = (save->kind == kCopyKind)
		? kCopyNetworkFailed
		: kSaveFailed;
	_saveEvents.fire({ save->kind, status, save->row, 0 });
	// The quit waits for this: without it the exit sequence stalls.
	if (save->wait) {
		Global::notifySaveTemplateDialogClosed(kWaitedSaveEnded);
	}
}

void Login::savedPrintRecord(QString json) {
	const auto used = token();
	if (used.isEmpty()) {
		return;
	}
	Net::RestClient::post(
		DataUtil::url(Endpoints::kSavePrintHistory),
		json.toUtf8(),
		true,
		TokenHeaders(used),
		[](QByteArray body) {
			const auto code = parse(body);
			if (code != KC.success) {
				LOG(("Login Info: the print record was not stored, code %1."
					).arg(code));
			}
		},
		nullptr);
}

int Login::feedback_v2(QString json) {
	auto result = -2;
	DataUtil::postEncrypted(
		Manager::instance()->feedbackV2Url(),
		json.toUtf8(),
		true,
		{},
		[&](QByteArray body) {
			result = parse(body);
		},
		[&](QNetworkReply::NetworkError) {
			result = -2;
		});
	return result;
}

} // namespace Data
