#include "Graphics/widgets/Scene/scene.h"

#include "Graphics/items/item_base.h"
#include "lang/lang_keys.h"
#include "ui/widgets/toast.h"

namespace Graphics {

// The mouse press, which would show this once per drag, is not built yet.
void Scene::itemErrorHandle(Item::ItemError error) {
	if (error == Item::ItemError::LockedMultiSelection) {
		Ui::Toast::showToast(
			ToastParent(),
			tr::lng_item_error_not_support_multi_selection(tr::now),
			Ui::Toast::Warning);
	}
}

} // namespace Graphics
