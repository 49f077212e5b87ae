#include "lang/lang_cloud_manager.h"

namespace Lang {

CloudManager::CloudManager(gsl::not_null<Instance*> langpack)
: _langpack(langpack) {
}

} // namespace Lang
