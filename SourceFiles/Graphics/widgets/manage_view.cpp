#include "Graphics/widgets/manage_view.h"

#include "Graphics/document/label_document.h"
#include "Graphics/document/label_pictures.h"
#include "Graphics/widgets/Scene/scene.h"
#include "Graphics/widgets/Template/template.h"
#include "Graphics/widgets/label_picture.h"
#include "Graphics/widgets/view.h"
#include "ui/widgets/popup_host.h"
#include "Util/manage_template.h"
#include "Util/template_util.h"
#include "base/debug_log.h"
#include "base/tracked_thread.h"
#include "crl/crl_on_main.h"
#include "rpl/rpl.h"
#include "ui/widgets/progress_widget.h"
#include "styles/style_widgets.h"
#include "ui/widgets/widget_paint.h"
#include "ui/style/style_core_scale.h"
#include "ui/widgets/toast.h"
#include "core/core_settings.h"
#include "Database/global.h"

#include <QtCore/QFile>
#include <QtCore/QUuid>
#include <QtGui/QPalette>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QListView>
#include <QtWidgets/QPushButton>


namespace Graphics {
namespace {

constexpr auto kCopyOffStyle = "QPushButton{background: #f59a23; border: none;}";
constexpr auto kCopyOnStyle = "QPushButton{background: #f59a237F; border: none;}";
constexpr auto kCopyButtonStyle
	= "QPushButton{background: #f59a23; border: none; color: white;}";
constexpr auto kSubmitButtonStyle
	= "QPushButton{background: #00a27e; border: none; color: white;}";

using Ui::px;

[[nodiscard]] QString LanguageBoxStyle(const QColor &hover) {
	return QString("QComboBox{border: 1px solid #e0e7e5; "
		"background: #ffffff; border-radius: 4px; padding-left: 4px; "
		"padding-right: 4px; height: 48}"
		"QComboBox:Hover{border: 1px solid %1 !important; "
		"border-radius: 4px;}"
		"QComboBox::drop-down{subcontrol-origin: padding; "
		"subcontrol-position: right center;}"
		"QComboBox QAbstractItemView{border: 1px solid #cccccc; "
		"background: #ffffff; border-radius: 4px; padding: 4px;}"
		"QComboBox QAbstractItemView::item{height: 32px; "
		"background: transparent; border: none; padding-left: 4px;}"
		"QComboBox QAbstractItemView::item:hover{background: #f3f4f6;}"
		"QComboBox QAbstractItemView::item:selected{background: #eaebef;}"
	).arg(hover.name());
}

// The progress shows over the main window, not over the canvas.
[[nodiscard]] QWidget *ProgressParent() {
	return Ui::HostMainWindow();
}

// Label type 1 keeps its size in the record.
constexpr auto kSizedLabelType = 1;

[[nodiscard]] QString NewPreviewPath() {
	const auto folder = Global::hasSettings()
		? Global::settings().userFolder.current()
		: QString();
	return QString("%1%2.png").arg(
		folder,
		QString::fromLatin1(QUuid::createUuid().toRfc4122().toHex()));
}

} // namespace

ManageView::ManageView(QWidget *parent)
: QWidget(parent)
, _languageBox(this)
, _copyToOthers(new QPushButton(this))
, _copyToAll(new QPushButton(this))
, _submit(new QPushButton(this))
, _service(std::make_shared<Util::ManageTemplate>()) {
	setFixedSize(px(280), px(40));
	setStyleSheet("QWidget{background: #f7f7f7; border: none;}");
	_languageBox->setFixedSize(px(60), px(32));
	_copyToOthers->setFixedSize(px(70), px(32));
	_copyToAll->setFixedSize(px(70), px(32));
	_submit->setFixedSize(px(40), px(32));
	// Fixed texts of the administration tool, not interface texts.
	_copyToOthers->setText(QString::fromUtf8("复制到其他"));
	_copyToAll->setText(QString::fromUtf8("复制到所有"));
	_submit->setText(QString::fromUtf8("提交"));
	_languageBox->setView(new QListView(_languageBox.data()));

	auto palette = QPalette();
	palette.setColor(QPalette::Button, QColor(QRgb(8)));
	palette.setColor(QPalette::Window, Qt::white);
	// Five characters fit the 70-pixel buttons only in a small font.
	auto font = _copyToOthers->font();
	font.setPixelSize(px(12));
	for (const auto button : { _copyToOthers, _copyToAll, _submit }) {
		button->setFont(font);
		button->setPalette(palette);
		button->setCursor(Qt::PointingHandCursor);
	}
	_languageBox->setStyleSheet(LanguageBoxStyle(
		palette.color(QPalette::Highlight)));
	_copyToOthers->setStyleSheet(kCopyButtonStyle);
	_copyToAll->setStyleSheet(kCopyButtonStyle);
	_submit->setStyleSheet(kSubmitButtonStyle);
	_languageBox->setCursor(Qt::PointingHandCursor);

	connect(_copyToOthers, &QPushButton::clicked, [=] { copyBtnPress(); });
	connect(_copyToAll, &QPushButton::clicked, [=] { copyToAllBtnPress(); });
	connect(_submit, &QPushButton::clicked, [=] { submit(); });
	connect(
		_languageBox.data(),
		qOverload<int>(&QComboBox::currentIndexChanged),
		[=](int index) { languageChosen(index); });

	_progress = object_ptr<Ui::ProgressWidget>(
		ProgressParent(),
		st::defaultProgressBar);
	_progress->initProgress(
		0,
		Ui::ProgressStyle::Ring,
		false,
		false,
		true,
		false);
	Util::ManageTemplate::_syncNoticEvent().events(
	) | rpl::with_next([=](const std::tuple<int, int, int> &) {
		crl::post_main(this, [=] {
			if (_progress) {
				_progress->hide();
			}
		});
	}, _lifetime);
}

void ManageView::resizeEvent(QResizeEvent *e) {
	_languageBox->move(px(5), px(4));
	_copyToOthers->move(px(70), px(4));
	_copyToAll->move(px(145), px(4));
	_submit->move(px(220), px(4));
	QWidget::resizeEvent(e);
}

Ui::ProgressWidget *ManageView::progress() const {
	return _progress.data();
}

ManageView::~ManageView() {
	// The progress lives on the main window, which outlasts every view:
	// without this each tab opened left one behind.
	delete _progress.release();
}

void ManageView::copyBtnPress() {
	_copyMode = _copyMode ? 0 : 1;
	_copyToOthers->setStyleSheet(_copyMode ? kCopyOnStyle : kCopyOffStyle);
}

View *ManageView::view() const {
	return dynamic_cast<View*>(parentWidget());
}

Util::ManageTemplate::GroupTemplate *ManageView::record() const {
	const auto canvas = view();
	const auto scene = canvas ? canvas->labelScene() : nullptr;
	if (!scene || !scene->labelTemplate()) {
		return nullptr;
	}
	auto &opened = Util::ManageTemplate::openedGTemplat;
	const auto i = opened.find(scene->labelTemplate()->templateId());
	return (i != end(opened)) ? &i->second : nullptr;
}

QString ManageView::canvasDocument() const {
	const auto canvas = view();
	return canvas
		? QString::fromStdString(
			canvas->contentsJson(nullptr, QString(), false, 0).dump())
		: QString();
}

void ManageView::toast(const QString &text, bool success) const {
	const auto editor = TemplateUtil::installedEditor();
	Ui::Toast::showToast(
		editor ? editor->toastParent() : ProgressParent(),
		text,
		success ? Ui::Toast::Success : Ui::Toast::Failure);
}

void ManageView::copyToAllBtnPress() {
	const auto record = this->record();
	if (!record) {
		return;
	}
	saveCurrent();
	record->currentLanguage = _languageBox->currentData().toString();
	const auto preview = Util::ManageTemplate::getGTemplatPreImage(
		record->currentLanguage,
		record);
	const auto document = canvasDocument();
	// Slot order is the order of the copies.
	for (auto slot = 0; slot != Util::ManageTemplate::kLanguageCount; ++slot) {
		const auto language = Util::ManageTemplate::languageCode(slot);
		if (!record->hasLanguage[slot]
			|| language == record->currentLanguage) {
			continue;
		}
		Util::ManageTemplate::setGTemplatJson(language, document, record);
		const auto copy = NewPreviewPath();
		if (!preview.isEmpty() && QFile::copy(preview, copy)) {
			Util::ManageTemplate::setGTemplatPreImage(language, copy, record);
		}
	}
	toast(QString::fromUtf8("操作成功！"), true);
}

void ManageView::saveCurrent() {
	const auto record = this->record();
	const auto canvas = view();
	if (!record || !canvas) {
		return;
	}
	const auto scene = canvas->labelScene();
	const auto stock = scene->labelTemplate();
	if (stock->label().labelType == kSizedLabelType) {
		const auto size = stock->size();
		record->width = float(size.width());
		record->height = float(size.height());
	}
	auto keys = std::vector<char>(4096, '\0');
	const auto document = canvas->contentsJson(keys.data(), QString(), true, 0);
	Util::ManageTemplate::setGTemplatJson(
		record->currentLanguage,
		QString::fromStdString(document.dump()),
		record);
	auto path = Util::ManageTemplate::getGTemplatPreImage(
		record->currentLanguage,
		record);
	if (path.isEmpty()) {
		path = NewPreviewPath();
	}
	// The label as the canvas shows it, the shown row's cells in its
	// bound elements; the margins white, as the scene's image had them.
	const auto area = scene->sceneBackgroundRect();
	auto shown = std::shared_ptr<const LabelPictures>();
	const auto shownLabel = scene->document(scene->excelRowIndex(), &shown);
	const auto image = LabelPicture(
		*scene,
		shownLabel,
		QSize(qRound(area.width()), qRound(area.height())),
		StockUnder::PrintableArea,
		&shown);
	if (image.isNull() || !image.save(path)) {
		LOG(("ManageView: the preview %1 was not written.").arg(path));
	}
	Util::ManageTemplate::setGTemplatPreImage(
		record->currentLanguage,
		path,
		record);
}

void ManageView::submit() {
	_progress->raise();
	_progress->startProgress();
	const auto record = this->record();
	if (!record) {
		// Nothing to send: the progress goes on the next turn, as after
		// a save.
		crl::post_main(this, [=] {
			if (_progress) {
				_progress->hide();
			}
			toast(QString::fromUtf8("操作失败！"), false);
		});
		return;
	}
	saveCurrent();
	// The worker gets its own copy: the canvas goes on editing the record.
	const auto copy = std::make_shared<Util::ManageTemplate::GroupTemplate>(
		*record);
	const auto service = _service;
	base::RunTrackedThread([=] {
		service->saveAllToCloudeTask(copy.get());
	});
}

void ManageView::languageChosen(int index) {
	const auto record = this->record();
	if (!record) {
		_currentIndex = index;
		_documentChosen.fire_copy(documents.value(index));
		return;
	}
	const auto document = canvasDocument();
	saveCurrent();
	const auto code = _languageBox->itemData(index).toString();
	if (_copyMode) {
		record->currentLanguage = code;
		Util::ManageTemplate::setGTemplatJson(code, document, record);
		_copyMode = 0;
		copyBtnPress();
		toast(QString::fromUtf8("操作成功！"), true);
	}
	_currentIndex = index;
	_documentChosen.fire_copy(Util::ManageTemplate::getJson(code, record));
	const auto slot = Util::ManageTemplate::languageSlot(code);
	_captionChosen.fire_copy(
		(slot >= 0) ? record->languages[slot].langValue : QString());
}

} // namespace Graphics
