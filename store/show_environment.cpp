/*
 * Writes a report of folders, macro values and environment variables, reading each value at the
 * moment of the call. The rows for hlalib and PATH carry no macro in front.
 */
#include "store/show_environment.h"

#include <string>

#include "platform/append.h"
#include "platform/file_system.h"
#include "store/path_macros.h"
#include "store/process_state.h"

namespace tesk {

void ShowEnvironment() {
    const ProcessState& p = Process();
    Append("TESK Environment and Related Macros\r\n===================================\r\n"
           "%h home    : " + p.home + "\r\n%p projects: " + p.projectsRoot +
           "\r\n%x templts : " + p.templatesFolder + "\r\n");
    // Without an open project the whole row is left out, unlike the filename row below, which
    // keeps its label and stays blank.
    if (auto project = OpenProjectFolder()) Append("%c project : " + *project + "\r\n");
    Append("$$ current : " + CurrentDirectory() + "\r\n");
    Append("\r\n%t hlatmp   :" + GetEnvironmentValue("hlatmp") + "\r\n");
    Append("   hlalib   :" + GetEnvironmentValue("hlalib") + "\r\n");
    Append("%l lib      :" + GetEnvironmentValue("lib") + "\r\n");
    Append("%i hlainc   :" + GetEnvironmentValue("hlainc") + "\r\n");
    Append("%f include  :" + GetEnvironmentValue("include") + "\r\n");
    Append("%s filename :");
    // This is the tab text, not the document's full path.
    if (auto title = CurrentDocumentTitle()) Append(*title);
    Append("\r\n   PATH     :" + GetEnvironmentValue("PATH") + "\r\n\r\n");
}

} // namespace tesk
