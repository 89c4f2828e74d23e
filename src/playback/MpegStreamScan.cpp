// SPDX-License-Identifier: GPL-3.0-or-later
#include "MpegStreamScan.h"

#include "MpegVideoSyntax.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <vector>

namespace {

constexpr std::uint8_t kPictureStart = 0x00;
constexpr std::uint8_t kSequenceHeader = 0xB3;
constexpr std::uint8_t kExtension = 0xB5;
constexpr std::uint8_t kFirstSystemCode = 0xB9; // program end, pack, system header, PES stream ids
constexpr unsigned kSequenceExtensionId = 1;
constexpr unsigned kPictureCodingExtensionId = 8;
constexpr unsigned kFramePicture = 3;

// Header bytes we read after a start-code prefix, the code byte included, given the bytes seen so far.
std::size_t BytesNeeded(const std::uint8_t* h, std::size_t available) {
    if (available < 1)
        return 1;
    if (h[0] == kSequenceHeader)
        return 5;
    if (h[0] != kExtension)
        return 1;
    if (available < 2)
        return 2;
    switch (h[1] >> 4) {
    case kSequenceExtensionId:
        return 7;
    case kPictureCodingExtensionId:
        return 5;
    default:
        return 2;
    }
}

// Zero bytes at the end of bytes, counted up to 2; carried counts the zeros before bytes.
unsigned TrailingZeros(const std::uint8_t* bytes, std::size_t size, unsigned carried) {
    unsigned count = 0;
    while (count < 2 && count < size && bytes[size - 1 - count] == 0)
        ++count;
    if (count == size)
        count = std::min(2u, count + carried);
    return count;
}

// Display time of one MPEG-2 picture in fields.
unsigned FieldsShown(unsigned structure, bool topFirst, bool repeatFirst, bool progressiveSequence) {
    if (structure != kFramePicture)
        return 1;
    if (!progressiveSequence)
        return repeatFirst ? 3 : 2;
    if (!repeatFirst)
        return 2;
    return topFirst ? 6 : 4;
}

} // namespace

void MpegStreamScan::feed(std::span<const std::uint8_t> bytes) {
    if (system)
        return;
    noteData(bytes);
    if (collecting)
        completePending(bytes);
    const std::uint8_t* data = bytes.data();
    const std::size_t size = bytes.size();
    // A prefix whose zeros lie at the end of the previous chunk.
    if (size >= 1 && data[0] == 1 && zeros >= 2)
        startCode(data + 1, size - 1);
    else if (size >= 2 && data[0] == 0 && data[1] == 1 && zeros >= 1)
        startCode(data + 2, size - 2);
    ForEachStartCodePrefix(data, size, [&](std::size_t at) { startCode(data + at + 3, size - at - 3); });
    zeros = TrailingZeros(data, size, zeros);
}

void MpegStreamScan::feedZeros(std::int64_t count) {
    // The first few as bytes: they may complete a header cut by the end of the data before them.
    constexpr std::array<std::uint8_t, 8> kZeros{};
    const auto first = static_cast<std::size_t>(std::clamp<std::int64_t>(count, 0, kZeros.size()));
    feed({kZeros.data(), first});
    if (system || count <= static_cast<std::int64_t>(first))
        return;
    zeros = 2;
    fed += count - static_cast<std::int64_t>(first);
}

// Whole words at a time: a padded file may hold gigabytes of zeros.
void MpegStreamScan::noteData(std::span<const std::uint8_t> bytes) {
    std::size_t end = bytes.size();
    while (end >= sizeof(std::uint64_t)) {
        std::uint64_t word = 0;
        std::memcpy(&word, bytes.data() + end - sizeof word, sizeof word);
        if (word != 0)
            break;
        end -= sizeof word;
    }
    while (end > 0 && bytes[end - 1] == 0)
        --end;
    if (end > 0)
        lastData = fed + static_cast<std::int64_t>(end);
    fed += static_cast<std::int64_t>(bytes.size());
}

// The bytes of a cut header are copied, not consumed: the start-code search still goes over them.
void MpegStreamScan::completePending(std::span<const std::uint8_t> bytes) {
    for (const std::uint8_t byte : bytes) {
        pending[pendingSize++] = byte;
        if (pendingSize >= BytesNeeded(pending.data(), pendingSize)) {
            collecting = false;
            header(pending.data(), pendingSize);
            return;
        }
    }
}

void MpegStreamScan::startCode(const std::uint8_t* h, std::size_t available) {
    if (collecting) { // a start code inside a cut header: the stream is damaged there; keep what arrived
        collecting = false;
        header(pending.data(), pendingSize);
    }
    const std::size_t needed = BytesNeeded(h, available);
    if (needed <= available) {
        header(h, needed);
        return;
    }
    std::memcpy(pending.data(), h, available);
    pendingSize = available;
    collecting = true;
}

