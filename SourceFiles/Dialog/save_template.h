#pragma once

#include "Dialog/content.h"
#include "Dialog/save_template_impl.h"

#include <QtCore/QString>
#include <QtGui/QFont>
#include <QtGui/QPalette>

#include <atomic>
#include <memory>

class QHBoxLayout;
class QLabel;
class QSpacerItem;
class QVBoxLayout;

namespace Graphics {
class Template;
class View;
} // namespace Graphics

namespace Ui {
class CustomLineEdit;
class PushButton;
} // namespace Ui

namespace Dialog {

// Asks where the current tab's label is kept, on this computer or in the
// signed-in user's cloud, and under which name, then hands it to the
// template saver. The cloud is refused at the quota; from 46 templates
// the quota view leads to the cloud-quota manager. A dialog opened by a
// closing tab tells the tab widget through the save-ended stream.
class SaveTemplate final : public Content {
public:
	class TemplateView;
	class cloudUsageView;

	// The cloud holds at most this many templates; from kManageFrom on
	// the quota view offers the manager.
	static constexpr auto kCloudLimit = 50;
	static constexpr auto kWarnFrom = 36;
	static constexpr auto kManageFrom = 46;
	// The login warning makes the dialog this much taller, scaled.
	static constexpr auto kWarningHeight = 25;

	// `tabIndex` is fired on the save-ended stream after a local save or
	// Cancel (0 or more only); `wait` goes to the cloud save.
	SaveTemplate(
		QFont font,
		std::shared_ptr<Graphics::Template> labelTemplate,
		QWidget *parent,
		int tabIndex,
		bool wait);
	~SaveTemplate();

	[[nodiscard]] Ui::CustomLineEdit *nameEdit() const;
	[[nodiscard]] TemplateView *localView() const;
	[[nodiscard]] TemplateView *cloudView() const;
	[[nodiscard]] cloudUsageView *usageView() const;
	[[nodiscard]] QWidget *loginWarning() const;
	[[nodiscard]] Ui::PushButton *okButton() const;
	[[nodiscard]] Ui::PushButton *cancelButton() const;

protected:
	void paintEvent(QPaintEvent *e) override;
	void resizeEvent(QResizeEvent *e) override;
	void showEvent(QShowEvent *e) override;
	void prepare() override;

private:
	[[nodiscard]] static int ReadCloudTotal();
	[[nodiscard]] static bool SignedIn();
	[[nodiscard]] QSize dialogSize(bool warning) const;
	// Fits the column into the height the window gives the dialog.
	void fitRows();
	void setLabelLook(QLabel *label, int weight, int size);
	void choose(TemplateView *chosen, TemplateView *other);
	void setOkText(const QString &text);
	void localChosen(bool chosen);
	void cloudChosen(bool chosen);
	void loginEvent(int event);
	void refreshFromCloudList();
	void manage();
	void okClicked();
	void cancelClicked();
	void endSubscriptions();
	void markView(bool saved);
	void updatePlaceGate();

	object_ptr<QLabel> _title;
	object_ptr<QLabel> _nameCaption;
	object_ptr<QLabel> _placeCaption;
	object_ptr<QWidget> _loginWarning;
	object_ptr<QLabel> _warningText;
	object_ptr<QLabel> _warningIcon;
	object_ptr<QHBoxLayout> _warningRow;
	object_ptr<Ui::CustomLineEdit> _nameEdit;
	object_ptr<TemplateView> _localView;
	object_ptr<TemplateView> _cloudView;
	object_ptr<cloudUsageView> _usageView;
	object_ptr<QVBoxLayout> _column;
	object_ptr<QHBoxLayout> _buttonRow;
	// The column's gaps, owned by it: a low window narrows them.
	QSpacerItem *_titleGap = nullptr;
	QSpacerItem *_nameCaptionGap = nullptr;
	QSpacerItem *_placeGap = nullptr;
	QSpacerItem *_placeCaptionGap = nullptr;
	QSpacerItem *_tilesGap = nullptr;
	object_ptr<Ui::PushButton> _ok;
	object_ptr<Ui::PushButton> _cancel;
	// Read by the list refresh on the thread that stored the list.
	std::atomic<bool> _closing = false;
	bool _loginPending = false;
	QFont _font;
	QPalette _palette;
	rpl::lifetime _subscriptions;
	std::shared_ptr<Graphics::Template> _template;
	int _tabIndex = -1;
	bool _wait = false;
	// Taken out for the cloud save, whose loading layer replaces the
	// dialog's while the saver still runs.
	std::unique_ptr<SaveTemplateImpl> _saver;

};

} // namespace Dialog
