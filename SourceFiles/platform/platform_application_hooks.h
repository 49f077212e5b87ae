#pragma once

#include <QtCore/QString>

// A document the desktop asks the program to open: a template opens in
// the editor when the main window exists, else it waits in gSendPaths for
// the start sequence. Other documents are only written to the system log.
void HandleOpenedPath(const QString &path, const char *source);
