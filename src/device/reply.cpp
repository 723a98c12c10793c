/*
 * Recognises the three models by where the punctuation falls in a reply, and rewrites replies into
 * one value layout. IdentifyReply returns an index into DeviceModelTable, whose flags
 * NormaliseReply then applies. Discovery trims a fresh read with KeepOnlyThisReply before
 * identifying it.
 */
#include "reply.h"

#include <algorithm>

namespace pom {

namespace {

DeviceModel makeModel(const std::string& name, bool insertPoint, bool dropLeading)
{
    DeviceModel model{Buffer65{}, insertPoint, dropLeading};
    copyText(model.record, name);
    return model;
}

// 1-based; a position past the end holds no character and matches nothing.
bool charAt(const std::string& text, std::size_t position, char wanted)
{
    // Position must be at least 1.
    return position <= text.size() && text[position - 1] == wanted;
}

} // namespace

const std::array<DeviceModel, 3>& DeviceModelTable()
{
    static const std::array<DeviceModel, 3> table{
        makeModel("KVT-4xx", false, false),
        makeModel("P-410", false, true),
        makeModel("P-400", true, false),
    };
    return table;
}

std::optional<std::size_t> IdentifyReply(const std::string& replyText)
{
    const bool pointAt6 = charAt(replyText, 6, '.');
    const bool pointAt7 = charAt(replyText, 7, '.');
    const bool signed1 = charAt(replyText, 1, '+') || charAt(replyText, 1, '-');
    // The tests run in table order, so a point at 6 wins over one at 7, and a sign counts only
    // when neither is there. "+0023.5" has its point at 6, which gives 0.
    if (pointAt6)
        return 0;
    if (pointAt7)
        return 1;
    if (signed1)
        return 2;
    return std::nullopt;
}

void KeepOnlyThisReply(ChannelState& ch)
{
    auto& rx = ch.RxBuffer;
    const std::size_t count = std::min<std::size_t>(ch.BytesRead, BufferSize);
    const auto read = rx.begin() + static_cast<std::ptrdiff_t>(count);
    // Only the bytes actually read are searched. When none of them ends the reply, everything from
    // the end of the read onwards is cleared.
    const auto end = std::find_if(rx.begin(), read, [](std::uint8_t b) { return b == 0 || b == '\r' || b == '\n'; });
    std::fill(end, rx.end(), std::uint8_t{0});
}

void NormaliseReply(ChannelState& ch)
{
    auto& rx = ch.RxBuffer;
    if (ch.InsertDecimalPoint != 0 && rx[5] != 0) {
        // Moves the sixth byte right to make room: "+00235" becomes "+0023.5".
        rx[6] = rx[5];
        rx[5] = '.';
    }
    if (ch.DropLeadingChar != 0) {
        // Moves ValueLength bytes one place left and drops the first; rx[ValueLength] is read.
        for (std::size_t p = 0; p < ValueLength; ++p)
            rx[p] = rx[p + 1];
    }
}

std::string ValueText(const Buffer65& rxBuffer)
{
    return bufferText(rxBuffer).substr(0, ValueLength);
}

} // namespace pom
