#pragma once

namespace Tests {
class EditorContextForTests;
} // namespace Tests

// What the targets that open editing scenes share.
namespace Fuzz {

// Their MakeApplication: widgets on the offscreen platform, with the
// program's resources registered as the launcher registers them.
void MakeEditorApplication(int &argc, char **argv);

// The editor seam the elements look their scene up through, made once with
// the styles and a picture cache of its own; no request leaves the process.
[[nodiscard]] Tests::EditorContextForTests &EditorContext();

} // namespace Fuzz
