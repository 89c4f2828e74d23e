// SPDX-License-Identifier: GPL-3.0-or-later
#include "MpvCoreStarting.h"
#include "DecoderControl.h"

#include <chrono>
#include <clocale>
#include <gtest/gtest.h>
#include <string>

using namespace std::chrono_literals;

namespace {

// What Qt's start does to the numeric locale: any name but "C" makes mpv refuse to be created.
constexpr const char* kQtsLocale = "C.UTF-8";

std::string Property(const MpvHandle& handle, const char* name) {
    char* value = mpv_get_property_string(handle.get(), name);
    const std::string text = value ? value : "";
    mpv_free(value);
    return text;
}

// Whether the locale changes before the start begins or only after, the core is started only once the
// locale is settled, and comes up with the fixed options, numbers parsed.
TEST(MpvCoreStarting, StartsTheCoreOnlyOnceTheLocaleIsSettled) {
    for (const bool changedFirst : {false, true}) {
        SCOPED_TRACE(changedFirst ? "locale changed before the start" : "locale changed during the start");
        if (changedFirst && !std::setlocale(LC_NUMERIC, kQtsLocale))
            GTEST_SKIP() << kQtsLocale << " is not available";
        MpvCoreStarting starting;
        if (!changedFirst && !std::setlocale(LC_NUMERIC, kQtsLocale))
            GTEST_SKIP() << kQtsLocale << " is not available";
        std::future<MpvHandle> core = starting.take();
        EXPECT_EQ(core.wait_for(300ms), std::future_status::timeout)
            << "started before the locale was settled";
        std::setlocale(LC_NUMERIC, "C");
        starting.localeSettled();
        ASSERT_EQ(core.wait_for(20s), std::future_status::ready);
        const MpvHandle handle = core.get();
        ASSERT_TRUE(handle);
        EXPECT_EQ(Property(handle, "keep-open"), "yes");
        EXPECT_EQ(Property(handle, "hr-seek-demuxer-offset"), "1.000000");
        EXPECT_EQ(Property(handle, "idle-active"), "yes") << "initialised";
    }
}

// A program that ends before the locale is settled (a failed start) leaves no thread waiting, and whoever
// took the core is told.
TEST(MpvCoreStarting, AnAbandonedStartEndsWithDecoderUnavailable) {
    std::future<MpvHandle> core;
    {
        MpvCoreStarting starting;
        core = starting.take();
    }
    ASSERT_EQ(core.wait_for(20s), std::future_status::ready);
    EXPECT_THROW(core.get(), DecoderUnavailable);
}

} // namespace
