// SPDX-License-Identifier: GPL-3.0-or-later
#include "ClipTime.h"

namespace {

void AppendField(std::string& out, std::int64_t value) {
    if (value < 10)
        out += '0';
    out += std::to_string(value);
}

} // namespace

std::string FormatClipTime(std::int32_t ms) {
    // 64 bits, so the magnitude of the most negative count still fits.
    const std::int64_t t = ms < 0 ? -static_cast<std::int64_t>(ms) : ms;
    const std::int64_t h = t / 3600000;
    const std::int64_t m = t / 60000 - 60 * h;
    const std::int64_t s = t / 1000 - 60 * (t / 60000);

    std::string out = ms <= -1000 ? "-" : "";
    AppendField(out, h);
    out += ':';
    AppendField(out, m);
    out += ':';
    AppendField(out, s);
    return out;
}
