#pragma once

#include <QtCore/QMetaType>
#include <QtGui/QIcon>

// The item data of the line-style image combo box: the picture of the
// style for the enabled and for the disabled box.
struct ImageComboBoxItemData {
	QIcon icon;
	QIcon disabledIcon;
};

Q_DECLARE_TYPEINFO(ImageComboBoxItemData, Q_MOVABLE_TYPE);
Q_DECLARE_METATYPE(ImageComboBoxItemData)
