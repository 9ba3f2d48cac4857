#pragma once
// The Project panel's context-menu commands (1501-1512). They act on the context node: the
// datum of the item last right-clicked. The node is forgotten at every tree rebuild, and each
// command first checks that its record is still in the job or document list.
namespace tesk {

struct Document;
struct Job;

void SetContextNode(Job* job, Document* doc);
void ClearContextNode();
// The node's records, none when it was forgotten or its record is gone.
Job* ContextJob();
Document* ContextDocument();

// One of the ids 1501-1512; false for another id or a stale node (nothing done).
bool RunPanelCommand(unsigned id);

} // namespace tesk
