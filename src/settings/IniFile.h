#pragma once

#include "IniLayout.h"

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

// A settings write that the system refused. The message, "<path> に書き込めません", is what the user sees.
class SettingsWriteError : public std::runtime_error {
public:
    explicit SettingsWriteError(const std::string& path);
};

// An INI settings file with the rules of the Windows profile functions, for integer and flag values.
//
// The file is read once, when the object is made; a missing or unreadable file reads as empty. Reads then
// answer from memory, so a start-up that reads every key parses the file once. Each write goes to the file
// at once and updates the memory, so the object always shows the file as it last saw or wrote it; make a
// new object to see what another writer did since.
//
// Reading: section and key names match without regard to ASCII case; the first section of a name is the
// one used (a repeated section is ignored), and in it the first key of a name. Key lines before any
// section are never found. A value "0x..."/"0X..." is hexadecimal, any other signed decimal; a value that
// is not a whole 32-bit signed integer, hexadecimal above 0x7FFFFFFF included, counts as absent.
//
// Writing changes only what it must; every other byte, line ends included, stays as it was:
// - an existing key gets its value replaced where it stands, keeping its spelling and spacing;
// - a missing key becomes a new line right after the last key line of its section (after the header
//   when the section has none), so blank lines and comments that close the section stay after it;
// - a missing section goes at the end of the file, with its key;
// - new lines end as the file's first line does; a file without any line end (new or empty) gets "\r\n",
//   as the profile functions write; a last line without line end gets one before anything follows it.
// A refused write throws SettingsWriteError and changes neither the file nor the object.
class IniFile {
public:
    explicit IniFile(std::string path);

    const std::string& path() const { return m_path; }

    std::optional<std::int32_t> storedInteger(std::string_view section, std::string_view key) const;
    std::int32_t ReadInteger(std::string_view section, std::string_view key, std::int32_t def) const;
    // The integer with def as 1 or 0; any non-zero value is on.
    bool ReadFlag(std::string_view section, std::string_view key, bool def) const;

    void WriteInteger(std::string_view section, std::string_view key, std::int32_t value);
    // Writes "1" or "0".
    void WriteFlag(std::string_view section, std::string_view key, bool value);

private:
    const IniSection* findSection(std::string_view name) const;
    const IniKeyLine* findKey(const IniSection& section, std::string_view name) const;
    std::string_view text(IniSpan span) const;
    void writeValue(std::string_view section, std::string_view key, std::string_view value);
    // The file's bytes with the key set to value.
    std::string withValue(std::string_view section, std::string_view key, std::string_view value) const;
    std::string withNewSection(std::string_view section, std::string_view key, std::string_view value) const;

    std::string m_path;
    std::string m_bytes;
    IniLayout m_layout;
};
