// SPDX-License-Identifier: GPL-3.0-or-later
#include "IniFile.h"

#include "AsciiCase.h"
#include "AtomicWrite.h"
#include "RegularFile.h"

#include <charconv>
#include <limits>
#include <system_error>
#include <utility>

namespace {

template <typename Number> std::optional<Number> ParseWhole(std::string_view digits, int base) {
    Number value{};
    const char* last = digits.data() + digits.size();
    const auto [end, error] = std::from_chars(digits.data(), last, value, base);
    if (digits.empty() || error != std::errc() || end != last)
        return std::nullopt;
    return value;
}

std::optional<std::int32_t> ParseInteger(std::string_view value) {
    if (value.starts_with("0x") || value.starts_with("0X")) {
        const auto hex = ParseWhole<std::uint32_t>(value.substr(2), 16);
        if (!hex || *hex > static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max()))
            return std::nullopt;
        return static_cast<std::int32_t>(*hex);
    }
    return ParseWhole<std::int32_t>(value, 10);
}

// The line end to put after a last line that has none. A last line that ends in a lone CR keeps it as part
// of its text, as it was read: a bare LF after it would turn the two into one CR LF line end and change the
// line's value.
std::string EndOfLastLine(std::string_view before, std::string_view eol) {
    return std::string(!before.empty() && before.back() == '\r' ? "\r\n" : eol);
}

} // namespace

SettingsWriteError::SettingsWriteError(const std::string& path, const std::string& why)
    : std::runtime_error(path + " に書き込めません (" + why + ")") {}

IniFile::IniFile(std::string path)
    : m_path(std::move(path)), m_found(ReadRegularFile(m_path, filebound::kSettings)), m_bytes(m_found.bytes),
      m_savedBytes(m_bytes), m_layout(ParseIniLayout(m_bytes)) {
    m_found.bytes.clear(); // kept once, in m_bytes
}

std::optional<std::int32_t> IniFile::storedInteger(std::string_view section, std::string_view key) const {
    const IniSection* found = findSection(section);
    const IniKeyLine* line = found ? findKey(*found, key) : nullptr;
    if (!line)
        return std::nullopt;
    return ParseInteger(text(line->value));
}

std::int32_t IniFile::ReadInteger(std::string_view section, std::string_view key, std::int32_t def) const {
    return storedInteger(section, key).value_or(def);
}

bool IniFile::ReadFlag(std::string_view section, std::string_view key, bool def) const {
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}

void IniFile::setInteger(std::string_view section, std::string_view key, std::int32_t value) {
    setValue(section, key, std::to_string(value));
}

void IniFile::setFlag(std::string_view section, std::string_view key, bool value) {
    setValue(section, key, value ? "1" : "0");
}

void IniFile::WriteInteger(std::string_view section, std::string_view key, std::int32_t value) {
    setInteger(section, key, value);
    save();
}

void IniFile::WriteFlag(std::string_view section, std::string_view key, bool value) {
    setFlag(section, key, value);
    save();
}

const IniSection* IniFile::findSection(std::string_view name) const {
    for (const IniSection& section : m_layout.sections)
        if (EqualNoCase(text(section.name), name))
            return &section;
    return nullptr;
}

const IniKeyLine* IniFile::findKey(const IniSection& section, std::string_view name) const {
    for (const IniKeyLine& line : section.keys)
        if (EqualNoCase(text(line.name), name))
            return &line;
    return nullptr;
}

std::string_view IniFile::text(IniSpan span) const {
    return std::string_view(m_bytes).substr(span.begin, span.end - span.begin);
}

void IniFile::setValue(std::string_view section, std::string_view key, std::string_view value) {
    // The file's bytes are kept once per save, not once per change: a large file stays cheap to edit.
    if (!m_unsaved) {
        m_savedBytes = m_bytes;
        m_unsaved = true;
    }
    applyValue(section, key, value);
    m_layout = ParseIniLayout(m_bytes);
}

void IniFile::save() {
    if (!m_unsaved)
        return;
    if (m_found.mustBeKept()) {
        restoreSaved();
        throw FileKeptError(m_path, m_found);
    }
    try {
        WriteFileAtomically(m_path, m_bytes);
    } catch (const std::system_error& error) {
        restoreSaved();
        throw SettingsWriteError(m_path, WriteProblem(error));
    }
    m_unsaved = false;
    std::string().swap(m_savedBytes);
}

void IniFile::restoreSaved() {
    m_bytes = std::move(m_savedBytes);
    m_unsaved = false;
    m_layout = ParseIniLayout(m_bytes);
}

// Edits the bytes where they stand: the value replaced, or a key line after the section's last key line,
// or a new section at the end.
void IniFile::applyValue(std::string_view section, std::string_view key, std::string_view value) {
    const std::string_view eol = m_layout.lineEnd;
    const IniSection* found = findSection(section);
    if (!found) {
        if (!m_bytes.empty() && m_bytes.back() != '\n')
            m_bytes.append(EndOfLastLine(m_bytes, eol));
        m_bytes.append("[").append(section).append("]").append(eol);
        m_bytes.append(key).append("=").append(value).append(eol);
        return;
    }
    if (const IniKeyLine* line = findKey(*found, key)) {
        m_bytes.replace(line->value.begin, line->value.end - line->value.begin, value);
        return;
    }
    const bool lastLineEnded = found->lastLineNext != found->lastLineEnd;
    std::string added = lastLineEnded
                            ? std::string()
                            : EndOfLastLine(std::string_view(m_bytes).substr(0, found->lastLineNext), eol);
    added.append(key).append("=").append(value).append(eol);
    m_bytes.insert(found->lastLineNext, added);
}
