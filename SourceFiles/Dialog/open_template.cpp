/*
 * Runs the open-template dialog: a left column switches between the user's own templates and the
 * industry ones, the right side has the search field, tabs or categories, and the list or an empty
 * view. _kind holds the source on show. A click on a source ends in btnClicked(), which has the
 * login session load it, counts the entries and picks the view. A search, category or size goes
 * straight to the list widget, for the industry source with the stored filter. The size picker is
 * a sibling of the dialog, so the dialog itself places, hides and deletes it.
 */
#include "Dialog/open_template.h"

#include "Data/data_login.h"
#include "Database/global.h"
#include "Dialog/confirm.h"
#include "Dialog/custom_industry_template_size.h"
#include "Dialog/delegate.h"
#include "Data/data_label.h"
#include "Dialog/editor_window.h"
#include "Dialog/label_list_task.h"
#include "Dialog/open_template_list.h"
#include "Dialog/no_data_view.h"
#include "crl/crl_wait.h"
#include "lang/lang_keys.h"
#include "base/debug_log.h"
#include "rpl/with_next.h"
#include "styles/style_Dialog.h"
#include "styles/style_Graphics.h"
#include "ui/image/image_prepare.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/flow_layout.h"
#include "ui/widgets/popup_host.h"
#include "ui/widgets/search_line_edit.h"
#include "ui/widgets/widget_paint.h"

#include <QtCore/QStandardPaths>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QPixmap>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>

#include <algorithm>
#include <utility>

