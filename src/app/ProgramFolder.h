#pragma once

#include <string>

// The running executable's full path, as bytes.
std::string ExecutablePath();
// The folder of the running executable, ending in "/", as bytes.
std::string ProgramFolder();
