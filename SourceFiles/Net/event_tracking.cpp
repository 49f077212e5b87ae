#include "Net/event_tracking.h"

#include "Data/data_endpoints.h"
#include "Data/data_util.h"
#include "Util/machine_util.h"
#include "base/json.h"
#include "base/platform/base_platform_info.h"
#include "Database/global.h"
#include "core/core_settings.h"
#include "core/version.h"
#include "crl/crl_wait.h"
#include "core/platform_machine_identity.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QThread>
#include <QtCore/QTimer>

#include <algorithm>

namespace Network::EventTrackingKey {
#define TAVRIO_USAGE_EVENT_KEY(constant, key, name) \
	const QString constant = QStringLiteral(key);
TAVRIO_USAGE_EVENTS(TAVRIO_USAGE_EVENT_KEY)
#undef TAVRIO_USAGE_EVENT_KEY
} // namespace Network::EventTrackingKey

namespace Network::EventTrackingKeyName {
#define TAVRIO_USAGE_EVENT_NAME(constant, key, name) \
	const QString constant = QString::fromUtf8(name);
TAVRIO_USAGE_EVENTS(TAVRIO_USAGE_EVENT_NAME)
#undef TAVRIO_USAGE_EVENT_NAME

// Defined after the constants of this file, which it is built from.
const Data::EventTracking::EventNames keyToNameMap = {
#define TAVRIO_USAGE_EVENT_PAIR(constant, key, name) \
	{ EventTrackingKey::constant, EventTrackingKeyName::constant },
TAVRIO_USAGE_EVENTS(TAVRIO_USAGE_EVENT_PAIR)
#undef TAVRIO_USAGE_EVENT_PAIR
};
} // namespace Network::EventTrackingKeyName

