// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ClipFile.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <stop_token>
#include <string>

// Finds the true playing length of an MPEG-1 or MPEG-2 elementary video stream from its headers alone. Such a
// stream states its length nowhere, so the display time of every picture is added up: the frame rate comes
// from the sequence header (MPEG-2: times the sequence extension's frame_rate_extension_n+1 / _d+1), and how
// long each picture is shown from its picture coding extension (field pictures, repeat_first_field).
// The stream is fed in chunks of any size, so a file is streamed through a small buffer, never held whole.
class MpegStreamScan {
public:
    void feed(std::span<const std::uint8_t> bytes);
    // count zero bytes, without the bytes themselves.
    void feedZeros(std::int64_t count);
    // After the last chunk.
    void finish();

    // Empty when no sequence header with a valid frame rate was found, or the stream is not elementary.
    std::optional<std::int64_t> lengthMs() const;
    // Pictures counted so far (those after the first sequence header); tests check the count with it.
    std::int64_t pictures() const { return pictureCount; }
    // Pack or PES start codes after the first sequence header: a program stream, not an elementary one.
    bool systemStream() const { return system; }
    // How many of the bytes fed so far come before the zeros they end with: past it, a file holds only
    // padding.
    std::int64_t dataEnd() const { return lastData; }

private:
    void noteData(std::span<const std::uint8_t> bytes);
    void startCode(const std::uint8_t* header, std::size_t available);
    void completePending(std::span<const std::uint8_t> bytes);
    void header(const std::uint8_t* h, std::size_t size);
    void sequenceHeader(const std::uint8_t* payload);
    void sequenceExtension(const std::uint8_t* payload);
    void pictureCodingExtension(const std::uint8_t* payload);
    void pictureStart();
    void endPicture();
    void setRate(std::int64_t num, std::int64_t den);

    // Start-code search state across chunks.
    unsigned zeros = 0; // 0x00 bytes just before the next byte, counted up to 2
    std::array<std::uint8_t, 8> pending{};
    std::size_t pendingSize = 0;
    bool collecting = false; // a header was cut by the end of a chunk

    bool inSequence = false;
    bool system = false;
    bool badRate = false;
    bool progressiveSequence = false;
    std::int64_t baseNum = 0, baseDen = 1; // frame rate of the sequence header
    std::int64_t rateNum = 0, rateDen = 1; // with the sequence extension applied
    bool pictureOpen = false;
    unsigned pictureFields = 0;
    std::int64_t pictureCount = 0;
    std::int64_t fed = 0;          // bytes fed so far
    std::int64_t lastData = 0;     // bytes fed up to and with the last one that is not zero
    std::int64_t fieldsAtRate = 0; // fields shown at the current rate
    double msBefore = 0;           // time shown at earlier rates
};

// The file is read in chunks of this size.
constexpr std::size_t kMpegScanChunkBytes = 1 << 20;

// After each chunk: the bytes scanned so far, and the scan with the pictures they hold.
using ScanProgress = std::function<void(std::int64_t bytes, const MpegStreamScan& scan)>;

// Scans an elementary stream in chunks from its start. Empty when it cannot be read, is no elementary
// video stream, or a stop was requested.
std::optional<std::int64_t> MpegVideoLengthMs(const ByteSource& file, std::stop_token stop = {},
                                              const ScanProgress& progress = {});
// The same for a file by its path (regular files only).
std::optional<std::int64_t> MpegVideoFileLengthMs(const std::string& path, std::stop_token stop = {});
