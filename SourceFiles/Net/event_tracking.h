#pragma once

#include "Data/data_event_tracking.h"
#include "base/basic_types.h"
#include "crl/crl_time.h"

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>

#include <atomic>
#include <map>
#include <vector>

class QThread;
class QTimer;

// The usage events the editor counts: code, constant and display name.
#define TAVRIO_USAGE_EVENTS(EVENT) \
	EVENT(EVENT_CREATE_LABEL, "create_label", "首页新建标签") \
	EVENT(EVENT_USER_LOGIN_STYLE, "user_login_style", "用户登录") \
	EVENT(EVENT_HOMEGUIDE_WELCOME_CLICK, "homeGuide_welcome_click", \
		"欢迎页面点击") \
	EVENT(EVENT_HOMEGUIDE_CONNECT_CLICK, "homeGuide_connect_click", \
		"连接打印机引导点击") \
	EVENT(EVENT_HOMEGUIDE_CREATELABEL_CLICK, "homeGuide_createLabel_click", \
		"创建标签机引导点击") \
	EVENT(EVENT_EDITGUIDE_ADD_ELEMENT, "editGuide_add_element", \
		"编辑器-添加元素引导") \
	EVENT(EVENT_EDITGUIDE_MOVE_ELEMENT, "editGuide_move_element", \
		"编辑器-移动元素引导") \
	EVENT(EVENT_EDITGUIDE_SETSTYLE_ELEMENT, "editGuide_setStyle_element", \
		"编辑器-设置元素样式引导") \
	EVENT(EVENT_EDITGUIDE_SETALIGN_ELEMENT, "editGuide_setAlign_element", \
		"编辑器-设置元素对齐引导") \
	EVENT(EVENT_EDIT_ADD_ELEMENT, "edit_add_element", "编辑器-点击添加元素") \
	EVENT(EVENT_EDIT_ELEMENT_OPERATE, "edit_element_operate", \
		"编辑器_顶部工具栏_元素操作点击") \
	EVENT(EVENT_EDIT_ELEMENT_ALIGN, "edit_element_align", \
		"编辑器_顶部工具栏_对齐操作") \
	EVENT(EVENT_TEXT_SET_FONT, "text_set_font", "文本_字体设置") \
	EVENT(EVENT_TEXT_SET_FONTSIZE, "text_set_fontSize", "文本_字号设置") \
	EVENT(EVENT_TEXT_SET_FONTSTYLE, "text_set_fontstyle", "文本_样式设置") \
	EVENT(EVENT_TEXT_SET_FONTALIGN, "text_set_fontAlign", "文本_文字对齐设置") \
	EVENT(EVENT_TEXT_SET_SPACING, "text_set_spacing", "文本_文字间距设置") \
	EVENT(EVENT_TEXT_SET_DIRECTION, "text_set_direction", "文本_文字方向设置") \
	EVENT(EVENT_TEXT_SET_REVERSE, "text_set_reverse", "文本_文字反白设置") \
	EVENT(EVENT_BARCODE_SET_FONT, "barcode_set_font", "条形码-字体设置") \
	EVENT(EVENT_BARCODE_SET_FORMAT, "barcode_set_format", "条形码-格式设置") \
	EVENT(EVENT_BARCODE_SET_TEXT_POSITION, "barcode_set_text_position", \
		"条形码-文本位置设置") \
	EVENT(EVENT_BARCODE_SET_TEXT_ALIGN, "barcode_set_text_align", \
		"条形码-文本对齐设置") \
	EVENT(EVENT_BARCODE_SET_FONTSIZE, "barcode_set_fontsize", \
		"条形码-文本字号设置") \
	EVENT(EVENT_QRCODE_SET_FORMAT, "qrcode_set_format", "二维码-格式设置") \
	EVENT(EVENT_QRCODE_SET_FAULT, "qrcode_set_fault", "二维码-容错率设置") \
	EVENT(EVENT_STICKER_ADD, "sticker_add", "贴纸-添加") \
	EVENT(EVENT_SHAPE_SWITCH, "shape_switch", "替换形状") \
	EVENT(EVENT_TEMPLATE_SAVE, "template_save", "模板保存/另存为") \
	EVENT(EVENT_TEMPLATE_EDIT, "template_edit", "模板编辑方式") \
	EVENT(EVENT_INDUSTRY_TEMPLATE_SIZE, "industry_template_size", \
		"行业模板尺寸筛选") \
	EVENT(EVENT_INDUSTRY_TEMPLATE_CLASSIFY, "industry_template_classify", \
		"行业模板分类筛选") \
	EVENT(EVENT_INDUSTRY_TEMPLATE_SEARCH, "industry_template_search", \
		"行业模板搜索") \
	EVENT(EVENT_INDUSTRY_TEMPLATE_CLICK, "industry_template_click", \
		"行业模板使用") \
	EVENT(EVENT_USER_SURVEY_CONFIRM, "user_survey_confirm", "用户调研点击")