namespace Network {
namespace {

// Only the number 200 in "code" accepts; these replies get no other
// handling, an expired session included.
[[nodiscard]] bool Accepted(QByteArray body) {
	const auto zero = body.indexOf('\0');
	if (zero >= 0) {
		body.truncate(zero);
	}
	auto error = std::string();
	const auto reply = json11::Json::parse(body.toStdString(), error);
	const auto &code = reply[Data::KC.code];
	return error.empty()
		&& code.is_number()
		&& code.number_value() == Data::KC.success;
}

[[nodiscard]] QByteArray Serialized(const json11::Json &value) {
	return QByteArray::fromStdString(value.dump());
}

[[nodiscard]] json11::Json Text(const QString &text) {
	return text.toStdString();
}

[[nodiscard]] QByteArray BatchJson(
		const QList<Data::EventTrackingData> &events) {
	const auto &KC = Data::KC;
	auto result = json11::Json::array();
	result.reserve(events.size());
	for (const auto &event : events) {
		result.push_back(json11::Json::object{
			{ KC.element, Text(event.element) },
			{ KC.eventType, Text(event.eventType) },
			{ KC.language, Text(event.language) },
			{ KC.model, Text(event.model) },
			{ KC.number, event.number },
			{ KC.system, Text(event.system) },
			{ KC.time, Text(event.time) },
			{ KC.type, Text(event.type) },
			{ KC.value, Text(event.value) },
		});
	}
	return Serialized(result);
}

[[nodiscard]] QByteArray DeviceJson() {
	return Serialized(json11::Json::object{
		{ "device", Text(Util::MachineUtil::deviceValue()) },
		{ Data::KC.language, Text(Core::Settings::LanguageName) },
		{ Data::KC.region, "" },
		{ "softVersion", AppVersionStr },
		{ Data::KC.system, Text(base::Platform::SystemName()) },
		{ "systemVersion", Text(Platform::MachineIdentity::SystemVersion()) },
	});
}

// Posts the enciphered record; `done` learns whether it was accepted.
void Send(const char *path, const QByteArray &json, Fn<void(bool)> done) {
	Data::DataUtil::postEncrypted(
		Data::DataUtil::url(path),
		json,
		false,
		{},
		[=](QByteArray body) { done(Accepted(body)); },
		[=](QNetworkReply::NetworkError) { done(false); });
}

} // namespace

EventTracking &EventTracking::instance() {
	static EventTracking result;
	return result;
}

void EventTracking::addEvent(
		const QString &key,
		const QString &value,
		const QString &element,
		const QString &type) {
	if (!Global::hasApplication()) {
		return;
	}
	auto context = Data::EventTracking::EventContext();
	context.settings = &Global::applicationSettings();
	context.names = &EventTrackingKeyName::keyToNameMap;
	context.connectedPrinterModel = _connectedPrinterModel;
	Data::EventTracking::addEvent(context, key, value, element, type);
}

void EventTracking::setConnectedPrinterModel(
		Fn<std::optional<QString>()> model) {
	_connectedPrinterModel = std::move(model);
}

void EventTracking::initEventTracking(QObject *parent) {
	if (_timer) {
		return;
	}
	_timer = new QTimer(parent);
	_timer->setSingleShot(true);
	QObject::connect(_timer, &QTimer::timeout, _timer, [=] { startRun(); });
	_timer->start(0);
}

void EventTracking::stopEventTracking() {
	if (const auto timer = _timer.data()) {
		_timer = nullptr;
		timer->stop();
		delete timer;
	}
}

void EventTracking::startRun() {
	const auto thread = QThread::create([=] {
		userDeviceInfoRun();
		eventTrackingRun(_firstRun);
		_firstRun = false;
	});
	QObject::connect(
		thread,
		&QThread::finished,
		thread,
		&QObject::deleteLater);
	QObject::connect(
		QCoreApplication::instance(),
		&QCoreApplication::aboutToQuit,
		thread,
		[=] { thread->wait(); });
	_runs.erase(
		std::remove_if(begin(_runs), end(_runs), [](const auto &run) {
			return !run;
		}),
		end(_runs));
	_runs.push_back(thread);
	thread->start(QThread::InheritPriority);
	if (_timer) {
		_timer->start(int(crl::wait(kRunInterval)));
	}
}

void EventTracking::finishRuns() {
	for (const auto &thread : _runs) {
		if (thread) {
			thread->wait();
		}
	}
}

bool EventTracking::runsGoing() const {
	return std::any_of(begin(_runs), end(_runs), [](const auto &run) {
		return run && run->isRunning();
	});
}

void EventTracking::resetForTests() {
	finishRuns();
	_firstRun = true;
	_deviceInfoSent = false;
}

void EventTracking::userDeviceInfoRun() {
	if (_deviceInfoSent) {
		return;
	}
	requestUserDeviceInfoData([=](bool accepted) {
		_deviceInfoSent = accepted;
	});
}

void EventTracking::eventTrackingRun(bool firstRun) {
	auto ids = std::vector<int32>();
	const auto events = firstRun
		? Data::EventTracking::eventTrackingDatas(ids, 0, false)
		: Data::EventTracking::eventTrackingDatas(ids, kBatchLimit, true);
	auto numbers = std::vector<int32>();
	numbers.reserve(events.size());
	for (const auto &event : events) {
		numbers.push_back(event.number);
	}
	requestEventTrackingData(events, ids, [=](
			bool accepted,
			std::vector<int32> sent) {
		if (accepted && !sent.empty()) {
			Data::EventTracking::deleteEvents(sent, numbers);
		}
	});
}

void EventTracking::requestEventTrackingData(
		const QList<Data::EventTrackingData> &events,
		const std::vector<int32> &ids,
		BatchCallback callback) {
	if (events.isEmpty()) {
		return;
	}
	Send(Data::Endpoints::kDataEvent, BatchJson(events), [=](bool accepted) {
		if (callback) {
			callback(accepted, accepted ? ids : std::vector<int32>());
		}
	});
}

void EventTracking::requestUserDeviceInfoData(DeviceCallback callback) {
	Send(Data::Endpoints::kDataUser, DeviceJson(), [=](bool accepted) {
		if (callback) {
			callback(accepted);
		}
	});
}

} // namespace Network
