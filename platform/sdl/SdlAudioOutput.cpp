// The desktop's audio output: SDL's audio device, 16-bit stereo at the rate the
// device offers (44,100 frames per second asked for), fed by the mixer from
// SDL's audio thread.
#include "platform/sdl/SdlBackEnd.h"

#include "platform/audio/AudioMixer.h"

#include <SDL.h>

#include <atomic>

namespace platform::sdl {
namespace {

std::atomic<SDL_AudioDeviceID> openDevice{0};

void SDLCALL mixCallback(void* /*user*/, Uint8* stream, int length)
{
    audio::mixInto(reinterpret_cast<std::int16_t*>(stream), static_cast<std::uint64_t>(length) / 4);
}

class SdlAudioOutput final : public backend::AudioOutput {
public:
    HRESULT open(DWORD* rate) override
    {
        setHints();
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return DSERR_NODRIVER;
        SDL_AudioSpec want;
        SDL_zero(want);
        want.freq = 44100;
        want.format = AUDIO_S16SYS;
        want.channels = 2;
        want.samples = 1024;
        want.callback = mixCallback;
        SDL_AudioSpec have;
        SDL_zero(have);
        SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
        if (device == 0) {
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return DSERR_NODRIVER;
        }
        openDevice.store(device);
        *rate = static_cast<DWORD>(have.freq);
        return DS_OK;
    }

    void start() override { SDL_PauseAudioDevice(openDevice.load(), 0); }

    void close() override
    {
        SDL_AudioDeviceID device = openDevice.exchange(0);
        if (device == 0) return;
        SDL_CloseAudioDevice(device);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    bool advance(std::uint64_t /*frames*/) override { return false; }
};

}  // namespace

backend::AudioOutput& audioOutput()
{
    static SdlAudioOutput* instance = new SdlAudioOutput;  // never destroyed (used by late destructors)
    return *instance;
}

}  // namespace platform::sdl

namespace platform::audio {

bool usesSdl() { return sdl::openDevice.load() != 0; }

}  // namespace platform::audio
