// SPDX-License-Identifier: GPL-3.0-or-later
#include "MpvInspect.h"
#include "DecoderRig.h"
#include "MpvHandle.h"

#include <gtest/gtest.h>
#include <string_view>
#include <utility>

std::string PropertyText(mpv_handle* mpv, const char* name) {
    char* text = mpv_get_property_string(mpv, name);
    const std::string value = text ? text : "";
    mpv_free(text);
    return value;
}

std::optional<double> PropertyDouble(mpv_handle* mpv, const char* name) {
    double value = 0;
    if (mpv_get_property(mpv, name, MPV_FORMAT_DOUBLE, &value) < 0)
        return std::nullopt;
    return value;
}

namespace {

const mpv_node* Field(const mpv_node& map, std::string_view key) {
    if (map.format != MPV_FORMAT_NODE_MAP)
        return nullptr;
    for (int i = 0; i < map.u.list->num; ++i)
        if (map.u.list->keys[i] == key)
            return &map.u.list->values[i];
    return nullptr;
}

std::int64_t IntField(const mpv_node& map, std::string_view key) {
    const mpv_node* field = Field(map, key);
    return field && field->format == MPV_FORMAT_INT64 ? field->u.int64 : 0;
}

} // namespace

// screenshot-raw gives the output's picture as bgr0, 4 bytes a pixel.
GrayPicture ShownPicture(mpv_handle* mpv) {
    const char* args[] = {"screenshot-raw", "video", nullptr};
    MpvNode result;
    if (mpv_command_ret(mpv, args, result.out()) < 0)
        return {};
    result.markFilled();
    const mpv_node* data = Field(result.get(), "data");
    const auto width = static_cast<int>(IntField(result.get(), "w"));
    const auto height = static_cast<int>(IntField(result.get(), "h"));
    const auto stride = IntField(result.get(), "stride");
    if (!data || data->format != MPV_FORMAT_BYTE_ARRAY || width <= 0 || height <= 0 ||
        data->u.ba->size < static_cast<std::size_t>(stride * height))
        return {};
    GrayPicture picture{width, height, {}};
    picture.pixels.reserve(static_cast<std::size_t>(width) * height);
    const auto* bytes = static_cast<const std::uint8_t*>(data->u.ba->data);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::uint8_t* bgr = bytes + y * stride + x * 4;
            picture.pixels.push_back(
                static_cast<std::uint8_t>((114 * bgr[0] + 587 * bgr[1] + 299 * bgr[2]) / 1000));
        }
    }
    return picture;
}

// The picture and the time come from separate reads, and while mpv moves (a seek, a step, playing) they
// change at slightly different moments: a time read before and after the picture must agree.
ShownFrame ShownNow(mpv_handle* mpv) {
    const std::optional<double> before = PropertyDouble(mpv, "time-pos");
    GrayPicture picture = ShownPicture(mpv);
    const std::optional<double> after = PropertyDouble(mpv, "time-pos");
    return {std::move(picture), before == after ? after.value_or(-1) : -1};
}

// Both must have moved on, and stand still: the same over two reads, so a picture caught while the output
// was still changing to it is not taken with a time it does not belong to.
ShownFrame NextShown(mpv_handle* mpv, const ShownFrame& last) {
    ShownFrame shown, previous;
    const bool changed = PumpUntil([&] {
        previous = std::exchange(shown, ShownNow(mpv));
        return !shown.picture.pixels.empty() && shown.picture.pixels != last.picture.pixels &&
               shown.time != last.time && shown.time >= 0 && shown.time == previous.time &&
               shown.picture.pixels == previous.picture.pixels;
    });
    EXPECT_TRUE(changed) << "no picture after the one of " << last.time << " s";
    return shown;
}

ShownFrame StepToNextPicture(mpv_handle* mpv, const ShownFrame& last) {
    const char* args[] = {"frame-step", nullptr};
    EXPECT_GE(mpv_command(mpv, args), 0);
    return NextShown(mpv, last);
}
