#include "Dialog/open_template_list.h"

#include "Database/global.h"
#include "Dialog/confirm.h"
#include "Dialog/editor_window.h"
#include "Dialog/label_list_task.h"
#include "Dialog/no_data_view.h"
#include "TabBar/tab_bar.h"
#include "Util/image_util.h"
#include "Util/template_util.h"
#include "base/base_file_utilities.h"
#include "core/core_settings.h"
#include "core/units_of_length.h"
#include "crl/crl_async.h"
#include "crl/crl_on_main.h"
#include "lang/lang_keys.h"
#include "styles/palette.h"
#include "ui/image/image_name.h"
#include "ui/image/image_prepare.h"
#include "ui/style/style_core_scale.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/popup_host.h"
#include "ui/widgets/toast.h"
#include "ui/widgets/widget_paint.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTimer>
#include <QtGui/QFontMetrics>
#include <QtGui/QMouseEvent>
#include <QtGui/QPixmap>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QSpacerItem>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <map>
#include <vector>

namespace Dialog {
namespace {

using Ui::px;
using Login = Data::Login;

// At most, where the dialog has its full width.
constexpr auto kColumns = 4;
constexpr auto kCardSpacing = 14;
constexpr auto kListMargin = 25;
constexpr auto kScrollBarWidth = 6;
constexpr auto kCardWidth = 202;
constexpr auto kCardHeight = 180;
constexpr auto kMarkSize = 18;
constexpr auto kPreviewWidth = 144;
constexpr auto kPreviewHeight = 76;
// The three rows in view.
constexpr auto kCardsPerTurn = 12;
// Empty-view text codes.
constexpr auto kNoLocal = 2;
constexpr auto kNoCloud = 3;
constexpr auto kNoResults = 8;

constexpr auto kScrollBarSheet = "QScrollBar:vertical {border: none; "
	"background: #ffffff; width: 6px; margin: 0px 0 0px 0; }          "
	"                  QScrollBar::handle:vertical { background: #EBEBEB; "
	"border-radius: 3px; border: none;}                            "
	"QScrollBar::add-line:vertical { border: none; background: "
	"transparent; height: 0px; subcontrol-position: bottom; "
	"subcontrol-origin: margin;}                            "
	"QScrollBar::sub-line:vertical { border: none; background: "
	"transparent; height: 0px; subcontrol-position: top; "
	"subcontrol-origin: margin;}                            "
	"QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { "
	"background: none; width: 0px; height: 0px; }";
// The cards' look, given once to the list rather than a sheet to each
// card and label: styling a card was most of what it cost.
constexpr auto kCardsSheet = "QWidget{background: transparent; border: none;}"
	"QWidget#templateCard {background: #FFFFFF; border: 1px solid #F5F6F5; "
	"border-radius:8px;}"
	"QWidget#templateCard:hover {background: #FFFFFF; border:1px solid %1; "
	"border-radius:8px;}"
	"QWidget#templateFrame {background: #F7F7F7; border: 1px solid #F7F7F7; "
	"border-radius:8px;}"
	"QLabel#templateTitle {color: #1F2124;}"
	"QLabel#templateInfo {color: #999999;}";
constexpr auto kMoreSheet = "QWidget{background:#ffffff; border:1px solid "
	"#E6EBE9; border-radius:8px;}                             "
	"QWidget:Hover{background:#ffffff; border: 1px solid #1FABA5; "
	"border-radius:8px;}";

[[nodiscard]] QString FromUtf8(const std::string &text) {
	return QString::fromStdString(text);
}

[[nodiscard]] QString ThemeColourName() {
	return Ui::ColorOf(st::themeColor, QColor(0x1F, 0xAB, 0xA5)).name();
}

// The size text in the length unit of the settings.
[[nodiscard]] QString SizeInUnit(const QString &size) {
	return Core::LabelSizeToInch(
		size,
		!Global::hasSettings() || Core::IsUnitsOfLengthMM(Global::settings()));
}

// "<stock> | <size>", the stock read "Custom Label" for a custom one; the
// size alone for a record without a stock name.
[[nodiscard]] QString InfoText(
		const Login::TemplateRecord &record,
		const QString &size) {
	if (record.labelName.empty()) {
		return size;
	}
	const auto name = record.isCustom
		? tr::lng_new_label_custom(tr::now)
		: FromUtf8(record.labelName);
	return QString("%1 | %2").arg(name, size);
}

[[nodiscard]] QString UserFolder() {
	return Global::hasSettings()
		? QDir(Global::settings().userFolder.current()).absolutePath()
		: QString();
}

// A preview that may be removed when it does not decode: one directly in
// the user template folder under a name a download could have given it.
[[nodiscard]] bool RemovablePreview(const QString &path) {
	const auto folder = UserFolder();
	const auto info = QFileInfo(path);
	return !folder.isEmpty()
		&& !path.isEmpty()
		&& (info.absoluteDir().absolutePath() == folder)
		&& (base::FileNameFromUrl(info.fileName()) == info.fileName());
}

[[nodiscard]] QImage Fitted(QImage image, QSize size) {
	auto args = Images::PrepareArgs();
	args.KeepAspectRatio = true;
	return Images::Prepare(
		std::move(image),
		size.width(),
		size.height(),
		args);
}

// The file a record's preview is read from, as far as it is on disk: a
// local path as it stands, a remote one's copy in the user folder once
// downloaded.
[[nodiscard]] QString PreviewSource(const Login::TemplateRecord &record) {
	const auto source = FromUtf8(record.image);
	if (!record.isCloud || source.isEmpty()) {
		return source;
	}
	const auto cached = LabelListTask::previewCachePath(
		LabelListTask::kTemplatePreview,
		source);
	return (!cached.isEmpty() && QFileInfo::exists(cached))
		? cached
		: QString();
}

[[nodiscard]] OpenTemplate::Preview DecodePreview(
		const QString &path,
		QSize box) {
	auto result = OpenTemplate::Preview();
	result.path = path;
	if (path.isEmpty()) {
		return result;
	}
	auto args = Images::ReadArgs();
	args.filePath = path;
	auto image = Images::Read(std::move(args)).image;
	if (image.isNull()) {
		result.failed = true;
		return result;
	}
	result.size = image.size();
	result.fitted = Fitted(std::move(image), box);
	return result;
}

// The file as it stands on disk: a preview decoded from it is reused
// while this stays the same.
[[nodiscard]] PreviewStamp StampOf(const QString &path) {
	const auto info = QFileInfo(path);
	return info.exists()
		? PreviewStamp{ info.lastModified(), info.size() }
		: PreviewStamp();
}

// A preview decoded for the list before, its file unchanged since.
[[nodiscard]] const CachedPreview *Known(
		const std::map<QString, CachedPreview> &known,
		const QString &path,
		const PreviewStamp &stamp,
		QSize box) {
	const auto i = known.find(path);
	return (i != known.end()
		&& stamp.modified.isValid()
		&& i->second.stamp == stamp
		&& i->second.box == box)
		? &i->second
		: nullptr;
}

// The picture of a card without a preview, decoded once for its box.
[[nodiscard]] QImage Placeholder(QSize box) {
	static auto cached = QImage();
	static auto cachedBox = QSize();
	static auto cachedRatio = 0;
	const auto ratio = style::DevicePixelRatio();
	if (cached.isNull() || cachedBox != box || cachedRatio != ratio) {
		cached = Fitted(QImage(imageName(":/Homepage/background")), box);
		cachedBox = box;
		cachedRatio = ratio;
	}
	return cached;
}

[[nodiscard]] QFont WithSize(QFont font, int pixelSize, int weight) {
	font.setPixelSize(px(pixelSize));
	font.setWeight(weight);
	return font;
}

} // namespace

OpenTemplate::DataWidget::DataWidget(const QFont &font, OpenTemplate *dialog)
: QWidget(dialog)
, _font(font)
, _dialog(dialog) {
	setFont(_font);
	_columns = kColumns;
	setFixedSize(px(895), px(500));
	setAttribute(Qt::WA_StyledBackground);
	setStyleSheet("QWidget {background: transparent; border: none; "
		"border-radius:8px;}");

	_content = new QWidget(this);
	_content->setStyleSheet(QString(kCardsSheet).arg(ThemeColourName()));
	_content->setFixedWidth(width());
	_grid = new QGridLayout(_content);
	_grid->setContentsMargins(0, 0, 0, 0);
	_grid->setHorizontalSpacing(px(kCardSpacing));
	_grid->setVerticalSpacing(px(kCardSpacing));
	_grid->setAlignment(Qt::AlignLeft | Qt::AlignTop);

	_scroll = new QScrollArea(this);
	_scroll->setContentsMargins(0, 0, 0, px(5));
	_scroll->setWidget(_content);
	_scroll->setWidgetResizable(true);
	_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
	_scroll->verticalScrollBar()->setStyleSheet(kScrollBarSheet);

	_layout = new QHBoxLayout(this);
	_layout->setContentsMargins(px(kListMargin), 0, 0, 0);
	_layout->addWidget(_scroll);

	_buildTimer.setSingleShot(true);
	_buildTimer.setInterval(0);
	_showTimer.setSingleShot(true);
	_showTimer.setInterval(0);
	connect(&_showTimer, &QTimer::timeout, this, [=] { showDecoded(); });
	connect(&_buildTimer, &QTimer::timeout, this, [=] {
		if (int(_cards.size()) < int(_records.size())) {
			buildCards();
		} else {
			dropSpareCards();
		}
	});

	// The cards queue their missing previews on this task.
	Login::OnPreviewDownloaded(
		*LabelListTask::getInstance(),
		this,
		LabelListTask::kTemplatePreview,
		[=](int index) { downloaded(index); },
		_lifetime);

	connect(_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, [=](
			int value) {
		if (const auto shadow = _dialog->headerShadow()) {
			shadow->setVisible(value != 0);
		}
	});
}

OpenTemplate::DataWidget::~DataWidget() = default;

void OpenTemplate::DataWidget::loadData(
		int kind,
		QString text,
		Filter filter) {
	const auto session = Login::getInstance();
	const auto unfiltered = (std::get<0>(filter) == -1)
		&& (std::get<1>(filter) == "-1")
		&& (std::get<2>(filter) == "-1");
	if (text.isEmpty()) {
		switch (kind) {
		case kLocal: session->initLocalTemplates(text); break;
		case kCloud: session->initCloudTemplates(text); break;
		case kIndustry:
			if (unfiltered) {
				session->initSceneTemplates(text);
			} else {
				session->searchSceneTemplates(text, filter);
			}
			break;
		default: return;
		}
	} else {
		switch (kind) {
		case kLocal: session->initLocalTemplates(text); break;
		case kCloud: session->searchCloudTemplates(text); break;
		case Login::kListPrint:
		case kIndustry: session->searchSceneTemplates(text, filter); break;
		default: return;
		}
	}
	auto list = Login::TemplateList();
	session->getTemplatesData(kind, list);

	// Cards are removed and the first placed while the content is not
	// drawn, so one layout pass places them.
	_content->setUpdatesEnabled(false);
	clearCards();
	_records.reserve(list.size());
	for (auto &[key, record] : list) {
		_records.push_back(std::move(record));
	}
	if (!_records.empty()) {
		// The whole list's height from the start: the scroll bar does not
		// change while the later rows are built.
		fitContentHeight();
		buildCards();
		_content->setUpdatesEnabled(true);
		show();
	} else {
		_content->setMinimumHeight(0);
		_content->setUpdatesEnabled(true);
		hide();
	}
	const auto noData = _dialog->noDataView();
	if (!noData) {
		return;
	}
	switch (kind) {
	case kIndustry: noData->setLabelTxt(kNoResults); break;
	case kCloud: noData->setLabelTxt(kNoCloud); break;
	case kLocal: noData->setLabelTxt(kNoLocal); break;
	}
	noData->setVisible(list.empty());
}

QList<OpenTemplate::TemplateItem*> OpenTemplate::DataWidget::cards() const {
	return _cards;
}

// A card costs about a millisecond, most of it its style: the rows in
// view are filled at once, the rest a few rows a turn, so that neither a
// long list nor a letter typed into the search holds the window. Cards of
// the list before are filled again where they stand; pictures not decoded
// before are decoded off the main thread, the placeholder showing
// meanwhile.
void OpenTemplate::DataWidget::buildCards() {
	const auto from = int(_cards.size());
	const auto till = std::min(int(_records.size()), from + kCardsPerTurn);
	const auto box = QSize(px(kPreviewWidth), px(kPreviewHeight));
	// Each card shown would lay the whole grid out again: the grid waits
	// until the turn's cards are in.
	_grid->setEnabled(false);
	for (auto i = from; i != till; ++i) {
		auto preview = Preview();
		preview.path = PreviewSource(_records[i]);
		auto wanted = !preview.path.isEmpty();
		if (wanted) {
			// Decoded for this list already, or for the list before.
			const auto stamp = StampOf(preview.path);
			if (const auto known = Known(
					_nextPreviews,
					preview.path,
					stamp,
					box)) {
				preview = known->preview;
				wanted = false;
			} else if (const auto known = Known(
					_previews,
					preview.path,
					stamp,
					box)) {
				preview = known->preview;
				_nextPreviews[preview.path] = *known;
				wanted = false;
			}
		}
		if (!_spare.isEmpty()) {
			const auto card = _spare.takeFirst();
			card->setRecord(_records[i], i, preview);
			card->show();
			_cards.push_back(card);
		} else {
			const auto card = new TemplateItem(
				_font,
				_records[i],
				_content,
				i,
				&preview);
			_grid->addWidget(card, i / _columns, i % _columns);
			card->show();
			_cards.push_back(card);
		}
		if (wanted) {
			_waiting[preview.path].push_back(i);
			decodeLater(preview.path, box);
		}
	}
	_grid->setEnabled(true);
	// Placed now, not on a later turn of the event loop.
	_grid->activate();
	if (till == int(_records.size())) {
		// Only the previews of the list shown are kept.
		_previews = std::exchange(_nextPreviews, {});
	}
	if (till < int(_records.size()) || !_spare.isEmpty()) {
		// A timer, not a queued call: queued calls posted while the queue
		// is sent all run in that one turn.
		_buildTimer.start();
	}
}

// A card's preview is on disk now: it is decoded aside like the others.
// The index may be a card of a list shown before, whose record has no
// such file, or one showing its picture already.
void OpenTemplate::DataWidget::downloaded(int index) {
	if (index < 0 || index >= int(_cards.size())
		|| !_cards[index]->previewPath().isEmpty()) {
		return;
	}
	const auto path = PreviewSource(_records[index]);
	if (path.isEmpty()) {
		return;
	}
	auto &waiting = _waiting[path];
	if (std::find(waiting.begin(), waiting.end(), index) == waiting.end()) {
		waiting.push_back(index);
	}
	decodeLater(path, QSize(px(kPreviewWidth), px(kPreviewHeight)));
}

void OpenTemplate::DataWidget::decodeLater(const QString &path, QSize box) {
	if (!_decoding.insert(path).second) {
		return;
	}
	auto done = crl::guard(this, [=](CachedPreview preview) {
		decoded(std::move(preview));
	});
	crl::post_background([done = std::move(done), path, box]() mutable {
		auto result = CachedPreview{ StampOf(path), box, {} };
		result.preview = DecodePreview(path, box);
		crl::post_main([
				done = std::move(done),
				result = std::move(result)]() mutable {
			done(std::move(result));
		});
	});
}

void OpenTemplate::DataWidget::decoded(CachedPreview preview) {
	const auto path = preview.preview.path;
	_decoding.erase(path);
	// A file that did not decode is read again next time.
	if (!preview.preview.fitted.isNull() && preview.stamp.modified.isValid()) {
		_nextPreviews[path] = preview;
	}
	const auto i = _waiting.find(path);
	if (i == _waiting.end()) {
		return;
	}
	const auto shared = std::make_shared<const Preview>(
		std::move(preview.preview));
	for (const auto index : i->second) {
		_arrived.emplace_back(index, shared);
	}
	_waiting.erase(i);
	if (!_showTimer.isActive()) {
		_showTimer.start();
	}
}

// Each picture shown costs a little: many arriving together are spread
// over the turns.
void OpenTemplate::DataWidget::showDecoded() {
	constexpr auto kShownPerTurn = 24;
	const auto count = std::min(int(_arrived.size()), kShownPerTurn);
	for (auto i = 0; i != count; ++i) {
		const auto &[index, preview] = _arrived[i];
		if (index < _cards.size()) {
			_cards[index]->setPreview(*preview);
		}
	}
	_arrived.erase(_arrived.begin(), _arrived.begin() + count);
	if (!_arrived.empty()) {
		_showTimer.start();
	}
}

// The cards of the list before stay, hidden, for the next list to fill:
// deleting and styling them anew was most of the first turn.
void OpenTemplate::DataWidget::clearCards() {
	_buildTimer.stop();
	_showTimer.stop();
	_waiting.clear();
	_arrived.clear();
	_records.clear();
	for (const auto card : std::as_const(_cards)) {
		card->hide();
	}
	_spare = _cards + _spare;
	_cards.clear();
	// A list left unfinished keeps what it decoded for the next.
	for (auto &[path, preview] : _nextPreviews) {
		_previews.insert_or_assign(path, std::move(preview));
	}
	_nextPreviews.clear();
}

// Once the list is built the cards it did not take go, a few a turn.
void OpenTemplate::DataWidget::dropSpareCards() {
	constexpr auto kDropPerTurn = 48;
	for (auto i = 0; i != kDropPerTurn && !_spare.isEmpty(); ++i) {
		const auto card = _spare.takeLast();
		_grid->removeWidget(card);
		delete card;
	}
	if (!_spare.isEmpty()) {
		_buildTimer.start();
	}
}

void OpenTemplate::DataWidget::fitContentHeight() {
	const auto count = int(_records.size());
	const auto rows = (count + _columns - 1) / _columns;
	_content->setMinimumHeight(rows
		? (rows * px(kCardHeight) + (rows - 1) * _grid->verticalSpacing())
		: 0);
}

// As many cards to a row as the width holds, four at most: a dialog
// bounded by a small window at a large scale keeps its cards in view.
void OpenTemplate::DataWidget::resizeEvent(QResizeEvent *e) {
	QWidget::resizeEvent(e);
	_content->setFixedWidth(width());
	const auto room = width() - px(kListMargin) - px(kScrollBarWidth);
	const auto step = px(kCardWidth) + px(kCardSpacing);
	const auto columns = std::clamp(
		(room + px(kCardSpacing)) / step,
		1,
		kColumns);
	if (columns == _columns) {
		return;
	}
	_columns = columns;
	// The cards shown, then the spare ones, in grid order.
	const auto placed = _cards + _spare;
	for (const auto card : placed) {
		_grid->removeWidget(card);
	}
	for (auto i = 0; i != int(placed.size()); ++i) {
		_grid->addWidget(placed[i], i / _columns, i % _columns);
	}
	fitContentHeight();
}

void OpenTemplate::DataWidget::mousePressEvent(QMouseEvent *e) {
	if (e->button() == Qt::LeftButton) {
		_clicked.fire({});
	}
}

OpenTemplate::TemplateItem::TemplateItem(
	const QFont &font,
	Data::Login::TemplateRecord record,
	QWidget *parent,
	int index,
	const Preview *decoded)
: QWidget(parent)
, _font(font)
, _index(index)
, _record(std::move(record)) {
	setObjectName("templateCard");
	setFixedSize(px(kCardWidth), px(kCardHeight));
	setAttribute(Qt::WA_StyledBackground);

	_frame = new QWidget(this);
	_frame->setObjectName("templateFrame");
	_frame->setFixedSize(px(200), px(130));
	_preview = new QLabel(_frame);
	_preview->setFixedSize(px(kPreviewWidth), px(kPreviewHeight));
	_preview->setAlignment(Qt::AlignCenter);
	const auto frameLayout = new QHBoxLayout(_frame);
	frameLayout->setContentsMargins(px(20), px(20), px(20), px(20));
	frameLayout->addWidget(_preview, 0, Qt::AlignCenter);

	_excel = new QLabel(this);
	_title = new QLabel(this);
	_title->setObjectName("templateTitle");
	_info = new QLabel(this);
	_info->setObjectName("templateInfo");

	_title->setFont(WithSize(_font, 14, 57));
	_title->setFixedHeight(px(20));
	_info->setFont(WithSize(_font, 12, 50));
	_info->setContentsMargins(px(12), 0, 0, 0);
	_info->setFixedHeight(px(17));
	_excel->setFixedSize(px(kMarkSize), px(kMarkSize));

	const auto titleRow = new QHBoxLayout();
	titleRow->setContentsMargins(px(12), 0, 0, 0);
	titleRow->setSpacing(px(4));
	titleRow->addWidget(_excel, 0, Qt::AlignLeft);
	titleRow->addWidget(_title);
	titleRow->addStretch();

	_layout = new QVBoxLayout(this);
	_layout->setContentsMargins(1, 1, 1, 0);
	_layout->setSpacing(0);
	_layout->addWidget(_frame);
	_layout->addSpacerItem(new QSpacerItem(6, px(6)));
	_layout->addLayout(titleRow);
	_layout->addWidget(_info);
	_layout->addStretch();

	fillTexts();
	resolvePreview(decoded
		? *decoded
		: DecodePreview(PreviewSource(_record), _preview->size()));
	_util = std::make_shared<TemplateUtil>();
}

OpenTemplate::TemplateItem::~TemplateItem() = default;

void OpenTemplate::TemplateItem::setRecord(
		Data::Login::TemplateRecord record,
		int index,
		const Preview &decoded) {
	_record = std::move(record);
	_index = index;
	_previewPath.clear();
	fillTexts();
	resolvePreview(decoded);
	// A pending open holds the one it was given.
	_util = std::make_shared<TemplateUtil>();
}

void OpenTemplate::TemplateItem::fillTexts() {
	const auto name = FromUtf8(_record.templateName);
	// Names of one series differ at their ends: those stay in sight, and
	// the tip gives the whole name.
	_title->setFixedWidth(_record.isExcel
		? (width() - _excel->width() - px(24))
		: (width() - px(20)));
	const auto shown = QFontMetrics(_title->font()).elidedText(
		name,
		Qt::ElideMiddle,
		_title->width());
	_title->setText(shown);
	_title->setToolTip((shown == name) ? QString() : name);

	if (_record.isExcel && _excel->pixmap(Qt::ReturnByValue).isNull()) {
		_excel->setPixmap(QPixmap::fromImage(Fitted(
			createImage(":/Homepage/excl"),
			_excel->size())));
	}
	_excel->setVisible(_record.isExcel);
}

void OpenTemplate::TemplateItem::resolvePreview(const Preview &decoded) {
	const auto url = FromUtf8(_record.image);
	if (_record.isCloud && !url.isEmpty() && decoded.path.isEmpty()) {
		// The download queue keeps the picture under the address's file
		// name in the user folder; an address that names no such file is
		// not fetched.
		const auto cached = LabelListTask::previewCachePath(
			LabelListTask::kTemplatePreview,
			url);
		if (!cached.isEmpty()) {
			const auto task = LabelListTask::getInstance();
			task->add({ LabelListTask::kTemplatePreview, _index, url });
			task->start();
		}
	}
	setPreview(decoded);
}

void OpenTemplate::TemplateItem::setPreview(const Preview &decoded) {
	auto fitted = decoded.fitted;
	if (!fitted.isNull()) {
		_previewPath = decoded.path;
	} else {
		_previewPath.clear();
		if (decoded.failed && RemovablePreview(decoded.path)) {
			QFile::remove(decoded.path);
		}
		fitted = Placeholder(_preview->size());
	}
	_preview->setPixmap(QPixmap::fromImage(std::move(fitted)));

	// With the picture the size reads in its orientation.
	const auto size = SizeInUnit(FromUtf8(_record.labelSize));
	auto info = InfoText(_record, size);
	if (!_previewPath.isEmpty() && !info.isEmpty()) {
		info = InfoText(_record, Util::ImageUtil::getLabelSizeFromImage(
			size,
			_previewPath,
			decoded.size.width(),
			decoded.size.height()));
	}
	// A long stock name gives way in its middle, the size at the end in
	// sight; the tip holds the whole line. The card's width is fixed, its
	// layout may not have placed the line yet.
	const auto margins = _info->contentsMargins();
	const auto room = width()
		- _layout->contentsMargins().left()
		- _layout->contentsMargins().right()
		- margins.left()
		- margins.right();
	const auto shown = QFontMetrics(_info->font()).elidedText(
		info,
		Qt::ElideMiddle,
		room);
	_info->setText(shown);
	_info->setToolTip((shown == info) ? QString() : info);
}

void OpenTemplate::TemplateItem::mousePressEvent(QMouseEvent *e) {
	e->accept();
	// Out of the press: closing the dialog ends the card.
	QTimer::singleShot(0, this, [=] { pressed(); });
}

void OpenTemplate::TemplateItem::pressed() {
	const auto main = EditorWindow::Current();
	if (!main) {
		return;
	}
	const auto id = _record.id;
	if (main->isOpened(id)) {
		const auto index = main->getOpenedIndex(id);
		const auto tabs = main->tabBar();
		if (index >= 0) {
			tabs->setCurrentIndex(index);
			tabs->homeClicks(false, false);
		} else {
			Ui::Toast::showToast(
				tabs,
				tr::lng_savetemplate_login_message9(tr::now),
				Ui::Toast::Normal);
		}
		hideDialog();
		return;
	}
	openItem();
}

void OpenTemplate::TemplateItem::openItem() {
	const auto editor = EditorWindow::Current();
	if (!editor) {
		return;
	}
	// The action holds what it needs: the card goes with the dialog
	// before it runs, the shared services stay until it is done.
	editor->hideDialogsAndThen([
			record = _record,
			preview = _previewPath,
			info = _info->text(),
			util = _util] {
		switch (record.source) {
		case Login::kSourceLocal:
			TemplateUtil::openFromLocal(record.id, 0);
			break;
		case Login::kSourceCloud:
			util->openFromCloud(record.id, 0, preview, info);
			break;
		case Login::kSourceScene:
			util->openFromSceneRecord(
				FromUtf8(record.templateName),
				record.id);
			break;
		}
	});
}

void OpenTemplate::TemplateItem::enterEvent(QEvent *e) {
	setCursor(Qt::PointingHandCursor);
	update();
	QWidget::enterEvent(e);
}

void OpenTemplate::TemplateItem::leaveEvent(QEvent *e) {
	unsetCursor();
	update();
	QWidget::leaveEvent(e);
}

void OpenTemplate::TemplateItem::paintEvent(QPaintEvent *e) {
	QWidget::paintEvent(e);
}

OpenTemplate::MoreWidget::MoreWidget(const QFont &font, QWidget *parent)
: QWidget(parent)
, _font(font)
, _icon(new QLabel(this))
, _text(new QLabel(this))
, _arrow(new QLabel(this)) {
	setFixedSize(px(170), px(72));
	setAttribute(Qt::WA_StyledBackground);
	setStyleSheet(kMoreSheet);
	setCursor(Qt::PointingHandCursor);

	_icon->setFixedSize(px(16), px(16));
	_icon->setStyleSheet("QLabel{image:url(:/Create/local_template.png); "
		"background:transparent; border: none}");
	_arrow->setFixedSize(px(16), px(16));
	_arrow->setStyleSheet("QLabel{image:url(:/Create/direction_right_hover.png);"
		" background:transparent; border: none}");
	_text->setStyleSheet("QLabel{background: transparent;  border: none}");
	_text->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
	_text->setWordWrap(true);
	_text->setText(tr::lng_editor_msg1(tr::now));
	_text->setFont(WithSize(QFont(), 14, 50));
	// A text of two lines (Japanese) makes the box taller: the dialog
	// keeps it to its bottom edge.
	const auto textHeight = std::max(
		px(30),
		_text->heightForWidth(px(140)));
	_text->setFixedSize(px(140), textHeight);
	setFixedHeight(px(72) - px(30) + textHeight);
	auto palette = _text->palette();
	palette.setColor(
		QPalette::All,
		QPalette::WindowText,
		Ui::ColorOf(st::color159, QColor(0x7B, 0xB7, 0xB5)));
	_text->setPalette(palette);
}

OpenTemplate::MoreWidget::~MoreWidget() = default;

void OpenTemplate::MoreWidget::mousePressEvent(QMouseEvent *e) {
	if (e->button() == Qt::LeftButton) {
		_clicked.fire({});
	}
}

void OpenTemplate::MoreWidget::resizeEvent(QResizeEvent */*e*/) {
	_icon->move(px(16), px(16));
	_arrow->move(px(144), px(16));
	_text->move(px(16), px(40));
}

} // namespace Dialog
