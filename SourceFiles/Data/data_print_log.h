#pragma once

#include "core/version.h"

#include <QtCore/QString>

namespace Data {

// The record of one print job that the server keeps for statistics.
class PrintLog final {
public:
	struct Item {
		int machineType = 0;
		int terminalType = 2;
		int systemType = 4;
		int languageType = 0;
		QString printContent;
		int printSource = 0;
		int labelType = 0;
		QString labelName;
		int mileage = 0;
		int printCount = 0;
		int printStatus = 1;
		QString machineSn;
		QString printPreviewUrl;
		QString appVersion = AppVersionStr;
	};

	// Sends the record enciphered and waits for the answer, which nobody
	// reads; meant for a worker thread. Only with the privacy switch at
	// exactly 1.
	static void upload(const Item &item);

};

} // namespace Data
