/*
 * Derives the element's text from a stored counter and four formatting fields, and hands it to the
 * base text class as ordinary content. Both constructors fill the serial fields first and settle
 * the text last; updateText() is the step that turns the fields into text. An installed editor
 * context supplies the starting data row and is told when the text may have changed the width of a
 * continuous label. Without one, a new element starts at row 0.
 */
#include "Graphics/items/item_serial_number.h"

#include "Graphics/items/item_editor_context.h"
#include "rpl/filter.h"
#include "rpl/with_next.h"

#include <QtWidgets/QGraphicsSceneMouseEvent>

#include <algorithm>
#include <cstdint>

namespace Graphics::Item {

SerialNumber::SerialNumber(QPointF position, bool preview, bool print)
: Text(position, QString(), false, true, preview, print) {
	setSerialStart(1);
	setSerialIncrement(1);
	setSerialPrefix(QString());
	setSerialSuffix(QString());
	setSerialLength(1);
	auto index = 0;
	if (EditorContext::Installed()) {
		auto &editor = EditorContext::Current();
		if (const auto current = editor.currentScene()) {
			auto &context = editor.scene(current);
			// A negative row, when no data is shown, counts as row 0.
			index = std::max(context.shownDataRow(), 0);
			// The subscription ends with the element's lifetime, so the handler never runs on a
			// destroyed element. Rows other than 0 are ignored here.
			context.dataRowChanges() | rpl::filter([](int row) {
				return (row == 0);
			}) | rpl::with_next([=] {
				setSerialIndex(0);
				setSerialCurrent(serialStart());
				updateText();
			}, lifetime());
		}
	}
	setSerialIndex(index);
	// With start 1, increment 1 and index 4 the counter shows 5. The index is widened first, so a
	// large row times the increment is computed in 64 bits.
	setSerialCurrent(qint64(index) * serialIncrement() + serialStart());
	updateText();
}

SerialNumber::SerialNumber(
	const ElementObject &object,
	double scale,
	bool preview,
	bool print)
: Text(object, scale, false, true, false, preview, print) {
	const auto value = [&](const char *key) -> const json11::Json & {
		return ElementValue(object, key);
	};
	// The document shows the number once: the start's text when that is
	// the stored count's, else the count's.
	setDocumentLayoutHeld(true);
	// Copied before updateText() can replace the text, because both are needed afterwards.
	const auto stored = textList();
	const auto read = text();
	setSerialIndex(0);
	setSerialStart(value("serialNoStart").int_value());
	setSerialIncrement(value("serialNoIncrement").int_value());
	setSerialPrefix(QString::fromStdString(
		value("serialNoPrefix").string_value()));
	setSerialSuffix(QString::fromStdString(
		value("serialNoSuffix").string_value()));
	setSerialLength(value("serialNoLength").int_value());
	const auto start = qint64(serialStart());
	// A count below the start is raised to it: start 10 with a stored 7 gives 10.
	setSerialCurrent(HasElementKey(object, "serialNoCurrent")
		? std::max(qint64(value("serialNoCurrent").int64_value()), start)
		: start);
	const auto shown = [&](qint64 number) {
		return SerialNumberText(
			serialPrefix(),
			number,
			serialLength(),
			serialSuffix());
	};
	if (shown(serialCurrent()) == shown(start)) {
		// The stored lines are those of the start's text.
		updateText();
		if (!stored.isEmpty()) {
			keepStoredLines(stored);
		}
	} else if (shown(serialCurrent()) != read) {
		// The stored text disagrees with the stored count, and the count wins.
		updateText();
	} else {
		// A count past the start is measured as a new number is, not
		// kept in the lines it was stored with.
		measureContentAnew();
		if (EditorContext::Installed()) {
			EditorContext::Current().updateContinuousLabelWidth();
		}
		update();
	}
	setDocumentLayoutHeld(false);
}

std::unique_ptr<SerialNumber> SerialNumber::fromJson(
		const ElementObject &object,
		double scale,
		bool preview,
		bool print) {
	// The keys are checked before construction, since the constructor cannot report a missing one.
	if (!HasTextKeys(object, true)) {
		return nullptr;
	}
	return std::unique_ptr<SerialNumber>(
		new SerialNumber(object, scale, preview, print));
}

SerialNumber::~SerialNumber() = default;

int SerialNumber::ID() const {
	return Core::GraphicsType::SerialNumber;
}

bool SerialNumber::isEditable() const {
	return false;
}

void SerialNumber::updateText() {
	setText(SerialNumberText(
		serialPrefix(),
		serialCurrent(),
		serialLength(),
		serialSuffix()));
	if (EditorContext::Installed()) {
		EditorContext::Current().updateContinuousLabelWidth();
	}
	update();
}

void SerialNumber::mouseDoubleClickEvent(QGraphicsSceneMouseEvent *e) {
	// The base handler is not called, so a double click does not reach it.
	e->accept();
}

json11::Json::object SerialNumber::serialization() const {
	auto result = Text::serialization();
	// emplace() leaves a key that the base already wrote as it is.
	result.emplace("serialNoStart", serialStart());
	result.emplace("serialNoIncrement", serialIncrement());
	result.emplace("serialNoCurrent", std::int64_t(serialCurrent()));
	result.emplace("serialNoPrefix", serialPrefix().toStdString());
	result.emplace("serialNoSuffix", serialSuffix().toStdString());
	result.emplace("serialNoLength", serialLength());
	result.emplace("isMirrorSelected", getIsMirrorSelected());
	result.emplace("mirrorId", mirrorId().toStdString());
	return result;
}

} // namespace Graphics::Item
