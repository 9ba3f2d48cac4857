#include "platform/modal_dialogs.h"

#include <utility>

namespace tesk {
namespace {
ModalDialogObserver gObserver;
} // namespace

ModalDialogObserver SetModalDialogObserver(ModalDialogObserver observer) {
    return std::exchange(gObserver, std::move(observer));
}

void ModalDialogShown(void* dialog, int templateId) {
    // A copy: the observer may replace itself while it runs.
    if (ModalDialogObserver observer = gObserver) observer(dialog, templateId);
}

} // namespace tesk
