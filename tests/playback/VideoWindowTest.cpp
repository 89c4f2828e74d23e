#include "VideoWindow.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>
#include <gtest/gtest.h>

#include <tuple>
#include <vector>

namespace {

const ScreenArea kMain{"DP-1", QRect(0, 0, 1920, 1080), true};
const ScreenArea kTv{"HDMI-1", QRect(1920, 0, 1280, 720), false};
const ScreenArea kSide{"DP-2", QRect(-1280, 0, 1280, 1024), false};
const QRect kPanel(100, 100, 500, 400);

TEST(VideoPlacement, ChoosesTheScreen) {
    const struct {
        const char* name;
        std::vector<ScreenArea> screens;
        VideoOutput device;
        std::string tvScreen;
        int screen;
        bool fullScreen;
    } cases[] = {
        {"tv: the last screen that is not primary",
         {kMain, kTv, kSide},
         VideoOutput::Television,
         "",
         2,
         true},
        {"tv: primary listed last", {kTv, kMain}, VideoOutput::Television, "", 0, true},
        {"tv: named by index", {kMain, kTv, kSide}, VideoOutput::Television, "1", 1, true},
        {"tv: named by name", {kMain, kTv, kSide}, VideoOutput::Television, "HDMI-1", 1, true},
        {"tv: an unknown name falls back", {kMain, kTv}, VideoOutput::Television, "VGA-9", 1, true},
        {"tv: an index out of range falls back", {kMain, kTv}, VideoOutput::Television, "7", 1, true},
        {"tv: single screen, a window", {kMain}, VideoOutput::Television, "", 0, false},
        {"computer: the primary screen", {kTv, kMain}, VideoOutput::Computer, "", 1, false},
    };
    for (const auto& c : cases) {
        const VideoPlacement place = PlaceVideoWindow(c.screens, c.device, c.tvScreen, kPanel);
        EXPECT_EQ(place.screen, c.screen) << c.name;
        EXPECT_EQ(place.fullScreen, c.fullScreen) << c.name;
        if (c.fullScreen)
            EXPECT_EQ(place.geometry, c.screens[c.screen].geometry) << c.name;
        else
            EXPECT_TRUE(c.screens[c.screen].geometry.contains(place.geometry)) << c.name;
    }
}

TEST(VideoPlacement, SingleScreenWindowStaysClearOfThePanel) {
    const QRect panels[] = {
        QRect(0, 0, 600, 500),     // top left: room to the right
        QRect(1300, 0, 620, 1080), // right edge, full height: room to the left
        QRect(0, 0, 1920, 500),    // full width at the top: room below
        QRect(0, 560, 1920, 520),  // full width at the bottom: room above
    };
    for (const QRect& panel : panels) {
        const VideoPlacement place = PlaceVideoWindow({kMain}, VideoOutput::Television, "", panel);
        EXPECT_FALSE(place.geometry.intersects(panel)) << panel.x() << "," << panel.y();
        EXPECT_TRUE(kMain.geometry.contains(place.geometry)) << panel.x() << "," << panel.y();
        EXPECT_GE(place.geometry.width(), 320) << panel.x() << "," << panel.y();
    }
}

class KeyRecorder : public QWidget {
public:
    std::vector<std::tuple<int, Qt::KeyboardModifiers, QString>> keys;

protected:
    void keyPressEvent(QKeyEvent* event) override {
        keys.emplace_back(event->key(), event->modifiers(), event->text());
    }
};

TEST(VideoWindow, KeysGoToThePanel) {
    KeyRecorder panel;
    VideoWindow window(nullptr, ""); // never shown, so it never renders
    window.setKeyTarget(&panel);
    const std::tuple<int, Qt::KeyboardModifiers, QString> pressed[] = {
        {Qt::Key_Space, Qt::NoModifier, " "},
        {Qt::Key_A, Qt::ShiftModifier, "A"},
        {Qt::Key_F5, Qt::ControlModifier, ""},
    };
    for (const auto& [key, modifiers, text] : pressed) {
        QKeyEvent event(QEvent::KeyPress, key, modifiers, text);
        QCoreApplication::sendEvent(&window, &event);
    }
    EXPECT_EQ(panel.keys, std::vector(std::begin(pressed), std::end(pressed)));
}

} // namespace
