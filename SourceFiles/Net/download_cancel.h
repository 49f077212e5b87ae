#pragma once

#include "Net/rest_client.h"

class QObject;

namespace Net {

// RestClient::download that ends early: once `cancel` is destroyed the
// transfer is aborted and fails with OperationCanceledError. Without a
// `cancel` it is RestClient::download.
bool DownloadCancellable(
	const QString &url,
	bool sync,
	DoneCallback done,
	ChunkCallback chunk,
	ProgressCallback progress,
	FailureCallback failure,
	SizeCallback size,
	const QObject *cancel);

} // namespace Net
