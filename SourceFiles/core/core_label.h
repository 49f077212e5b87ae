#pragma once

#include "base/basic_types.h"

#include <QtCore/QString>

namespace Core {

// One kind of label stock: catalogue identifiers, kind, size and printable
// margins in millimetres, print direction, model type, scenes and preview.
// Passed by value everywhere; the label-stock registry stores it as one
// row of the local table "label".
struct Label {
	bool isCustom = false;
	QString labelId = QString(""); // Empty but not null, unlike the rest.
	int32 typeId = 0;
	QString labelName;
	int32 machineType = 0;
	float width = 0.f; // mm
	float height = 0.f; // mm
	QString labelSize;
	QString storedSize;
	double editTop = 0.;
	double editBottom = 0.;
	double editLeft = 0.;
	double editRight = 0.;
	QString previewUrl;
	QString previewLocalPath;
	int32 printBackground = 0;
	int32 labelType = 0;
	int32 direction = 0;
	QString templateName;
	int32 isLockLabel = 0;
	int32 sourceRecordId = 0;
	QString sceneType;
	QString elementSelectColor;
};

} // namespace Core
