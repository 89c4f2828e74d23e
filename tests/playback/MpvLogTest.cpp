// SPDX-License-Identifier: GPL-3.0-or-later
#include "MpvLog.h"

#include <QLoggingCategory>
#include <QString>
#include <QtGlobal>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// What the log passes on while an object of this lives, at the warning and the debug level.
class Passed {
public:
    Passed() {
        current = this;
        before = qInstallMessageHandler(&Passed::keep);
        QLoggingCategory::setFilterRules(QStringLiteral("quorvel.decoder.debug=true"));
    }
    ~Passed() {
        QLoggingCategory::setFilterRules({});
        qInstallMessageHandler(before);
        current = nullptr;
    }
    Passed(const Passed&) = delete;
    Passed& operator=(const Passed&) = delete;

    std::vector<std::string> warnings, debugLines;

private:
    static void keep(QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (type == QtWarningMsg)
            current->warnings.push_back(text.toStdString());
        else if (type == QtDebugMsg)
            current->debugLines.push_back(text.toStdString());
    }
    static inline Passed* current = nullptr;
    QtMessageHandler before = nullptr;
};

// A clip whose audio decoder complains at every seek must not flood standard error: each source gets a few
// lines a clip, and the rest only at the debug level.
TEST(MpvLog, EachSourceSaysAFewLinesAClip) {
    Passed passed;
    MpvLog log;
    for (int i = 0; i < 8; ++i)
        log.message("ffmpeg/audio", "error", "mp2: Header missing\n");
    log.message("cplayer", "error", "Failed to recognize file format.\n");
    log.newClip();
    log.message("ffmpeg/audio", "error", "mp2: Header missing\n");

    const std::string header = "mpv ffmpeg/audio error: mp2: Header missing";
    EXPECT_EQ(passed.warnings,
              (std::vector<std::string>{
                  header, header, header, header, header,
                  "mpv ffmpeg/audio: more of this clip's messages only with quorvel.decoder.debug",
                  "mpv cplayer error: Failed to recognize file format.", header}));
    EXPECT_EQ(passed.debugLines.size(), 3u) << "the lines beyond the budget, at the debug level";
}

// A line that says nothing wrong about a healthy clip stays at the debug level, and leaves the source's
// budget to the lines that do.
TEST(MpvLog, NoticesOfAHealthyClipStayAtTheDebugLevel) {
    Passed passed;
    MpvLog log;
    const std::string notice = "EDL: entry 0 uses 4.540000 seconds, but file has only 4.500000 seconds.";
    for (int i = 0; i < MpvLog::kLinesPerSource; ++i)
        log.message("demux", "warn", notice + "\n");
    log.message("demux", "warn", "EDL: entry 1 uses 9.000000 seconds, but file has only 4.500000 seconds.\n");

    EXPECT_EQ(passed.warnings,
              std::vector<std::string>{
                  "mpv demux warn: EDL: entry 1 uses 9.000000 seconds, but file has only 4.500000 seconds."});
    EXPECT_EQ(passed.debugLines,
              std::vector<std::string>(MpvLog::kLinesPerSource, "mpv demux warn: " + notice));
}

} // namespace
