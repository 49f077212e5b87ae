#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

// Process-wide start variables. The launcher and the sandbox write them on
// the main thread during start-up; everything else only reads them.

// Working folder, absolute, ending in "/".
extern QString gWorkingDir;

// Folder holding the application bundle, ending in "/", and its file name.
extern QString gExeDir;
extern QString gExeName;

// Document paths waiting to be opened.
extern QStringList gSendPaths;

// Value of the option "--".
extern QString gStartUrl;

// The option "-quit" was given.
extern bool gQuit;

// The lock file of the single-instance check was already held.
extern bool gManyInstance;

// Show the server-environment menu of the application menu bar.
extern bool gShowApiEnvironmentMenu;

// Interface scale of the screen in percent: 100 once set, 0 before.
extern int gScreenScale;

// Configured interface scale, 0 = none.
extern int gConfigScale;
