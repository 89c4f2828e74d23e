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

} // namespace

SettingsWriteError::SettingsWriteError(const std::string& path)
    : std::runtime_error(path + " に書き込めません") {}

IniFile::IniFile(std::string path)
    : m_path(std::move(path)), m_bytes(ReadRegularFile(m_path).bytes), m_layout(ParseIniLayout(m_bytes)) {}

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

void IniFile::WriteInteger(std::string_view section, std::string_view key, std::int32_t value) {
    writeValue(section, key, std::to_string(value));
}

void IniFile::WriteFlag(std::string_view section, std::string_view key, bool value) {
    writeValue(section, key, value ? "1" : "0");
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

void IniFile::writeValue(std::string_view section, std::string_view key, std::string_view value) {
    std::string updated = withValue(section, key, value);
    try {
        WriteFileAtomically(m_path, updated);
    } catch (const std::system_error&) {
        throw SettingsWriteError(m_path);
    }
    m_bytes = std::move(updated);
    m_layout = ParseIniLayout(m_bytes);
}

std::string IniFile::withValue(std::string_view section, std::string_view key, std::string_view value) const {
    const IniSection* found = findSection(section);
    if (!found)
        return withNewSection(section, key, value);
    std::string updated = m_bytes;
    if (const IniKeyLine* line = findKey(*found, key)) {
        updated.replace(line->value.begin, line->value.end - line->value.begin, value);
        return updated;
    }
    const std::string_view eol = m_layout.lineEnd;
    const bool lastLineEnded = found->lastLineNext != found->lastLineEnd;
    std::string added = lastLineEnded ? std::string() : std::string(eol);
    added.append(key).append("=").append(value).append(eol);
    updated.insert(found->lastLineNext, added);
    return updated;
}

std::string IniFile::withNewSection(std::string_view section, std::string_view key,
                                    std::string_view value) const {
    const std::string_view eol = m_layout.lineEnd;
    std::string updated = m_bytes;
    if (!updated.empty() && updated.back() != '\n')
        updated.append(eol);
    updated.append("[").append(section).append("]").append(eol);
    updated.append(key).append("=").append(value).append(eol);
    return updated;
}
