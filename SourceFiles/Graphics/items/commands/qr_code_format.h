#pragma once

#include "Graphics/items/commands/property.h"

#include <QtCore/QRectF>

namespace Graphics::Item::Command {

// The format of 2-D codes; a bound code also takes back the scene's Excel
// sheet selection of its side of the edit.
class QrCodeFormat final : public Base {
public:
	struct QrCodeFormatState {
		QList<QGraphicsItem*> items;
		QList<int> oldFormats;
		int newFormat = 0;
	};

	QrCodeFormat(
		const QrCodeFormatState &state,
		std::shared_ptr<Data::DataExcelSelected> oldExcelSelected,
		std::shared_ptr<Data::DataExcelSelected> newExcelSelected,
		gsl::not_null<QGraphicsScene*> scene,
		Callback callback,
		QUndoCommand *parent = nullptr);

	void undo() override;
	void redo() override;
	[[nodiscard]] int id() const override;
	void updateMirrorItem(const MirrorMap &map) override;
	[[nodiscard]] QList<QGraphicsItem*> getItems() const override;

private:
	void apply(bool undo);

	QrCodeFormatState _state;
	// Each item's box before the edit: a format fits the box it is given,
	// so undo gives the old format its old box back.
	QList<QRectF> _oldRects;
	const std::shared_ptr<Data::DataExcelSelected> _oldExcelSelected;
	const std::shared_ptr<Data::DataExcelSelected> _newExcelSelected;

};

// The error-correction level of 2-D codes; locked codes are left alone,
// the others render again even for an unchanged level.
struct QrCodeErrLevelTrait {
	struct QrCodeErrLevelState {
		QList<QGraphicsItem*> items;
		QList<int> oldLevels;
		int newLevel = 0;
	};
	using State = QrCodeErrLevelState;
	using Value = int;
	static constexpr auto kName = "QrCodeErrLevel";
	static constexpr auto kId = QrCodeErrLevelId;
	static constexpr auto kOldValues = &State::oldLevels;
	static constexpr auto kNewValue = &State::newLevel;
	static void Apply(QGraphicsItem *item, int value);
};

using QrCodeErrLevel = SharedValueCommand<QrCodeErrLevelTrait>;

} // namespace Graphics::Item::Command
