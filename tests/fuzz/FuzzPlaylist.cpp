// SPDX-License-Identifier: GPL-3.0-or-later
// The playlist reader: every entry it takes passes the MPEG name test and is one line; written back and read
// again, the entries come back unchanged; and it takes exactly the lines the plain split gives that pass.
#include "PathParts.h"
#include "PlaylistFile.h"
#include "ScratchFolder.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    static const ScratchFolder folder("playlist");
    const std::string text(reinterpret_cast<const char*>(bytes), size);
    const std::vector<std::string> entries = PlaylistEntries(text);

    std::vector<std::string> passing;
    for (const std::string& line : SplitPlaylistLines(text))
        if (IsMpegName(line))
            passing.push_back(line);
    if (passing != entries)
        std::abort();
    for (const std::string& entry : entries)
        if (entry.find_first_of(std::string("\r\n\0", 3)) != std::string::npos)
            std::abort();

    const std::string path = folder.path() + "/list.lst";
    WritePlaylistFile(path, entries);
    if (ReadPlaylistFile(path) != entries)
        std::abort();
    return 0;
}
