#include "Dialog/create_label.h"

#include "Dialog/delegate.h"
#include "Database/global.h"
#include "lang/lang_keys.h"

#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include <cmath>

namespace Dialog {
namespace {

[[nodiscard]] float ReadSize(const QLineEdit *field) {
	auto ok = false;
	const auto result = field->text().trimmed().toFloat(&ok);
	return (ok && std::isfinite(result) && result > 0.f)
		? result
		: 0.f;
}

} // namespace

CreateLabel::CreateLabel(
	const Core::Label &label,
	QWidget *parent,
	bool)
: Content(parent)
, _label(label)
, _name(new QLineEdit(label.labelName, this))
, _width(new QLineEdit(QString::number(double(label.width)), this))
, _height(new QLineEdit(QString::number(double(label.height)), this))
, _ok(new QPushButton(tr::lng_ok(tr::now), this))
, _cancel(new QPushButton(tr::lng_cancel(tr::now), this)) {
	connect(_ok, &QPushButton::clicked, this, [=] {
		confirm();
	});
	connect(_cancel, &QPushButton::clicked, this, [=] {
		closeDialog();
	});
}

bool CreateLabel::confirm() {
	const auto width = ReadSize(_width);
	const auto height = ReadSize(_height);
	if (width <= 0.f || height <= 0.f) {
		return false;
	}
	auto label = _label;
	const auto name = _name->text().trimmed();
	if (!name.isEmpty()) {
		label.labelName = name;
	}
	label.width = width;
	label.height = height;
	label.labelSize = QString("%1*%2mm").arg(double(width)).arg(double(height));
	label.isCustom = true;
	if (label.labelId.isEmpty()) {
		label.labelId = "0";
	}
	Global::cacheLabel(label);
	Global::insertOrReplaceLabel(label);
	closeDialog();
	Global::notifyCreateLabelChanged(label);
	return true;
}

void CreateLabel::resizeEvent(QResizeEvent */*e*/) {
	_name->setGeometry(20, 20, width() - 40, 32);
	_width->setGeometry(20, 62, (width() - 50) / 2, 32);
	_height->setGeometry(30 + (width() - 50) / 2, 62, (width() - 50) / 2, 32);
	_cancel->setGeometry(width() - 200, height() - 52, 80, 32);
	_ok->setGeometry(width() - 100, height() - 52, 80, 32);
}

void CreateLabel::prepare() {
	frame().setSize(QSize(360, 200));
}

} // namespace Dialog
