#pragma once
// For one test: the program's modal dialog of one template is driven by script once it is up;
// any other one that appears is cancelled. The previous observer is back at the end.
#include <windows.h>

#include <functional>
#include <utility>

#include "platform/modal_dialogs.h"

namespace tesk::test {

class ModalDialogScript {
public:
    ModalDialogScript(int templateId, std::function<void(HWND)> script)
        : old_(SetModalDialogObserver([this, templateId, script = std::move(script)](void* dlg, int id) {
              if (id != templateId) return CancelModalDialog(dlg);
              ++shown_;
              script(static_cast<HWND>(dlg));
          })) {}
    ~ModalDialogScript() { SetModalDialogObserver(std::move(old_)); }
    ModalDialogScript(const ModalDialogScript&) = delete;
    ModalDialogScript& operator=(const ModalDialogScript&) = delete;

    int Shown() const { return shown_; }

private:
    ModalDialogObserver old_;
    int shown_ = 0;
};

} // namespace tesk::test
