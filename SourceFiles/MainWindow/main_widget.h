#pragma once

#include "ui/platform/menu_action_type.h"
#include "ui/widgets/rp_widget.h"

#include <functional>

enum ShowType : int;

namespace Graphics {
class View;
} // namespace Graphics

namespace Graphics::Item {
class Image;
} // namespace Graphics::Item

// The editor inside the main window. Placeholder until the main editor
// window is built: it paints an empty page and carries the menu command
// table, whose commands do nothing yet except quitting.
class MainWidget : public Ui::RpWidget {
public:
	using Method = void (MainWidget::*)();

	MainWidget(
		QWidget *parent,
		std::function<void(Graphics::View*)> currentViewChanged);
	~MainWidget();

	// The member a menu command runs, null for a value without one.
	[[nodiscard]] static Method MethodFor(Ui::Platform::MenuActionType type);

	void requestQuitApp();

	// Opens a template document file in a tab; document-open requests pass
	// -1 and an empty text.
	void loadTemplateFromFile(const QString &path, int index, QString name);

	// Opens the sticker and picture picker; with a picture item it
	// replaces that item's picture.
	void showStickerList(ShowType type, Graphics::Item::Image *image);

	// Menu commands, in the order of their values. None hides a member of
	// QWidget: a repaint request must not check for a new version.
	void newFile();
	void openFile();
	void save();
	void saveAs();
	void saveAsCloud();
	void saveAsLocal();
	void print();
	void quit();
	void backout();
	void recover();
	void copy();
	void paste();
	void cut();
	void remove();
	void selectAll();
	void reset();
	void checkForUpdate();
	void rule();
	void subline();
	void lockLabel();
	void inch();
	void millimeter();
	void setEnglish();
	void setZhCn();
	void setItalian();
	void setFrench();
	void setGerman();
	void setSpanish();
	void setJapanese();
	void setPortugal();
	void setKorean();
	void unitOfLengthMM();
	void unitOfLengthInch();
	void setApiEnvironmentAuto();
	void setApiEnvironmentProduction();
	void setApiEnvironmentTesting();
	void setApiEnvironmentPreRelease();
	void setApiEnvironmentDevelopment();
	void raiseOneStep();
	void lowerOneStep();
	void top();
	void bottom();
	void left();
	void horCenter();
	void right();
	void alignTop();
	void verCenter();
	void alignBottom();
	void lock();
	void zoomIn();
	void zoomOut();
	void actualSize();
	void autoView();
	void userTrain();
	void about();
	void purchase();
	void driverDownload();
	void operationGuide();
	void copyEmail();
	void privacySettings();

protected:
	void paintEvent(QPaintEvent *e) override;

private:
	std::function<void(Graphics::View*)> _currentViewChanged;

};
