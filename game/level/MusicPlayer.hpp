#pragma once
// The level's music: a playlist of game tracks on one source, and a second source for the
// pause and the statistics music, which mutes the game music while it plays. The game-music
// source doubles as the nature sound. While the extra music plays in the hunting level with
// the player at the wheel, the car's engine is stopped, and it runs again when the music ends.
#include <vector>

#include "platform/audio/AudioClip.hpp"
#include "platform/core/Component.hpp"
#include "platform/core/Object.hpp"

namespace sv {
class AudioSource;
template <class T>
class Describe;
}  // namespace sv

namespace sv::game {

class MusicPlayer : public Behaviour {
  SV_COMPONENT(MusicPlayer, Behaviour)

 public:
  // Designer fields.
  std::vector<AudioClipRef> audioClipGame;  // played in order, then again from the first
  AudioClipRef audioClipPause;
  AudioClipRef audioClipLeaderboard;
  Ref<AudioSource> gameMusic;   // the playlist; muting it mutes the nature sound
  Ref<AudioSource> pauseMusic;  // the pause or the statistics music, whichever started last

  // true: the pause music plays and the game music is muted; false: whichever extra music
  // plays stops and the game music is heard again.
  void PlayPauseMusic(bool play);
  // The same with the statistics music.
  void PlayLeaderboardMusic(bool play);
  void MuteNatureSound(bool _mute);

  // Index of the next playlist track.
  int nextTrack() const { return curClip; }

  void update() override;

  static void describe(Describe<MusicPlayer>& d);

 private:
  void playExtra(const AudioClipRef& clip, bool play);
  void setCarEngine(bool running);

  int curClip = 0;
  bool warnedNoGameMusic_ = false;
};

}  // namespace sv::game
