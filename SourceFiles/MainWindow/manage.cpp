/*
 * Shows the administered templates as a grid of cards and opens a pressed one in the editor. A
 * search or a show empties the grid and starts the service's listing on a separate thread; rows
 * come back through addItem, wait in a queue and become cards in short slices of the event loop.
 * Previews load from the user folder or are queued with the label task, whose notice leads back to
 * the card by template id. Pressing a card fetches the document, has the installed editor open it
 * and fills the language box of the new view.
 */
#include "MainWindow/manage.h"

#include "Data/data_login.h"
#include "Database/global.h"
#include "Graphics/widgets/Scene/scene.h"
#include "Graphics/widgets/Template/template.h"
#include "MainWindow/home_page.h"
#include "Graphics/widgets/manage_view.h"
#include "Graphics/widgets/tab_widget.h"
#include "Graphics/widgets/view.h"
#include "Util/template_util.h"
#include "base/base_file_utilities.h"
#include "base/debug_log.h"
#include "base/tracked_thread.h"
#include "core/core_settings.h"
#include "crl/crl_on_main.h"
#include "rpl/with_next.h"
#include "ui/image/image_name.h"
#include "ui/image/image_prepare.h"
#include "ui/widgets/search_line_edit.h"
#include "ui/widgets/toast.h"
#include "ui/widgets/widget_paint.h"
#include "styles/style_widgets.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QFileInfo>
#include <QtCore/QUrl>
#include <QtGui/QImage>
#include <QtGui/QMouseEvent>
#include <QtGui/QPixmap>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