namespace Dialog {
namespace {

using Ui::px;

// Lengths at scale 100; px() converts them where they are used.
constexpr auto kLeftColumn = 210;
constexpr auto kListLeft = 210;
constexpr auto kListTop = 124;
constexpr auto kRowTop = 80;
constexpr auto kIndustryGap = 17;
constexpr auto kCategoryGap = 98;
constexpr auto kShadowTop = 122;
constexpr auto kTabRowWidth = 852;
constexpr auto kListWidth = 895;
constexpr auto kListHeight = 500;
constexpr auto kListBottom = 56;
// One card of the list, with the list's margin and scroll bar.
constexpr auto kLeastWidth = 233;
constexpr auto kLeastHeight = 180;
constexpr auto kEmptyWidth = 866;
constexpr auto kEmptyHeight = 490;
constexpr auto kRightMargin = 24;
constexpr auto kSizeGap = 9;
constexpr auto kSearchWidth = 430;
constexpr auto kSizePickerGap = 4;
// This and the next two are kinds for NoDataView::setLabelTxt(), not list kinds.
constexpr auto kNoResults = 8;
constexpr auto kNoLocal = 2;
constexpr auto kNoCloud = 3;
constexpr auto kWhiteRow = "QWidget{background: #FFFFFF; border: 0px;}";

// While this is empty, ChooseFile() opens Qt's own file dialog.
OpenTemplate::FileChooser ChooserForTests;

[[nodiscard]] QString ChooseFile(
		QWidget *parent,
		const QString &caption,
		const QString &folder,
		const QString &filter) {
	return ChooserForTests
		? ChooserForTests(parent, caption, folder, filter)
		: QFileDialog::getOpenFileName(parent, caption, folder, filter);
}

[[nodiscard]] bool SignedIn() {
	return !Data::Login::getInstance()->token().isEmpty();
}

// A part's own length, or what the dialog leaves it where a window
// smaller than the dialog bounds it.
[[nodiscard]] int Bounded(int available, int least, int own) {
	// Needs least <= own. For the list's width, 233 to 895, an available 700 stays 700, 1000
	// becomes 895 and 100 becomes 233, more than there is room for.
	return std::clamp(available, least, own);
}

[[nodiscard]] int ListSize(int kind) {
	// getTemplatesData() fills the list passed to it; only the length is used here.
	auto list = Data::Login::TemplateList();
	Data::Login::getInstance()->getTemplatesData(kind, list);
	return int(list.size());
}

} // namespace

OpenTemplate::Filter OpenTemplate::DefaultFilter() {
	// The filter that narrows nothing; -1 is also the id the All category passes to btnPressed().
	return { -1, QStringLiteral("-1"), QStringLiteral("-1"), QString() };
}

OpenTemplate::OpenTemplate(const QFont &font, QWidget *parent)
: Content(parent)
, _font(font)
, _close(this, st::listLabelDialogTitle.closeButton)
, _local(
	this,
	st::openTemplate.localTab,
	tr::lng_tabbar_local_template(tr::now),
	Qt::AlignRight,
	Ui::RadiusPosition::All)
, _cloud(
	this,
	st::openTemplate.cloudTab,
	tr::lng_tabbar_cloud_template(tr::now),
	Qt::AlignRight,
	Ui::RadiusPosition::All)
, _mine(
	this,
	st::openTemplate.myTemplatesItem,
	tr::lng_tabbar_my_template(tr::now),
	Qt::AlignRight,
	Ui::RadiusPosition::All)
, _industry(
	this,
	st::openTemplate.industryItem,
	tr::lng_msg_1_8_0_1(tr::now),
	Qt::AlignRight,
	Ui::RadiusPosition::All)
, _title(new QLabel(tr::lng_toolbar_open(tr::now), this))
, _search(this, st::LabelList.search, 0, false) {
	// Fires once per start(), so retryCloud() has to arm it again for each further try.
	_retryTimer.setSingleShot(true);
	setWindowFlags(Qt::FramelessWindowHint);
	// Leaves the corners outside the rounded shapes of paintEvent() see-through.
	setAttribute(Qt::WA_TranslucentBackground);
	_mine->setIconPosition(QPoint(px(18), px(15)));
	_industry->setIconPosition(QPoint(px(18), px(15)));

	_more = new MoreWidget(_font, this);

	auto titleFont = _font;
	titleFont.setPixelSize(px(24));
	titleFont.setWeight(57);
	_title->setFont(titleFont);
	_title->setStyleSheet("QLabel{color: #1F2124;}");
	_title->adjustSize();

	_noData = new NoDataView(this, false);
	_noData->setFixedSize(px(kEmptyWidth), px(kEmptyHeight));
	_noData->setStyleSheet("QWidget {background: #FFFFFF; border: none;}");
	const auto picture = _noData->picture();
	// Smaller than the view's own 180. Its setPicture() scales to the label, so pictures set later
	// keep this size.
	picture->setFixedSize(px(150), px(150));
	picture->setPixmap(QPixmap::fromImage(Images::Prepare(
		createImage(":/Homepage/noData"),
		picture->width(),
		picture->height())));

	_data = new DataWidget(_font, this);
	_search->setFixedWidth(px(kSearchWidth));

	_shadow = new QWidget(this);
	_shadow->setFixedSize(px(kEmptyWidth), px(4));
	_shadow->setStyleSheet("QWidget{border: none; background: "
		"qlineargradient(x1:0, y1:0, x2:0, y2:1,stop:0 #eeeeee, "
		"stop:1 #ffffff);}");
	_shadow->hide();

	_subTabs = new QWidget(this);
	_subTabs->setStyleSheet(kWhiteRow);
	// Freezes both tabs at the size their style gave them, which the row's layout then has to
	// keep.
	_local->setFixedSize(_local->size());
	_cloud->setFixedSize(_cloud->size());
	const auto tabs = new QHBoxLayout(_subTabs);
	tabs->setSpacing(px(10));
	tabs->setContentsMargins(0, 0, 0, 0);
	tabs->addWidget(_local.data(), 0, Qt::AlignVCenter);
	tabs->addWidget(_cloud.data(), 0, Qt::AlignVCenter);
	tabs->addStretch();
	_subTabs->setFixedSize(px(kTabRowWidth), _cloud->height() + px(3));
	_local->setChecked(true);

	_categories = new QWidget(this);
	_categories->setStyleSheet(kWhiteRow);
	_categories->setFixedWidth(px(kTabRowWidth));
	_flow = new FlowLayout(_categories);
	_flow->setContentsMargins(0, 0, 0, 0);
	_flow->horizontalSpacing = px(10);
	_flow->verticalSpacing = px(10);
	_categories->hide();

	_size = object_ptr<Ui::IconButton>(
		this,
		st::homePage.sizeFilterButton,
		tr::lng_msg_1_8_0_2(tr::now),
		Qt::AlignLeft,
		Ui::RadiusPosition::All);
	_size->setFixedSize(_size->width(), px(40));
	_size->hide();
	// Made after the size button, which it is given. As a child of the dialog's parent it can
	// reach past the dialog's edges, but it does not go with the dialog: the destructor deletes
	// it.
	_picker = new CustomIndustryTemplateSize(parent, _size.data());
	_picker->hide();
	_picker->initData();
	// A bare address for eventFilter() to compare with.
	_pickerObject = _picker.data();
	_picker->installEventFilter(this);
	_size->installEventFilter(this);

	// Event 5 makes the picker fill itself again; others are ignored. The subscription ends with
	// _lifetime, so it cannot call into a deleted dialog.
	Global::generalNotificationEvents(
	) | rpl::with_next([=](const std::tuple<int, int, int, QString> &event) {
		if (std::get<0>(event) == 5 && _picker) {
			_picker->initData();
		}
	}, _lifetime);
	_size->setClickHandler([=] { toggleSizePicker(); });
	_picker->chosen(
	) | rpl::with_next([=](const CustomIndustryTemplateSize::Entry &entry) {
		const auto &[first, second, text] = entry;
		sizeChosen(first, second, text);
	}, _lifetime);
	_local->setClickHandler([=] { subTabClicked(kLocal); });
	_cloud->setClickHandler([=] { subTabClicked(kCloud); });
	connect(&_retryTimer, &QTimer::timeout, this, [=] { retryCloud(); });
}

OpenTemplate::~OpenTemplate() {
	// The picker lives beside the dialog, not in it.
	if (const auto picker = _picker.data()) {
		// The filter goes first, since deleting a visible picker hides it and that event would
		// reach a dialog being destroyed. The pointer is null when the picker's parent has deleted
		// it already.
		picker->removeEventFilter(this);
		delete picker;
	}
}

void OpenTemplate::SetFileChooserForTests(FileChooser chooser) {
	ChooserForTests = std::move(chooser);
}

OpenTemplate::Filter OpenTemplate::filter() const {
	return { _categoryId, _firstSize, _secondSize, _categoryName };
}

QString OpenTemplate::searchText() const {
	return _search->text();
}

Ui::IconButtonOld *OpenTemplate::closeButton() const {
	return _close.data();
}

Ui::IconButton *OpenTemplate::localButton() const {
	return _local.data();
}

Ui::IconButton *OpenTemplate::cloudButton() const {
	return _cloud.data();
}

Ui::IconButton *OpenTemplate::myTemplatesButton() const {
	return _mine.data();
}

Ui::IconButton *OpenTemplate::industryButton() const {
	return _industry.data();
}

Ui::IconButton *OpenTemplate::sizeButton() const {
	return _size.data();
}

CustomIndustryTemplateSize *OpenTemplate::sizePicker() const {
	return _picker.data();
}

Ui::SearchLineEdit *OpenTemplate::searchField() const {
	return _search.data();
}

QList<Ui::PushButton*> OpenTemplate::categoryButtons() const {
	auto result = QList<Ui::PushButton*>();
	for (auto i = 0; i != _flow->count(); ++i) {
		// Items with no widget or another sort of widget give null and are left out.
		if (const auto button = dynamic_cast<Ui::PushButton*>(
				_flow->itemAt(i)->widget())) {
			result.push_back(button);
		}
	}
	return result;
}

void OpenTemplate::prepare() {
	frame().setSize(st::openTemplate.size);
	_close->setClickHandler([=] {
		hideDialog();
		LabelListTask::getInstance()->clearTask();
	});
	_more->clicks() | rpl::with_next([=] {
		// Out of the press: the route may end the dialog and the box.
		QTimer::singleShot(0, this, [=] { openLocalFile(); });
	}, _lifetime);
	_mine->setChecked(true);
	_mine->setClickHandler([=] { myTemplatesClicked(); });
	_industry->setCheckable(true);
	_industry->setClickHandler([=] { industryClicked(); });
	_search->setPlaceholderText(tr::lng_template_search(tr::now));
	_search->submitted() | rpl::with_next([=](const QString &text) {
		search(text);
	}, _lifetime);
	initFlowLayout();
}

void OpenTemplate::myTemplatesClicked() {
	_cloud->setChecked(false);
	_local->setChecked(true);
	_mine->setChecked(true);
	// The selected row is not checkable while the other one is; industryClicked() sets the
	// reverse.
	_mine->setCheckable(false);
	_industry->setChecked(false);
	_industry->setCheckable(true);
	_subTabs->show();
	_categories->hide();
	_size->hide();
	// Comes after hiding the size button, whose room the field may then take.
	placeSearch();
	_picker->hide();
	_search->setPlaceholderText(tr::lng_template_search(tr::now));
	_kind = kLocal;
	btnClicked(kLocalTab, false);
}

void OpenTemplate::industryClicked() {
	_mine->setChecked(false);
	_mine->setCheckable(true);
	_industry->setChecked(true);
	_industry->setCheckable(false);
	_subTabs->hide();
	_categories->show();
	_size->show();
	// The size button has to be shown by now, or the field would be laid out over its place.
	placeSearch();
	_picker->hide();
	placeList(px(kIndustryGap) + px(kRowTop) + _categories->height());
	_search->setPlaceholderText(tr::lng_homepae_login_message27(tr::now));
	btnClicked(kIndustryTab, false);
	_kind = kIndustry;
}

void OpenTemplate::subTabClicked(int kind) {
	// The checks are set before the early return, so a click on the tab already open leaves just
	// that one checked.
	const auto local = (kind == kLocal);
	(local ? _cloud : _local)->setChecked(false);
	(local ? _local : _cloud)->setChecked(true);
	if (_kind == kind) {
		return;
	}
	_kind = kind;
	btnClicked(local ? kLocalTab : kCloudTab, false);
}

// Loads the source behind `tab`, shows the list or the empty view and returns the number of
// entries. It leaves _kind alone, so the callers keep that in step. `fromShow` is true only from
// showEvent() and matters only to the cloud tab.
int OpenTemplate::btnClicked(int tab, bool fromShow) {
	const auto session = Data::Login::getInstance();
	auto result = 0;
	// With entries the list is shown at once. Without any, the empty view only gets its texts, and
	// the case that called decides whether it appears.
	const auto fill = [&](int kind, int emptyCode) {
		result = ListSize(kind);
		if (result > 0) {
			_noData->hide();
			_data->loadData(kind, QString(), DefaultFilter());
			_data->show();
			return true;
		}
		_data->hide();
		_noData->setLabelTxt(emptyCode);
		return false;
	};
	switch (tab) {
	case kLocalTab:
		// As in the other cases, the session loads first, because fill() counts what it holds.
		session->initLocalTemplates(QString());
		if (!fill(kLocal, kNoLocal)) {
			_noData->show();
		}
		break;
	case kCloudTab:
		session->initCloudTemplates(QString());
		if (!fill(kCloud, kNoCloud)) {
			// While retries are due for a signed-in user the list may
			// still come: no empty view yet.
			_noData->setVisible(!(fromShow && _retries > 0 && SignedIn()));
		}
		break;
	case kIndustryTab:
		session->initSceneTemplates(QString());
		if (!fill(kIndustry, kNoResults)) {
			// The feedback text takes its five values in one pass, so a %2 typed into the search
			// field stays as it is. Sizes 50 and 30 in category 7 named Food come out as (50,30)
			// 7(Food).
			_noData->show();
			_noData->feedbackButton()->setDisabled(false);
			// The server's staff read this text.
			_noData->feedbackText = QString::fromUtf8(
				"搜索模板无结果。搜索内容：%1，筛选内容: (%2,%3) %4(%5)。"
			).arg(
				searchText(),
				_firstSize,
				_secondSize,
				QString::number(_categoryId),
				_categoryName);
		}
		break;
	}
	// The industry list starts below the category rows, whose height depends on how they wrap:
	// with rows 90 high it starts at 17 + 80 + 90 = 187, the other lists at 124.
	placeList((tab == kIndustryTab)
		? (px(kIndustryGap) + px(kRowTop) + _categories->height())
		: px(kListTop));
	return result;
}

// In a dialog 600 high, a list at top 124 gets 600 - 124 - 56 = 420 of its 500. The shadow does
// not follow `top`.
void OpenTemplate::placeList(int top) {
	// The list keeps its size where the dialog has its own and gives up
	// what a window smaller than the dialog takes from it.
	_data->setFixedSize(
		Bounded(width() - px(kListLeft), px(kLeastWidth), px(kListWidth)),
		Bounded(
			height() - top - px(kListBottom),
			px(kLeastHeight),
			px(kListHeight)));
	_data->move(px(kListLeft), top);
	_shadow->move(px(kListLeft), px(kShadowTop));
}

// The industry list's size filter stands beside the field: both keep
// clear of the close button.
void OpenTemplate::placeSearch() {
	// Asks isHidden(), not isVisible(), which is false for every child until the dialog itself is
	// shown.
	const auto filter = _size->isHidden()
		? 0
		: (_size->width() + px(kSizeGap));
	// With the close button at 760 and a size button 120 wide, the field gets 760 - 24 - 129 - 235
	// = 372 of its 430. It ends at 607, the size button stands from 616 to 736, and 24 stay free
	// before the close button.
	_search->setFixedWidth(std::min(
		px(kSearchWidth),
		_close->x() - px(kRightMargin) - filter - px(235)));
	_search->move(px(235), px(20));
	_size->move(_search->x() + _search->width() + px(kSizeGap), px(20));
}

void OpenTemplate::initFlowLayout() {
	if (_flow->count() > 1) {
		// takeAt() gives up the item, so it is deleted here. The button goes through
		// deleteLater(), which leaves it alive until the events under way are done.
		while (const auto item = _flow->takeAt(0)) {
			if (const auto widget = item->widget()) {
				widget->deleteLater();
			}
			delete item;
		}
	}
	const auto &style = st::homePage.openTemplateCategoryButton;
	const auto all = new Ui::PushButton(
		tr::lng_all(tr::now),
		_categories,
		style);
	all->setClickHandler([=] { btnPressed(-1); });
	all->show();
	_flow->addWidget(all);
	all->setChecked(true);
	all->setFixedWidth(all->width() + px(26));
	for (const auto &[id, name, icon] : LabelListTask::getInstance()
			->sceneTemplatTypes) {
		const auto button = new Ui::PushButton(name, _categories, style);
		// Written as id = id because a lambda cannot capture a structured binding by name in
		// C++17.
		button->setClickHandler([=, id = id] { btnPressed(id); });
		button->show();
		_flow->addWidget(button);
	}
	// The rows wrap, so the height follows from the width, which must be set before this.
	_categories->setFixedHeight(_flow->heightForWidth(_categories->width()));
}

void OpenTemplate::btnPressed(int categoryId) {
	placeList(px(kCategoryGap) + _categories->height());
	// Stored before loadData(), because filter() reads the member.
	_categoryId = categoryId;
	_data->loadData(kIndustry, searchText(), filter());
	const auto &types = LabelListTask::getInstance()->sceneTemplatTypes;
	for (const auto button : categoryButtons()) {
		const auto text = button->text();
		if (categoryId == -1) {
			button->setChecked(text == tr::lng_all(tr::now));
			continue;
		}
		// A button knows only its text, so the pair of name and id is looked up in the types the
		// buttons were made from.
		const auto match = std::any_of(
			begin(types),
			end(types),
			[&](const Data::Label::SceneTemplatType &type) {
				return (type.typeName == text) && (type.typeId == categoryId);
			});
		button->setChecked(match);
		if (match) {
			_categoryName = text;
		}
	}
}

void OpenTemplate::search(const QString &text) {
	// Category and size narrow the industry list alone; they stay stored while another list is
	// searched.
	if (_kind == kIndustry) {
		_data->loadData(kIndustry, text, filter());
	} else {
		_data->loadData(_kind, text, DefaultFilter());
	}
}

bool OpenTemplate::eventFilter(QObject *object, QEvent *e) {
	// Pointers compared, never followed: the picker may be going.
	if (e->type() == QEvent::Hide && object == _pickerObject) {
		// When a press on the size button closes the open picker, the Hide comes right before that
		// press. The flag lasts until the event loop's next turn, so a later press no longer finds
		// it.
		_pickerJustHidden = true;
		QTimer::singleShot(0, this, [=] { _pickerJustHidden = false; });
	} else if (e->type() == QEvent::MouseButtonPress
		&& object == static_cast<QObject*>(_size.data())) {
		// Each press sets this anew and uses the flag up. The click that follows then knows that
		// its own press closed the picker.
		_pickerClosedByPress = std::exchange(_pickerJustHidden, false);
	}
	return Content::eventFilter(object, e);
}

void OpenTemplate::toggleSizePicker() {
	// Without the second condition the click whose press closed the picker would open it again at
	// once. exchange() clears the mark, so the next click opens it.
	if (_picker->isVisible() || std::exchange(_pickerClosedByPress, false)) {
		_picker->hide();
		_size->setChecked(false);
		return;
	}
	// The button's lower left corner goes through screen coordinates, because the picker is placed
	// in its own parent's system, not the dialog's. Without a parent the screen position is used
	// as it is.
	const auto below = _size->mapToGlobal(QPoint(0, _size->height()));
	const auto parent = _picker->parentWidget();
	const auto position = parent ? parent->mapFromGlobal(below) : below;
	_picker->move(position + QPoint(0, px(kSizePickerGap)));
	_picker->show();
	_picker->raise();
	_size->setChecked(true);
}

void OpenTemplate::sizeChosen(
		const QString &first,
		const QString &second,
		const QString &text) {
	_size->setText(text);
	_size->update();
	_picker->hide();
	_size->setChecked(false);
	// Both halves are stored before loadData(), as filter() hands them on.
	_firstSize = first;
	_secondSize = second;
	_data->loadData(kIndustry, searchText(), filter());
}

void OpenTemplate::retryCloud() {
	// Leaving the cloud source ends the series here; the next showEvent() on an empty cloud list
	// starts a new one.
	if (_kind != kCloud || _retries <= 0) {
		return;
	}
	btnClicked(kCloudTab, false);
	if (!_data->cards().isEmpty()) {
		return;
	}
	// With 2 left, this run has reloaded, leaves 1 and arms the timer. The next run leaves 0 and
	// arms it once more, and that last shot returns at the check on top. So the list is reloaded
	// once per retry counted.
	if (_retries-- > 0) {
		_retryTimer.start(int(crl::wait(kCloudRetryMs)));
	}
}

void OpenTemplate::openLocalFile() {
	const auto window = Ui::HostMainWindow();
	const auto editor = EditorWindow::Current();
	const auto path = ChooseFile(
		window ? window : this,
		tr::lng_template_select(tr::now),
		QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation),
		"(*.json *.tavrio)");
	// Qt returns an empty path when the choice is cancelled.
	if (path.isEmpty() || !editor) {
		return;
	}
	// Every layer goes first: the new tab must not open under one.
	editor->hideDialogsAndThen([=] {
		// Uses only copies of the editor pointer and the path, not the dialog, which may be gone
		// by the time this runs.
		editor->loadTemplateFromFile(path, -1, QString());
	});
}

