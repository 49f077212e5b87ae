#pragma once

#include "Graphics/items/commands/base.h"

namespace Graphics::Item {
class Excel;
} // namespace Graphics::Item

namespace Graphics::Item::Command {

// The serial page puts the new values in while they are typed, so the
// push does nothing.
class SerialNumber final : public Base {
public:
	struct SerialNumberParms {
		int start = 0;
		int oldStart = 0;
		int increment = 0;
		int oldIncrement = 0;
		QString prefix;
		QString oldPrefix;
		QString suffix;
		QString oldSuffix;
		int length = 0;
		int oldLength = 0;
		// The counter before the edit, which undo puts back; below 0 it
		// starts again from the old start.
		qint64 oldCurrent = -1;
	};
	struct ItemParm {
		Graphics::Item::Excel *item = nullptr;
		SerialNumberParms parms;
	};

	SerialNumber(
		const QList<ItemParm> &parms,
		gsl::not_null<QGraphicsScene*> scene,
		Callback callback,
		QUndoCommand *parent = nullptr);

	void undo() override;
	void redo() override;
	[[nodiscard]] int id() const override;
	void updateMirrorItem(const MirrorMap &map) override;
	[[nodiscard]] QList<QGraphicsItem*> getItems() const override;

private:
	QList<ItemParm> _parms;

};

} // namespace Graphics::Item::Command
