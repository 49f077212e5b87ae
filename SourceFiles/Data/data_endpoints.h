#pragma once

// Paths of the server API, appended to Data::baseUrl(). Which label,
// token and parameters each takes is told where its request is built.
namespace Data::Endpoints {

inline constexpr char kAgreementQuery[] = "/agreement/query";
inline constexpr char kDataEvent[] = "/data/v1/event";
inline constexpr char kDataUser[] = "/data/v1/user";
inline constexpr char kAddFeedback[] = "/feedback/v2/addFeedback";
inline constexpr char kListFont[] = "/font/listFont";
inline constexpr char kListFontById[] = "/font/listFontById";
inline constexpr char kListFontType[] = "/font/listFontType";
inline constexpr char kGetSts[] = "/index/config/getSts";
inline constexpr char kConfigLink[] = "/index/config/link";
inline constexpr char kGetPreciseLabel[] = "/label/getPreciseLabel";
inline constexpr char kListLabel[] = "/label/listLabel";
inline constexpr char kListLabelType[] = "/label/listLabelType";
inline constexpr char kListLabelSearch[] = "/label/listSearch";
inline constexpr char kCaptcha[] = "/login/captcha.jpg";
inline constexpr char kLoginEmail[] = "/login/login/email";
inline constexpr char kLoginPhone[] = "/login/login/phone";
inline constexpr char kUserInfo[] = "/login/login/user/info";
inline constexpr char kSendCodeEmail[] = "/login/sendCodeEmail";
inline constexpr char kSendCodePhone[] = "/login/sendCodePhoneCheck";
inline constexpr char kLogoff[] = "/logoff/off";
inline constexpr char kRevokePrivacy[] = "/logoff/revokePrivacy";
inline constexpr char kListMachineType[] = "/machineType/listMachineType";
inline constexpr char kDeletePrintHistory[] = "/printHistory/deleteHistory";
inline constexpr char kListPrintHistory[] = "/printHistory/list";
inline constexpr char kPrintHistoryInfo[] = "/printHistory/queryInfo";
inline constexpr char kSavePrintHistory[] = "/printHistory/save";
inline constexpr char kPrintLog[] = "/printLog";
inline constexpr char kQrcodeConnect[] = "/qrcode/v1/connect";
inline constexpr char kQrcodeCreate[] = "/qrcode/v1/create";
inline constexpr char kQrcodeDisconnect[] = "/qrcode/v1/disconnect";
inline constexpr char kSavedTemplateAdd[] = "/savedTemplate/add";
inline constexpr char kSavedTemplateDelete[] = "/savedTemplate/delete";
inline constexpr char kSavedTemplateById[] = "/savedTemplate/getTemplateById";
inline constexpr char kSavedTemplateList[] = "/savedTemplate/listTemplate";
inline constexpr char kSavedTemplateUpdate[] = "/savedTemplate/update";
inline constexpr char kStickerCheckUpdate[] = "/sticker/check-update";
inline constexpr char kStickerIndex[] = "/sticker/index";
inline constexpr char kEditAdminTemplate[] = "/template/editAdminTemplate";
inline constexpr char kAdminTemplateById[] = "/template/getAdminTemplateById";
inline constexpr char kTemplateById[] = "/template/getTemplateById";
inline constexpr char kTemplateShowSizes[] = "/template/listShowSize";
inline constexpr char kTemplateList[] = "/template/listTemplate";
inline constexpr char kTemplateTypes[] = "/template/listType";
inline constexpr char kTemplateSearch[] = "/template/search";
inline constexpr char kExcelFileAdd[] = "/userExcelFile/add";
inline constexpr char kExcelFileDelete[] = "/userExcelFile/delete";
inline constexpr char kExcelFileList[] = "/userExcelFile/list";
inline constexpr char kVersion[] = "/version";
inline constexpr char kFirmwareVersion[] = "/version/firmware";

} // namespace Data::Endpoints
