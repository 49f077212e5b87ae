#pragma once

#include "Data/data_font.h"
#include "rpl/lifetime.h"
#include "ui/widgets/drop_down.h"

#include <QtCore/QDateTime>
#include <QtCore/QJsonArray>
#include <QtCore/QMap>
#include <QtCore/QMetaType>
#include <QtCore/QPointer>
#include <QtWidgets/QListView>
#include <QtWidgets/QStyledItemDelegate>

class QFontComboBox;
class QLabel;
class QScrollArea;
class QStandardItemModel;

namespace style {
struct FontPageStyle;
} // namespace style

namespace Ui {
class Label;
class SwitchTextButton;
} // namespace Ui

Q_DECLARE_METATYPE(Data::Font::FontDataPtr)

namespace RightBar {

class FontProperty;

inline constexpr auto kRecentUsedFontJsonFile = "RecentlyUsedFile";
inline constexpr auto kRemoteFontJsonFile = "RemoteFontFile";
inline constexpr auto kRemoteFontTypeIdKey = "fontTypeID";
inline constexpr auto kRemoteFontTypeNameKey = "fontType";
inline constexpr auto kRemoteFontListKey = "fontList";
// The application's default family, shown as "System default".
inline constexpr auto kDefaultFontFamily = "Alibaba PuHuiTi 2.0";
// The default entry and the four most recent fonts.
inline constexpr auto kRecentlyUsedLimit = 5;

// Whether the record's font file lies in the fonts folder: its saved name
// must be a plain file name, anything else counts as not downloaded.
[[nodiscard]] bool FontFileOnDisk(
	const QString &fontFolder,
	const Data::Font::FontData &font);

// The extension a downloaded font file gets: the suffix of the address's
// file name when it is 1 to 5 letters and digits, else "ttf".
[[nodiscard]] QString FontFileSuffix(const QString &url);

// One list of the picker: recently used, local or one cloud font type.
class CustomListView final : public QListView {
	Q_OBJECT

public:
	CustomListView(QWidget *parent, FontProperty *picker, bool remote);

	[[nodiscard]] QModelIndex findTextInListView(const QString &text) const;
	[[nodiscard]] bool isRemote() const {
		return _remote;
	}

Q_SIGNALS:
	void textHighlighted(QListView *list, QModelIndex index);
	void textClicked(QModelIndex index, bool remote);

protected:
	bool eventFilter(QObject *object, QEvent *e) override;
	void mouseDoubleClickEvent(QMouseEvent *e) override;
	void showEvent(QShowEvent *e) override;
	void hideEvent(QHideEvent *e) override;

private:
	bool _remote = false;
	QPointer<FontProperty> _picker;
	QWidget *_parent = nullptr;

};

// A row of one of the picker's lists: as wide as that list's field at
// most, and without a focus frame, as the selection marks the font in use.
class FontListItemDelegate : public QStyledItemDelegate {
public:
	[[nodiscard]] QSize sizeHint(
		const QStyleOptionViewItem &option,
		const QModelIndex &index) const override;

protected:
	FontListItemDelegate(
		const style::FontPageStyle &st,
		const QSize &listSize,
		QObject *parent);

	// The row's background and selection without its text: the row paints
	// its font record itself.
	void paintRowFrame(
		QPainter *painter,
		const QStyleOptionViewItem &option,
		const QModelIndex &index) const;

	const style::FontPageStyle &_st;

private:
	const QSize &_listSize;

};

class RecentlyUsedFontStyledItemDelegate final : public FontListItemDelegate {
public:
	RecentlyUsedFontStyledItemDelegate(
		const style::FontPageStyle &st,
		QObject *parent);

	void paint(
		QPainter *painter,
		const QStyleOptionViewItem &option,
		const QModelIndex &index) const override;

};

class LocalFontStyledItemDelegate final : public FontListItemDelegate {
public:
	LocalFontStyledItemDelegate(
		const style::FontPageStyle &st,
		QObject *parent);

	void paint(
		QPainter *painter,
		const QStyleOptionViewItem &option,
		const QModelIndex &index) const override;

};

// A cloud font row: its cover, and a download icon or a progress ring.
class RemoteFontStyledItemDelegate final : public FontListItemDelegate {
	Q_OBJECT

public:
	RemoteFontStyledItemDelegate(
		const style::FontPageStyle &st,
		const QString &fontFolder,
		QObject *parent);

	void setProgress(int row, int percent);
	[[nodiscard]] int progress(int row) const;
	// The indicator square of a row's rectangle.
	[[nodiscard]] QRect indicatorRect(const QRect &row) const;

	void paint(
		QPainter *painter,
		const QStyleOptionViewItem &option,
		const QModelIndex &index) const override;

Q_SIGNALS:
	void buttonClicked(const QModelIndex &index);

protected:
	bool editorEvent(
		QEvent *event,
		QAbstractItemModel *model,
		const QStyleOptionViewItem &option,
		const QModelIndex &index) override;

private:
	QString _fontFolder;
	QMap<int, int> _progress;

};

// The popup of the font family field: recently used fonts, the cloud
// catalogue by font type with downloads, and the local families.
class FontProperty final : public Ui::DropDownWidget {
	Q_OBJECT

public:
	using FontDataPtr = Data::Font::FontDataPtr;

