/*
 * Reaches the prompts through one replaceable callback, called anew each time.
 */
#include "Workspace/prompts.h"

#include <utility>

namespace Workspace {
namespace {

Fn<Prompts*()> PromptsSource;

} // namespace

Fn<Prompts*()> Prompts::SetCurrentSource(Fn<Prompts*()> source) {
	return std::exchange(PromptsSource, std::move(source));
}

Prompts *Prompts::Current() {
	// An empty source must not be called.
	return PromptsSource ? PromptsSource() : nullptr;
}

} // namespace Workspace
