#pragma once

#include "base/json.h"
#include "core/core_label.h"
#include "rpl/event_stream.h"

#include <QtCore/QRectF>
#include <QtCore/QSizeF>
#include <QtCore/QString>

#include <memory>
#include <optional>
#include <utility>

namespace Graphics {

// The print direction of a label; 1 turns the canvas view by 90 degrees.
enum class Direction {
	Normal = 0,
	Turned = 1,
};

// The label stock of one open label, shared by the scene, its view and the
// dialogs that render it: a change made through one holder is seen by all.
// Lengths are millimetres; rect() converts them to dots.
class Template final {
public:
	class Impl final {
	public:
		Impl(
			const QString &name,
			const Core::Label &label,
			const Direction &direction);
		~Impl();

		// Replaces the bound record; with `notify` the holders are told.
		void bindLabel(const Core::Label &label, bool notify);
		[[nodiscard]] QSizeF size() const;

		Direction _direction = Direction::Normal;
		QString _name;
		rpl::event_stream<Direction> _directionChanged;
		rpl::event_stream<QSizeF> _sizeChanged;
		rpl::event_stream<> _labelChanged;
		rpl::event_stream<Core::Label> _labelBound;
		rpl::event_stream<> _labelNameChanged;
		Core::Label _label;

		// The document file on this computer that holds the template.
		QString localDocumentPath;

	};

	Template(
		const QString &name,
		const Core::Label &label,
		Direction direction);

	// The printable area in pixels at `dpi`, at the origin; margins larger
	// than the label give negative sizes.
	[[nodiscard]] QRectF rect(int dpi) const;
	// The default width of a new shape element.
	[[nodiscard]] int elementWidth() const;

	// Reads the header of a template document. Empty for an empty or
	// malformed text, a root that is no object or has no "size", and a
	// size beyond any real stock. The stock is looked up locally, else on
	// the server, which holds the calling thread until it answers.
	[[nodiscard]] static auto loadFromJson(
		const QString &name,
		const QString &text)
	-> std::optional<std::pair<std::shared_ptr<Template>, json11::Json>>;

	std::unique_ptr<Impl> _impl;
	int _pageDirect = 0;

	// Where the template is stored: below 1 it never was.
	int templateId = 0;
	// 1 local, 2 cloud, 3 administered.
	int storageKind = 0;
	int recordId = 0;
	// The file the template was opened from.
	QString linkedFilePath;
	int editorType = 0;

};

} // namespace Graphics
