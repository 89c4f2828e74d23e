// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <vector>

// The file dialogs and the overwrite question the playlist buttons show. Filters come in the
// "Description|*.A;*.B;" form. Paths are bytes.
class FileDialogs {
public:
    virtual ~FileDialogs() = default;
    // Several files; empty when cancelled. Typed names need not exist.
    virtual std::vector<std::string> OpenFiles(const std::string& filter) = 0;
    // One file; nothing when cancelled. A typed name need not exist.
    virtual std::optional<std::string> OpenFile(const std::string& filter) = 0;
    // One file to write; nothing when cancelled. The dialog itself never asks before replacing.
    virtual std::optional<std::string> SaveFile(const std::string& filter) = 0;
    // "上書きしますか？": true only for "はい(&Y)".
    virtual bool ConfirmOverwrite() = 0;
};
