#pragma once

namespace Graphics {

// Where a template is stored, as `Template::storageKind` holds it. Below
// the editor, for the template services that mark a tab stored.
enum class StorageKind {
	Unsaved = 0,
	Local = 1,
	Cloud = 2,
	// Opened from the administration grid.
	Administered = 3,
};

} // namespace Graphics
