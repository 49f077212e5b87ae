#include "Dialog/loading.h"

#include "Dialog/delegate.h"

#include <QtGui/QMovie>
#include <QtWidgets/QLabel>

namespace Dialog {
namespace {

// The box keeps these sizes at every interface scale.
constexpr auto kBoxSize = QSize(200, 100);
constexpr auto kSpinnerSize = 60;

} // namespace

Loading::Loading(QWidget *parent)
: Content(parent)
, _spinner(this) {
}

Loading::~Loading() {
	// The layer may be tearing down around the body: closing from here
	// would call into it, so only the movie stops.
	stopMovie();
}

void Loading::prepare() {
	frame().setSize(kBoxSize);
	_movie = std::make_unique<QMovie>(":/Create/waiting.gif");
	_spinner->setFixedSize(kSpinnerSize, kSpinnerSize);
	_spinner->setAlignment(Qt::AlignCenter);
	_movie->setScaledSize(_spinner->size());
	_spinner->setMovie(_movie.get());
	_movie->start();
	_spinner->setGeometry(
		(kBoxSize.width() - kSpinnerSize) / 2,
		(kBoxSize.height() - kSpinnerSize) / 2,
		kSpinnerSize,
		kSpinnerSize);
}

void Loading::stopMovie() {
	if (_movie) {
		_movie->stop();
	}
}

void Loading::finish() {
	stopMovie();
	closeDialog();
}

QPointer<Loading> showLoading(QWidget *parent, LayerOptions options) {
	auto box = object_ptr<Loading>(parent);
	const auto result = QPointer<Loading>(box.data());
	show(std::move(box), options);
	return result;
}

} // namespace Dialog
