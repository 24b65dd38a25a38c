#include "seam/Seam.h"

#include <algorithm>
#include <cstdlib>
#include <optional>

#include "codec/Codec.h"
#include "mp3/LayerIII.h"
#include "mp3/StreamFormat.h"
#include "mp3/StreamReader.h"
#include "mp3/XingHeader.h"
#include "seam/SeamPacking.h"
#include "seam/SeamRefusal.h"
#include "seam/Splice.h"

namespace tessaro {
namespace {

using mp3::FrameHeader;

// Frames encoded before the new ones, so that the encoder has the audio before them, and after
// them, so that it has the audio behind them.
constexpr int kLeadFrames = 2;
constexpr int kTrailFrames = 2;
// The fewest earlier frames taken in before the stretch.
constexpr int kBeforeSeam = kWarmUpFrames + kLeadFrames;
// The stretch encoded anew is at least this long, so that the splice lies away from its ends,
// where the new frames overlap the old ones.
constexpr qint64 kShortestStretch = 3456;
// Frames on either side of a frame of the stretch that the encoder and the decoder draw on: the
// filter banks' overlap, the encoder's delay and its look ahead.
constexpr qint64 kSilenceReach = 2;
// The fewest frames of silence in a row that are left out of what is encoded.
constexpr qint64 kShortestSilentRun = 4;
// Samples kept between the splice and the stretch's ends: a granule of overlap, and half the fade.
constexpr qint64 kEdge = 576 + Splice::kFadeLength / 2;

// The earlier input's last frames the new ones replace: those whose decoded output reaches into
// its padding, and as many more as make the stretch long enough.
int TailFramesReplaced(const SeamInput& earlier, qint64 frameSamples) {
    const qint64 padded =
        (qint64(earlier.padding) - kDecoderDelay + frameSamples - 1) / frameSamples;
    const qint64 stretch = (kShortestStretch + frameSamples - 1) / frameSamples;
    return int(std::max<qint64>(padded, 0) + stretch);
}

// The earlier input's frames taken in before the stretch, all but the last `replaced`: as many as
// hold the reserved bytes of those decoded whole, and the new frames' lead.
qint64 FramesBefore(const SeamInput& earlier, int replaced) {
    return qint64(earlier.frames.size()) - replaced;
}

// Where the earlier input's audio ends among the decoded samples of the frames taken in.
qint64 EarlierAudioEnd(const SeamInput& earlier) {
    return qint64(earlier.frames.size()) * earlier.format.GetSampleCount() - earlier.padding +
           kDecoderDelay;
}

// The latest the splice may lie, where the stretch ends at `stretchEnd`: before the earlier
// input's audio ends, so far that the fade and the shift stay within it, where silence put
// between the inputs is to stay whole. The stretch holds at least kShortestStretch samples of
// that audio, which leaves room enough.
qint64 SpliceEnd(const SeamInput& earlier, qint64 stretchEnd, qint64 shift) {
    return earlier.silence > 0 ? std::min(stretchEnd, EarlierAudioEnd(earlier) - std::abs(shift) -
                                                          Splice::kFadeLength / 2)
                               : stretchEnd;
}

Seam Failed(const QString& why) {
    Seam seam;
    seam.failure = why;
    return seam;
}

// Of the stretch of `count` frames from frame `before` on, those that silence alone reaches, as
// far as the encoder and the decoder look on either side of a frame, in runs long enough to be
// worth leaving out: each is one frame of silence, not encoded anew.
std::vector<bool> SilentFrames(const Splice& splice, qint64 frameSamples, qint64 before,
                               qint64 count) {
    std::vector<bool> heard(size_t(count), false);
    for (qint64 k = 0; k < count; ++k) {
        heard[size_t(k)] = !splice.Silent((before + k) * frameSamples, frameSamples);
    }
    std::vector<bool> silent(size_t(count), false);
    qint64 run = 0;
    // Frames at the stretch's ends stay encoded, so that the silence around a run lies within it.
    for (qint64 k = kSilenceReach; k + kSilenceReach < count; ++k) {
        const auto near = heard.begin() + (k - kSilenceReach);
        run = std::find(near, near + 2 * kSilenceReach + 1, true) == near + 2 * kSilenceReach + 1
                  ? run + 1
                  : 0;
        if (run >= kShortestSilentRun) {
            std::fill(silent.begin() + (k - kShortestSilentRun + 1), silent.begin() + (k + 1),
                      true);
        }
    }
    return silent;
}

// The new frames for the stretch of `count` frames behind the earlier input's first `before`
// frames taken in; empty with *why set when the encoder fails.
std::vector<QByteArray> EncodeStretch(const SeamInput& earlier, const Splice& splice, qint64 before,
                                      qint64 count, bool amongOurs, QString* why) {
    const qint64 frameSamples = earlier.format.GetSampleCount();
    // Among frames encoded by the join itself, as they were; among others, near-best, as the new
    // frames have no reserved bytes to draw on.
    LameEncoder encoder(
        {earlier.format, earlier.bitrate, earlier.meanBitrate, -1, true, amongOurs ? -1 : 2});
    if (!encoder.Ready()) {
        *why = QStringLiteral("the encoder does not take the earlier input's format");
        return {};
    }
    std::vector<bool> silent = SilentFrames(splice, frameSamples, before, count);
    const std::shared_ptr<const QByteArray> silence =
        std::find(silent.begin(), silent.end(), true) != silent.end()
            ? SilentFrame(earlier.format, earlier.bitrate)
            : nullptr;
    if (!silence) {
        silent.assign(silent.size(), false);
    }
    // The encoder's first frame starts kLeadFrames frames before the stretch; its last ones,
    // kTrailFrames behind it, are dropped. It takes the stretch without the silent frames: on
    // either side of them it hears silence, which it would hear through them too.
    qint64 at = (before - kLeadFrames) * frameSamples + encoder.Delay() + kDecoderDelay;
    std::vector<float> samples;
    const auto encodeTo = [&](qint64 end) {
        const std::vector<float> more = splice.Samples(at, end - at);
        samples.insert(samples.end(), more.begin(), more.end());
    };
    for (qint64 k = 0; k < count; ++k) {
        if (silent[size_t(k)] && (k == 0 || !silent[size_t(k - 1)])) {
            encodeTo((before + k) * frameSamples);
        }
        if (silent[size_t(k)]) {
            at = (before + k + 1) * frameSamples;
        }
    }
    encodeTo((before + count + kTrailFrames) * frameSamples);
    const std::vector<QByteArray> encoded = encoder.Encode(std::move(samples));
    const qint64 made = count - std::count(silent.begin(), silent.end(), true);
    if (qint64(encoded.size()) < kLeadFrames + made) {
        *why = QStringLiteral("the encoder gave too few frames");
        return {};
    }
    std::vector<QByteArray> frames;
    auto next = encoded.begin() + kLeadFrames;
    for (qint64 k = 0; k < count; ++k) {
        frames.push_back(silent[size_t(k)] ? *silence : *next++);
        if (mp3::StreamFormat(mp3::HeaderOf(frames.back())) != mp3::StreamFormat(earlier.format) ||
            mp3::MainDataBegin(frames.back()) != 0) {
            *why = QStringLiteral("the encoder's frames do not fit in");
            return {};
        }
    }
    return frames;
}

}  // namespace

bool ReadEncoderHeader(const quint8* frame, qint32 length, SeamInput* input) {
    const std::optional<mp3::XingHeader> header = mp3::XingHeader::Find(frame, length);
    if (!header || !header->HasEncoderExtension()) {
        return false;
    }
    input->format.ParseHeader(frame);
    input->delay = header->EncoderDelay(frame);
    input->padding = header->EncoderPadding(frame);
    input->counted = header->FrameCount(frame);
    return true;
}

qint32 CutShortPadding(const SeamInput& told, const mp3::StreamReader& reader) {
    // Behind the header frame that tells the padding, the last frame's index counts the audio
    // frames.
    const bool cut = told.padding >= 0 && told.counted && reader.AtEnd() &&
                     *told.counted > quint64(reader.FrameIndex());
    return cut ? qint32(kDecoderDelay) : -1;
}

std::vector<float> AudioOf(const SeamInput& input) {
    const qint64 frameSamples = input.format.GetSampleCount();
    const size_t channels = size_t(input.format.GetChannelCount());
    std::vector<float> audio = Mpg123Decoder{mp3::StreamFormat(input.format)}.Decode(input.frames);
    const size_t start = size_t(input.delay + kDecoderDelay) * channels;
    const size_t end = std::min(audio.size(), size_t(qint64(input.frames.size()) * frameSamples -
                                                     input.padding + kDecoderDelay) *
                                                  channels);
    if (start >= end) {
        return {};
    }
    audio.erase(audio.begin() + qint64(end), audio.end());
    audio.erase(audio.begin(), audio.begin() + qint64(start));
    return audio;
}

int EarlierFramesNeeded(const SeamInput& earlier) {
    return kBeforeSeam + TailFramesReplaced(earlier, earlier.format.GetSampleCount());
}

int EarlierFramesWhole(const SeamInput& earlier) {
    return EarlierFramesNeeded(earlier) - kWarmUpFrames + 2;
}

Seam MakeSeam(const SeamInput& earlier, const SeamInput& later, qint64 early) {
    if (const QString refusal = Refusal(earlier, &later); !refusal.isEmpty()) {
        return Failed(refusal);
    }
    const FrameHeader& format = earlier.format;
    const qint64 frameSamples = format.GetSampleCount();
    const int replaced = TailFramesReplaced(earlier, frameSamples);
    const qint64 before = FramesBefore(earlier, replaced);
    Mpg123Decoder decoder{mp3::StreamFormat(format)};
    const std::vector<float> earlierAudio = decoder.Decode(earlier.frames);
    const std::vector<float> after = decoder.Decode(later.frames);
    if (earlierAudio.empty() || after.empty()) {
        return Failed(QStringLiteral("their frames cannot be decoded"));
    }
    const qint64 laterStart = later.delay + kDecoderDelay;
    Splice splice(earlierAudio, EarlierAudioEnd(earlier), earlier.absorbed, after, laterStart,
                  format.GetChannelCount());
    const qint64 absorbed = qint64(earlier.absorbed.size()) / format.GetChannelCount();
    // The later input's first frames up to the one its audio starts in are replaced, or more
    // when the frames behind them draw on more reserved bytes than the new frames can carry.
    const int firstKept = int(std::max<qint64>(1, (laterStart + frameSamples - 1) / frameSamples));
    for (int laterReplaced = firstKept; laterReplaced < firstKept + 3; ++laterReplaced) {
        // What the replaced frames hold of the audio, in whole new frames: what is left over
        // is the shift.
        const qint64 span =
            (replaced + laterReplaced) * frameSamples - earlier.padding - later.delay + absorbed;
        // Rounded with the earlier seams' shifts, which stay within half a frame, so the sum
        // does too.
        const qint64 count = (span + early + frameSamples / 2) / frameSamples;
        const qint64 shift = span - count * frameSamples;
        const qint64 stretchStart = before * frameSamples;
        splice.Place(shift, stretchStart + kEdge,
                     SpliceEnd(earlier, stretchStart + count * frameSamples - kEdge, shift));
        QString why;
        const std::vector<QByteArray> frames =
            EncodeStretch(earlier, splice, before, count, earlier.ours && later.ours, &why);
        if (frames.empty()) {
            return Failed(why);
        }
        bool fits = false;
        const QByteArray reserved = ReservedBytes(later.frames, size_t(laterReplaced), &fits);
        // As few frames as may be made wider, to keep the bitrate where it was.
        for (size_t widened = 0; fits && widened <= frames.size(); ++widened) {
            std::vector<QByteArray> packed = frames;
            if (Pack(&packed, reserved, widened)) {
                return {std::move(packed), replaced, laterReplaced, qint32(shift), 0, {}};
            }
        }
    }
    return Failed(QStringLiteral("the later input's frames draw on too many reserved bytes"));
}

Seam MakeEndingSeam(const SeamInput& earlier) {
    if (const QString refusal = Refusal(earlier, nullptr); !refusal.isEmpty()) {
        return Failed(refusal);
    }
    const FrameHeader& format = earlier.format;
    const qint64 frameSamples = format.GetSampleCount();
    const int replaced = TailFramesReplaced(earlier, frameSamples);
    const qint64 before = FramesBefore(earlier, replaced);
    const std::vector<float> earlierAudio =
        Mpg123Decoder{mp3::StreamFormat(format)}.Decode(earlier.frames);
    if (earlierAudio.empty()) {
        return Failed(QStringLiteral("their frames cannot be decoded"));
    }
    // Past the audio, the splice holds silence.
    const Splice splice(earlierAudio, EarlierAudioEnd(earlier), earlier.absorbed, {}, 0,
                        format.GetChannelCount());
    const qint64 span = splice.Length() - before * frameSamples;
    const qint64 count = (span + frameSamples - 1) / frameSamples;
    QString why;
    std::vector<QByteArray> frames =
        EncodeStretch(earlier, splice, before, count, earlier.ours, &why);
    if (frames.empty()) {
        return Failed(why);
    }
    return {
        std::move(frames), replaced, 0, 0, qint32(count * frameSamples - span + kDecoderDelay), {}};
}

}  // namespace tessaro
