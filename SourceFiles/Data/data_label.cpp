/*
 * Asks the server for label types, label lists, searches and the detail of one label, and turns
 * the JSON into records. Types and details go through DataUtil::getData(), whose handlers receive
 * the data part; lists and searches go through GetBody() and take the reply apart here. A Detail
 * becomes a stock record in StockOfDetail(), which also derives the local preview path that
 * DownloadPreview() writes to. Nothing is kept between calls, so results live only in what the
 * callbacks receive.
 */
#include "Data/data_label.h"

#include "Data/data_endpoints.h"
#include "Data/data_util.h"
#include "Database/global.h"
#include "Net/rest_client.h"
#include "base/debug_log.h"
#include "lang/lang_keys.h"

#include <QtCore/QSaveFile>

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace Data {
namespace {

constexpr auto kAdminFlag = "0";
constexpr auto kSearchStatus = "1";
constexpr auto kContinuousLabelType = 1;

[[nodiscard]] QString Text(const json11::Json &value) {
	// A value that is missing or no string gives an empty text.
	return QString::fromStdString(value.string_value());
}

// A non-empty string as it is, else the number as a whole decimal.
[[nodiscard]] QString IdText(const json11::Json &value) {
	const auto &text = value.string_value();
	return text.empty()
		? QString::number(value.int64_value())
		: QString::fromStdString(text);
}

// A size sent as text; anything else, or no finite number, reads as 0.
[[nodiscard]] float SizeValue(const json11::Json &value) {
	auto ok = false;
	// The whole text must be a number: "40.5" gives 40.5, but "40mm" gives 0, and so does a JSON
	// number, whose text is empty. The finite check is needed because toFloat() accepts "inf" and
	// "nan".
	const auto result = Text(value).toFloat(&ok);
	return (ok && std::isfinite(result)) ? result : 0.f;
}

// The whole number a text begins with, 0 when it begins with none.
[[nodiscard]] int DecimalPrefix(const json11::Json &value) {
	const auto &text = value.string_value();
	// strtol sets errno on overflow but never clears it, so an old ERANGE would be taken for this
	// call's.
	errno = 0;
	const auto result = std::strtol(text.c_str(), nullptr, 10);
	// Both tests are needed: where long is wider than int, a value such as 3000000000 converts
	// without ERANGE and is caught by the comparison. Either way it is clamped to INT_MAX.
	// Ordinary texts lose what follows the digits: "40.5" gives 40.
	if (errno == ERANGE || result > INT_MAX || result < INT_MIN) {
		return (result < 0) ? INT_MIN : INT_MAX;
	}
	return int(result);
}

// Built from the texts as sent: a continuous stock gives its width
// (height text) in millimetres and its length (width text) in metres.
[[nodiscard]] QString SizeText(int labelType, const json11::Json &row) {
	const auto width = Text(row[KC.width]);
	const auto height = Text(row[KC.height]);
	// With width "30" and height "40", the continuous type gives "40mm*30m"; with width "40" and
	// height "30", another type gives "40*30mm".
	return (labelType == kContinuousLabelType)
		? QString("%1mm*%2m").arg(height, width)
		: QString("%1*%2mm").arg(width, height);
}

// Reads one row of a list or search reply. Absent numbers become 0 and absent texts empty, so a
// sparse row still gives a record. With `listed` false the selection colour is left at its
// default.
[[nodiscard]] Core::Label ParseLabel(const json11::Json &row, bool listed) {
	auto result = Core::Label();
	result.isCustom = false;
	result.labelId = IdText(row[KC.labelId]);
	result.labelName = Text(row[KC.labelName]);
	result.labelType = row[KC.labelType].int_value();
	result.machineType = row[KC.machineType].int_value();
	result.width = SizeValue(row[KC.width]);
	result.height = SizeValue(row[KC.height]);
	result.labelSize = result.storedSize = SizeText(result.labelType, row);
	result.editTop = row[KC.editTop].number_value();
	result.editBottom = row[KC.editBottom].number_value();
	result.editLeft = row[KC.editLeft].number_value();
	result.editRight = row[KC.editRight].number_value();
	result.direction = row[KC.direction].int_value();
	result.previewUrl = Text(row[KC.previewUrl]);
	result.printBackground = row[KC.printBackground].int_value();
	result.sceneType = Text(row[KC.sceneType]);
	if (listed) {
		result.elementSelectColor = Text(row[KC.elementSelectColor]);
	}
	return result;
}

[[nodiscard]] std::vector<Core::Label> ParseLabels(
		const json11::Json &rows,
		bool listed) {
	// Rows that are no array give an empty result, since array_items() is then empty; callers that
	// must tell the two apart check is_array() first.
	auto result = std::vector<Core::Label>();
	result.reserve(rows.array_items().size());
	for (const auto &row : rows.array_items()) {
		result.push_back(ParseLabel(row, listed));
	}
	return result;
}

[[nodiscard]] Label::Detail ParseDetail(const json11::Json &data) {
	auto result = Label::Detail();
	result.labelId = IdText(data[KC.labelId]);
	result.typeId = data[KC.typeId].int_value();
	result.labelType = data[KC.labelType].int_value();
	result.direction = data[KC.direction].int_value();
	result.editTop = data[KC.editTop].number_value();
	result.editBottom = data[KC.editBottom].number_value();
	result.editLeft = data[KC.editLeft].number_value();
	result.editRight = data[KC.editRight].number_value();
	result.width = SizeValue(data[KC.width]);
	result.height = SizeValue(data[KC.height]);
	result.printBackground = data[KC.printBackground].int_value();
	// For a continuous stock the server's own size text is used here, while ParseLabel() builds it
	// from the width and height.
	result.labelSize = (result.labelType == kContinuousLabelType)
		? Text(data[KC.labelSize])
		: SizeText(result.labelType, data);
	result.labelName = Text(data[KC.labelName]);
	// A text here, but a number in the rows that ParseLabel() reads.
	result.machineType = Text(data[KC.machineType]);
	result.languageType = Text(data[KC.languageType]);
	result.previewUrl = Text(data[KC.previewUrl]);
	result.sceneType = Text(data[KC.sceneType]);
	result.elementSelectColor = Text(data[KC.elementSelectColor]);
	return result;
}

[[nodiscard]] json11::Json ParseBody(const QByteArray &body) {
	auto error = std::string();
	// A body that doesn't parse gives a null value and the error text is dropped. Looking up keys
	// in it gives null again, so the callers' type checks turn it into a failure.
	return json11::Json::parse(body.toStdString(), error);
}

[[nodiscard]] Net::Headers FormHeaders() {
	return DataUtil::headers(DataUtil::Label::Form);
}

// Sends a GET whose reply this client reads itself; `done` hears of every
// road exactly once, with the body or without one.
void GetBody(
		const QString &path,
		bool sync,
		const Net::Query &query,
		Fn<void(std::optional<QByteArray> body)> done) {
	const auto sent = Net::RestClient::get(
		DataUtil::url(path),
		sync,
		FormHeaders(),
		query,
		[=](QByteArray body) { done(std::move(body)); },
		[=](QNetworkReply::NetworkError) { done(std::nullopt); });
	// A request that was not sent is reported here, on the ground that neither handler runs for
	// it.
	if (!sent) {
		done(std::nullopt);
	}
}

} // namespace

void Label::reqLabelType(
		int machineType,
		int languageType,
		TypesCallback callback,
		bool sync) {
	// Lets the handlers below report without each testing for an empty callback.
	const auto done = [=](bool ok, std::vector<Type> types) {
		if (callback) {
			callback(ok, std::move(types));
		}
	};
	auto query = Net::Query{
		{ KC.languageType, QString::number(languageType) },
		{ KC.adminFlag, kAdminFlag },
	};
	// Zero is sent as a machine type; only a negative value leaves the filter out.
	if (machineType >= 0) {
		query.insert(KC.machineType, QString::number(machineType));
	}
	DataUtil::getData(
		DataUtil::url(Endpoints::kListLabelType),
		sync,
		FormHeaders(),
		query,
		[=](const json11::Json &data) {
			// Nothing is reported on this branch; the branch that calls done returns true.
			if (!data.is_array()) {
				return false;
			}
			auto types = std::vector<Type>();
			for (const auto &item : data.array_items()) {
				types.push_back({
					item[KC.labelType].int_value(),
					item[KC.typeId].int_value(),
					DecimalPrefix(item[KC.width]),
					DecimalPrefix(item[KC.height]),
					Text(item[KC.labelSize]),
				});
			}
			done(true, std::move(types));
			return true;
		},
		[=] { done(false, {}); });
}

void Label::reqLabelList(
		int machineType,
		int paperType,
		int typeId,
		int pageNumber,
		int pageSize,
		int sceneType,
		int languageType,
		ListCallback callback) {
	auto query = Net::Query{
		{ KC.languageType, QString::number(languageType) },
		{ KC.pageNum, QString::number(pageNumber) },
		{ KC.pageSize, QString::number(pageSize) },
		{ KC.adminFlag, kAdminFlag },
	};
	const std::pair<const char*, int> filters[] = {
		{ KC.machineType, machineType },
		{ KC.typeId, typeId },
		{ KC.paperType, paperType },
	};
	// Zero is a value to filter by, a negative one means no filter. The scene type below differs:
	// it is sent from 1 up, so 0 leaves it out.
	for (const auto &[key, value] : filters) {
		if (value >= 0) {
			query.insert(key, QString::number(value));
		}
	}
	if (sceneType >= 1) {
		query.insert(KC.sceneType, QString::number(sceneType));
	}
	GetBody(Endpoints::kListLabel, true, query, [=](
			std::optional<QByteArray> body) {
		if (!callback) {
			return;
		}
		// A request without a body becomes a null reply and fails the same checks as a malformed
		// one.
		const auto reply = body ? ParseBody(*body) : json11::Json();
		const auto &code = reply[KC.code];
		const auto &data = reply[KC.data];
		const auto &rows = data[KC.rows];
		// is_number() comes first because number_value() gives 0 for a missing code, which must
		// not be compared as if it had been sent.
		const auto good = code.is_number()
			&& (code.number_value() == KC.success)
			&& data.is_object()
			&& rows.is_array();
		if (!good) {
			// The page number and size are handed back on failure too, so the caller can tell
			// which page failed.
			callback(false, {}, pageNumber, pageSize, 0);
			return;
		}
		callback(
			true,
			ParseLabels(rows, true),
			pageNumber,
			pageSize,
			data[KC.total].int_value());
	});
}

void Label::reqLabelSearch(
		const QString &labelName,
		int sceneType,
		int languageType,
		SearchCallback callback) {
	auto query = Net::Query{
		{ KC.status, kSearchStatus },
		{ KC.labelName, labelName },
		{ KC.languageType, QString::number(languageType) },
	};
	if (sceneType >= 1) {
		query.insert(KC.sceneType, QString::number(sceneType));
	}
	GetBody(Endpoints::kListLabelSearch, true, query, [=](
			std::optional<QByteArray> body) {
		if (!callback) {
			return;
		}
		// The search reply's code is not looked at: its rows are used.
		const auto reply = body ? ParseBody(*body) : json11::Json();
		const auto &data = reply[KC.data];
		if (!data.is_array()) {
			callback(false, {});
			return;
		}
		callback(true, ParseLabels(data, false));
	});
}

void Label::reqLabelDetail(
		std::optional<int> machineType,
		const QString &labelName,
		DetailCallback callback,
		bool sync) {
	// A failure comes in two forms, both with ok false: an empty Detail, for instance when the
	// data is no object, or nullopt from the last handler. Callers that need the difference must
	// look at the optional, not at ok.
	const auto done = [=](bool ok, std::optional<Detail> detail) {
		if (callback) {
			callback(ok, std::move(detail));
		}
	};
	auto query = Net::Query{ { KC.labelName, labelName.trimmed() } };
	// Unlike in reqLabelType(), 0 means no filter here, just as nullopt does.
	if (machineType && *machineType != 0) {
		query.insert(KC.machineType, QString::number(*machineType));
	}
	DataUtil::getData(
		DataUtil::url(Endpoints::kGetPreciseLabel),
		sync,
		FormHeaders(),
		query,
		[=](const json11::Json &data) {
			if (data.is_object()) {
				done(true, ParseDetail(data));
			} else {
				done(false, Detail());
			}
			// True also after the failure above: it has been reported already.
			return true;
		},
		[=] { done(false, Detail()); },
		[=] { done(false, std::nullopt); });
}

QString Label::LookupFailureText(bool answered) {
	return answered
		? tr::lng_check_label_not_found(tr::now)
		: tr::lng_check_label_needs_server(tr::now);
}

// Builds a complete record from a detail. ApplyDetail() must run first: the lines after it
// override the width and read the preview address that it sets.
Core::Label Label::StockOfDetail(const Detail &detail) {
	constexpr auto kContinuousLabelWidth = 40.f; // mm

	auto result = Core::Label();
	result.isCustom = false;
	ApplyDetail(result, detail);
	result.elementSelectColor = detail.elementSelectColor;
	// The width of a continuous stock is sent as its length in metres, so it can't serve as
	// millimetres: a detail with width 30 ends up 40 mm wide. The size text keeps what the detail
	// had.
	if (result.labelType == kContinuousLabelType) {
		result.width = kContinuousLabelWidth;
	}
	result.previewLocalPath = Global::labelPreviewCanonicalPath(
		result.previewUrl);
	return result;
}

// Overwrites an existing record but leaves its isCustom, machineType, elementSelectColor and
// previewLocalPath as they were. A caller that needs those to follow the detail sets them itself,
// as StockOfDetail() does for most of them.
void Label::ApplyDetail(Core::Label &record, const Detail &detail) {
	record.labelId = detail.labelId;
	record.labelName = detail.labelName;
	record.labelSize = detail.labelSize;
	record.storedSize = detail.labelSize;
	record.width = float(detail.width);
	record.height = float(detail.height);
	record.editTop = detail.editTop;
	record.editBottom = detail.editBottom;
	record.editLeft = detail.editLeft;
	record.editRight = detail.editRight;
	record.printBackground = detail.printBackground;
	record.labelType = detail.labelType;
	record.direction = detail.direction;
	record.previewUrl = detail.previewUrl;
	record.sceneType = detail.sceneType;
}

// Reports through `done`, which is called unchecked and so must not be empty. Its `ok` speaks of
// the transfer alone: trouble with opening or committing the file goes to the log.
void Label::DownloadPreview(
		const Core::Label &stock,
		bool sync,
		Fn<void(bool ok)> done) {
	const auto path = stock.previewLocalPath;
	if (path.isEmpty()) {
		// The address names no plain file of the label folder.
		LOG(("Label Error: no preview file for '%1'.").arg(stock.previewUrl));
		done(false);
		return;
	}
	// Written beside the preview and renamed over it only once the
	// download is complete.
	const auto file = std::make_shared<QSaveFile>(path);
	// After a failed open the transfer still runs; the isOpen() tests below then skip the writing
	// and the commit.
	if (!file->open(QIODevice::WriteOnly)) {
		LOG(("Label Error: could not write the preview '%1'.").arg(path));
	}
	// Makes `done` run once whichever handlers fire. It is shared because each lambda copies its
	// captures: the first to exchange it gets false and reports, a later one gets true and
	// returns.
	const auto ended = std::make_shared<bool>(false);
	const auto started = Net::RestClient::download(
		stock.previewUrl,
		sync,
		[=] {
			if (std::exchange(*ended, true)) {
				return;
			}
			if (file->isOpen() && !file->commit()) {
				LOG(("Label Error: could not write the preview '%1'."
					).arg(path));
			}
			done(true);
		},
		[=](QByteArray chunk) {
			if (!chunk.isEmpty() && file->isOpen()) {
				file->write(chunk);
			}
		},
		nullptr,
		[=](QNetworkReply::NetworkError) {
			if (std::exchange(*ended, true)) {
				return;
			}
			// Drops the partial data, so a preview already at the path stays as it was.
			file->cancelWriting();
			done(false);
		},
		nullptr);
	// Covers a start that failed without the error handler having run. While `started` is true the
	// flag isn't touched, so a transfer still under way can report later.
	if (!started && !std::exchange(*ended, true)) {
		file->cancelWriting();
		done(false);
	}
}

} // namespace Data
