// The running service and the picture records of its recent list. They
// live apart from the file readers in storage.cpp: a record's sources need
// the network and interface layers, which a build of the readers alone
// (the fuzz targets) leaves out.
#include "Storage/storage.h"

#include "Data/data_image.h"
#include "base/assertion.h"
#include "core/settings.h"

#include <QtCore/QDir>
#include <QtCore/QFile>

#include <algorithm>

namespace Storage {
namespace {

Storage *Instance = nullptr;

// The folder holds the sign-in token: only its owner may enter it.
void MakeBaseOwnerOnly() {
	const auto base = Storage::Impl::basePath();
	if (QDir(base).exists()) {
		QFile::setPermissions(
			base,
			QFileDevice::ReadOwner
				| QFileDevice::WriteOwner
				| QFileDevice::ExeOwner);
	}
}

} // namespace

Storage::Storage(Core::Settings &settings)
: _impl(std::make_unique<Impl>(settings)) {
	Instance = this;
	_impl->readRecentImages();
	_impl->removeNotExistsImage();
	QDir().mkpath(Impl::basePath() + "File/Stickers");
	MakeBaseOwnerOnly();
	_impl->readSettings();
}

Storage::~Storage() {
	if (Instance == this) {
		Instance = nullptr;
	}
}

Storage::Impl &Storage::impl() const {
	return *_impl;
}

void Storage::Impl::readRecentImages() {
	for (const auto &entry : ReadRecentImages(recentImageFile())) {
		if (auto image = Data::Image::FromRecent(entry)) {
			_recentImages.push_back(std::move(image));
		}
	}
}

void Storage::Impl::removeNotExistsImage() {
	_recentImages.erase(
		std::remove_if(
			_recentImages.begin(),
			_recentImages.end(),
			[](const std::shared_ptr<Data::Image> &image) {
				return (image->type() == Data::Image::kLocalImage)
					&& !QFile::exists(image->localPath());
			}),
		_recentImages.end());
}

void Storage::Impl::addRecentImage(std::shared_ptr<Data::Image> image) {
	Expects(image != nullptr);

	const auto entry = Data::Image::ToRecent(*image);
	_recentImages.erase(
		std::remove_if(
			_recentImages.begin(),
			_recentImages.end(),
			[&](const std::shared_ptr<Data::Image> &other) {
				return (Data::Image::ToRecent(*other) == entry);
			}),
		_recentImages.end());
	_recentImages.insert(_recentImages.begin(), std::move(image));
	removeNotExistsImage();
	if (_recentImages.size() > std::size_t(kMaxRecentImages)) {
		_recentImages.resize(kMaxRecentImages);
	}
	if (!_recentImages.empty()) {
		// A failure is logged; the list stays current for this run.
		[[maybe_unused]] const auto written = writeRecentImages();
	}
}

bool Storage::Impl::writeRecentImages() const {
	auto entries = std::vector<RecentImage>();
	entries.reserve(_recentImages.size());
	for (const auto &image : _recentImages) {
		entries.push_back(Data::Image::ToRecent(*image));
	}
	return WriteRecentImages(recentImageFile(), entries);
}

Storage &instance() {
	Expects(Instance != nullptr);

	return *Instance;
}

bool hasInstance() {
	return Instance != nullptr;
}

} // namespace Storage
