#include "Dialog/excel_import_list.h"

#include "Data/data_login.h"

#include <QtCore/QPointer>

namespace Dialog {

void ExcelImportList::initRemoteFileList(Fn<void()> done, bool sync) {
	if (_remoteRequestInFlight) {
		// The reply that is out renders the list.
		return;
	}
	const auto token = Data::Login::getInstance()->token();
	if (token.isEmpty()) {
		_remoteFiles.clear();
		_remoteCount = 0;
		updateSwitchFileButton();
		if (done) {
			done();
		}
		return;
	}
	_remoteRequestInFlight = true;
	const auto weak = QPointer<ExcelImportList>(this);
	const auto network = Data::DataExcelNetwork::instance();
	network->requestExcelFileList(token, [=](
			bool ok,
			std::vector<Data::ExcelFileParamsPtr> files) {
		if (!weak) {
			return;
		}
		_remoteRequestInFlight = false;
		if (ok) {
			for (const auto &file : files) {
				const auto cached = network->getFileParamsFromDatabase(
					file->fileId);
				if (cached) {
					file->localFileUrl = QString::fromUtf8(
						cached->lFileUrl.c_str());
					file->localFileName = QString::fromUtf8(
						cached->lFileName.c_str());
					file->ossPath = QString::fromUtf8(
						cached->rOssPath.c_str());
				}
			}
			_remoteFiles = std::move(files);
		} else {
			_remoteFiles.clear();
		}
		_remoteCount = int(_remoteFiles.size());
		updateSwitchFileButton();
		if (done) {
			done();
		}
	}, 1, network->maxFileCount, QString(), sync);
}

} // namespace Dialog
