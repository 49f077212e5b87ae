#pragma once

#include "support/fake_http_server.h"

#include <QtCore/QByteArray>
#include <QtCore/QCoreApplication>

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

// Ends an input's requests: runs what they left queued (a code that ends
// the session does so a moment later), deletes the closed sockets, and
// forgets the requests and the reply, so that the input frees what it made.
inline void EndRequests() {
	QCoreApplication::processEvents();
	QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
	ServerReply() = QByteArray();
	Server().forgetRequests();
}

} // namespace Fuzz
