#pragma once
// The "Polink Options" dialog (template 2500): the link section of a job, or "default link"
// when there is none. Modal; every modified document is saved first.
#include <functional>

namespace tesk {

struct Job;

void ShowLinkOptions(Job* job);

// Tests: called with the dialog window (an HWND) once its controls show the section.
void SetLinkOptionsObserver(std::function<void(void* dialog)> observer);

} // namespace tesk
