// SPDX-License-Identifier: GPL-3.0-or-later
#include "LoudnessCache.h"
#include "SparseFile.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

// Checks the store of loudness figures first as text, through FormatLoudnessCache and
// ParseLoudnessCache, then as a file, through a LoudnessCache's load, store, find and save. The
// text tests need no disk; the file tests each make a TempDir, put good, damaged or foreign things
// at the cache's path, and read back with EntriesIn what save left there. A clip is found by its
// path together with the size and modification time it was measured at.
const Loudness kMeasured{true, -23.25, -1.125, 7.5, 1800.04, true};
// Audio that is there but silent. kNoAudio has the same levels of minus infinity, so only the
// has-audio flag and the seconds tell the two apart after a round trip.
const Loudness kSilent{true, -HUGE_VAL, -HUGE_VAL, 0, 12, true};
const Loudness kNoAudio{false, -HUGE_VAL, -HUGE_VAL, 0, 0, true};
// Size in bytes, then modification time in nanoseconds. The time has 19 digits, more than a double
// holds exactly, so a stamp that passed through floating point would come back changed.
constexpr FileStamp kStamp{1'234'567'890, 1'700'000'000'123'456'789};

const std::string kHeader = std::string(kLoudnessCacheHeader) + "\n";
// The fields in order: size, modification time, has-audio, integrated loudness, peak, range,
// seconds, path. Its stamp is therefore {1000, 5}, which later tests look it up by.
const std::string kGoodLine = "1000\t5\t1\t-20.5\t-3\t4\t60\t/clips/a.mpg\n";

TEST(LoudnessCacheText, KeepsEveryPathAndFigureAsItWas) {
    // The paths hold what the format itself uses: tab between fields, newline after a line,
    // percent before an escape. Left unescaped, "%41" would be read back as "A". The last path is
    // not valid UTF-8, and the second stamp has a time before 1970.
    const std::vector<LoudnessEntry> entries = {
        {"/clips/plain.mpg", kStamp, kMeasured},
        {"/clips/with\ttab and\nnew line\r.mpg", {0, -5}, kSilent},
        {"/clips/100% sure %41.mpg", {42, 0}, kNoAudio},
        {"/クリップ/日本語 名前.mpg", {7, 1}, {true, -70.0, 3.5, 20.25, 0.1, true}},
        {"\x01\x7F\xFF", {1, 2}, kMeasured},
    };
    const std::string text = FormatLoudnessCache(entries, kLoudnessCacheBound);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1 + static_cast<long>(entries.size()))
        << "a line each, whatever the path holds";
    EXPECT_EQ(ParseLoudnessCache(text), entries);
}

