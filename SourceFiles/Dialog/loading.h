#pragma once

#include "Dialog/content.h"

#include <QtCore/QPointer>

#include <memory>

class QLabel;
class QMovie;

namespace Dialog {

// A small box with a spinner over the window while the program waits for
// a reply; the caller finishes it through the pointer showLoading gave.
class Loading final : public Content {
public:
	explicit Loading(QWidget *parent);
	~Loading();

	// Stops the spinner and closes the box.
	void finish();

	[[nodiscard]] QMovie *movie() const {
		return _movie.get();
	}

protected:
	void prepare() override;

private:
	void stopMovie();

	object_ptr<QLabel> _spinner;
	std::unique_ptr<QMovie> _movie;

};

// Shows a loading box over the main window; null when none could be shown.
QPointer<Loading> showLoading(QWidget *parent, LayerOptions options);

} // namespace Dialog
