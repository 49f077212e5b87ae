#pragma once

#include "support/fake_http_server.h"

#include <QtCore/QByteArray>

namespace Fuzz {

// What the process's one fake server answers to the current input: set
// before the input's request, emptied after it.
inline QByteArray &ServerReply() {
	static auto result = QByteArray();
	return result;
}

// The process's one fake server on 127.0.0.1, made at the first call: its
// listening socket and the base address it sets do not depend on the
// input. Every request under "/api" gets ServerReply().
inline Tests::FakeHttpServer &Server() {
	static const auto result = [] {
		const auto server = new Tests::FakeHttpServer();
		server->useAsBaseUrl("/api");
		server->routePrefix("/", [](const Tests::FakeRequest &) {
			return Tests::FakeResponse::Ok(ServerReply());
		});
		return server;
	}();
	return *result;
}

} // namespace Fuzz
