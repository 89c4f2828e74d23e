// SPDX-License-Identifier: GPL-3.0-or-later
#include "MpvLog.h"

#include <QLoggingCategory>
#include <QString>
#include <QtGlobal>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Logged {
    QtMsgType type;
    std::string text;
};

std::vector<Logged>* gLogged = nullptr;

void Keep(QtMsgType type, const QMessageLogContext&, const QString& text) {
    gLogged->push_back({type, text.toStdString()});
}

// A clip whose audio decoder complains at every seek must not flood standard error: each source gets a few
// lines a clip, and the rest only at the debug level.
TEST(MpvLog, EachSourceSaysAFewLinesAClip) {
    std::vector<Logged> logged;
    gLogged = &logged;
    const QtMessageHandler before = qInstallMessageHandler(Keep);
    QLoggingCategory::setFilterRules(QStringLiteral("quorvel.decoder.debug=true"));
    MpvLog log;
    for (int i = 0; i < 8; ++i)
        log.message("ffmpeg/audio", "error", "mp2: Header missing\n");
    log.message("cplayer", "error", "Failed to recognize file format.\n");
    log.newClip();
    log.message("ffmpeg/audio", "error", "mp2: Header missing\n");
    QLoggingCategory::setFilterRules({});
    qInstallMessageHandler(before);

    std::vector<std::string> warnings;
    int debugLines = 0;
    for (const Logged& l : logged) {
        if (l.type == QtWarningMsg)
            warnings.push_back(l.text);
        debugLines += l.type == QtDebugMsg ? 1 : 0;
    }
    const std::string header = "mpv ffmpeg/audio error: mp2: Header missing";
    EXPECT_EQ(warnings, (std::vector<std::string>{
                            header, header, header, header, header,
                            "mpv ffmpeg/audio: more of this clip's messages only with quorvel.decoder.debug",
                            "mpv cplayer error: Failed to recognize file format.", header}));
    EXPECT_EQ(debugLines, 3) << "the lines beyond the budget, at the debug level";
}

} // namespace
