#pragma once

#include "base/json.h"

#include <QtCore/QString>

#include <optional>

namespace Graphics {

class LabelDocument;

enum class PictureUpload {
	Uploaded,
	Skipped,
	Failed,
};

// A picture element's record of a copy for the server: its picture file
// uploaded to the storage service and "data" naming its public address.
// Any other record, a picture named by an address already and a path that
// is no picture file of this program's own are skipped. Main thread: the
// upload waits for the service.
[[nodiscard]] PictureUpload UploadCloudPicture(json11::Json::object &record);

// Every picture element of `document` uploaded so; the path of the first
// picture whose upload failed, whose record and those after it are left
// as they were.
[[nodiscard]] std::optional<QString> UploadCloudPictures(
	LabelDocument &document);

} // namespace Graphics
