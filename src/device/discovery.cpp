#include "discovery.h"

#include <exception>
#include <string>

#include "reply.h"

namespace pom {

namespace {

// One attempt on port n: true when the port answered with an accepted reply,
// in which case RxBuffer holds the model's record and the port stays open.
bool TryPort(DiscoveryEnv& env, std::int32_t n)
{
    ChannelState& ch = env.state;
    if (!OpenPort(ch, env.with.port, n))
        return false;
    copyText(ch.TxBuffer, QueryCommand);
    env.with.clock.sleepMs(PreSendWaitMs);
    const bool sent = SendCommand(ch, env.with.port) == 0;
    env.with.clock.sleepMs(DiscoveryReplyWaitMs);
    std::optional<std::size_t> model;
    if (sent && ReadAvailable(ch, env.with.port, ch.PortHandle, BufferSize) != 0) {
        // Judged by this reply's own bytes, never by what another port sent before.
        KeepOnlyThisReply(ch);
        model = IdentifyReply(bufferText(ch.RxBuffer));
    }
    if (!model) {
        env.with.port.closeHandle(ch.PortHandle);
        return false;
    }
    const DeviceModel& record = DeviceModelTable()[*model];
    ch.InsertDecimalPoint = record.insertDecimalPoint ? -1 : 0;
    ch.DropLeadingChar = record.dropLeadingChar ? -1 : 0;
    ch.RxBuffer = record.record;
    return true;
}

} // namespace

std::optional<FoundDevice> DiscoverDevice(DiscoveryEnv& env)
{
    bool found = false;
    std::int32_t n = 0;
    std::exception_ptr refusal;
    const bool scan = env.onlyPort < 0;
    for (std::int32_t k = 1; !found && k < (scan ? DiscoveryAttempts + 1 : 2); ++k) {
        n = scan ? k % 256 : env.onlyPort;
        if (env.onAttempt)
            env.onAttempt(n);
        found = TryPort(env, n);
    }

    std::optional<FoundDevice> device;
    if (found) {
        device = FoundDevice{bufferText(env.state.RxBuffer), n};
        if (env.onFound)
            env.onFound(*device);
        env.dialogs.message(device->model, "Znaleziono  :");
        env.with.controls.setText(Ctl::OpenComm, "&Mierz");
        // The box is gone once closed; the button keeps saying what is in use.
        env.with.controls.setToolTip(Ctl::OpenComm, device->name());
        // A header error ends discovery here: the axis stays as it was and the
        // buffers keep their bytes, as the operator's error report shows. A
        // log holding an earlier recording is no failure of this discovery:
        // it ends as usual, and then says why measuring must wait.
        if (env.state.LogFileName == DefaultLogName) {
            try {
                WriteLogHeader(env.state, env.with.clock.now(), env.with.formats);
            } catch (const EarlierRecordingError&) {
                refusal = std::current_exception();
            }
        }
    } else {
        env.dialogs.message("Urządzenie nie odpowiada ", "Uwaga !");
    }
    env.freezeTimeAxis();
    env.state.TxBuffer.fill(0);
    env.state.RxBuffer.fill(0);
    if (refusal)
        std::rethrow_exception(refusal);
    return device;
}

} // namespace pom
