// SPDX-License-Identifier: GPL-3.0-or-later
// The INI reader and writer: a read, a set of writes, a read back. Every key that was written reads back as
// written, every key line that was not written stays byte for byte, and the file holds what the object
// holds.
#include "IniFile.h"
#include "IniLayout.h"
#include "ScratchFolder.h"

#include <cstdint>
#include <cstdlib>
#include <fuzzer/FuzzedDataProvider.h>
#include <map>
#include <string>
#include <utility>

namespace {

// Names from a small set, so writes meet the keys and sections the text already has.
std::string Name(FuzzedDataProvider& data) {
    static const char* const kNames[] = {"List", "list", "Pad", "Key", "CHOMBO", "chombo", "A", "B", "TOP"};
    return kNames[data.ConsumeIntegralInRange<std::size_t>(0, std::size(kNames) - 1)];
}

std::string Lower(std::string text) {
    for (char& c : text)
        c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    return text;
}

// The text of every key line of the first section of each name, keyed by lowered section and key; the
// first line of a key wins, as reads take it.
std::map<std::pair<std::string, std::string>, std::string> KeyLines(const std::string& bytes) {
    const IniLayout layout = ParseIniLayout(bytes);
    std::map<std::pair<std::string, std::string>, std::string> lines;
    std::map<std::string, bool> seen;
    for (const IniSection& section : layout.sections) {
        const std::string name =
            Lower(bytes.substr(section.name.begin, section.name.end - section.name.begin));
        if (seen[name])
            continue;
        seen[name] = true;
        for (const IniKeyLine& key : section.keys)
            lines.emplace(std::pair{name, Lower(bytes.substr(key.name.begin, key.name.end - key.name.begin))},
                          bytes.substr(key.name.begin, key.value.end - key.name.begin));
    }
    return lines;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    static const ScratchFolder folder("ini");
    FuzzedDataProvider data(bytes, size);
    const std::string text = data.ConsumeRandomLengthString(4096);
    const std::string path = folder.write("Quorvel.ini", text);

    IniFile ini(path);
    const auto before = KeyLines(text);
    std::map<std::pair<std::string, std::string>, std::int32_t> written;
    while (data.remaining_bytes() > 0 && written.size() < 12) {
        const std::string section = Name(data), key = Name(data);
        const auto value = data.ConsumeIntegral<std::int32_t>();
        ini.setInteger(section, key, value);
        written[{Lower(section), Lower(key)}] = value;
    }
    ini.save();

    const std::string after = ReadBytes(path);
    const IniFile reread(path);
    for (const auto& [where, value] : written)
        if (reread.storedInteger(where.first, where.second) != value)
            std::abort();
    const auto lines = KeyLines(after);
    for (const auto& [where, line] : before)
        if (!written.count(where) && lines.at(where) != line)
            std::abort();
    return 0;
}