void MpegStreamScan::finish() {
    if (collecting) {
        collecting = false;
        header(pending.data(), pendingSize);
    }
    endPicture();
}

void MpegStreamScan::header(const std::uint8_t* h, std::size_t size) {
    if (size == 0)
        return;
    const std::uint8_t code = h[0];
    if (code >= kFirstSystemCode) {
        system = system || inSequence;
        return;
    }
    if (code == kPictureStart)
        pictureStart();
    else if (code == kSequenceHeader && size >= 5)
        sequenceHeader(h + 1);
    else if (code == kExtension && size >= 7 && (h[1] >> 4) == kSequenceExtensionId)
        sequenceExtension(h + 1);
    else if (code == kExtension && size >= 5 && (h[1] >> 4) == kPictureCodingExtensionId)
        pictureCodingExtension(h + 1);
}

void MpegStreamScan::sequenceHeader(const std::uint8_t* payload) {
    endPicture();
    inSequence = true;
    progressiveSequence = false; // MPEG-1 has no sequence extension; MPEG-2's follows at once
    const FrameRate rate = FrameRateOfCode(payload[3] & 0x0F);
    if (rate.num == 0) {
        badRate = true;
        return;
    }
    baseNum = rate.num;
    baseDen = rate.den;
    setRate(baseNum, baseDen);
}

void MpegStreamScan::sequenceExtension(const std::uint8_t* payload) {
    if (!inSequence)
        return;
    progressiveSequence = (payload[1] >> 3) & 1;
    const unsigned extensionN = (payload[5] >> 5) & 0x03;
    const unsigned extensionD = payload[5] & 0x1F;
    setRate(baseNum * (extensionN + 1), baseDen * (extensionD + 1));
}

void MpegStreamScan::pictureCodingExtension(const std::uint8_t* payload) {
    if (!pictureOpen)
        return;
    const unsigned structure = payload[2] & 0x03;
    const bool topFirst = (payload[3] >> 7) & 1;
    const bool repeatFirst = (payload[3] >> 1) & 1;
    pictureFields = FieldsShown(structure, topFirst, repeatFirst, progressiveSequence);
}

void MpegStreamScan::pictureStart() {
    if (!inSequence)
        return; // before the first sequence header nothing can be decoded
    endPicture();
    pictureOpen = true;
    pictureFields = 2; // an MPEG-1 picture, or MPEG-2 until its coding extension says otherwise
}

void MpegStreamScan::endPicture() {
    if (!pictureOpen)
        return;
    pictureOpen = false;
    fieldsAtRate += pictureFields;
    ++pictureCount;
}

void MpegStreamScan::setRate(std::int64_t num, std::int64_t den) {
    if (num * rateDen == rateNum * den)
        return;
    if (rateNum > 0)
        msBefore += static_cast<double>(fieldsAtRate) * 1000.0 * static_cast<double>(rateDen) /
                    (2.0 * static_cast<double>(rateNum));
    fieldsAtRate = 0;
    rateNum = num;
    rateDen = den;
}

std::optional<std::int64_t> MpegStreamScan::lengthMs() const {
    if (!inSequence || system || badRate || rateNum <= 0)
        return std::nullopt;
    const std::int64_t fields = fieldsAtRate + (pictureOpen ? pictureFields : 0);
    // Whole milliseconds at this rate, rounded, in integers so long streams stay exact.
    const std::int64_t scaled = fields * 1000 * rateDen;
    const std::int64_t atRate = (scaled + rateNum) / (2 * rateNum);
    return std::llround(msBefore) + atRate;
}

std::optional<std::int64_t> MpegVideoLengthMs(const ByteSource& file, std::stop_token stop,
                                              const ScanProgress& progress) {
    std::vector<std::uint8_t> buffer(kMpegScanChunkBytes);
    MpegStreamScan scan;
    std::int64_t done = 0;
    try {
        for (;;) {
            if (stop.stop_requested())
                return std::nullopt;
            if (file.holeFrom(done)) { // padding the file system does not store: nothing to read in it
                scan.feedZeros(file.size() - done);
                done = file.size();
                if (progress)
                    progress(done, scan);
                break;
            }
            const std::size_t got = file.readAt(done, buffer);
            if (got == 0)
                break;
            scan.feed({buffer.data(), got});
            done += static_cast<std::int64_t>(got);
            if (scan.systemStream())
                return std::nullopt;
            if (progress)
                progress(done, scan);
        }
    } catch (const ClipFileError&) {
        return std::nullopt;
    }
    scan.finish();
    return scan.lengthMs();
}

std::optional<std::int64_t> MpegVideoFileLengthMs(const std::string& path, std::stop_token stop) {
    try {
        const ClipFile file(path);
        ::posix_fadvise(file.descriptor(), 0, 0, POSIX_FADV_SEQUENTIAL);
        return MpegVideoLengthMs(file, std::move(stop));
    } catch (const ClipFileError&) {
        return std::nullopt;
    }
}
