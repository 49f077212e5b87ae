#include "Workspace/prompts.h"

namespace Workspace {
namespace {

Fn<Prompts*()> PromptsSource;

} // namespace

void Prompts::SetCurrentSource(Fn<Prompts*()> source) {
	PromptsSource = std::move(source);
}

Prompts *Prompts::Current() {
	return PromptsSource ? PromptsSource() : nullptr;
}

} // namespace Workspace