// The codes are sent as they stand, odd casing included.
namespace Network::EventTrackingKey {
#define TAVRIO_USAGE_EVENT_KEY(constant, key, name) extern const QString constant;
TAVRIO_USAGE_EVENTS(TAVRIO_USAGE_EVENT_KEY)
#undef TAVRIO_USAGE_EVENT_KEY
} // namespace Network::EventTrackingKey

namespace Network::EventTrackingKeyName {
#define TAVRIO_USAGE_EVENT_NAME(constant, key, name) extern const QString constant;
TAVRIO_USAGE_EVENTS(TAVRIO_USAGE_EVENT_NAME)
#undef TAVRIO_USAGE_EVENT_NAME

// Each code to its display name.
extern const Data::EventTracking::EventNames keyToNameMap;
} // namespace Network::EventTrackingKeyName

namespace Network {

// Counts what the user does into the local event store and reports the
// stored events, with a record of this device, to the server: a worker
// run on the next loop pass after initEventTracking(), then every five
// minutes. The exchanges and their callbacks run on the main thread.
class EventTracking final : public QObject {
public:
	using BatchCallback = Fn<void(bool accepted, std::vector<int32> ids)>;
	using DeviceCallback = Fn<void(bool accepted)>;

	// Events a later run sends at most, oldest first.
	static constexpr auto kBatchLimit = 100;
	static constexpr auto kRunInterval = crl::time(300000);

	[[nodiscard]] static EventTracking &instance();

	// Counts one event of the user-interface thread; nothing while the
	// privacy switch is 0 or before the application exists.
	void addEvent(
		const QString &key,
		const QString &value,
		const QString &element,
		const QString &type);

	// The model type of the connected printer, or none: events then carry
	// the last printer model of the settings. The application sets it
	// once the printer session exists.
	void setConnectedPrinterModel(Fn<std::optional<QString>()> model);

	// Starts reporting under a timer owned by `parent`; main thread. A
	// second call while that timer lives does nothing.
	void initEventTracking(QObject *parent);
	// Stops and deletes the timer, so that no further run starts; runs
	// going on are left to finish.
	void stopEventTracking();

	// Whether a worker run started by the timer is still going; main
	// thread. The application's end waits for them: they read its
	// settings and address.
	[[nodiscard]] bool runsGoing() const;

	// The two steps of one worker run.
	void userDeviceInfoRun();
	void eventTrackingRun(bool firstRun);

	// Sends one batch; `callback` gets true and the ids once the server
	// accepted it, else false and none. Nothing is sent, and `callback`
	// is not called, for an empty batch. Without a body key `callback`
	// gets false at once, on the calling thread; otherwise it runs on the
	// main thread.
	void requestEventTrackingData(
		const QList<Data::EventTrackingData> &events,
		const std::vector<int32> &ids,
		BatchCallback callback);

	// Collects and sends the device record; `callback` as above.
	void requestUserDeviceInfoData(DeviceCallback callback);

	// Waits for the worker runs still going; main thread. Each run is
	// also waited for when the application is about to quit, so that no
	// run outlives the local database.
	void finishRuns();

	// Back to the state of a fresh process: the next run is a first run
	// and the device record is due again. For tests that share a process.
	void resetForTests();

private:
	EventTracking() = default;

	void startRun();

	QPointer<QTimer> _timer;
	Fn<std::optional<QString>()> _connectedPrinterModel;
	std::vector<QPointer<QThread>> _runs;
	std::atomic<bool> _firstRun = true;
	std::atomic<bool> _deviceInfoSent = false;

};

} // namespace Network
