#include "Dialog/manage_cloud_template.h"

#include "Data/data_manager.h"
#include "Database/dao.h"
#include "Database/database.h"
#include "Database/sql_layer.h"
#include "Dialog/confirm.h"
#include "Dialog/delegate.h"
#include "Dialog/dialog_font.h"
#include "Dialog/editor_window.h"
#include "Dialog/label_list_task.h"
#include "Net/rest_client.h"
#include "Util/image_util.h"
#include "Database/global.h"
#include "core/core_settings.h"
#include "ui/widgets/popup_host.h"
#include "crl/crl_on_main.h"
#include "crl/crl_wait.h"
#include "lang/lang_keys.h"
#include "ui/image/image_name.h"
#include "ui/image/image_prepare.h"
#include "ui/style/style_core_scale.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/checkbox.h"
#include "ui/widgets/progress_widget.h"
#include "ui/widgets/toast.h"
#include "ui/widgets/widget_paint.h"
#include "styles/style_Dialog.h"
#include "styles/style_widgets.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QPointer>
#include <QtGui/QFontMetrics>
#include <QtGui/QImage>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPixmap>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QSpacerItem>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

namespace Dialog {
namespace {

using Ui::px;
using Database::Sql::Col;

constexpr auto kRecentTable = "recentlyUsed";
constexpr auto kReplySuccess = 200;
// The server's list settles before it is read again.
constexpr auto kRefreshPause = crl::time(500);
constexpr auto kTitleWeight = 57;
constexpr auto kLightWeight = 25;
constexpr auto kTextColor = 0x1F2124;
constexpr auto kHeaderColor = 0x999999;

[[nodiscard]] QString ToQString(const std::string &text) {
	return QString::fromStdString(text);
}

[[nodiscard]] QString UserFolder() {
	return Global::hasSettings()
		? QDir(Global::settings().userFolder.current()).absolutePath()
		: QString();
}

// A preview file this dialog may read or remove: one directly inside
// the user template folder.
[[nodiscard]] bool InUserFolder(const QString &path) {
	const auto folder = UserFolder();
	return !folder.isEmpty()
		&& !path.isEmpty()
		&& (QFileInfo(path).absoluteDir().absolutePath() == folder);
}

[[nodiscard]] Dialog::EditorWindow *Editor() {
	return Dialog::EditorWindow::Current();
}

[[nodiscard]] bool IsOpened(int templateId) {
	const auto main = Editor();
	return main && main->isOpened(templateId);
}

[[nodiscard]] QString ScrollStyleSheet() {
	return "QScrollBar:vertical { width: 8px; background: #ffffff; "
		"border: none; margin: 0px; }"
		"QScrollBar::handle:vertical { background: #EBEBEB; "
		"border-radius: 3px; border: none; }"
		"QScrollBar::add-line:vertical { background: transparent; "
		"border: none; height: 0px; subcontrol-position: bottom; }"
		"QScrollBar::sub-line:vertical { background: transparent; "
		"border: none; height: 0px; subcontrol-position: top; }"
		"QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical "
		"{ background: none; height: 0px; width: 0px; }";
}

} // namespace

ManageCloudTemplate::ManageCloudTemplate(
	std::shared_ptr<Graphics::Template> labelTemplate,
	QWidget *parent)
: Content(parent)
, _back(this, st::manageCloudTemplate.backButton)
, _selectAll(QString(), this, st::defaultCheckBox)
, _delete(
	tr::lng_toolbar_delete(tr::now),
	this,
	st::manageCloudTemplate.deleteButton)
, _template(std::move(labelTemplate)) {
	setStyleSheet(
		"QWidget{background: #FFFFFF; border: 0px; border-radius: 8px;}");
	_font = QFont("PingFang SC");
	_selectAll->setFixedSize(px(18), px(18));

	SetTextColor(_palette, QColor(kTextColor));
	_title = new QLabel(this);
	_font.setWeight(kTitleWeight);
	_font.setPixelSize(22);
	_title->setFont(_font);
	_title->setPalette(_palette);
	_title->setWordWrap(false);
	_title->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
	_title->setFixedSize(px(550), px(30));
	_title->setText(tr::lng_savetemplate_delete_cloud_template(tr::now));

	_count = new QLabel(this);
	_font.setWeight(kLightWeight);
	_font.setPixelSize(14);
	_count->setFont(_font);
	_count->setPalette(_palette);
	const auto transparent = QString(
		"QLabel{background: transparent; border: 0px; border-radius: 0px;}");
	_title->setStyleSheet(transparent);
	_count->setStyleSheet(transparent);
	showCount();

	_mainLayout = new QVBoxLayout(this);
	_mainLayout->setContentsMargins(px(20), px(20), px(20), px(20));
	_mainLayout->setSpacing(0);
	_titleRow = new QHBoxLayout();
	_titleRow->setContentsMargins(0, 0, 0, 0);
	_titleRow->setSpacing(px(4));
	_bottomRow = new QHBoxLayout();
	_bottomRow->setContentsMargins(0, 0, 0, 0);
	_bottomRow->setSpacing(px(12));

	_frame = new QWidget(this);
	_frame->setFixedSize(px(706), px(484));
	_frame->setStyleSheet("QWidget{background: #FFFFFF; "
		"border: 1px solid #EEF2F1; border-radius: 0px;}");
	_frameLayout = new QVBoxLayout(_frame);
	_frameLayout->setContentsMargins(2, 2, 2, 2);
	_frameLayout->setSpacing(0);
	_headerRow = new QHBoxLayout();
	_headerRow->setSpacing(0);
	_headerRow->setContentsMargins(0, px(12), 0, px(12));

	auto headerPalette = QPalette();
	SetTextColor(headerPalette, QColor(kHeaderColor));
	auto headerFont = QFont("PingFang SC");
	headerFont.setWeight(kLightWeight);
	headerFont.setPixelSize(12);
	for (const auto &text : {
			tr::lng_cloudtemplate_option_lab1(tr::now),
			tr::lng_cloudtemplate_option_lab2(tr::now),
			tr::lng_new_template_consumables(tr::now),
			tr::lng_cloudtemplate_option_lab4(tr::now) }) {
		const auto header = new QLabel(text, _frame);
		header->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
		header->setStyleSheet(transparent);
		header->setFont(headerFont);
		header->setPalette(headerPalette);
		header->show();
		_headers.push_back(header);
	}

	_list = new QWidget();
	_list->setStyleSheet("QWidget{background: #FFFFFF; border: 0px;}");
	_listLayout = new QVBoxLayout(_list);
	_listLayout->setContentsMargins(0, 0, 0, 0);
	_listLayout->setSpacing(0);
	_scrollHost = new QWidget(_frame);
	_scrollHost->setStyleSheet(
		"QWidget{background: transparent; border: 0px;}");
	_scrollHostLayout = new QHBoxLayout(_scrollHost);
	_scrollHostLayout->setContentsMargins(0, 0, 0, 0);

	_scroll = new QScrollArea(_scrollHost);
	_scroll->setContentsMargins(0, 0, 0, 0);
	_scroll->setWidget(_list);
	_scroll->setWidgetResizable(true);
	_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
	_scroll->verticalScrollBar()->setStyleSheet(ScrollStyleSheet());
	_scrollHostLayout->addWidget(_scroll);
	_list->show();
	_back->show();
}

ManageCloudTemplate::~ManageCloudTemplate() {
	if (_busy) {
		_busy->deleteLater();
	}
}

Ui::CheckBox *ManageCloudTemplate::selectAllBox() const {
	return _selectAll.data();
}

Ui::PushButton *ManageCloudTemplate::deleteButton() const {
	return _delete.data();
}

QByteArray ManageCloudTemplate::DeleteBody(int templateId) {
	return QString("{\"idList\": [%1]}").arg(templateId).toUtf8();
}

std::vector<ManageCloudTemplate::TemplateItem*>
ManageCloudTemplate::items() const {
	auto result = std::vector<TemplateItem*>();
	for (auto i = 0, count = _listLayout->count(); i != count; ++i) {
		const auto widget = _listLayout->itemAt(i)->widget();
		if (const auto item = dynamic_cast<TemplateItem*>(widget)) {
			result.push_back(item);
		}
	}
	return result;
}

void ManageCloudTemplate::paintEvent(QPaintEvent *e) {
	Content::paintEvent(e);
}

void ManageCloudTemplate::prepare() {
	frame().setSize(QSize(px(740), px(630)));

	_shade = new QWidget(this);
	_shade->setStyleSheet("QWidget{background: qlineargradient(x1: 0, "
		"y1: 0, x2: 0, y2: 1, stop: 0 #ffffff, stop: 0.5 #f8f8f8, "
		"stop: 1 #eeeeee); border: 0px;}");
	_shade->setFixedHeight(px(8));
	_shade->setFixedWidth(px(740));
	_shade->show();

	_delete->setDisabled(true);
	_back->setFixedSize(_back->size());
	// The columns of the cards below; a caption longer than its column
	// takes a second line, and the list gives up that height.
	auto headerHeight = px(18);
	for (auto i = 0; i != int(_headers.size()); ++i) {
		_headers[i]->setWordWrap(true);
		headerHeight = std::max(
			headerHeight,
			_headers[i]->heightForWidth(px(TemplateItem::kColumns[i])));
	}
	for (auto i = 0; i != int(_headers.size()); ++i) {
		_headers[i]->setFixedSize(
			px(TemplateItem::kColumns[i]),
			headerHeight);
	}
	_list->setFixedWidth(px(690));
	_scrollHost->setFixedSize(px(700), px(436) - (headerHeight - px(18)));

	_titleRow->addWidget(_back.data(), 0, Qt::AlignVCenter);
	_titleRow->addWidget(_title, 0, Qt::AlignVCenter);
	_titleRow->addStretch();
	_bottomRow->addWidget(_selectAll.data());
	_bottomRow->addWidget(_count);
	_bottomRow->addStretch();
	_bottomRow->addWidget(_delete.data());
	_headerRow->addSpacerItem(new QSpacerItem(
		px(35),
		1,
		QSizePolicy::Minimum,
		QSizePolicy::Minimum));
	for (const auto header : _headers) {
		_headerRow->addWidget(header);
	}
	_frameLayout->addLayout(_headerRow);
	_frameLayout->addWidget(_scrollHost, 0, Qt::AlignHCenter);
	_frameLayout->addStretch();
	_mainLayout->addLayout(_titleRow);
	_mainLayout->addSpacing(px(20));
	_mainLayout->addWidget(_frame);
	_mainLayout->addSpacing(px(15));
	_mainLayout->addLayout(_bottomRow);
	_mainLayout->addStretch();

	_back->setClickHandler([=] { closeDialog(); });
	_delete->setClickHandler([=] { deleteItems(); });

	_selectAll->checkedChanges(
	) | rpl::with_next([=](bool checked) {
		selectAllItem(checked);
	}, lifetime());

	// Finished downloads come on the task's worker: only a copy of the
	// event crosses to the main thread.
	const auto weak = QPointer<ManageCloudTemplate>(this);
	LabelListTask::getInstance()->downloadEvents.events(
	) | rpl::with_next([=](const std::tuple<int, int, int, QString> &event) {
		const auto &[kind, index, status, name] = event;
		if (kind != LabelListTask::kCloudTemplatePreview || status != 0) {
			return;
		}
		crl::post_main(weak.data(), [=, index = index] {
			if (weak) {
				previewArrived(index);
			}
		});
	}, lifetime());

	loadRecords();

	_busy = new Ui::ProgressWidget(_frame, st::defaultProgressBar);
	_busy->initProgress(0, Ui::ProgressStyle::Bar, false, false, false, false);
	_busy->move(
		(_frame->width() - _busy->width()) / 2,
		(_frame->height() - _busy->height()) / 2);
	_busy->raise();
}

void ManageCloudTemplate::resizeEvent(QResizeEvent *e) {
	Content::resizeEvent(e);
	if (_shade && _frame) {
		_shade->raise();
		_shade->move(
			0,
			_frame->geometry().bottom() - _shade->height() + 1);
	}
}

void ManageCloudTemplate::loadRecords() {
	const auto session = Data::Login::getInstance();
	session->initCloudTemplates(QString());
	session->getTemplatesData(Data::Login::kListCloud, _records);
	if (!_records.empty()) {
		addItems();
	}
}

void ManageCloudTemplate::addItems() {
	auto index = 0;
	for (const auto &[key, record] : _records) {
		const auto item = new TemplateItem(_font, index++, record, nullptr);
		item->selectionChanges(
		) | rpl::with_next([=](bool selected) {
			selectionChanged(selected);
		}, lifetime());
		_listLayout->addWidget(item, 0, Qt::AlignHCenter | Qt::AlignVCenter);
	}
	_listLayout->addStretch();
}

void ManageCloudTemplate::showCount() {
	_count->setText(
		tr::lng_savetemplate_select_cloud_template(tr::now).arg(_selected));
}

void ManageCloudTemplate::selectionChanged(bool selected) {
	_selected += selected ? 1 : -1;
	showCount();
	_delete->setDisabled(_selected < 1);
	_selectAll->setChecked(_selected == int(_records.size()));
}

void ManageCloudTemplate::selectAllItem(bool checked) {
	for (const auto item : items()) {
		item->checkBox()->setChecked(checked);
	}
	_selected = checked ? int(_records.size()) : 0;
	showCount();
	_delete->setDisabled(_selected < 1);
}

void ManageCloudTemplate::deleteItems() {
	for (const auto item : items()) {
		if (item->checkBox()->isChecked() && IsOpened(item->record().id)) {
			Ui::Toast::showToast(
				this,
				tr::lng_savetemplate_login_message9(tr::now),
				Ui::Toast::Failure);
			return;
		}
	}
	auto args = ConfirmArgs();
	args.title = tr::lng_homepae_login_message23(tr::now);
	args.text = tr::lng_homepae_login_message24(tr::now);
	args.okText = tr::lng_ok(tr::now);
	args.cancelText = tr::lng_cancel(tr::now);
	args.confirmStyle = st::clearConfirm;
	args.options = LayerOption::Push;
	const auto weak = QPointer<ManageCloudTemplate>(this);
	showConfirm(args, [=](bool) {
		if (weak) {
			_deleteItems();
		}
	}, nullptr);
}

bool ManageCloudTemplate::deleteOnServer(int templateId) {
	auto code = -1;
	const auto token = Data::Login::getInstance()->token();
	Net::RestClient::post(
		Data::Manager::instance()->deleteSavedTemplateUrl(),
		DeleteBody(templateId),
		true,
		{
			{ "Content-Type", "application/json" },
			{ "Authorization", token },
		},
		[&](QByteArray body) {
			code = Data::parse(body);
		},
		nullptr);
	return (code == kReplySuccess);
}

void ManageCloudTemplate::_deleteItems() {
	const auto weak = QPointer<ManageCloudTemplate>(this);
	_busy->startProgress();
	auto &database = Database::Database::instance().handle();
	for (const auto item : items()) {
		const auto id = item->record().id;
		if (!item->checkBox()->isChecked() || IsOpened(id)) {
			continue;
		}
		// Kept until the server has let the template go: a refused or
		// failed request leaves the row and the preview in place.
		if (!deleteOnServer(id)) {
			if (!weak) {
				return;
			}
			Ui::Toast::showToast(
				this,
				tr::lng_import_data_delete_file_fail(tr::now),
				Ui::Toast::Failure);
			continue;
		}
		if (!weak) {
			return;
		}
		const auto row = database.getFirstObject<Database::Dao::RecentlyUsed>(
			kRecentTable,
			Col("templateId") == int64(id));
		if (row) {
			const auto image = ToQString(row->image);
			if (InUserFolder(image) && QFileInfo::exists(image)) {
				QFile::remove(image);
			}
		}
		(void)database.deleteObjects(
			kRecentTable,
			Col("templateId") == int64(id));
	}
	clearList();
	LabelListTask::getInstance()->getCloudTemplate(true);
	if (!weak) {
		return;
	}
	crl::sleep(kRefreshPause);
	loadRecords();
	_busy->hide();
}

void ManageCloudTemplate::clearList() {
	while (const auto entry = _listLayout->takeAt(0)) {
		if (const auto widget = entry->widget()) {
			delete widget;
		}
		delete entry;
	}
	_selected = 0;
	showCount();
	_delete->setDisabled(true);
	_selectAll->setChecked(false);
}

void ManageCloudTemplate::previewArrived(int index) {
	const auto cards = items();
	for (auto i = 0; i < int(cards.size()) && i < int(_records.size()); ++i) {
		if (cards[i]->index() == index) {
			cards[i]->loadBg();
		}
	}
}

ManageCloudTemplate::TemplateItem::TemplateItem(
	QFont font,
	int index,
	Data::Login::TemplateRecord record,
	QWidget *parent)
: QWidget(parent)
, _font(std::move(font))
, _check(QString(), this, st::defaultCheckBox)
, _index(index)
, _record(std::move(record))
, _placeholder(":/Homepage/background")
, _normalLook("QWidget{background: #FFFFFF; border: none; "
	"border-radius: 0px;}")
, _hoverLook("QWidget{background: #F7F7F7; border: none; "
	"border-radius: 0px;}") {
	_font.setWeight(kLightWeight);
	_font.setPixelSize(14);
	SetTextColor(_palette, QColor(kTextColor));
	_check->setFixedSize(px(18), px(18));
	_preview = new QLabel(this);
	_name = new QLabel(this);
	_labelSize = new QLabel(this);
	_time = new QLabel(this);

	setFixedSize(px(700), px(80));
	setStyleSheet(_normalLook);
	_row = new QHBoxLayout(this);
	_row->setContentsMargins(0, 0, 0, 0);
	_row->addWidget(_check.data());
	_row->addWidget(_preview);
	_row->addWidget(_name);
	_row->addWidget(_labelSize);
	_row->addWidget(_time);
	_preview->setFixedSize(px(kColumns[0]), px(60));
	_name->setFixedSize(px(kColumns[1]), px(40));
	_labelSize->setFixedSize(px(kColumns[2]), px(40));
	_time->setFixedSize(px(kColumns[3]), px(40));

	_preview->setStyleSheet("QLabel{background: #FBFBFB; "
		"border: 1px solid #EEEEEE; border-radius: 0px;}");
	for (const auto label : { _name, _labelSize, _time }) {
		label->setStyleSheet("QLabel{background: transparent; border: 0px; "
			"border-radius: 0px; color: #1F2124}");
		label->setFont(_font);
		label->setPalette(_palette);
		label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
	}
	_name->setWordWrap(false);
	_labelSize->setWordWrap(true);
	_time->setWordWrap(true);

	const auto name = ToQString(_record.templateName);
	// Names of one series differ at their ends: those stay in sight.
	_name->setText(QFontMetrics(_font).elidedText(
		name,
		Qt::ElideMiddle,
		_name->width()));
	_name->setToolTip(name);

	setLabelSize(QString());
	_time->setText(ToQString(_record.createTime));
	loadBg();

	_check->checkedChanges(
	) | rpl::with_next([=](bool checked) {
		_selection.fire_copy(checked);
	}, _lifetime);
}

ManageCloudTemplate::TemplateItem::~TemplateItem() {
	_selection.fire_done();
}

Ui::CheckBox *ManageCloudTemplate::TemplateItem::checkBox() const {
	return _check.data();
}

void ManageCloudTemplate::TemplateItem::loadBg() {
	const auto address = ToQString(_record.image);
	auto candidate = address;
	if (_record.isCloud && !address.isEmpty()) {
		// Only a name the download queue would write in the user folder
		// is looked at; any other address names no file of ours.
		candidate = LabelListTask::previewCachePath(
			LabelListTask::kCloudTemplatePreview,
			address);
		if (candidate.isEmpty() || !InUserFolder(candidate)) {
			candidate = QString();
		} else if (!QFileInfo::exists(candidate)) {
			const auto task = LabelListTask::getInstance();
			task->add({ LabelListTask::kCloudTemplatePreview, _index, address });
			task->start();
			candidate = QString();
		}
	} else if (!InUserFolder(candidate)) {
		candidate = QString();
	}
	if (!candidate.isEmpty()) {
		if (QImage(candidate).isNull()) {
			QFile::remove(candidate);
		} else {
			_previewPath = candidate;
		}
	}
	const auto shown = (!_previewPath.isEmpty()
		&& QFileInfo::exists(_previewPath))
		? _previewPath
		: imageName(_placeholder);
	auto args = Images::PrepareArgs();
	args.KeepAspectRatio = true;
	_preview->setPixmap(QPixmap::fromImage(Images::Prepare(
		QImage(shown),
		_preview->width(),
		_preview->height(),
		args)));
	const auto size = ToQString(_record.labelSize);
	if (shown == _previewPath && size.indexOf("mm*") > 0) {
		setLabelSize(_previewPath);
	}
}

QString ManageCloudTemplate::TemplateItem::LabelSizeText(
		const Data::Login::TemplateRecord &record,
		const QString &size) {
	const auto name = record.isCustom
		? tr::lng_new_label_custom(tr::now)
		: ToQString(record.labelName);
	if (record.isCustom && size.isEmpty()) {
		return name;
	}
	return (!name.isEmpty() && !size.isEmpty())
		? (name + " | " + size)
		: name.isEmpty()
		? size
		: name;
}

void ManageCloudTemplate::TemplateItem::setLabelSize(
		const QString &imagePath) {
	auto size = ToQString(_record.labelSize);
	if (!imagePath.isEmpty()) {
		size = Util::ImageUtil::getLabelSizeFromImage(size, imagePath, 0, 0);
	}
	_labelSize->setText(LabelSizeText(_record, size));
}

void ManageCloudTemplate::TemplateItem::mousePressEvent(QMouseEvent *e) {
	_check->setChecked(!_check->isChecked());
	_selection.fire_copy(_check->isChecked());
	e->accept();
}

void ManageCloudTemplate::TemplateItem::enterEvent(QEvent *e) {
	setStyleSheet(_hoverLook);
	QWidget::enterEvent(e);
}

void ManageCloudTemplate::TemplateItem::leaveEvent(QEvent *e) {
	setStyleSheet(_normalLook);
	QWidget::leaveEvent(e);
}

void ManageCloudTemplate::TemplateItem::paintEvent(QPaintEvent *e) {
	QWidget::paintEvent(e);
	auto p = QPainter(this);
	p.setRenderHints(QPainter::Antialiasing
		| QPainter::TextAntialiasing
		| QPainter::SmoothPixmapTransform);
	p.setPen(QPen(QColor(0xF7, 0xF7, 0xF7), 1., Qt::SolidLine));
	if (_index == 0) {
		p.drawLine(0, 0, width() - 1, 0);
	}
	p.drawLine(0, height() - 1, width() - 1, height() - 1);
}

} // namespace Dialog
