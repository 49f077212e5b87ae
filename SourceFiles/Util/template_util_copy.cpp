#include "Util/template_util.h"

#include "Data/data_login.h"
#include "Data/data_manager.h"
#include "Data/data_util.h"
#include "Database/dao.h"
#include "Database/global.h"
#include "Database/sql_layer.h"
#include "Net/rest_client.h"
#include "Storage/alibaba_oss.h"
#include "Storage/storage.h"
#include "Util/file_util.h"
#include "Util/template_util_shared.h"
#include "base/debug_log.h"
#include "base/json.h"
#include "core/core_settings.h"
#include "base/has_weak_ptr.h"
#include "lang/lang_keys.h"

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QUuid>

#include <optional>

namespace {

using namespace TemplateUtilShared;
using Database::Sql::Col;
using Database::Sql::FromUtf8;
using Database::Sql::ToUtf8;
using Json = json11::Json;

// The local copy's name suffix is the same in every language.
constexpr auto kLocalCopySuffix = u8"副本";

[[nodiscard]] QString Text(const Json &value) {
	return QString::fromStdString(value.string_value());
}

[[nodiscard]] QString NewFileName() {
	return QString::fromLatin1(QUuid::createUuid().toRfc4122().toHex());
}

[[nodiscard]] QString UserFolder() {
	return Global::hasSettings()
		? Global::settings().userFolder.current()
		: QString();
}

[[nodiscard]] QString LabelFolder() {
	return Global::hasSettings()
		? Global::settings().labelFolder.current()
		: QString();
}

[[nodiscard]] bool SendDetailRequest(
		int templateId,
		Net::SuccessCallback done,
		Net::FailureCallback failed) {
	return Net::RestClient::get(
		Data::Manager::instance()->userTemplateByIdUrl(),
		false,
		Data::DataUtil::headers(Data::DataUtil::Label::Json, true),
		{ { Data::KC.templateId, QString::number(templateId) } },
		std::move(done),
		std::move(failed));
}

// Uploads the preview of the cloud template `data` anew and adds the copy,
// waiting; a preview that cannot be had or uploaded ends it quietly.
void AddCloudCopy(int templateId, const Json &data) {
	const auto imageUrl = Text(data[Data::KC.imageUrl]);
	// The cached picture serves when it is whole.
	const auto preview = TemplateUtil().downImage(imageUrl, true);
	if (preview.isEmpty()) {
		LOG(("Template Info: the cloud template %1 has no preview to copy."
			).arg(templateId));
		return;
	}
	const auto oss = Storage::alibabaOss::getInstance();
	const auto key = Util::FileUtil::templateObjectKey(
		QDate::currentDate(),
		NewFileName() + ".png");
	const auto address = oss ? oss->domainName() + key : QString();
	if (!oss || !oss->uploadFile(ToUtf8(key), ToUtf8(preview))) {
		LOG(("Template Error: the preview of the copy of %1 was not "
			"uploaded.").arg(templateId));
		return;
	}
	const auto body = TemplateUtil::CopyRequest(data, address);
	if (!body) {
		return;
	}
	Data::Login::getInstance()->savedTemplate(
		true,
		-1,
		QString::fromStdString(Json(*body).dump()),
		false,
		false,
		true,
		Data::Login::kCopyKind,
		false,
		nullptr);
}

// Removes the files a failed local copy made.
void RemoveCopies(const QStringList &made) {
	for (const auto &path : made) {
		if (!QFile::remove(path)) {
			LOG(("Template Error: the copy %1 could not be removed."
				).arg(path));
		}
	}
}

} // namespace

void TemplateUtil::getCloudTemplateToFile(int templateId, QString path) {
	const auto weak = base::make_weak(this);
	const auto guard = [=](int status) {
		if (const auto strong = weak.get()) {
			strong->fire(status);
		}
	};
	const auto sent = SendDetailRequest(templateId, [=](QByteArray body) {
		DEBUG_LOG(("openFromCloud json_str: %1").arg(QString::fromUtf8(body)));
		auto data = Json();
		if (!Data::DataUtil::parseJson(body, [&](const Json &value) {
				data = value;
			})) {
			guard(kRefused);
			return;
		} else if (!data.is_object()) {
			guard(kNoDetail);
			return;
		}
		// The document always travels as Base64 here.
		const auto text = DecodedDocument(Text(data[Data::KC.json]));
		if (text.isEmpty()) {
			guard(kEmptyDocument);
		} else if (!Storage::Storage::writeTemplate(path, text)) {
			LOG(("Template Error: the cloud template %1 could not be "
				"written to %2.").arg(templateId).arg(path));
			guard(kNotWritten);
		} else {
			guard(kDone);
		}
	}, [=](QNetworkReply::NetworkError) {
		guard(kNetworkFailed);
	});
	if (!sent) {
		fire(kNetworkFailed);
	}
}

