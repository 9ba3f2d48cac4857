/*
 * Holds the single hook table; a reset leaves every member empty.
 */
#include "project/project_hooks.h"

namespace tesk {

namespace {
ProjectHooks gHooks;
} // namespace

ProjectHooks& InstalledProjectHooks() { return gHooks; }
void ResetProjectHooks() { gHooks = ProjectHooks{}; }

} // namespace tesk
