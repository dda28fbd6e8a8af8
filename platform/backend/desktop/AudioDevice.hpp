#pragma once
// SDL's audio device playing a Mixer. Without a sound device the game runs silent: open()
// fails, says why, and every call after it does nothing.
#include <string>

#include "platform/backend/desktop/Mixer.hpp"

namespace sv::desktop {

class AudioDevice {
 public:
  AudioDevice() = default;
  ~AudioDevice();
  AudioDevice(const AudioDevice&) = delete;
  AudioDevice& operator=(const AudioDevice&) = delete;

  bool open(std::string& error);
  bool isOpen() const { return device_ != 0; }
  // Runs `change(mixer)` while the device is not mixing.
  template <class F>
  void withMixer(F&& change) {
    lock();
    change(mixer_);
    unlock();
  }

 private:
  void lock();
  void unlock();
  static void callback(void* self, unsigned char* stream, int bytes);
  unsigned device_ = 0;
  Mixer mixer_{48000};
};

}  // namespace sv::desktop
