#include "core/settings.h"

QString gWorkingDir;
QString gExeDir;
QString gExeName;
QStringList gSendPaths;
QString gStartUrl;
bool gQuit = false;
bool gManyInstance = false;
bool gShowApiEnvironmentMenu = false;
int gScreenScale = 0;
int gConfigScale = 0;
