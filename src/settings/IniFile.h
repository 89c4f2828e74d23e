// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "IniLayout.h"
#include "RegularFile.h"

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

// A settings write that the system refused. The message, "<path> に書き込めません (<why>)", is what the user
// sees.
class SettingsWriteError : public std::runtime_error {
public:
    SettingsWriteError(const std::string& path, const std::string& why);
};

// An INI settings file with the rules of the Windows profile functions, for integer and flag values.
//
// The file is read once, when the object is made; a missing or unreadable file reads as empty (a FIFO or a
// device too: only regular files are read, without blocking). Reads then answer from memory, so a start-up
// that reads every key parses the file once. Writes change the memory, and save() puts all of them into
// the file in one atomic replacement, so a kill never leaves half a set of changes; WriteInteger and
// WriteFlag save at once. Make a new object to see what another writer did since.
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
// A file that is there but could not be read is never replaced (save() throws FileKeptError); a refused
// write, or a FIFO, a device or a folder in the file's place, throws SettingsWriteError. Either way the file
// stays as it was and the object drops the unsaved changes.
class IniFile {
public:
    explicit IniFile(std::string path);

    const std::string& path() const { return m_path; }
    // What reading the file found when the object was made.
    const FileContents& found() const { return m_found; }

    std::optional<std::int32_t> storedInteger(std::string_view section, std::string_view key) const;
    std::int32_t ReadInteger(std::string_view section, std::string_view key, std::int32_t def) const;
    // The integer with def as 1 or 0; any non-zero value is on.
    bool ReadFlag(std::string_view section, std::string_view key, bool def) const;

    // In memory until save().
    void setInteger(std::string_view section, std::string_view key, std::int32_t value);
    // "1" or "0".
    void setFlag(std::string_view section, std::string_view key, bool value);
    // Every change since the last save, in one replacement of the file. Nothing changed: nothing written.
    void save();

    // One key, straight to the file.
    void WriteInteger(std::string_view section, std::string_view key, std::int32_t value);
    void WriteFlag(std::string_view section, std::string_view key, bool value);

private:
    const IniSection* findSection(std::string_view name) const;
    const IniKeyLine* findKey(const IniSection& section, std::string_view name) const;
    std::string_view text(IniSpan span) const;
    void setValue(std::string_view section, std::string_view key, std::string_view value);
    void applyValue(std::string_view section, std::string_view key, std::string_view value);
    void restoreSaved();

    std::string m_path;
    FileContents m_found;
    std::string m_bytes;
    std::string m_savedBytes; // while changes are unsaved: the bytes as the file holds them
    bool m_unsaved = false;
    IniLayout m_layout;
};
