#include "merge/GapFrames.h"

#include <algorithm>
#include <cmath>

#include "codec/Codec.h"

namespace tessaro {

std::vector<FrameView> GapFrames::Between(double heard, QString* failure) {
    const double frameSeconds = format.GetDuration();
    const qint64 count =
        frameSeconds > 0 ? std::max<qint64>(0, std::llround((seconds - heard) / frameSeconds)) : 0;
    if (count == 0 || (!silence && !MakeSilence(failure))) {
        return {};
    }
    const auto* data = reinterpret_cast<const quint8*>(silence->constData());
    return std::vector<FrameView>(size_t(count), FrameView{data, qint32(silence->size()), silence});
}

bool GapFrames::MakeSilence(QString* failure) {
    // A free-format bitrate LAME cannot write: silence then takes the fewest bytes.
    silence = SilentFrame(format, std::max(format.GetBitrate(), 0));
    if (!silence) {
        *failure = QStringLiteral(
            "Cannot put silence between the inputs: the encoder does not write frames in the "
            "first input's format");
    }
    return silence != nullptr;
}

}  // namespace tessaro