auto TemplateUtil::CopyRequest(const Json &data, const QString &imageUrl)
-> std::optional<Json::object> {
	const auto json = Text(data[Data::KC.json]);
	const auto text = DecodedDocument(json);
	auto error = std::string();
	const auto document = Json::parse(text.toStdString(), error);
	if (!error.empty() || !document.is_object()) {
		return std::nullopt;
	}
	const auto copied = [](const QString &name) {
		return name.isEmpty()
			? name
			: QString("%1-%2").arg(name, tr::lng_homepage_copyed(tr::now));
	};
	const auto name = copied(Text(data[Data::KC.templateName]));
	auto width = QString::number(data[Data::KC.width].int_value());
	auto height = QString::number(data[Data::KC.height].int_value());
	auto labelId = -1;
	auto customName = QString();
	const auto &labels = data[Data::KC.labelList].array_items();
	if (!labels.empty() && labels.front().is_object()) {
		const auto &first = labels.front();
		labelId = first[Data::KC.labelId].int_value();
		width = Text(first[Data::KC.width]);
		height = Text(first[Data::KC.height]);
		if (labelId == 0) {
			customName = Text(first[Data::KC.labelName]);
			if (customName.isEmpty()) {
				customName = tr::lng_new_label_custom(tr::now);
			}
		}
	}
	customName = copied(customName);
	auto customSize = QString();
	if (text.startsWith('{')) {
		width = QString::number(document[Data::KC.width].int_value());
		height = QString::number(document[Data::KC.height].int_value());
		const auto &size = document[Data::KC.size];
		if (size["isCustom"].bool_value()) {
			customName = name;
			customSize = Text(size[Data::KC.labelSize]);
			if (customSize.isEmpty()) {
				customSize = QString("%1*%2mm").arg(width, height);
			}
		}
	}
	// A workbook record without its id names no workbook.
	const auto &excel = data[Data::KC.excelFile];
	const auto bound = excel.is_object() && excel[Data::KC.fileId].is_number();
	return Json::object{
		{ Data::KC.templateName, ToUtf8(name) },
		{ "templateKeys", data["templateKeys"].string_value() },
		{ Data::KC.labelId, labelId },
		{ Data::KC.labelType, data[Data::KC.labelType].int_value() },
		{ Data::KC.imageUrl, ToUtf8(imageUrl) },
		{ "labelWidth", ToUtf8(width) },
		{ "labelHeight", ToUtf8(height) },
		{ Data::KC.json, ToUtf8(json) },
		{ "customLabelName", ToUtf8(customName) },
		{ "customLabelSize", ToUtf8(customSize) },
		{ Data::KC.excelFileFlag, bound ? 1 : 0 },
		{ "excelFileId", bound ? excel[Data::KC.fileId].int_value() : -1 },
	};
}

void TemplateUtil::copyCloudTemplate(int templateId) {
	// The copy goes on when its holder went meanwhile: only this object's
	// event has nobody to reach then.
	const auto weak = base::make_weak(this);
	const auto failed = [=] {
		if (const auto strong = weak.get()) {
			strong->fire(kCopyRequestFailed);
		}
	};
	const auto sent = SendDetailRequest(templateId, [=](QByteArray body) {
		auto data = Json();
		if (!Data::DataUtil::parseJson(body, [&](const Json &value) {
				data = value;
			}) || !data.is_object()) {
			return;
		} else if (!TemplateUtil::CopyRequest(data, QString())) {
			LOG(("Template Error: the cloud template %1 holds no document "
				"to copy.").arg(templateId));
			failed();
			return;
		}
		AddCloudCopy(templateId, data);
	}, [=](QNetworkReply::NetworkError) {
		failed();
	});
	if (!sent) {
		fire(kCopyRequestFailed);
	}
}

void TemplateUtil::copyLocalTemplate(int recordId) {
	auto &handle = Handle();
	auto row = handle.getFirstObject<Database::Dao::TemplateRecord>(
		kTemplateTable,
		Col("id") == int64(recordId));
	if (!row) {
		return;
	}
	const auto fail = [](const QString &what, const QStringList &made) {
		LOG(("Template Error: a local copy failed, %1.").arg(what));
		RemoveCopies(made);
		ShowToast(
			tr::lng_savetemplate_login_message13(tr::now),
			Ui::Toast::Failure);
	};
	const auto now = QDateTime::currentSecsSinceEpoch();
	row->cdt = row->udt = now;
	row->templateName = ToUtf8(QString("%1-%2").arg(
		FromUtf8(row->templateName),
		QString::fromUtf8(kLocalCopySuffix)));

	auto made = QStringList();
	const auto file = QString("%1%2.tavrio").arg(UserFolder(), NewFileName());
	if (!QFile::copy(FromUtf8(row->json), file)) {
		fail("the template file was not copied", made);
		return;
	}
	made.push_back(file);
	row->json = ToUtf8(file);

	const auto image = QFileInfo(FromUtf8(row->image));
	if (image.isFile() && image.size() > 0) {
		const auto preview = QString("%1%2.png").arg(
			LabelFolder(),
			NewFileName());
		if (!QFile::copy(image.filePath(), preview)) {
			fail("the preview was not copied", made);
			return;
		}
		made.push_back(preview);
		row->image = ToUtf8(preview);
	}
	row->isAutoIncrement = true;
	if (!handle.insertObject(kTemplateTable, *row)) {
		fail("the record was not inserted", made);
		return;
	}
	ShowToast(
		tr::lng_savetemplate_login_message12(tr::now),
		Ui::Toast::Success);
}