// A damaged cache is never trusted: a line that is wrong in any way is left out, and a file that does not
// start as the cache does is not taken at all.
TEST(LoudnessCacheText, LeavesOutWhatIsDamaged) {
    // Zero kept means the header was right and the lines were not; no value means the header was
    // refused. The line cut off at the end lacks only its newline, but its path might be the start
    // of a longer one. "-inf" is good for the two levels, as the last row shows, while "inf" and
    // "nan" are not.
    const struct {
        const char* name;
        std::string text;
        std::optional<std::size_t> kept; // nothing: not taken at all
    } cases[] = {
        {"good line", kHeader + kGoodLine, 1},
        {"header only", kHeader, 0},
        {"empty file", "", std::nullopt},
        {"another version", "quorvel loudness cache 2\n" + kGoodLine, std::nullopt},
        {"no header", kGoodLine, std::nullopt},
        {"header with CR LF", std::string(kLoudnessCacheHeader) + "\r\n" + kGoodLine, std::nullopt},
        {"field missing", kHeader + "1000\t5\t1\t-20.5\t-3\t4\t/clips/a.mpg\n", 0},
        {"raw tab in the path", kHeader + "1000\t5\t1\t-20.5\t-3\t4\t60\t/clips/a\tb.mpg\n", 0},
        {"CR LF line", kHeader + "1000\t5\t1\t-20.5\t-3\t4\t60\t/clips/a.mpg\r\n", 0},
        {"negative size", kHeader + "-1\t5\t1\t-20.5\t-3\t4\t60\t/a.mpg\n", 0},
        {"size not a number", kHeader + "10x\t5\t1\t-20.5\t-3\t4\t60\t/a.mpg\n", 0},
        {"size too large", kHeader + "99999999999999999999\t5\t1\t-20.5\t-3\t4\t60\t/a.mpg\n", 0},
        {"has-audio not 0 or 1", kHeader + "1000\t5\t2\t-20.5\t-3\t4\t60\t/a.mpg\n", 0},
        {"integrated NaN", kHeader + "1000\t5\t1\tnan\t-3\t4\t60\t/a.mpg\n", 0},
        {"integrated +inf", kHeader + "1000\t5\t1\tinf\t-3\t4\t60\t/a.mpg\n", 0},
        {"peak not a number", kHeader + "1000\t5\t1\t-20.5\tloud\t4\t60\t/a.mpg\n", 0},
        {"peak with a unit", kHeader + "1000\t5\t1\t-20.5\t-3dB\t4\t60\t/a.mpg\n", 0},
        {"range below zero", kHeader + "1000\t5\t1\t-20.5\t-3\t-4\t60\t/a.mpg\n", 0},
        {"seconds infinite", kHeader + "1000\t5\t1\t-20.5\t-3\t4\tinf\t/a.mpg\n", 0},
        {"empty field", kHeader + "1000\t\t1\t-20.5\t-3\t4\t60\t/a.mpg\n", 0},
        {"empty path", kHeader + "1000\t5\t1\t-20.5\t-3\t4\t60\t\n", 0},
        {"escape cut short", kHeader + "1000\t5\t1\t-20.5\t-3\t4\t60\t/a%4\n", 0},
        {"escape not hex", kHeader + "1000\t5\t1\t-20.5\t-3\t4\t60\t/a%G1.mpg\n", 0},
        {"escape in lower case", kHeader + "1000\t5\t1\t-20.5\t-3\t4\t60\t/a%0a.mpg\n", 0},
        {"NUL in the path", kHeader + "1000\t5\t1\t-20.5\t-3\t4\t60\t/a%00.mpg\n", 0},
        {"last line cut off", kHeader + kGoodLine + "2000\t5\t1\t-20.5\t-3\t4\t60\t/b.mpg", 1},
        {"bad lines among good ones",
         kHeader + kGoodLine + "garbage\n\n" + "1\t2\t0\t-inf\t-inf\t0\t0\t/b.mpg\n", 2},
    };
    for (const auto& c : cases) {
        const auto parsed = ParseLoudnessCache(c.text);
        ASSERT_EQ(parsed.has_value(), c.kept.has_value()) << c.name;
        if (parsed) {
            EXPECT_EQ(parsed->size(), *c.kept) << c.name;
        }
    }
}

// Size, time, tabs, newline and the shortest path alone come to 49 bytes a line, so a hundred
// entries need over 4900 and the bound of 2000 has to cut some.
TEST(LoudnessCacheText, WritesNoMoreThanItsBound) {
    std::vector<LoudnessEntry> entries;
    for (int i = 0; i < 100; ++i)
        entries.push_back({"/clips/" + std::to_string(i) + ".mpg", kStamp, kMeasured});
    const std::string text = FormatLoudnessCache(entries, 2000);
    EXPECT_LE(text.size(), 2000u);
    const auto parsed = ParseLoudnessCache(text);
    ASSERT_TRUE(parsed);
    ASSERT_GT(parsed->size(), 10u);
    EXPECT_TRUE(std::equal(parsed->begin(), parsed->end(), entries.begin())) << "the first ones, in order";
}

