#include "core/graphics_type.h"

namespace Core {

bool IsStoredGraphicsType(int type) {
	switch (type) {
	case Picture:
	case Sticker:
	case DateTime:
	case Text:
	case QrCode:
	case BarCode:
	case Line:
	case Shape:
	case Address:
	case SerialNumber:
	case Rfid:
	case Table:
		return true;
	}
	return false;
}

} // namespace Core
