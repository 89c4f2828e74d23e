#pragma once

#include <string>

// The folder of the running executable, ending in "/", as bytes.
std::string ProgramFolder();
