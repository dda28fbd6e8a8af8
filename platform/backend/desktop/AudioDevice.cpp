/*
 * Opens a stereo float output through SDL, whose callback pulls frames from the mixer; other code
 * reaches the mixer under the device lock.
 */
#include "platform/backend/desktop/AudioDevice.hpp"

#include <SDL.h>

namespace sv::desktop {

AudioDevice::~AudioDevice() {
  if (device_) SDL_CloseAudioDevice(device_);
}

bool AudioDevice::open(std::string& error) {
  if (!SDL_WasInit(SDL_INIT_AUDIO)) {
    error = "no audio subsystem";
    return false;
  }
  SDL_AudioSpec want{}, have{};
  want.freq = 48000;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = 1024;
  want.callback = &AudioDevice::callback;
  want.userdata = this;
  // Only the frequency may differ from the request, so the callback can rely on stereo floats.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (!device_) {
    error = SDL_GetError();
    return false;
  }
  // SDL opens a device paused, so the mixer is replaced at the real rate before any callback runs.
  mixer_ = Mixer(have.freq);
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

void AudioDevice::lock() {
  if (device_) SDL_LockAudioDevice(device_);
}

void AudioDevice::unlock() {
  if (device_) SDL_UnlockAudioDevice(device_);
}

void AudioDevice::callback(void* self, unsigned char* stream, int bytes) {
  auto* d = static_cast<AudioDevice*>(self);
  // 8 bytes per stereo frame.
  d->mixer_.mix(reinterpret_cast<float*>(stream), bytes / static_cast<int>(2 * sizeof(float)));
}

}  // namespace sv::desktop
