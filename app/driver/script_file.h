// Opening the script file that the command line names, for every front-end (the headless
// program, the window, the browser page), so that all say alike why a script cannot run.
#pragma once

#include <fstream>
#include <ostream>
#include <string>

namespace app {

// Opens `path` into `file`. When it cannot be opened, writes one line to `err` that names the
// script and why ("zigroll: cannot read the script PATH: No such file or directory") and
// returns false; the caller then exits with code 2, as for any bad script. (A file that opens
// but cannot be read, such as a folder, is the driver's to report when it loads.)
bool openScriptFile(const std::string& path, std::ifstream& file, std::ostream& err);

}  // namespace app