void OpenTemplate::paintEvent(QPaintEvent */*e*/) {
	auto p = QPainter(this);
	p.setRenderHint(QPainter::Antialiasing);
	p.setPen(Qt::NoPen);
	const auto radius = px(8);
	auto left = QPainterPath();
	// The rectangle covers the rounded shape's right corners, so only the left ones stay round.
	// The two overlap from 100 to 110; winding fill keeps that strip filled, while the default
	// odd-even rule would leave it out.
	left.setFillRule(Qt::WindingFill);
	left.addRoundedRect(0, 0, px(110), height(), radius, radius);
	left.addRect(px(100), 0, px(110), height());
	p.fillPath(left, QColor(0xF7, 0xF7, 0xF7));
	auto right = QPainterPath();
	right.setFillRule(Qt::WindingFill);
	right.addRoundedRect(
		px(kLeftColumn),
		0,
		width() - px(kLeftColumn),
		height(),
		radius,
		radius);
	// Squares the left corners where the two columns meet. It reaches to 410, so the dialog has to
	// be wider than that for the right corners to stay round.
	right.addRect(px(kLeftColumn), 0, px(200), height());
	p.fillPath(right, Qt::white);
}

void OpenTemplate::resizeEvent(QResizeEvent */*e*/) {
	// Placed before placeSearch(), which measures the free room up to this button's x.
	_close->move(width() - px(24) - _close->width(), px(24));
	_title->move(px(24), px(24));
	_mine->move(px(20), px(100));
	_industry->move(px(20), px(160));
	_more->move(px(20), height() - _more->height() - px(20));
	const auto right = width() - px(kListLeft);
	placeSearch();
	const auto row = Bounded(
		right - px(kRightMargin),
		px(kLeastWidth),
		px(kTabRowWidth));
	_subTabs->setFixedWidth(row);
	_subTabs->move(px(235), px(kRowTop));
	// A narrower row can wrap into more lines. Its new height has to be known before placeList()
	// below puts the list under it.
	if (_categories->width() != row) {
		_categories->setFixedWidth(row);
		_categories->setFixedHeight(_flow->heightForWidth(row));
	}
	_categories->move(px(235), px(kRowTop));
	_noData->setFixedSize(
		Bounded(right - px(kRightMargin), px(kLeastWidth), px(kEmptyWidth)),
		Bounded(height() - px(kRowTop), px(kLeastHeight), px(kEmptyHeight)));
	_shadow->setFixedWidth(_noData->width());
	_noData->move(px(kListLeft), px(kRowTop));
	// Hidden tabs mean that the category rows are on show, as the two take turns in the same
	// place.
	placeList(!_subTabs->isHidden()
		? px(kListTop)
		: (px(kIndustryGap) + px(kRowTop) + _categories->height()));
	_data->raise();
	DEBUG_LOG(("OpenTemplate::resizeEvent: %1,%2 %3x%4").arg(
		_subTabs->x()).arg(
		_subTabs->y()).arg(
		_subTabs->width()).arg(
		_subTabs->height()));
}

void OpenTemplate::showEvent(QShowEvent *e) {
	Content::showEvent(e);
	const auto tab = (_kind == kCloud)
		? kCloudTab
		: (_kind == kIndustry)
		? kIndustryTab
		: kLocalTab;
	// Every show loads the current source again, not only the first one.
	const auto count = btnClicked(tab, true);
	// The cloud list of a signed-in user may still arrive, so a series of retries starts.
	// btnClicked() ran before _retries was set and may have shown the empty view, which is hidden
	// again here.
	if (_kind == kCloud && count == 0 && SignedIn()) {
		_retries = kCloudRetries;
		_retryTimer.start(int(crl::wait(kCloudRetryMs)));
		_noData->hide();
	}
}

void OpenTemplate::hideEvent(QHideEvent *e) {
	if (_picker) {
		// A sibling does not hide along with the dialog; without this an open picker would stay on
		// screen.
		_picker->hide();
	}
	Content::hideEvent(e);
}

} // namespace Dialog
