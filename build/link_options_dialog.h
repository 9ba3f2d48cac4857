#pragma once
// The "Polink Options" dialog (template 2500): the link section of a job, or "default link"
// when there is none. Modal (a platform/modal_dialogs.h dialog); every modified document is
// saved first.
namespace tesk {

struct Job;

void ShowLinkOptions(Job* job);

} // namespace tesk
