#include "Graphics/items/commands/serial_number.h"

#include "Graphics/items/item_excel.h"

namespace Graphics::Item::Command {
namespace {

void Apply(
		Graphics::Item::Excel *item,
		int start,
		int increment,
		const QString &prefix,
		const QString &suffix,
		int length,
		qint64 current = -1) {
	item->setSerialStart(start);
	item->setSerialCurrent(start);
	item->updateSerialNumberText();
	item->setSerialIncrement(increment);
	item->updateSerialNumberText();
	item->setSerialPrefix(prefix);
	item->setSerialSuffix(suffix);
	if (item->serialLength() != length) {
		item->setSerialLength(length);
		item->updateSerialNumberText();
	}
	item->updateSerialNumberText();
	if (current >= 0 && current != item->serialCurrent()) {
		// A document's counter may stand past what the index gives.
		item->setSerialCurrent(current);
		item->setText(Graphics::Item::SerialNumberText(
			prefix,
			current,
			length,
			suffix));
	}
}

} // namespace

SerialNumber::SerialNumber(
	const QList<ItemParm> &parms,
	gsl::not_null<QGraphicsScene*> scene,
	Callback callback,
	QUndoCommand *parent)
: Base(scene, UndoText("SerialNumber"), std::move(callback), parent)
, _parms(parms) {
}

void SerialNumber::undo() {
	for (const auto &[item, p] : _parms) {
		if (item) {
			Apply(
				item,
				p.oldStart,
				p.oldIncrement,
				p.oldPrefix,
				p.oldSuffix,
				p.oldLength,
				p.oldCurrent);
		}
	}
	Base::undo();
}

void SerialNumber::redo() {
	if (takeFirstRedo()) {
		return;
	}
	for (const auto &[item, p] : _parms) {
		if (item) {
			Apply(item, p.start, p.increment, p.prefix, p.suffix, p.length);
		}
	}
	Base::redo();
}

int SerialNumber::id() const {
	return SerialNumberId;
}

void SerialNumber::updateMirrorItem(const MirrorMap &map) {
	for (auto &entry : _parms) {
		if (!entry.item) {
			continue;
		}
		const auto i = map.constFind(MirrorKey(entry.item));
		if (i != map.cend()) {
			entry.item = dynamic_cast<Graphics::Item::Excel*>(i.value());
		}
	}
}

QList<QGraphicsItem*> SerialNumber::getItems() const {
	auto result = QList<QGraphicsItem*>();
	for (const auto &entry : _parms) {
		result.push_back(entry.item);
	}
	return result;
}

} // namespace Graphics::Item::Command