namespace Graphics {
namespace {

using Ui::px;
using Util::ManageTemplate;

// The kind of the label task's preview queue for these cards.
constexpr auto kAdminPreview = 5;
constexpr auto kReflowDelayMs = 500;
// How long one turn of the event loop builds cards.
constexpr auto kBuildSliceMs = 8;

// Pairs the code kept as the box item's data with the UTF-8 name shown. Only languages a template
// holds are listed, so a box index matches neither this table nor the record's slots: look
// languages up by code.
struct LanguageName {
	const char *code;
	const char *name;
};

// The order of the language box.
constexpr LanguageName kLanguageNames[] = {
	{ "zh", "中文" },
	{ "en", "英语" },
	{ "de", "德语" },
	{ "fr", "法语" },
	{ "ja", "日语" },
	{ "it", "意大利语" },
	{ "pt", "葡萄牙语" },
	{ "es", "西班牙语" },
	{ "ko", "韩语" },
};

constexpr auto kScrollBarStyle = "QScrollBar:vertical {border: none; "
	"background: #ffffff; width: 6px; margin: 0px 0 0px 0; }"
	"QScrollBar::handle:vertical {background: #D2D3D4; border-radius: 3px; "
	"min-height: 20px; }"
	"QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical "
	"{height: 0px; border: none; background: none; }"
	"QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical "
	"{background: none; }";

// Without an installed editor, as after the main window is destroyed, there is no parent for a
// toast and the text goes to the log instead.
void ShowToast(const QString &text, Ui::Toast::IconType type) {
	const auto editor = TemplateUtil::installedEditor();
	const auto parent = editor ? editor->toastParent() : nullptr;
	if (!parent) {
		LOG(("Manage: %1").arg(text));
		return;
	}
	Ui::Toast::showToast(parent, text, type);
}

void ShowFailure() {
	ShowToast(QString::fromUtf8("操作失败！"), Ui::Toast::Failure);
}

// The user template folder, where the label task keeps the previews.
[[nodiscard]] QString UserFolder() {
	return Global::hasSettings()
		? Global::settings().userFolder.current()
		: QString();
}

[[nodiscard]] TabWidget *TabsOf(QWidget *view) {
	for (auto widget = view; widget; widget = widget->parentWidget()) {
		if (const auto tabs = dynamic_cast<TabWidget*>(widget)) {
			return tabs;
		}
	}
	return nullptr;
}

} // namespace

Manage::Manage(QWidget *parent)
: RpWidget(parent)
, _scroll(new QScrollArea(this))
, _content(new QWidget())
, _grid(new QGridLayout(_content))
, _layout(new QVBoxLayout(this))
, _service(std::make_shared<ManageTemplate>())
, _search(this, st::defaultSearchEdit) {
	setStyleSheet("QWidget{background: #FFFFFF; border: 0px;}");
	_search->setFixedSize(px(400), px(40));
	_search->setPlaceholderText(
		"Enter template name, content, tag model");

	_content->setStyleSheet("QWidget{background: #ffffff; border: 0px;}");
	_grid->setContentsMargins(0, 0, 0, 0);
	_grid->setHorizontalSpacing(px(12));
	_grid->setVerticalSpacing(px(12));
	_grid->setAlignment(Qt::AlignHCenter | Qt::AlignTop);

	_scroll->setContentsMargins(0, 0, 0, 0);
	_scroll->setWidget(_content);
	_scroll->setWidgetResizable(true);
	_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
	_scroll->verticalScrollBar()->setStyleSheet(kScrollBarStyle);

	_layout->setContentsMargins(16, 16, 16, 10);
	_layout->setSpacing(32);
	_layout->addWidget(_search.data());
	_layout->addWidget(_scroll);
	_layout->addStretch();

	_service->_templateListEvent.events(
	) | rpl::with_next([=](const ManageTemplate::TemplateListItem &item) {
		addItem(item);
	}, _lifetime);
	// This stream is static, so notices caused by other service objects arrive here as well,
	// including those from the fetchers the cards create.
	ManageTemplate::_syncNoticEvent().events(
	) | rpl::with_next([=](const std::tuple<int, int, int> &notice) {
		const auto &[kind, status, id] = notice;
		if (kind != 1) {
			return;
		}
		if (status == ManageTemplate::kSaved) {
			ShowToast(QString::fromUtf8("操作成功！"), Ui::Toast::Success);
		} else {
			ShowFailure();
		}
	}, _lifetime);
	_timer.setSingleShot(true);
	connect(&_timer, &QTimer::timeout, this, [=] { doDelayedWork(); });
	if (const auto task = Data::Login::installedListTask()) {
		task->previewDownloads(
		) | rpl::with_next([=](std::tuple<int, int, int, QString> notice) {
			const auto &[kind, id, status, path] = notice;
			if (kind != kAdminPreview || status != 0) {
				return;
			}
			// Widgets may be touched only on the main thread, so the reload is posted there. The
			// id and path are captured by explicit copy because C++17 lambdas cannot capture
			// structured bindings by name.
			crl::post_main(this, [=, id = id, path = path] {
				previewDownloaded(id, path);
			});
		}, _lifetime);
	}
	_search->submitted(
	) | rpl::with_next([=](const QString &text) {
		clearItems(text);
	}, _lifetime);
}

Manage::~Manage() = default;

int Manage::cardCount() const {
	return _grid->count();
}

// At least one column, since the result is used as a divisor. If px(312) is 312, a content width
// of 1280 gives 1248 / 312 = 4 columns, and a width of 200 gives 0, raised to 1.
int Manage::columnCount() const {
	return std::max(1, (_content->width() - 32) / px(312));
}

void Manage::clearItems(const QString &text) {
	// Rows of an earlier load still waiting for cards go with its cards.
	_pending.clear();
	while (const auto item = _grid->takeAt(0)) {
		if (const auto widget = item->widget()) {
			widget->hide();
			widget->deleteLater();
		}
		delete item;
	}
	// The thread gets its own shared pointer, so the service outlives this widget if the listing
	// is still running when the page is destroyed. Capturing the member directly would capture
	// `this` instead.
	const auto service = _service;
	base::RunTrackedThread([=] {
		service->initDataTask(text);
	});
}

void Manage::addItem(const ManageTemplate::TemplateListItem &item) {
	_pending.push_back(item);
	if (!_buildScheduled) {
		_buildScheduled = true;
		QTimer::singleShot(0, this, [=] { buildPending(); });
	}
}

// The clock is checked before each card, so a slice can overrun by one card but still makes
// progress. With cards of 3 ms the checks read 0, 3, 6 and 9: three cards are built, then the rest
// waits for another turn. That leaves room for input and painting between slices.
void Manage::buildPending() {
	_buildScheduled = false;
	auto clock = QElapsedTimer();
	clock.start();
	while (!_pending.empty()) {
		if (clock.elapsed() >= kBuildSliceMs) {
			_buildScheduled = true;
			QTimer::singleShot(0, this, [=] { buildPending(); });
			return;
		}
		const auto item = std::move(_pending.front());
		_pending.pop_front();
		placeItem(item);
	}
}

// A negative template id is no card but a signal from the service: the progress display stops, and
// an empty grid at that point is reported as a failure. For real rows the index gives the cell:
// with 4 columns, index 5 lands in row 1, column 1.
void Manage::placeItem(const ManageTemplate::TemplateListItem &item) {
	if (item.templateId < 0) {
		const auto right = dynamic_cast<HomePage::RightView*>(
			parentWidget());
		if (right && right->home) {
			right->home->stopProgress();
		}
		if (!cardCount()) {
			ShowFailure();
		}
		return;
	}
	const auto columns = columnCount();
	const auto card = new ManageItem(item);
	card->loadBg(QString());
	_grid->addWidget(
		card,
		item.index / columns,
		item.index % columns);
}

void Manage::previewDownloaded(int templateId, const QString &name) {
	// The task names the file it stored in the user folder.
	const auto file = QFileInfo(name).fileName();
	if (file.isEmpty()) {
		return;
	}
	// Folder and name are joined as they stand, so the folder setting has to end with a separator.
	// The loop below has no early exit: if two cards share the id, both reload.
	const auto path = UserFolder() + file;
	for (auto i = 0; i != _grid->count(); ++i) {
		const auto card = dynamic_cast<ManageItem*>(
			_grid->itemAt(i)->widget());
		if (card && card->item().templateId == templateId) {
			card->loadBg(path);
		}
	}
}

// Lays the cards out again for the present width. Each pass takes the first item and appends it at
// its new cell, so after `count` passes the list has rotated once and kept its order. If the
// service's mutex is busy the reflow is retried after the delay instead of blocking the interface.
void Manage::doDelayedWork() {
	const auto columns = columnCount();
	DEBUG_LOG(("Manage::doDelayedWork   %1").arg(_content->width()));
	if (!_service->_mutex.tryLock()) {
		_timer.start(kReflowDelayMs);
		return;
	}
	const auto count = _grid->count();
	for (auto i = 0; i != count; ++i) {
		const auto item = _grid->itemAt(0);
		if (const auto widget = item ? item->widget() : nullptr) {
			_grid->removeWidget(widget);
			_grid->addWidget(widget, i / columns, i % columns, 1, 1);
		}
	}
	_service->_mutex.unlock();
}

void Manage::resizeEvent(QResizeEvent *e) {
	_content->setFixedWidth(std::max(width() - 32, 0));
	// The 58 matches the layout's top margin 16, spacing 32 and bottom margin 10. Both sizes are
	// held at 0 or more for a very small page. Restarting the timer on each resize puts the reflow
	// after the last one of a drag.
	_scroll->setFixedHeight(std::max(height() - _search->height() - 58, 0));
	if (cardCount() > 0) {
		_timer.start(kReflowDelayMs);
	}
	RpWidget::resizeEvent(e);
}

void Manage::showEvent(QShowEvent *e) {
	DEBUG_LOG(("Manage::showEvent   "));
	// The lock is only a probe and is released at once, since the listing runs on another thread.
	// If the mutex is held, the present cards and load are left alone.
	if (_service->_mutex.tryLock()) {
		_service->_mutex.unlock();
		clearItems(QString());
	}
	RpWidget::showEvent(e);
}

void Manage::hideEvent(QHideEvent *e) {
	DEBUG_LOG(("Manage::hideEvent   "));
	RpWidget::hideEvent(e);
}

Manage::ManageItem::ManageItem(
	const ManageTemplate::TemplateListItem &item)
: _imageArea(new QWidget(this))
, _image(new QLabel(_imageArea))
, _name(new QLabel(this))
, _size(new QLabel(this))
, _labelName(new QLabel(this))
, _separator(new QLabel(this))
, _normalStyle("QWidget#MTemplateItem {background: #FFFFFF; "
	"border: 1px solid #EEEEEE; border-radius: 8px;}")
, _hoverStyle("QWidget#MTemplateItem {background: #FFFFFF; "
	"border: 1px solid #1FABA5; border-radius: 8px;}")
, _layout(new QVBoxLayout(this))
, _item(item) {
	setFixedSize(px(300), px(240));
	setAttribute(Qt::WA_StyledBackground);
	// Both border styles select by this object name, so changing one without the other loses the
	// frame. The attribute above lets a QWidget subclass paint its stylesheet background.
	setObjectName("MTemplateItem");
	setStyleSheet(_normalStyle);
	// The 2 leaves a 1 pixel border on each side, as the layout margins do. At a scale where
	// px(300) is 300 and px(240) is 240, the area is 298 by 190 and the image, inside margins of
	// 20, is 258 by 150.
	_imageArea->setFixedSize(width() - 2, height() - 50);
	_imageArea->setStyleSheet(
		"QWidget {background: #FBFBFB; border: none; border-radius: 8px;}");
	_image->setFixedSize(_imageArea->width() - 40, _imageArea->height() - 40);
	_image->setAlignment(Qt::AlignCenter);
	_image->setStyleSheet("QLabel{background: transparent; border: 0px;}");
	const auto imageLayout = new QHBoxLayout(_imageArea);
	imageLayout->setContentsMargins(20, 20, 20, 20);
	imageLayout->addWidget(_image, 0, Qt::AlignCenter);

	auto font = QFont("PingFang SC");
	font.setWeight(50);
	font.setPixelSize(px(14));
	_name->setFont(font);
	_name->setFixedHeight(px(20));
	_name->setStyleSheet(
		"QLabel{background: transparent; border: 0px; color: #1F2124;}");
	_name->setText(item.templateName);

	auto small = font;
	small.setPixelSize(px(12));
	const auto info = "QLabel{background: transparent; border: 0px; "
		"color: #999999;}";
	for (const auto label : { _size, _labelName }) {
		label->setFont(small);
		label->setFixedHeight(px(17));
		label->setStyleSheet(info);
	}
	const auto sized = (item.width >= 1 && item.height >= 1);
	_size->setText(sized
		? QString("%1*%2mm").arg(item.width).arg(item.height)
		: QString());
	_labelName->setText(item.labelName);
	_separator->setFont(small);
	_separator->setText(" | ");
	_separator->setFixedHeight(px(17));
	_separator->setStyleSheet(
		"QLabel{background: transparent; border: 0px; color: #EBEBEB;}");
	_separator->setVisible(sized && !item.labelName.isEmpty());

	_layout->setContentsMargins(1, 1, 1, 1);
	_layout->setSpacing(0);
	_layout->addWidget(_imageArea);
	_layout->addSpacing(px(4));
	const auto nameRow = new QHBoxLayout();
	nameRow->setContentsMargins(12, 0, 12, 0);
	nameRow->setSpacing(4);
	nameRow->addWidget(_name);
	nameRow->addStretch();
	_layout->addLayout(nameRow);
	_layout->addSpacing(px(4));
	const auto infoRow = new QHBoxLayout();
	infoRow->setContentsMargins(12, 0, px(36), 0);
	infoRow->setSpacing(4);
	infoRow->addWidget(_labelName, 1);
	infoRow->addWidget(_separator);
	infoRow->addWidget(_size);
	infoRow->addStretch();
	_layout->addLayout(infoRow);
	_layout->addStretch();
}

Manage::ManageItem::~ManageItem() = default;

QPixmap Manage::ManageItem::image() const {
	return _image->pixmap(Qt::ReturnByValue);
}

// An empty path means: derive the file from the card's image address, and queue a download if it
// is not on disk. The card then shows the built-in background until previewDownloaded calls again
// with a full path, which skips the derivation and cannot queue another download. A file that
// fails to decode also falls back to the background.
void Manage::ManageItem::loadBg(const QString &path) {
	_bgPath = path;
	if (path.isEmpty() && !_item.imageUrl.isEmpty()) {
		// The one checked name: a server address cannot pick a file
		// outside the folder.
		const auto name = base::FileNameFromUrl(_item.imageUrl);
		_bgPath = name.isEmpty() ? QString() : (UserFolder() + name);
		if (!_bgPath.isEmpty() && !QFileInfo::exists(_bgPath)) {
			if (const auto task = Data::Login::installedListTask()) {
				task->queuePreview(
					kAdminPreview,
					_item.templateId,
					_item.imageUrl);
			}
		}
	}
	auto image = QImage();
	if (!_bgPath.isEmpty() && QFileInfo(_bgPath).isFile()) {
		image = QImage(_bgPath);
	}
	if (image.isNull()) {
		image = QImage(imageName(":/Homepage/background"));
	}
	if (image.isNull()) {
		_image->clear();
		return;
	}
	_image->setPixmap(QPixmap::fromImage(Images::Prepare(
		std::move(image),
		_image->width(),
		_image->height(),
		Images::PrepareArgs{ true })));
}

void Manage::ManageItem::mousePressEvent(QMouseEvent *e) {
	if (_opened) {
		ShowToast(
			(_item.templateId > 0)
				? QString::fromUtf8("已打开：%1_%2").arg(
					_item.templateName,
					QString::number(_item.templateId))
				: QString("Invalid label id: %1").arg(_item.templateId),
			Ui::Toast::Failure);
		return;
	}
	// Set before the deferred open, so a second press in the meantime gets the toast rather than a
	// second tab. The flag drops again when opening fails or the tab closes.
	_opened = true;
	const auto guard = QPointer<ManageItem>(this);
	QTimer::singleShot(0, this, [=] {
		if (guard) {
			open();
		}
	});
	e->accept();
}

// The reply is read from static members of ManageTemplate right after the call, so the request has
// to be complete when it returns. Id and name are copied first, and the guard is checked after the
// fetch and after the open, because the card may be destroyed during either.
void Manage::ManageItem::open() {
	const auto guard = QPointer<ManageItem>(this);
	const auto id = _item.templateId;
	const auto name = _item.templateName;
	const auto fetcher = std::make_shared<ManageTemplate>();
	fetcher->getAdminTemplateById(id);
	if (!guard) {
		return;
	}
	auto &opened = ManageTemplate::openedGTemplat;
	const auto found = opened.find(id);
	if (!ManageTemplate::netResponse || found == end(opened)) {
		if (ManageTemplate::netResponse) {
			LOG(("Manage: the reply holds no template %1.").arg(id));
		}
		ShowFailure();
		_opened = false;
		return;
	}
	auto &record = found->second;
	const auto document = ManageTemplate::getJson(
		record.defaultLanguage,
		&record);
	const auto editor = TemplateUtil::installedEditor();
	const auto opener = editor
		? editor->openJson(name, document, -1)
		: QPointer<QObject>();
	// Only the tab the editor made: a refused open leaves the current,
	// unrelated tab alone.
	const auto view = dynamic_cast<View*>(opener.data());
	if (!guard || !view) {
		if (guard) {
			LOG(("Manage: the editor opened no tab for template %1."
				).arg(id));
			_opened = false;
		}
		return;
	}
	const auto labelTemplate = view->labelScene()->labelTemplate();
	labelTemplate->markAdministered(id);

	const auto panel = view->manageView();
	const auto box = panel->languageBox();
	// Clearing and refilling would announce index changes for a half-built list, so signals stay
	// blocked meanwhile. The choice below is made with signals on; a default language that is not
	// listed gives -1, which leaves nothing selected.
	box->blockSignals(true);
	box->clear();
	for (const auto &language : kLanguageNames) {
		const auto code = QString::fromLatin1(language.code);
		const auto slot = ManageTemplate::languageSlot(code);
		if (slot >= 0 && record.hasLanguage[slot]) {
			box->addItem(QString::fromUtf8(language.name), code);
		}
	}
	box->blockSignals(false);
	panel->show();
	box->setCurrentIndex(box->findData(
		record.defaultLanguage,
		Qt::UserRole,
		Qt::MatchExactly | Qt::MatchCaseSensitive));
	panel->raise();

	// One subscription serves the card for its lifetime: _watchingTabs keeps a reopened card from
	// adding another. A closing notice whose second value equals the template id clears _opened,
	// and the card can be pressed again.
	if (_opened && !_watchingTabs) {
		if (const auto tabs = TabsOf(view)) {
			_watchingTabs = true;
			tabs->tabClosing(
			) | rpl::with_next([=](std::tuple<int, int> closing) {
				if (std::get<1>(closing) == _item.templateId) {
					_opened = false;
				}
			}, _lifetime);
		}
	}
}

void Manage::ManageItem::enterEvent(QEvent *e) {
	setCursor(Qt::PointingHandCursor);
	setStyleSheet(_hoverStyle);
	QWidget::enterEvent(e);
}

void Manage::ManageItem::leaveEvent(QEvent *e) {
	setCursor(Qt::ArrowCursor);
	setStyleSheet(_normalStyle);
	QWidget::leaveEvent(e);
}

} // namespace Graphics
