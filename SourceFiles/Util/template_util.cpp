#include "Util/template_util.h"

void TemplateUtil::downFont(const QString &/*json*/) {
	// Nothing to fetch from until the template services exist: the
	// document's own fonts fall back to the installed ones.
}
