#pragma once

#include "Graphics/items/item_document_kinds.h"
#include "RightBar/line_edits.h"
#include "RightBar/line_property.h"
#include "RightBar/item_form_page.h"
#include "RightBar/shape_button.h"
#include "rpl/lifetime.h"
#include "ui/widgets/label.h"
#include "ui/widgets/rp_widget.h"

#include <QtCore/QPointer>
#include <QtGui/QFont>

#include <array>
#include <functional>
#include <gsl/pointers>
#include <memory>

namespace Graphics::Item {
class Shape;
} // namespace Graphics::Item

namespace Ui {
class ScrollArea;
} // namespace Ui

namespace RightBar {


// A shape button group whose values are of an enumeration.
template <typename Enum>
class ShapeEnumGroup final : public ShapeButtonGroup {
public:
	explicit ShapeEnumGroup(Enum value) : ShapeButtonGroup(int(value)) {
	}

	void setChangedCallback(std::function<void(Enum)> callback) {
		ShapeButtonGroup::setChangedCallback([=](int value) {
			callback(Enum(value));
		});
	}
	void setValue(Enum value) {
		ShapeButtonGroup::setValue(int(value));
	}
	[[nodiscard]] Enum value() const {
		return Enum(ShapeButtonGroup::value());
	}

};

template <typename Enum>
class ShapeEnum final : public ShapeButton {
public:
	ShapeEnum(
		QWidget *parent,
		const std::shared_ptr<ShapeEnumGroup<Enum>> &group,
		Enum value,
		const style::ShapeButton &st)
	: ShapeButton(parent, group, int(value), st) {
	}

	[[nodiscard]] Enum value() const {
		return Enum(buttonValue());
	}

};

// The page of shape items: their kind, line style and line width.
class Shape final
	: public ItemFormPage<Shape, Graphics::Item::Shape> {
public:
	class Inner;

	explicit Shape(QWidget *parent);
	~Shape();

	[[nodiscard]] PageType type() const override {
		return ShapePage;
	}

	[[nodiscard]] Inner *inner() const {
		return _inner.data();
	}

private:
	QPointer<Inner> _inner;

};

class Shape::Inner final : public Ui::RpWidget {
public:
	using Kind = Core::ShapeType;
	using KindButton = ShapeEnum<Kind>;
	static constexpr auto kKindCount = 9;

	Inner(QWidget *parent, Shape *page);

	void bind(QList<Graphics::Item::Shape*> shapes);
	void onUndoCommand(int id);

	[[nodiscard]] Ui::Label *title() const {
		return _title.data();
	}
	[[nodiscard]] const std::shared_ptr<ShapeEnumGroup<Kind>> &group() const {
		return _group;
	}
	// In grid order.
	[[nodiscard]] KindButton *kindButton(int position) const {
		return _buttons[position].data();
	}
	[[nodiscard]] LineProperty *lineProperty() const {
		return _property.data();
	}

protected:
	int resizeGetHeight(int newWidth) override;

private:
	[[nodiscard]] QList<Graphics::Item::Shape*> shapes() const;
	[[nodiscard]] Graphics::Item::Shape *reference() const;
	void showLine(gsl::not_null<Graphics::Item::Shape*> shape);
	void kindChosen(Kind kind);

	QList<QPointer<Graphics::Item::Shape>> _shapes;
	object_ptr<Ui::Label> _title;
	std::shared_ptr<ShapeEnumGroup<Kind>> _group;
	std::array<object_ptr<KindButton>, kKindCount> _buttons;
	object_ptr<LineProperty> _property;
	LineEdits<Graphics::Item::Shape> _edits;
	// Set while the page shows the reference's kind.
	bool _updating = false;
	Shape *_page = nullptr;
	QFont _titleFont;
	// The reference shape's lock and change subscriptions: they end with
	// the next binding, so no earlier shape reaches the form.
	rpl::lifetime _bindingLifetime;

};

// The usage event value of a kind; empty for an unknown one.
[[nodiscard]] QString ShapeEventValue(Core::ShapeType kind);

} // namespace RightBar
