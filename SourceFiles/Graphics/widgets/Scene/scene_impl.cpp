/*
 * Creates and destroys the calculators in one place, so only this code needs the constructor and
 * destructor of Impl.
 */
#include "Graphics/widgets/Scene/scene_impl.h"

namespace Graphics {

std::unique_ptr<Scene::Impl, Scene::ImplDeleter> Scene::CreateImpl(
		Scene *scene) {
	return std::unique_ptr<Impl, ImplDeleter>(new Impl(scene));
}

void Scene::ImplDeleter::operator()(Impl *impl) const {
	delete impl;
}

Scene::Impl::Impl(Scene *scene)
: _scene(scene) {
}

} // namespace Graphics