	FontProperty(
		Ui::DropDownController *controller,
		const style::FontPageStyle &st);
	~FontProperty();

	// Gives a page's family field its picker once, into `list`. A bare
	// panel, without the program, has no font folder for the list: the
	// next show of the page tries again.
	static void AttachTo(
		Ui::DropDownController *field,
		QPointer<FontProperty> &list);

	[[nodiscard]] int showWidth() const override;
	[[nodiscard]] int showHeight() const override;
	[[nodiscard]] QString currentShowText(const QString &text) override;
	[[nodiscard]] QString currentOriginalText(const QString &text) override;
	[[nodiscard]] Ui::DropDownPosition relativePosition() override;

	void currentFontTextChanged(const QString &text);
	void updateDisplayText(const QModelIndex &index, bool remote);
	void switchFontButton(int index);

	void checkRecentlyUsedFont();
	void initRecentlyUsedFont(bool relayout);
	void updateRecentlyUsedFontList(const FontDataPtr &font, bool refresh);
	[[nodiscard]] FontDataPtr remoteFontFromListMap(const QString &name) const;
	[[nodiscard]] QString getHighlightedText(
		QListView *list,
		QModelIndex index) const;

	void initRemoteFontList();
	void setRemoteFontToListMap(const FontDataPtr &font);
	void registerRemoteFont(const FontDataPtr &font);

	[[nodiscard]] const QString &fontFolder() const {
		return _fontFolder;
	}
	[[nodiscard]] bool isDownloaded(const Data::Font::FontData &font) const;
	[[nodiscard]] const QJsonArray &recentlyUsed() const {
		return _recentlyUsed;
	}
	[[nodiscard]] const QMap<QString, FontDataPtr> &remoteFontMap() const {
		return _remoteFontMap;
	}
	[[nodiscard]] int lastRequestedFontId() const {
		return _lastRequestedFontId;
	}
	[[nodiscard]] CustomListView *recentList() const {
		return _recentList;
	}
	[[nodiscard]] CustomListView *localList() const {
		return _localList;
	}
	[[nodiscard]] Ui::SwitchTextButton *switchButton() const {
		return _switch;
	}
	[[nodiscard]] QWidget *tipBox() const {
		return _tipBox;
	}
	[[nodiscard]] QWidget *remoteContainer() const {
		return _remoteContainer;
	}
	[[nodiscard]] QScrollArea *remoteScrollArea() const {
		return _remoteScrollArea;
	}

Q_SIGNALS:
	void fontChanged(const QString &name);

protected:
	bool eventFilter(QObject *object, QEvent *e) override;
	void showEvent(QShowEvent *e) override;
	void resizeEvent(QResizeEvent *e) override;

private:
	void initConnections();
	void initLocalFontList();
	void updateWidgetLayout();
	void fitListsToHeight();
	void checkCurrentFontSelected(const QString &text);
	void readRecentlyUsed();
	void readRemoteFontList();
	void chooseFont(
		const QModelIndex &index,
		const QString &name,
		const FontDataPtr &font,
		bool refreshList);
	void downloadRemoteFont(
		RemoteFontStyledItemDelegate *delegate,
		CustomListView *list,
		const QModelIndex &index);
	// One sheet for each kind of list, from that kind's fields.
	[[nodiscard]] QString recentListStyleSheet() const;
	[[nodiscard]] QString localListStyleSheet() const;
	[[nodiscard]] QString cloudListStyleSheet() const;
	// The outer scroll area's bar takes the list bars' sheet with no border.
	[[nodiscard]] QString scrollBarStyleSheet(bool outer) const;

	QFontComboBox *_fontComboBox = nullptr;
	const style::FontPageStyle &_st;
	Ui::Label *_title = nullptr;
	CustomListView *_recentList = nullptr;
	Ui::SwitchTextButton *_switch = nullptr;
	QWidget *_tipBox = nullptr;
	QLabel *_tipIcon = nullptr;
	QLabel *_tipText = nullptr;
	CustomListView *_localList = nullptr;
	QWidget *_remoteContainer = nullptr;
	QScrollArea *_remoteScrollArea = nullptr;
	int _lastRequestedFontId = -1;
	QString _fontFolder;
	QString _recentlyUsedPath;
	QJsonArray _recentlyUsed;
	QString _remoteFontPath;
	QJsonArray _remoteFonts;
	QPointer<Ui::DropDownController> _controller;
	RecentlyUsedFontStyledItemDelegate *_recentDelegate = nullptr;
	QStandardItemModel *_recentModel = nullptr;
	QMap<QString, FontDataPtr> _remoteFontMap;
	QDateTime _remoteFontModified;
	rpl::lifetime _coverLifetime;

};

} // namespace RightBar
