#include "Dialog/newbie_guide.h"

#include "Database/global.h"
#include "Storage/storage.h"
#include "base/debug_log.h"
#include "core/core_settings.h"
#include "lang/lang_keys.h"

#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace Dialog {
namespace {

constexpr auto kCardWidth = 320;
constexpr auto kCardHeight = 150;
constexpr auto kCardMargin = 16;

} // namespace

QPointer<NewbieGuide> NewbieGuide::_newbieGuideLayer;

NewbieGuide::EditLabelGuide::EditLabelGuide(QWidget *parent)
: RpWidget(parent)
, _title(new QLabel(tr::lng_user_guidance_msg12(tr::now), this))
, _description(new QLabel(tr::lng_user_guidance_msg13(tr::now), this))
, _nextButton(new QPushButton(tr::lng_user_guidance_msg7(tr::now), this)) {
	resize(kCardWidth, kCardHeight);
	auto title = _title->font();
	title.setBold(true);
	_title->setFont(title);
	_title->setTextFormat(Qt::PlainText);
	_description->setTextFormat(Qt::PlainText);
	_description->setWordWrap(true);
	const auto layout = new QVBoxLayout(this);
	layout->setContentsMargins(
		kCardMargin,
		kCardMargin,
		kCardMargin,
		kCardMargin);
	layout->addWidget(_title);
	layout->addWidget(_description, 1);
	layout->addWidget(_nextButton, 0, Qt::AlignRight);
	// The further steps are not built: the step's button ends the guide.
	connect(_nextButton, &QPushButton::clicked, this, [=] {
		for (auto w = parentWidget(); w; w = w->parentWidget()) {
			if (const auto guide = dynamic_cast<NewbieGuide*>(w)) {
				guide->leave();
				return;
			}
		}
	});
}

void NewbieGuide::EditLabelGuide::paintEvent(QPaintEvent */*e*/) {
	auto p = QPainter(this);
	p.fillRect(rect(), Qt::white);
}

NewbieGuide::ContinueLabelGuide::ContinueLabelGuide(
	QWidget *parent,
	const QString &message)
: RpWidget(parent)
, _title(tr::lng_user_guidance_msg23(tr::now))
, _message(message)
, _button(tr::lng_user_guidance_msg10(tr::now)) {
	resize(kCardWidth, kCardHeight);
}

void NewbieGuide::ContinueLabelGuide::paintEvent(QPaintEvent */*e*/) {
	auto p = QPainter(this);
	p.fillRect(rect(), Qt::white);
	auto font = QFont("PingFang SC");
	font.setPixelSize(16);
	font.setBold(true);
	p.setFont(font);
	p.setPen(Qt::black);
	const auto inner = rect().marginsRemoved(QMargins(16, 12, 16, 12));
	p.drawText(inner, Qt::AlignLeft | Qt::AlignTop, _title);
	font.setPixelSize(13);
	font.setBold(false);
	p.setFont(font);
	p.drawText(
		inner.adjusted(0, 28, 0, 0),
		Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
		_message);
	p.drawText(inner, Qt::AlignRight | Qt::AlignBottom, _button);
}

void NewbieGuide::ContinueLabelGuide::showEvent(QShowEvent *e) {
	RpWidget::showEvent(e);
	if (Global::hasSettings()) {
		Global::settings().continueGuideDone = 2;
		Storage::instance().impl().writeSettings();
	}
}

NewbieGuide::NewbieGuide(QWidget *parent, object_ptr<Ui::RpWidget> content)
: RpWidget(parent)
, _content(std::move(content)) {
	setAttribute(Qt::WA_DeleteOnClose);
	if (_content) {
		_content->setParent(this);
		_content->show();
	}
}

void NewbieGuide::showLayer(
		QWidget *anchor,
		object_ptr<Ui::RpWidget> content) {
	if (!anchor) {
		return;
	}
	if (const auto open = _newbieGuideLayer.data()) {
		open->close();
	}
	const auto window = anchor->window();
	const auto layer = new NewbieGuide(window, std::move(content));
	layer->setGeometry(window->rect());
	layer->setFocusPolicy(Qt::StrongFocus);
	layer->show();
	layer->raise();
	layer->setFocus();
	_newbieGuideLayer = layer;
	LOG(("Guide Info: a first-use guide step is shown."));
}

void NewbieGuide::resizeEvent(QResizeEvent */*e*/) {
	if (_content) {
		_content->move(
			(width() - _content->width()) / 2,
			(height() - _content->height()) / 2);
	}
}

void NewbieGuide::paintEvent(QPaintEvent */*e*/) {
	auto p = QPainter(this);
	p.fillRect(rect(), QColor(0, 0, 0, 0x60));
}

void NewbieGuide::leave() {
	// Only the editor's own steps end the editor guide.
	const auto editor = dynamic_cast<EditLabelGuide*>(_content.data());
	if (editor
		&& Global::hasSettings()
		&& Global::settings().editorGuideDone.current() != 1) {
		Global::settings().editorGuideDone = 1;
		Storage::instance().impl().writeSettings();
	}
	close();
}

void NewbieGuide::mousePressEvent(QMouseEvent */*e*/) {
	// It covers the whole window: the editor must not stay out of reach.
	leave();
}

void NewbieGuide::keyPressEvent(QKeyEvent *e) {
	if (e->key() == Qt::Key_Escape) {
		leave();
	} else {
		RpWidget::keyPressEvent(e);
	}
}

} // namespace Dialog
