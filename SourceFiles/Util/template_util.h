#pragma once

#include <QtCore/QString>

// The template services. Stand-in: only the step the editor's file
// opening needs exists, and it makes no font available yet.
class TemplateUtil final {
public:
	// Makes the fonts that the template document `json` names available.
	void downFont(const QString &json);

};