// Reads the file itself, past any LoudnessCache, so that a test sees what is on disk and not what
// is in memory. Text that is not taken as a cache gives an empty list.
std::vector<LoudnessEntry> EntriesIn(const std::string& path) {
    return ParseLoudnessCache(ReadBytes(path)).value_or(std::vector<LoudnessEntry>{});
}

TEST(LoudnessCache, KnowsAClipOnlyAsItWasMeasured) {
    const TempDir dir;
    const std::string file = dir.file("loudness.cache");
    {
        LoudnessCache cache(file);
        EXPECT_EQ(cache.load(), "") << "no file yet: nothing wrong";
        EXPECT_TRUE(cache.store("/clips/a.mpg", kStamp, kMeasured));
        // The last field says the measurement did not reach the clip's end; figures from 0.2 s
        // must not be handed out later as those of the whole.
        EXPECT_FALSE(cache.store("/clips/start only.mpg", kStamp, {true, -20, -3, 0, 0.2, false}));
        cache.save();
    }
    LoudnessCache cache(file);
    EXPECT_EQ(cache.load(), "");
    EXPECT_EQ(cache.find("/clips/a.mpg", kStamp), kMeasured);
    EXPECT_FALSE(cache.find("/clips/a.mpg", {kStamp.size + 1, kStamp.mtimeNs})) << "size changed";
    EXPECT_FALSE(cache.find("/clips/a.mpg", {kStamp.size, kStamp.mtimeNs + 1})) << "modified";
    EXPECT_FALSE(cache.find("/clips/b.mpg", kStamp)) << "never measured";
    EXPECT_FALSE(cache.find("/clips/start only.mpg", kStamp)) << "a measurement cut short is not kept";
}

TEST(LoudnessCache, WritesTheClipsUsedLatestFirst) {
    const TempDir dir;
    LoudnessCache cache(dir.file("loudness.cache"));
    cache.store("/a.mpg", kStamp, kMeasured);
    cache.store("/b.mpg", kStamp, kMeasured);
    cache.store("/c.mpg", kStamp, kMeasured);
    // Looking a clip up counts as using it: after the stores the order is c, b, a, and this moves
    // a to the front. The order matters where a bound cuts, since FormatLoudnessCache keeps the
    // first entries.
    cache.find("/a.mpg", kStamp);
    cache.save();
    std::vector<std::string> order;
    for (const auto& entry : EntriesIn(dir.file("loudness.cache")))
        order.push_back(entry.path);
    EXPECT_EQ(order, (std::vector<std::string>{"/a.mpg", "/c.mpg", "/b.mpg"}));
}

TEST(LoudnessCache, RebuildsADamagedFile) {
    const TempDir dir;
    const std::string file = dir.write("loudness.cache", kHeader + kGoodLine + "1000\tbroken\n");
    LoudnessCache cache(file);
    EXPECT_EQ(cache.load(), "");
    EXPECT_TRUE(cache.find("/clips/a.mpg", {1000, 5}));
    cache.store("/clips/b.mpg", kStamp, kMeasured);
    cache.save();
    const auto entries = EntriesIn(file);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(ReadBytes(file).find("broken"), std::string::npos);

    // A file that is no cache of ours is not taken, and is replaced at the next save.
    dir.write("loudness.cache", "quorvel loudness cache 0\n" + kGoodLine);
    LoudnessCache other(file);
    EXPECT_NE(other.load(), "");
    EXPECT_FALSE(other.find("/clips/a.mpg", {1000, 5}));
    other.store("/clips/c.mpg", kStamp, kMeasured);
    // The refusal by load does not stop this save, as the file is a regular one within the bound.
    // Its good line is not carried over, since it stood under a header that was not ours.
    other.save();
    EXPECT_EQ(EntriesIn(file), (std::vector<LoudnessEntry>{{"/clips/c.mpg", kStamp, kMeasured}}));
}

