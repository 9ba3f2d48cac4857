/*
 * Holds one shared state object; references survive a reset, which assigns defaults.
 */
#include "store/process_state.h"

namespace tesk {

namespace {
ProcessState gProcess;
}

ProcessState& Process() { return gProcess; }
void ResetProcessState() { gProcess = ProcessState{}; }

} // namespace tesk
