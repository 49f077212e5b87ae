#pragma once

#include "Data/data_login.h"
#include "Dialog/open_template.h"
#include "rpl/event_stream.h"
#include "rpl/lifetime.h"
#include "rpl/producer.h"

#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QTimer>
#include <QtGui/QFont>
#include <QtWidgets/QWidget>

#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

class QGridLayout;
class QHBoxLayout;
class QLabel;
class QScrollArea;
class QVBoxLayout;
class TemplateUtil;

namespace Dialog {

// The file a preview was decoded from, as it stood: its time and size.
struct PreviewStamp {
	QDateTime modified;
	qint64 size = 0;

	friend inline bool operator==(
			const PreviewStamp &a,
			const PreviewStamp &b) {
		return (a.modified == b.modified) && (a.size == b.size);
	}
};

struct CachedPreview {
	PreviewStamp stamp;
	QSize box;
	OpenTemplate::Preview preview;
};

// The list area of the open dialog: one list of the session as a grid of
// cards, four to a row, or the dialog's empty view when it holds none.
class OpenTemplate::DataWidget final : public QWidget {
public:
	DataWidget(const QFont &font, OpenTemplate *dialog);
	~DataWidget();

	// Refreshes the list of `kind` in the session (with `text` narrowing
	// it, the filter for the industry list) and replaces the cards.
	// Kinds other than 1, 2, 3 and 7 change nothing.
	void loadData(int kind, QString text, Filter filter);

	// The cards of the list shown built so far: those in view at once,
	// the rest over the next turns of the event loop. Cards of the list
	// before are filled again in place rather than built anew.
	[[nodiscard]] QList<TemplateItem*> cards() const;
	// The records of the list shown, every card's to be.
	[[nodiscard]] int listSize() const {
		return int(_records.size());
	}
	[[nodiscard]] QGridLayout *grid() const {
		return _grid;
	}
	[[nodiscard]] QScrollArea *scrollArea() const {
		return _scroll;
	}
	// Left-button presses on the area itself.
	[[nodiscard]] rpl::producer<> clicks() const {
		return _clicked.events();
	}

protected:
	void mousePressEvent(QMouseEvent *e) override;
	void resizeEvent(QResizeEvent *e) override;

private:
	void buildCards();
	void fitContentHeight();
	void clearCards();
	void dropSpareCards();
	void downloaded(int index);
	void decodeLater(const QString &path, QSize box);
	void decoded(CachedPreview preview);
	void showDecoded();

	QFont _font;
	rpl::event_stream<> _clicked;
	QScrollArea *_scroll = nullptr;
	QWidget *_content = nullptr;
	QGridLayout *_grid = nullptr;
	QHBoxLayout *_layout = nullptr;
	// Cards to a row of the grid.
	int _columns = 0;
	rpl::lifetime _lifetime;
	OpenTemplate *_dialog = nullptr;
	std::vector<Data::Login::TemplateRecord> _records;
	QList<TemplateItem*> _cards;
	// Cards of lists before, in grid order after the shown list's, hidden:
	// the next cards built take them, the rest go once the list is built.
	QList<TemplateItem*> _spare;
	QTimer _buildTimer;
	// Files being decoded, and the cards of the list shown that wait for
	// each; decoded previews are put on their cards a few a turn.
	std::set<QString> _decoding;
	std::map<QString, std::vector<int>> _waiting;
	std::vector<std::pair<int, std::shared_ptr<const Preview>>> _arrived;
	QTimer _showTimer;
	// The previews of the list shown, by file, and those decoded for the
	// list being built.
	std::map<QString, CachedPreview> _previews;
	std::map<QString, CachedPreview> _nextPreviews;

};

// One template of the list: its preview, name, label stock and size. A
// press opens it, or shows its tab when it is open already.
class OpenTemplate::TemplateItem final : public QWidget {
public:
	// `decoded`: the preview read ahead by the list, else the card reads
	// it itself.
	TemplateItem(
		const QFont &font,
		Data::Login::TemplateRecord record,
		QWidget *parent,
		int index = 0,
		const Preview *decoded = nullptr);
	~TemplateItem();

	// Shows another record in this card, with its preview as decoded.
	void setRecord(
		Data::Login::TemplateRecord record,
		int index,
		const Preview &decoded);
	// Shows the preview of the record's file once decoded: the picture,
	// or the placeholder when it did not decode.
	void setPreview(const Preview &decoded);

	[[nodiscard]] const Data::Login::TemplateRecord &record() const {
		return _record;
	}
	// The preview file shown, empty while the placeholder shows.
	[[nodiscard]] const QString &previewPath() const {
		return _previewPath;
	}
	[[nodiscard]] QLabel *title() const {
		return _title;
	}
	[[nodiscard]] QLabel *info() const {
		return _info;
	}
	[[nodiscard]] QLabel *excelMark() const {
		return _excel;
	}
	[[nodiscard]] QLabel *preview() const {
		return _preview;
	}
	[[nodiscard]] const std::shared_ptr<TemplateUtil> &util() const {
		return _util;
	}

	// Closes every dialog and then opens the template.
	void openItem();

protected:
	void mousePressEvent(QMouseEvent *e) override;
	void enterEvent(QEvent *e) override;
	void leaveEvent(QEvent *e) override;
	void paintEvent(QPaintEvent *e) override;

private:
	void fillTexts();
	void resolvePreview(const Preview &decoded);
	void pressed();

	QFont _font;
	QLabel *_excel = nullptr;
	QLabel *_title = nullptr;
	QLabel *_info = nullptr;
	QWidget *_frame = nullptr;
	QLabel *_preview = nullptr;
	QVBoxLayout *_layout = nullptr;
	int _index = 0;
	QString _previewPath;
	Data::Login::TemplateRecord _record;
	// Shared with a pending open, which outlives the card.
	std::shared_ptr<TemplateUtil> _util;

};

// The "Open Local File" box: it only reports a left-button press.
class OpenTemplate::MoreWidget final : public QWidget {
public:
	MoreWidget(const QFont &font, QWidget *parent);
	~MoreWidget();

	[[nodiscard]] rpl::producer<> clicks() const {
		return _clicked.events();
	}
	[[nodiscard]] QLabel *text() const {
		return _text;
	}

protected:
	void mousePressEvent(QMouseEvent *e) override;
	void resizeEvent(QResizeEvent *e) override;

private:
	QFont _font;
	rpl::event_stream<> _clicked;
	QLabel *_icon = nullptr;
	QLabel *_text = nullptr;
	QLabel *_arrow = nullptr;

};

} // namespace Dialog
