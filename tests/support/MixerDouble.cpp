// SPDX-License-Identifier: GPL-3.0-or-later
#include "MixerDouble.h"

// Keeps the mixer's whole state in the device map and expects its calls in order: open a device,
// select an element, then read or write that element's mute. The open device and the selection are
// held by name, empty for none, and a call whose earlier step is lacking is refused. Calls are
// logged before they are checked, so refused ones appear in the log too.
MixerDouble::MixerDouble(const std::vector<std::string>& elements) {
    auto& device = devices["default"];
    for (const auto& name : elements)
        device[name] = Element{};
}

bool MixerDouble::muted(const std::string& element, const std::string& device) const {
    // at() throws on an unknown name, so a misspelt element fails the test instead of reading as
    // sounding.
    return devices.at(device).at(element).muted;
}

void MixerDouble::setMutedNow(const std::string& element, bool on, const std::string& device) {
    devices.at(device).at(element).muted = on;
}

std::vector<std::string> MixerDouble::switchCalls() const {
    std::vector<std::string> calls;
    // rfind from position 0 can match only at the start, which makes it a prefix test.
    for (const auto& entry : log)
        if (entry.rfind("read ", 0) == 0 || entry.rfind("write ", 0) == 0)
            calls.push_back(entry);
    return calls;
}

bool MixerDouble::open(const std::string& device) {
    log.push_back("open " + device);
    openDevice.clear();
    selected.clear();
    if (failing.count("open") || !devices.count(device))
        return false;
    openDevice = device;
    return true;
}

bool MixerDouble::selectSwitch(const std::string& element) {
    log.push_back("select " + element);
    // Cleared before the lookup, so after a failed select a read gives nullopt rather than the
    // previous element's mute.
    selected.clear();
    if (openDevice.empty())
        return false;
    const auto& elements = devices.at(openDevice);
    const auto found = elements.find(element);
    if (found == elements.end() || !found->second.hasSwitch)
        return false;
    selected = element;
    return true;
}

std::optional<bool> MixerDouble::muted() {
    log.push_back("read " + selected);
    if (selected.empty() || failing.count("read"))
        return std::nullopt;
    return devices.at(openDevice).at(selected).muted;
}

bool MixerDouble::setMuted(bool on) {
    log.push_back("write " + selected + (on ? "=muted" : "=sounding"));
    if (selected.empty() || failing.count("write"))
        return false;
    devices.at(openDevice).at(selected).muted = on;
    return true;
}

void MixerDouble::close() {
    log.push_back("close");
    openDevice.clear();
    selected.clear();
}
