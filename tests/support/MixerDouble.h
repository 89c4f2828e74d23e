// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Mixer.h"

#include <map>
#include <set>
#include <string>
#include <vector>

// A mixer held in memory: devices by name, each with its elements. It records every call as text ("open
// default", "select Master", "read Master", "write Master=muted", "close") and refuses the operations it is
// told to fail ("open", "read", "write").
class MixerDouble : public Mixer {
public:
    struct Element {
        bool muted = false;
        bool hasSwitch = true;
    };
    std::map<std::string, std::map<std::string, Element>> devices;
    std::set<std::string> failing;
    std::vector<std::string> log;

    // A "default" device with these elements, all sounding.
    explicit MixerDouble(const std::vector<std::string>& elements = {"Master"});

    bool muted(const std::string& element, const std::string& device = "default") const;
    void setMutedNow(const std::string& element, bool muted, const std::string& device = "default");
    // The log without the opens, selects and closes: the reads and writes in order.
    std::vector<std::string> switchCalls() const;

    bool open(const std::string& device) override;
    bool selectSwitch(const std::string& element) override;
    std::optional<bool> muted() override;
    bool setMuted(bool muted) override;
    void close() override;

private:
    std::string openDevice;
    std::string selected;
};