// Nothing but a regular file is read or written; one that is there but cannot be read is kept as it is.
TEST(LoudnessCache, LeavesWhatIsNoCacheFileAlone) {
    const TempDir dir;
    ASSERT_EQ(::mkfifo(dir.file("fifo").c_str(), 0600), 0);
    dir.mkdir("folder");
    // Good header and good line, but one byte over the bound, so it is the size that gets it
    // refused.
    WriteSparseFile(dir.file("too large"), kHeader + kGoodLine, kLoudnessCacheBound + 1);
    fs::create_symlink(dir.file("fifo"), dir.file("link to fifo"));
    for (const char* name : {"fifo", "folder", "link to fifo", "too large"}) {
        // A plain open of a FIFO for reading waits for a writer, and there is none here, so load
        // and save have to find out what it is without such an open.
        LoudnessCache cache(dir.file(name));
        EXPECT_NE(cache.load(), "") << name;
        EXPECT_FALSE(cache.find("/clips/a.mpg", {1000, 5})) << name;
        cache.store("/clips/b.mpg", kStamp, kMeasured);
        EXPECT_ANY_THROW(cache.save()) << name;
    }
    EXPECT_TRUE(fs::is_fifo(dir.file("fifo")));
    EXPECT_TRUE(fs::is_directory(dir.file("folder")));
    EXPECT_EQ(fs::file_size(dir.file("too large")), kLoudnessCacheBound + 1);
    EXPECT_TRUE(fs::is_symlink(dir.file("link to fifo")));

    // Through a link to a regular file, the file is written and the link stays.
    const std::string real = dir.write("elsewhere/real.cache", "");
    fs::create_symlink(real, dir.file("link to file"));
    // Saved without a load before it. Renaming a new file onto the given path would replace the
    // link, so the save has to reach the file behind it.
    LoudnessCache linked(dir.file("link to file"));
    linked.store("/clips/b.mpg", kStamp, kMeasured);
    linked.save();
    EXPECT_TRUE(fs::is_symlink(dir.file("link to file")));
    EXPECT_EQ(EntriesIn(real).size(), 1u);
}

// Another run may write the cache meanwhile: what it added stays. Something else put in its place is not
// written over.
TEST(LoudnessCache, KeepsWhatWasWrittenMeanwhile) {
    const TempDir dir;
    const std::string file = dir.write("loudness.cache", kHeader + kGoodLine);
    LoudnessCache cache(file);
    ASSERT_EQ(cache.load(), "");
    dir.write("other", kHeader + "3000\t7\t0\t-inf\t-inf\t0\t0\t/clips/other.mpg\n");
    // The rename swaps in a file the loaded cache has never seen, holding other.mpg alone. To end
    // with three entries, save must read the file again and join it with what is in memory: a.mpg
    // from the load, ours.mpg from the store.
    fs::rename(dir.file("other"), file);
    cache.store("/clips/ours.mpg", kStamp, kMeasured);
    cache.save();
    std::vector<std::string> paths;
    for (const auto& entry : EntriesIn(file))
        paths.push_back(entry.path);
    std::sort(paths.begin(), paths.end());
    EXPECT_EQ(paths, (std::vector<std::string>{"/clips/a.mpg", "/clips/other.mpg", "/clips/ours.mpg"}));

    fs::remove(file);
    ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
    cache.store("/clips/more.mpg", kStamp, kMeasured);
    EXPECT_ANY_THROW(cache.save());
    EXPECT_TRUE(fs::is_fifo(file));

    fs::remove(file);
    WriteSparseFile(file, kHeader, kLoudnessCacheBound + 1);
    EXPECT_THROW(cache.save(), FileKeptError);
    EXPECT_EQ(fs::file_size(file), kLoudnessCacheBound + 1);
    fs::remove(file);
    EXPECT_THROW(cache.save(), FileKeptError) << "once found unreadable, never replaced this run";
    EXPECT_FALSE(fs::exists(file));
}

} // namespace
