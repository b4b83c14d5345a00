// Recordings from outside: a recording file played back by the host's server,
// its step packets sent to this machine's game and run by the world until the
// playback ends and the host's own steps take over.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/FuzzSession.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string file = [] {
        FuzzSession::Prepare("fuzz_recording");
        return std::filesystem::current_path().string() + "/input.rec";
    }();
    if (size > (1u << 20) || !FuzzSupport::WriteFile(file, data, size))
        return 0;
    FuzzSession::Machine machine(true);
    machine.mServer->PlayRecording(file.c_str());
    const int kSteps = 120;
    machine.Start(kSteps);
    for (int i = 0; i < 4 * kSteps && gGameTime.GetStep() < kSteps; ++i)
        machine.Update();
    machine.mServer->StopRecording();
    return 0;
}
