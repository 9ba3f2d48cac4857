#include "platform/modal_dialogs.h"

namespace tesk {

// No dialog exists on the host.
void CancelModalDialog(void*) {}

} // namespace tesk
